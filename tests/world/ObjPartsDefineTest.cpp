// Object definitions: the one-line text form (written and read back), the group parser and
// the deep copy.

#include "core/DataLine.h"
#include "world/CCollision.h"
#include "world/CObjFunction.h"
#include "world/CObjPartsDefine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Turns the text into a std::string, so that comparing it with a literal compares characters and a
// failure prints them.
std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

// "name(arg,arg)|name()" for every function in order.
std::string Functions(const CObjPartsDefine& define)
{
    std::string text;
    const CObjFunctionCollection& functions = define.GetFunctions();
    for (int i = 0; i < functions.GetSize(); ++i) {
        // Each slot is dereferenced unchecked, so the definition must have no gaps; a collection
        // can hold null slots after an insert past its end.
        const CObjFunction* function = functions.GetAt(i);
        if (i > 0) {
            text += "|";
        }
        text += Str(function->GetName()) + "(";
        for (int k = 0; k < function->GetArguments().GetSize(); ++k) {
            // Arguments are joined as they are, without quotes, so a comma inside one looks like a
            // separator: "Hello, world; bye" after [Say] gives "[Say],Hello, world; bye".
            text += (k > 0 ? "," : "") + Str(function->GetArguments()[k]);
        }
        text += ")";
    }
    return text;
}

// Builds a function outside any definition. The caller owns it until the pointer is handed to Add
// or InsertAt; an empty list gives a function with a name and no arguments.
std::unique_ptr<CObjFunction> MakeFunction(const char* name,
                                           std::initializer_list<const char*> args)
{
    auto function = std::make_unique<CObjFunction>();
    function->SetName(name);
    for (const char* arg : args) {
        function->GetArguments().Add(arg);
    }
    return function;
}

// A definition in which every field differs from its default.
void FillEveryField(CObjPartsDefine* define, const char* typeName)
{
    define->SetName("扉の表");            // Shift-JIS, with a 0x5C trail byte in "表"
    define->SetSecondName("second name");
    define->SetModelName("room/door.x:door");
    // The numbers here and in the volume below fit into four decimals, the precision of the
    // written line, so 3.0625 comes back exactly and no rounding can hide or cause a difference.
    define->SetOffset(D3DXVECTOR3(-1.5f, 0.25f, 1024.0f));
    define->SetScale(D3DXVECTOR3(2.0f, 0.125f, 3.0625f));
    // The semicolon here and the comma in the field material also separate fields in a line, so
    // these texts survive only if the quotes around them are respected on reading.
    define->SetTexture("wood;dark.bmp");
    define->SetFieldMaterial("metal, plate");
    define->SetAreaType(TRUE);
    // The type is set before the volume is fetched, so that the switches and sizes below are made
    // on the volume the definition has with that type.
    define->SetCollisionType(typeName);
    CCollision* volume = define->GetCollision();
    for (int which = 0; which < CCollision::kSwitchCount; ++which) {
        // Switches 0, 3, 6 and so on are off and the others on. A read that is one or two places
        // out of step gives a different pattern, which all-equal values would not reveal.
        volume->SetSwitch(which, which % 3 == 0 ? 0 : 1);
    }
    volume->SetOffset(CDoubleVector(0.5, -0.25, 0.125));
    volume->SetSizeVector(CDoubleVector(2.0, 3.0, 0.125));
    volume->SetFunctionAreaOffset(CDoubleVector(-1.0, 0.0, -1.0));
    volume->SetFunctionAreaSizeVector(CDoubleVector(4.0, 3.0, 2.125));
    // The empty fifth argument has to come back as an argument of its own, seen as "0,,1" in the
    // joined text; dropping it would move the later ones forward.
    define->GetFunctions().Add(MakeFunction("[AreaHitFunction]",
                                            {"[Move]", "0", "3", "0", "", "1", "0", "Force"}));
    define->GetFunctions().Add(MakeFunction("open", {"[Say]", "Hello, world; bye", "開く"}));
    define->GetFunctions().Add(MakeFunction("empty", {}));
}

// These spellings are compared exactly when a line is read. Plain "Corner" is absent because it is
// no valid name and leaves the type at Box, as the parse cases show.
const char* const kEveryTypeName[] = {
    "Box",       "Slope",         "CornerBottom",     "CornerTop",     "Triangulpil",
    "Mountain",  "RoofSlope",     "RoofCornerBottom", "RoofCornerTop", "RoofMountain",
};

TEST(ObjPartsDefine, WrittenLineOfADefinitionReadsBackUnchangedForEveryVolumeType)
{
    for (const char* typeName : kEveryTypeName) {
        SCOPED_TRACE(typeName);
        CObjPartsDefine original;
        FillEveryField(&original, typeName);
        const CString line = original.ToString();

        CObjPartsDefine loaded;
        loaded.LoadFromLine(line);
        // Equal lines prove that reading loses nothing that was written, but a field missing from
        // the written form would be missing from both lines. The getters below therefore check
        // some values directly against what was set.
        EXPECT_EQ(Str(loaded.ToString()), Str(line));
        EXPECT_EQ(Str(loaded.GetCollision()->GetTypeName()), typeName);
        EXPECT_EQ(Str(loaded.GetName()), "扉の表");
        EXPECT_EQ(Str(loaded.GetFieldMaterial()), "metal, plate");
        EXPECT_EQ(Functions(loaded),
                  "[AreaHitFunction]([Move],0,3,0,,1,0,Force)|open([Say],Hello, world; bye,開く)"
                  "|empty()");
    }
}

TEST(ObjPartsDefine, LineHasTheGroupsInTheirOrderWithQuotedTextAndBareFunctionNames)
{
    // A definition line as the editor writes it; reading and writing it changes no byte.
    const std::string line =
        "[Profile], \"door\", \"\", [Model], \"door:\", 0.0000, 0.0000, 0.0000, 1.0000, 1.0000, "
        "1.0000, [Material], \"solid_white.bmp\", [FieldMaterial], \"\", [CollisionType], "
        "\"Box\", [CollisionEnable], TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, "
        "[CollisionSize], 0.0000, 0.0000, 0.0000, 2.0000, 3.0000, 0.1250, [FunctionArea], "
        "-1.0000, 0.0000, -1.0000, 4.0000, 3.0000, 2.1250, [AreaType], FALSE, [Function], "
        "[AreaHitFunction], \"[Move]\", \"0\", \"3\", \"0\", \"\", \"1\", \"0\", \"Force\", "
        "\"[Wait]\", \"2\", ";
    // The whole tail is one function: its name stands bare after [Function], and the ten quoted
    // tokens, "[Wait]" and "2" included, are its arguments. Each value is followed by a comma and
    // a space, so the line ends in them too.
    CObjPartsDefine define;
    define.LoadFromLine(line.c_str());
    EXPECT_EQ(Str(define.ToString()), line);

    // A fresh definition: every default.
    EXPECT_EQ(Str(CObjPartsDefine().ToString()),
              "[Profile], \"(new define)\", \"\", [Model], \"collision_box:\", 0.0000, 0.0000, "
              "0.0000, 1.0000, 1.0000, 1.0000, [Material], \"solid_white.bmp\", [FieldMaterial], "
              "\"\", [CollisionType], \"Box\", [CollisionEnable], TRUE, TRUE, TRUE, TRUE, TRUE, "
              "TRUE, TRUE, TRUE, TRUE, [CollisionSize], 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, "
              "0.0000, [FunctionArea], 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, "
              "[AreaType], FALSE, ");
}

// One input line and the full state expected after it. A field that the line does not set is still
// listed with its default, so a group that spills into the wrong field is caught.
struct TParseCase {
    const char* line;
    const char* name;
    const char* model;
    float offsetX;
    const char* texture;
    int areaType;
    const char* typeName;
    const char* volumeSize;   // "x y z" of the volume's size
    // In the form that Functions builds; an empty string means that the definition has no
    // functions.
    const char* functions;
};

// The %g format drops trailing zeros, so a size of 4.0, 5.0, 6.0 becomes "4 5 6" and the table can
// hold short text. The size is the last three of the six numbers in [CollisionSize].
std::string SizeText(const CCollision& volume)
{
    const CDoubleVector& size = volume.GetSizeVector();
    CString text;
    text.Format("%g %g %g", size.x, size.y, size.z);
    return Str(text);
}

TEST(ObjPartsDefine, ParseReadsGroupsInAnyOrderAndSkipsWhatIsShortOrUnknown)
{
    const TParseCase cases[] = {
        // Only a profile: everything else at its default.
        {"[Profile], a, b", "a", "collision_box:", 0.0f, "solid_white.bmp", 0, "Box", "0 0 0", ""},
        // A model group with three values is skipped, its values one by one as non-keywords;
        // the profile behind them is still read.
        {"[Model], m, 1, 2, [Profile], x, y", "x", "collision_box:", 0.0f, "solid_white.bmp", 0,
         "Box", "0 0 0", ""},
        {"[Profile], x, y, [Model], m, 1, 2", "x", "collision_box:", 0.0f, "solid_white.bmp", 0,
         "Box", "0 0 0", ""},
        {"[Model], m, 7.5, 2, 3, 4, 5, 6", "(new define)", "m", 7.5f, "solid_white.bmp", 0, "Box",
         "0 0 0", ""},
        // Type names: exact case, and no name makes a plain corner.
        {"[CollisionType], Corner", "(new define)", "collision_box:", 0.0f, "solid_white.bmp", 0,
         "Box", "0 0 0", ""},
        {"[CollisionType], RoofMountain", "(new define)", "collision_box:", 0.0f,
         "solid_white.bmp", 0, "RoofMountain", "0 0 0", ""},
        {"[CollisionType], slope", "(new define)", "collision_box:", 0.0f, "solid_white.bmp", 0,
         "Box", "0 0 0", ""},
        // The volume reads its groups after the type is set, wherever they stand.
        {"[CollisionSize], 1, 2, 3, 4, 5, 6, [CollisionType], Slope", "(new define)",
         "collision_box:", 0.0f, "solid_white.bmp", 0, "Slope", "4 5 6", ""},
        // Area type: upper-cased and trimmed, only TRUE counts.
        {"[AreaType], true", "(new define)", "collision_box:", 0.0f, "solid_white.bmp", 1, "Box",
         "0 0 0", ""},
        {"[AreaType], \" TRUE \"", "(new define)", "collision_box:", 0.0f, "solid_white.bmp", 1,
         "Box", "0 0 0", ""},
        {"[AreaType], 1", "(new define)", "collision_box:", 0.0f, "solid_white.bmp", 0, "Box",
         "0 0 0", ""},
        // Later groups win.
        {"[Material], a.bmp, [Profile], n, s, [Material], b.bmp; [Profile], m, t", "m",
         "collision_box:", 0.0f, "b.bmp", 0, "Box", "0 0 0", ""},
        {"[CollisionType], Slope, [CollisionType], Mountain", "(new define)", "collision_box:",
         0.0f, "solid_white.bmp", 0, "Mountain", "0 0 0", ""},
        // Functions take every token up to the next "[Function]".
        {"[Function], open, [Wait], 1, [Function], close", "(new define)", "collision_box:", 0.0f,
         "solid_white.bmp", 0, "Box", "0 0 0", "open([Wait],1)|close()"},
        {"[Function], a, [Profile], p, q, [Function], a, x", "(new define)", "collision_box:",
         0.0f, "solid_white.bmp", 0, "Box", "0 0 0", "a([Profile],p,q)|a(x)"},
        // A keyword with nothing behind it is skipped.
        {"[Profile], x, y, [Function]", "x", "collision_box:", 0.0f, "solid_white.bmp", 0, "Box",
         "0 0 0", ""},
        {"[Material]", "(new define)", "collision_box:", 0.0f, "solid_white.bmp", 0, "Box",
         "0 0 0", ""},
    };
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case starts from a fresh definition, because groups that are skipped leave the
        // fields as they were and the table expects the defaults there.
        CObjPartsDefine define;
        define.LoadFromLine(c.line);
        EXPECT_EQ(Str(define.GetName()), c.name);
        EXPECT_EQ(Str(define.GetModelName()), c.model);
        EXPECT_FLOAT_EQ(define.GetOffset().x, c.offsetX);
        EXPECT_EQ(Str(define.GetTexture()), c.texture);
        EXPECT_EQ(define.GetAreaType(), c.areaType);
        EXPECT_EQ(Str(define.GetCollision()->GetTypeName()), c.typeName);
        EXPECT_EQ(SizeText(*define.GetCollision()), c.volumeSize);
        EXPECT_EQ(Functions(define), c.functions);
    }
}

TEST(ObjPartsDefine, ParseFromAStartIndexLeavesEarlierTokensAlone)
{
    CStringArray tokens;
    SplitFields("[Profile], skipped, s, [CollisionSize], 1, 1, 1, 1, 1, 1, [Profile], read, r",
                tokens, ",", TRUE);
    CObjPartsDefine define;
    // Counting from zero, [Profile] with its two values takes tokens 0 to 2, and [CollisionSize]
    // with its six takes 3 to 9, so index 10 is the second [Profile].
    define.Parse(10, tokens);
    EXPECT_EQ(Str(define.GetName()), "read");
    // The volume must respect the start index as well; a search for its group from token 0 would
    // give "1 1 1".
    EXPECT_EQ(SizeText(*define.GetCollision()), "0 0 0");
}

TEST(ObjPartsDefine, CopyIsIndependentOfItsSource)
{
    CObjPartsDefine original;
    FillEveryField(&original, "CornerTop");
    // The written line serves as a snapshot of the source, so one comparison at the end covers all
    // the fields that are written.
    const std::string before = Str(original.ToString());

    CObjPartsDefine copy;
    // Gives the copy a function of its own first, to show that CopyFrom replaces the list and does
    // not append to it.
    copy.GetFunctions().Add(MakeFunction("stale", {"x"}));
    copy.CopyFrom(original);
    EXPECT_EQ(Str(copy.ToString()), before);   // the old function is gone
    EXPECT_EQ(Str(copy.GetCollision()->GetTypeName()), "CornerTop");
    EXPECT_NE(copy.GetCollision(), original.GetCollision());

    // The edits touch each level that could be shared by mistake: the volume, an argument list, a
    // function's name, the collection, the type and the definition's own text. A pointer copied in
    // place of its contents would change the source's line.
    copy.GetCollision()->SetSwitch(CCollision::kSwitchCollision, 1);
    copy.GetCollision()->SetSizeVector(CDoubleVector(9, 9, 9));
    copy.GetFunctions().GetAt(0)->GetArguments().Add("more");
    copy.GetFunctions().GetAt(1)->SetName("renamed");
    copy.GetFunctions().Add(MakeFunction("added", {}));
    copy.SetCollisionType("Slope");
    copy.SetName("copy");
    EXPECT_EQ(Str(original.ToString()), before);

    copy.RemoveAllFunctions();
    EXPECT_EQ(copy.GetFunctions().GetSize(), 0);
    // The copy had four functions after "added" and now has none, while the source keeps the three
    // it was filled with.
    EXPECT_EQ(original.GetFunctions().GetSize(), 3);
}

TEST(ObjPartsDefine, FunctionScriptIsTheFirstOfThatExactName)
{
    CObjPartsDefine define;
    // Three functions that differ in case or in the number after [Wait], so that number tells
    // which one was found: "open" must give 1 and not the later 3.
    define.LoadFromLine("[Function], open, [Wait], 1, [Function], Open, [Wait], 2, "
                        "[Function], open, [Wait], 3");
    const CStringArray* script = define.GetFunctionScript("open");
    // The script is dereferenced right after this, so a null must end the test here.
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(script->GetSize(), 2);
    EXPECT_EQ(Str((*script)[1]), "1");
    ASSERT_NE(define.GetFunctionScript("Open"), nullptr);
    EXPECT_EQ(Str((*define.GetFunctionScript("Open"))[1]), "2");
    EXPECT_EQ(define.GetFunctionScript("OPEN"), nullptr);
    EXPECT_EQ(define.GetFunctionScript("close"), nullptr);
    // A null name is a valid request that finds nothing.
    EXPECT_EQ(define.GetFunctionScript(nullptr), nullptr);
}

TEST(ObjFunctionCollection, GapsAreSkippedAndInsertPastTheEndGrowsTheArray)
{
    CObjFunctionCollection functions;
    // Traced: "a" alone, then a, gap, gap, d after the insert at 3, then first, a, gap, gap, d
    // after the insert at 0. That makes five slots, with the first gap at index 2.
    functions.Add(MakeFunction("a", {"1"}));
    functions.InsertAt(3, MakeFunction("d", {}));
    functions.InsertAt(0, MakeFunction("first", {}));
    ASSERT_EQ(functions.GetSize(), 5);
    EXPECT_EQ(functions.GetAt(2), nullptr);
    EXPECT_EQ(Str(functions.ToString()),
              "[Function], first, [Function], a, \"1\", [Function], d, ");
    // The search has to step over the two gaps to reach "d" at index 4.
    EXPECT_EQ(Str(functions.FindFunction("d")->GetName()), "d");
    functions.Swap(0, 4);
    EXPECT_EQ(Str(functions.GetAt(0)->GetName()), "d");
    // Removes a gap, which counts as a slot, so the size drops from 5 to 4; index 99 is outside
    // the array and changes nothing.
    functions.RemoveAt(2);
    functions.RemoveAt(99);
    EXPECT_EQ(functions.GetSize(), 4);
    EXPECT_EQ(functions.GetAt(-1), nullptr);
}

}  // namespace

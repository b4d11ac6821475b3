// What the editors save is read back as the same data: the object definitions field by field
// (numbers as the file writes them, four decimals), the field materials action by action. A
// value the file could not give back (an argument that the reader takes for a keyword, two
// actions of one name, an action named as the material's number) makes the save write
// nothing, and the refusal note names the value, what the file cannot keep and its entry.

#include "core/DataLine.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"
#include "world/CCollision.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CMaterialAction.h"
#include "world/CObjFunction.h"
#include "world/CObjFunctionCollection.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Initialising this constant is what registers the environment, before main starts the tests.
// GoogleTest takes ownership of the object, so nothing here may delete it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

std::string Path(const char* name)
{
    return ProgramFolderEnvironment::Folder() + "/" + name;
}

// A number as the file gives it back: written with four decimals, read again.
float AsWritten(float value)
{
    return ParseFloat(FormatFloat(value));
}

// Every field of a definition, numbers as the file gives them back.
Strings Fields(const CObjPartsDefine& define, bool asWritten)
{
    // The expected side is passed through the file's number format, the side read back is taken as
    // it is. 1/3 is thus expected as 0.3333, and both sides print as 0.333300. std::to_string
    // shows six decimals, so smaller differences go unnoticed.
    auto number = [asWritten](float v) { return std::to_string(asWritten ? AsWritten(v) : v); };
    // The collision is dereferenced without a check, here and below, so a definition passed in
    // must have one.
    Strings fields = {define.GetName().GetString(), define.GetSecondName().GetString(),
                      define.GetModelName().GetString(), define.GetTexture().GetString(),
                      define.GetFieldMaterial().GetString(), std::to_string(define.GetAreaType()),
                      define.GetCollision()->GetTypeName().GetString()};
    for (const D3DXVECTOR3* v : {&define.GetOffset(), &define.GetScale()}) {
        for (float f : {v->x, v->y, v->z})
            fields.push_back(number(f));
    }
    const CCollision* volume = define.GetCollision();
    for (int k = 0; k < CCollision::kSwitchCount; ++k)
        fields.push_back("switch " + std::to_string(volume->GetSwitch(k)));
    // The volume holds doubles; they are narrowed to float so that they take the same rounding
    // path as the other numbers.
    for (const CDoubleVector* v : {&volume->GetOffset()})
        for (double d : {v->x, v->y, v->z})
            fields.push_back(number(static_cast<float>(d)));
    const CObjFunctionCollection& functions = define.GetFunctions();
    for (int i = 0; i < functions.GetSize(); ++i) {
        // The prefix and the indent below keep names and arguments apart. An argument that came
        // back as a function, or moved to the neighbouring one, would change the list even if its
        // text survived.
        fields.push_back(std::string("function ") + functions.GetAt(i)->GetName().GetString());
        const CStringArray& arguments = functions.GetAt(i)->GetArguments();
        for (int a = 0; a < arguments.GetSize(); ++a)
            fields.push_back(std::string("  ") + arguments[a].GetString());
    }
    return fields;
}

// Builds a definition whose texts are awkward for a comma-separated line: a comma, outer blanks,
// brackets, and characters whose second byte in Shift-JIS is that of a backslash. Only the name
// and the arguments of "open" vary, so a failure points to them.
std::unique_ptr<CObjPartsDefine> Define(const char* name, const Strings& arguments)
{
    auto define = std::make_unique<CObjPartsDefine>();
    define->SetName(name);
    define->SetSecondName("second, with a comma");
    define->SetModelName("ソ表示:model");
    // More digits than the file keeps: 0.123456 becomes 0.1235, and 1e-5 rounds to zero.
    define->SetOffset(D3DXVECTOR3(0.123456f, -1.5f, 1e-5f));
    // These cover a repeating fraction, a value near the rounding boundary between 2.0000 and
    // 2.0001, and a negative too small for four decimals.
    define->SetScale(D3DXVECTOR3(1.0f / 3.0f, 2.00005f, -0.00004f));
    define->SetTexture(" blanks around ");
    define->SetFieldMaterial("[Material]");
    define->SetAreaType(TRUE);
    define->SetCollisionType("Slope");
    auto function = std::make_unique<CObjFunction>();
    function->SetName("open");
    for (const std::string& argument : arguments)
        function->GetArguments().Add(argument.c_str());
    define->GetFunctions().Add(std::move(function));
    // A function without arguments follows, to show that the arguments of "open" end where they
    // should and that an empty function is kept.
    auto second = std::make_unique<CObjFunction>();
    second->SetName("close");
    define->GetFunctions().Add(std::move(second));
    return define;
}

// Both managers are singletons and the refusal note outlives a call, so whatever one test leaves
// behind would reach the next. TearDown runs after a failed assertion too.
class WrittenValueRoundTripTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        CObjPartsManager::GetInstance()->RemoveStageDefines();
        CFieldMaterialManager::GetInstance()->RemoveAll();
        TakeRefusedValue();
    }
};

TEST_F(WrittenValueRoundTripTest, DefinitionsReadBackFieldByField)
{
    CObjPartsManager* registry = CObjPartsManager::GetInstance();
    registry->RemoveStageDefines();
    // Keywords of the definition line as arguments are read back as arguments: the reader
    // takes every token up to the next "[Function]" into the function.
    registry->AddStageDefine(Define("a, b; c", {"[Move]", "0", "", "1, 2", "[Profile]", "[Model]", "[AreaType]"}));
    registry->AddStageDefine(Define("能力", {"[CollisionType]", "Box", "[Wait]", "0.5"}));
    // Taken before the save and load, because loading into the same registry replaces these
    // definitions.
    std::vector<Strings> expected;
    for (int i = 0; i < registry->GetStageDefineCount(); ++i)
        expected.push_back(Fields(*registry->GetStageDefineAt(i), true));

    const std::string path = Path("defines.txt");
    ASSERT_TRUE(registry->SaveStageDefine(path.c_str()));
    const std::string bytes = ReadBytes(path);
    // The registry is not emptied first; the count of exactly two also proves that loading
    // replaces the definitions instead of appending to them.
    registry->LoadStageDefine(path.c_str());
    ASSERT_EQ(registry->GetStageDefineCount(), 2) << bytes;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Fields(*registry->GetStageDefineAt(i), false), expected[i]) << bytes;
    // Saving what was just read must give identical bytes: a value already rounded, such as
    // 0.3333, may not drift on another pass.
    ASSERT_TRUE(registry->SaveStageDefine(path.c_str()));
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(WrittenValueRoundTripTest, AnArgumentTheReaderTakesForAKeywordWritesNothing)
{
    CObjPartsManager* registry = CObjPartsManager::GetInstance();
    const std::string path = Path("refused.txt");
    struct Row {
        Strings arguments;
        std::string value;
        std::string what;
    };
    // In the first row "[Wait]" stands before the refused "[Function]": the note must name the
    // argument that cannot be kept, not merely the first one in brackets.
    const Row rows[] = {
        {{"[Wait]", "[Function]", "x"}, "[Function]", "the keyword [Function] as an argument"},
        {{"[CollisionSize]", "1", "2", "3", "4", "5", "6"}, "[CollisionSize]", "the keyword [CollisionSize] as an argument"},
        {{"[FunctionArea]"}, "[FunctionArea]", "the keyword [FunctionArea] as an argument"},
        {{"[CollisionEnable]"}, "[CollisionEnable]", "the keyword [CollisionEnable] as an argument"},
        {{"a\"b"}, "a\"b", "the character \""},
        {{"line\r\nbreak"}, "line\r\nbreak", "a line break"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        registry->RemoveStageDefines();
        // A definition that can be saved comes first, so the refusal arises only at the second
        // entry. A save that wrote entries as it went would already have damaged the file by then.
        registry->AddStageDefine(Define("kept", {}));
        registry->AddStageDefine(Define("door", row.arguments));
        // Known old content distinguishes a file left alone from one that was emptied or partly
        // written.
        WriteBytes(path, "old\r\n");
        // Drops any earlier note, so that the one taken after the save can only come from this
        // save.
        TakeRefusedValue();
        EXPECT_FALSE(registry->SaveStageDefine(path.c_str()));
        EXPECT_EQ(ReadBytes(path), "old\r\n");
        const TRefusedValue refused = TakeRefusedValue();
        EXPECT_EQ(std::string(refused.text.GetString()), row.value);
        EXPECT_EQ(std::string(refused.what.GetString()), row.what);
        EXPECT_EQ(std::string(refused.row.GetString()), "definition door");
    }
}

TEST_F(WrittenValueRoundTripTest, FieldMaterialActionsReadBackOneByOneAndAMergeIsRefused)
{
    CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    const std::string path = Path("fieldmaterial.txt");
    // Starts from an empty manager and gives each named action one effect, which makes the effect
    // count a sign of merging later on.
    auto fill = [materials](const Strings& actions) {
        materials->RemoveAll();
        CFieldMaterial* ice = materials->AddMaterial("ice");
        ice->SetSlipFallDegree(12.34567f);
        ice->SetGripFactor(0.5f);
        for (const std::string& name : actions) {
            CStringArray fields;
            // The name is quoted so that the comma in "a, b" stays inside one field; the line is
            // meant to split into seven fields.
            SplitFields(("\"ice\", \"" + name + "\", [Particle], \"p.dds\", 1, 2, 3").c_str(), fields, ",", TRUE);
            ice->AddAction(name.c_str())->CreateEffect(fields);
        }
    };
    // Names that differ only in case, or hold a comma, are two actions.
    fill({"step", "Step", "a, b"});
    ASSERT_TRUE(materials->Save(path.c_str()));
    ASSERT_TRUE(materials->Load(path.c_str()));
    const CFieldMaterial* ice = materials->GetItemByIndex(0);
    ASSERT_NE(ice, nullptr);
    // Each entry is the action's name and its number of effects. Had "step" and "Step" been
    // merged, the list would be shorter and one action would hold both effects.
    Strings actions;
    for (int i = 0; i < ice->GetActionCount(); ++i)
        actions.push_back(std::string(ice->GetAction(i)->GetName().GetString()) + " " +
                          std::to_string(ice->GetAction(i)->GetEffectCount()));
    EXPECT_EQ(actions, (Strings{"step 1", "Step 1", "a, b 1"}));
    // 12.34567 is expected as 12.3457, while 0.5 below fits into four decimals and is compared
    // directly.
    EXPECT_EQ(ice->GetSlipFallDegree(), AsWritten(12.34567f));
    EXPECT_EQ(ice->GetGripFactor(), 0.5f);

    struct Row {
        const char* second;
        std::string what;
    };
    // Every row adds its name after an action called "step", so the first row makes a duplicate
    // and the other two clash with the setting names of a material's line.
    for (const Row& row : {Row{"step", "two actions of one name"}, Row{"[SlipFallDegree]", "a keyword as an action name"},
                           Row{"[GripFactor]", "a keyword as an action name"}}) {
        SCOPED_TRACE(row.second);
        materials->RemoveAll();
        CFieldMaterial* material = materials->AddMaterial("ice");
        material->AddAction("step");
        material->AddAction(row.second);
        WriteBytes(path, "old\r\n");
        TakeRefusedValue();
        EXPECT_FALSE(materials->Save(path.c_str()));
        EXPECT_EQ(ReadBytes(path), "old\r\n");
        const TRefusedValue refused = TakeRefusedValue();
        EXPECT_EQ(std::string(refused.text.GetString()), row.second);
        EXPECT_EQ(std::string(refused.what.GetString()), row.what);
        EXPECT_EQ(std::string(refused.row.GetString()), "field material ice");
    }
}

}  // namespace

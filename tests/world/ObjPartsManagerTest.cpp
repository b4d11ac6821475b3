// The object definition registry: definitions built from piece names, lookup order and id
// caching, the definition files, and the table limit.

#include "engine/CGeneral.h"
#include "core/CIdentify.h"
#include "world/CCollision.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Goes through the C string pointer, so a NUL inside the text ends the copy. The std::string
// result lets a failed comparison print both sides as text.
std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

// Writes the switches in index order as one character each, so a single string comparison covers
// the whole set: "110000000" has only switches 0 and 1 on.
std::string Switches(const CCollision& volume)
{
    std::string text;
    for (int which = 0; which < CCollision::kSwitchCount; ++which) {
        text += volume.GetSwitch(which) ? '1' : '0';
    }
    return text;
}

// %g keeps six significant digits, so vectors are compared as short text and tiny rounding
// differences vanish. Vec(2, 0.125f, 3) becomes "(2, 0.125, 3)".
std::string Vec(float x, float y, float z)
{
    CString text;
    text.Format("(%g, %g, %g)", x, y, z);
    return Str(text);
}
std::string Vec(const D3DXVECTOR3& v) { return Vec(v.x, v.y, v.z); }
std::string Vec(const CDoubleVector& v)
{
    // Narrowing to float first gives the volume's double vectors the same rounding and text as the
    // float vectors they are compared with.
    return Vec(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// An id of -1 means nothing is cached yet, so a lookup has to go by the name. Any other id stands
// in for one cached by an earlier lookup.
CIdentify Named(const char* name, int32_t id = -1)
{
    CIdentify identify;
    identify.SetName(name);
    identify.SetId(id);
    return identify;
}

// Only the name and the model are set. The model serves as a marker that tells which of several
// definitions with the same name a lookup returned. Ownership passes to the table the result is
// added to.
std::unique_ptr<CObjPartsDefine> MakeDefine(const char* name, const char* model = "m:")
{
    auto define = std::make_unique<CObjPartsDefine>();
    define->SetName(name);
    define->SetModelName(model);
    return define;
}

class ObjPartsManager : public ::testing::Test {
protected:
    // The registry is one instance shared by the whole process and ids are positions in its
    // tables, so a definition left by an earlier test would shift the ids expected here. It is
    // therefore emptied before each test as well as after.
    void SetUp() override
    {
        manager->RemoveAllDefines();
        ResetGameSingletons();
    }
    void TearDown() override { manager->RemoveAllDefines(); }

    // Every definition of the stage table as its line.
    std::string StageLines() const
    {
        std::string text;
        // Goes by position, so two results are equal only when the tables hold the same
        // definitions in the same order.
        for (int i = 0; i < manager->GetStageDefineCount(); ++i) {
            text += Str(manager->GetStageDefineAt(i)->ToString()) + "\n";
        }
        return text;
    }

    CObjPartsManager* manager = CObjPartsManager::GetInstance();
};

// One piece name and what the registry must build from it. The vectors are kept as Vec text, and a
// row without a type name leaves its remaining fields unused.
struct TImplicitCase {
    const char* name;
    const char* typeName;   // nullptr: no definition
    const char* switches;   // Collision Top Bottom Right Left Fore Back Slope RoofSlope
    // Checked twice, against the definition's scale and against the size of its collision volume.
    std::string scale;
    std::string offset;
    // Kept apart from the definition's own offset because the two can differ: floor/2x3 has 1 in y
    // for the definition and 0.875 for the volume, whose 0.125 thickness then ends at 1.
    std::string volumeOffset;
};

// The numbers after the slash become sizes, and flat kinds get a thickness of 0.125 on the axis
// they lack. For wall/2x3 that is z, for floor/2x3 it is y with the 3 going to z, and for
// wall_delta/1x2 it is x with the 1 going to z. The _rt and _rb forms move by 0.875, which is 1 -
// 0.125, to the far side of their cell.
TEST_F(ObjPartsManager, PieceNamesGiveImplicitDefinitions)
{
    const std::string zero = Vec(0, 0, 0);
    // An unknown kind with two sizes reuses the first as the third: Wall/2x3 gives 2, 3, 2. That
    // row also shows that kinds are matched by case, since wall/2x3 gives a thin wall. All rows
    // run against the same registry, so the built definitions pile up from row to row.
    const TImplicitCase cases[] = {
        {"wall/2x3", "Box", "100001000", Vec(2, 3, 0.125f), zero, zero},
        {"floor/2x3", "Box", "110000000", Vec(2, 0.125f, 3), Vec(0, 1, 0), Vec(0, 0.875f, 0)},
        {"floor_delta/2x3", "Triangulpil", "110000000", Vec(2, 0.125f, 3), zero,
         Vec(0, -0.125f, 0)},
        {"wall_delta/1x2_rt", "RoofSlope", "100100000", Vec(0.125f, 2, 1), Vec(0.875f, 0, 0),
         Vec(0.875f, 0, 0)},
        {"wall_delta/1x2_rb", "Slope", "100100000", Vec(0.125f, 2, 1), Vec(0.875f, 0, 0),
         Vec(0.875f, 0, 0)},
        {"wall_delta/1x2_lb", "Slope", "100010000", Vec(0.125f, 2, 1), zero, zero},
        {"wall_delta/1x2_lt", "RoofCornerTop", "100010000", Vec(0.125f, 2, 1), zero, zero},
        {"wall_delta/1x2", "RoofCornerTop", "100010000", Vec(0.125f, 2, 1), zero, zero},
        {"slope/1x2x3", "Slope", "100000010", Vec(1, 2, 3), zero, zero},
        {"corner_bottom/1x2x3", "CornerBottom", "100000010", Vec(1, 2, 3), zero, zero},
        {"corner_top/1x2x3", "CornerTop", "100000010", Vec(1, 2, 3), zero, zero},
        {"slant/1x2x3", "Triangulpil", "100001010", Vec(1, 2, 3), zero, zero},
        {"mountain/1x2x3", "Mountain", "100000010", Vec(1, 2, 3), zero, zero},
        {"roof/2x3", "Box", "101000000", Vec(2, 0.125f, 3), zero, zero},
        {"roof_delta/2x3", "Triangulpil", "101000000", Vec(2, 0.125f, 3), zero, zero},
        {"roof_slope/1x2x3", "RoofSlope", "100000001", Vec(1, 2, 3), zero, zero},
        {"roof_corner_bottom/1x2x3", "RoofCornerBottom", "100000001", Vec(1, 2, 3), zero, zero},
        {"roof_corner_top/1x2x3", "RoofCornerTop", "100000001", Vec(1, 2, 3), zero, zero},
        {"roof_mountain/1x2x3", "RoofMountain", "100000001", Vec(1, 2, 3), zero, zero},
        // Kinds the table does not know keep a new volume's switches.
        {"box/1x1x1", "Box", "111111111", Vec(1, 1, 1), zero, zero},
        {"water_floor/4x4", "Box", "111111111", Vec(4, 4, 4), zero, zero},
        {"Wall/2x3", "Box", "111111111", Vec(2, 3, 2), zero, zero},
        // No usable size: no definition.
        {"wall/2", nullptr, "", "", "", ""},
        {"floor/2", nullptr, "", "", "", ""},
        {"door", nullptr, "", "", "", ""},
        {"slope/0.0001x1x1", nullptr, "", "", "", ""},
    };
    // Number of definitions built so far, which is also one more than the position of the newest.
    int expectedCount = 0;
    for (const TImplicitCase& c : cases) {
        SCOPED_TRACE(c.name);
        CIdentify identify = Named(c.name);
        const CObjPartsDefine* define = manager->GetDefine(identify);
        // The lookup that builds a definition leaves the id alone, and so does one that finds
        // nothing. Caching on the second lookup is tested separately below.
        EXPECT_EQ(identify.GetId(), -1);
        if (c.typeName == nullptr) {
            EXPECT_EQ(define, nullptr);
            // A name that cannot be built must not leave an entry behind either.
            EXPECT_EQ(manager->GetImplicitDefineCount(), expectedCount);
            continue;
        }
        // Stops the test here, as the checks below read through the pointer.
        ASSERT_NE(define, nullptr);
        ++expectedCount;
        EXPECT_EQ(manager->GetImplicitDefineCount(), expectedCount);
        // New definitions go to the end of the implicit table, and the lookup returns the table's
        // own object, not a copy.
        EXPECT_EQ(manager->GetImplicitDefineAt(expectedCount - 1), define);
        EXPECT_EQ(Str(define->GetName()), c.name);
        EXPECT_EQ(Str(define->GetModelName()), std::string(c.name) + ":");
        EXPECT_EQ(Str(define->GetTexture()), "solid_white.bmp");
        const CCollision& volume = *define->GetCollision();
        EXPECT_EQ(Str(volume.GetTypeName()), c.typeName);
        EXPECT_EQ(Switches(volume), c.switches);
        EXPECT_EQ(Vec(define->GetScale()), c.scale);
        EXPECT_EQ(Vec(volume.GetSizeVector()), c.scale);
        EXPECT_EQ(Vec(define->GetOffset()), c.offset);
        EXPECT_EQ(Vec(volume.GetOffset()), c.volumeOffset);
    }
}

// Ids carry the table as well as the position: stage definitions count from 0, scenario ones from
// 10000 and built ones from 20000. The expected ids below all follow from the order of the
// additions.
TEST_F(ObjPartsManager, LookupPrefersStageThenScenarioThenImplicitAndCachesTheId)
{
    manager->AddScenarioDefine(MakeDefine("only scenario", "scenario only:"));
    manager->AddScenarioDefine(MakeDefine("both", "scenario:"));
    manager->AddScenarioDefine(MakeDefine("wall/1x1", "scenario wall:"));
    manager->AddStageDefine(MakeDefine("first", "stage first:"));
    manager->AddStageDefine(MakeDefine("both", "stage:"));

    CIdentify both = Named("both");
    ASSERT_NE(manager->GetDefine(both), nullptr);
    EXPECT_EQ(Str(manager->GetDefine(both)->GetModelName()), "stage:");
    // Position 1 of the stage table. The scenario table also holds this name at its position 1,
    // which would have given 10001.
    EXPECT_EQ(both.GetId(), 1);

    CIdentify scenario = Named("only scenario");
    EXPECT_EQ(Str(manager->GetDefine(scenario)->GetModelName()), "scenario only:");
    EXPECT_EQ(scenario.GetId(), 10000);

    // A piece name that a file defines is not built.
    CIdentify wall = Named("wall/1x1");
    EXPECT_EQ(Str(manager->GetDefine(wall)->GetModelName()), "scenario wall:");
    // Third scenario definition, so 10000 + 2.
    EXPECT_EQ(wall.GetId(), 10002);
    EXPECT_EQ(manager->GetImplicitDefineCount(), 0);

    // A built definition caches its id on the second lookup.
    CIdentify floor = Named("floor/1x1");
    // Takes position 0 of the implicit table, so that the next built piece has position 1 and its
    // id differs from the bare base of 20000.
    ASSERT_NE(manager->GetDefine(floor), nullptr);
    CIdentify piece = Named("wall/2x3");
    CObjPartsDefine* built = manager->GetDefine(piece);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(piece.GetId(), -1);
    // The second lookup must return the definition already built instead of building another; only
    // now is 20000 + 1 written into the identify.
    EXPECT_EQ(manager->GetDefine(piece), built);
    EXPECT_EQ(piece.GetId(), 20001);
    EXPECT_EQ(manager->GetImplicitDefineCount(), 2);

    // Definitions added after lookups: an earlier name keeps its place, a new one is found.
    manager->AddStageDefine(MakeDefine("both", "later:"));
    manager->AddStageDefine(MakeDefine("late", "late:"));
    // A new identify is needed here, because the earlier one holds a cached id and would no longer
    // be searched by name.
    CIdentify bothAgain = Named("both");
    EXPECT_EQ(Str(manager->GetDefine(bothAgain)->GetModelName()), "stage:");
    CIdentify late = Named("late");
    ASSERT_NE(manager->GetDefine(late), nullptr);
    // The second definition named "both" was kept at position 2 although it is never found by
    // name, so this one stands at 3.
    EXPECT_EQ(late.GetId(), 3);

    // A cached id is used without the name.
    CIdentify cached = Named("anything", 10001);
    // Id 10001 is the scenario's "both", which the name alone would not reach because the stage
    // table is searched first.
    EXPECT_EQ(Str(manager->GetDefine(cached)->GetModelName()), "scenario:");
}

// With a single stage definition only id 0 is valid. The ids tried lie at or near the edges of
// each table's range, and the last is the largest 32-bit value, so a position computed from it
// must be checked before use.
TEST_F(ObjPartsManager, CachedIdsOutsideTheirTableFindNothing)
{
    manager->AddStageDefine(MakeDefine("name", "stage:"));
    const int32_t staleIds[] = {1, 9999, 10000, 19999, 20000, 2147483647};
    for (int32_t id : staleIds) {
        SCOPED_TRACE(id);
        CIdentify identify = Named("name", id);
        // The name does exist in the stage table, yet a cached id that leads nowhere is not
        // replaced by a search for the name.
        EXPECT_EQ(manager->GetDefine(identify), nullptr);
        EXPECT_EQ(identify.GetId(), id);
        // The static helpers give neutral values when there is no definition: an empty model name,
        // a scale of 1 and an offset of 0.
        EXPECT_EQ(Str(CObjPartsManager::GetDefineModelName(identify)), "");
        EXPECT_EQ(Vec(CObjPartsManager::GetDefineScale(identify)), Vec(1, 1, 1));
        EXPECT_EQ(Vec(CObjPartsManager::GetDefineOffset(identify)), Vec(0, 0, 0));
    }

    // The same helpers build a definition from a piece name on first use.
    CIdentify floor = Named("floor/2x3");
    EXPECT_EQ(Str(CObjPartsManager::GetDefineModelName(floor)), "floor/2x3:");
    EXPECT_EQ(Vec(CObjPartsManager::GetDefineScale(floor)), Vec(2, 0.125f, 3));
    EXPECT_EQ(Vec(CObjPartsManager::GetDefineOffset(floor)), Vec(0, 1, 0));
}

// The names trade places here: position 0 turns from crate into box, and position 1 from barrel
// into crate. An index from names to positions that was filled before the change would still send
// crate to 0.
TEST_F(ObjPartsManager, DefinitionsRenamedInPlaceAreFoundByTheirNewName)
{
    // An editor changes a definition that a table holds; lookups made before and after the
    // change follow the names as they are now.
    manager->AddStageDefine(MakeDefine("crate", "crate:"));
    manager->AddStageDefine(MakeDefine("barrel", "barrel:"));
    CIdentify before = Named("barrel");
    // This lookup comes first on purpose, so that whatever the registry remembers about names
    // dates from before the change.
    ASSERT_NE(manager->GetDefine(before), nullptr);

    manager->GetStageDefineAt(0)->SetName("box");
    manager->GetStageDefineAt(1)->LoadFromLine("[Profile], \"crate\", \"\", [Model], \"barrel:\", 0, 0, 0, 1, 1, 1, ");

    CIdentify box = Named("box");
    ASSERT_NE(manager->GetDefine(box), nullptr);
    EXPECT_EQ(box.GetId(), 0);
    CIdentify crate = Named("crate");
    ASSERT_NE(manager->GetDefine(crate), nullptr);
    EXPECT_EQ(crate.GetId(), 1);
    // Looked up with a fresh identify, since the one used before the change may resolve through
    // its cached id without its name.
    CIdentify barrel = Named("barrel");
    EXPECT_EQ(manager->GetDefine(barrel), nullptr);
}

// A failed lookup may be remembered to spare the search next time, but that memory has to be
// dropped whenever a table gains a definition.
TEST_F(ObjPartsManager, NamesWithoutDefinitionStayAbsentUntilTheyAreDefined)
{
    CIdentify door = Named("door");
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(manager->GetDefine(door), nullptr);
    }
    EXPECT_EQ(manager->GetImplicitDefineCount(), 0);

    // A name remembered as absent is still found once a table defines it.
    manager->AddScenarioDefine(MakeDefine("door", "door:"));
    // The same identify that failed three times now succeeds, so the failures left nothing in it
    // that blocks a later search.
    ASSERT_NE(manager->GetDefine(door), nullptr);
    EXPECT_EQ(door.GetId(), 10000);

    manager->RemoveAllDefines();
    // The first identify now holds id 10000, so a new one is needed to show that the name itself
    // is forgotten.
    CIdentify again = Named("door");
    EXPECT_EQ(manager->GetDefine(again), nullptr);
    EXPECT_EQ(manager->GetScenarioDefineCount(), 0);
}

TEST_F(ObjPartsManager, DefinitionFileLoadsSavesAndLoadsAgainUnchanged)
{
    const std::string fixture = std::string(TARVIN_FIXTURES) + "/world/obj_define.txt";
    manager->LoadStageDefine(fixture.c_str());
    ASSERT_EQ(manager->GetStageDefineCount(), 4);

    // Duplicates are all kept; the first is found.
    CIdentify door = Named("door");
    const CObjPartsDefine* found = manager->GetDefine(door);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(door.GetId(), 0);
    EXPECT_EQ(Str(found->GetSecondName()), "front");
    EXPECT_EQ(Str(manager->GetStageDefineAt(2)->GetSecondName()), "second door");

    // The literal must match the name as loaded, so the loader has to bring the file's text into
    // the encoding the program uses for its strings.
    CIdentify shiftJis = Named("扉の表");
    ASSERT_NE(manager->GetDefine(shiftJis), nullptr);
    EXPECT_EQ(shiftJis.GetId(), 1);
    EXPECT_EQ(Str(manager->GetStageDefineAt(1)->GetCollision()->GetTypeName()), "Slope");
    EXPECT_EQ(manager->GetStageDefineAt(3)->GetAreaType(), TRUE);

    TempFolder folder;
    const std::string saved = folder.path + "/obj_define.txt";
    ASSERT_TRUE(manager->SaveStageDefine(saved.c_str()));
    // The saved file is compared with a second fixture instead of the one loaded, so the written
    // form may differ from what was read.
    const std::string expected =
        ReadBytes(std::string(TARVIN_FIXTURES) + "/world/obj_define.saved.txt");
    // Without this check a missing fixture would make an empty saved file pass.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadBytes(saved), expected);

    const std::string before = StageLines();
    // Loading replaces the table; if it appended, there would be eight lines here instead of four.
    manager->LoadStageDefine(saved.c_str());
    EXPECT_EQ(StageLines(), before);

    // The scenario table reads the same form, independently.
    manager->LoadScenarioDefine(saved.c_str());
    EXPECT_EQ(manager->GetScenarioDefineCount(), 4);
    EXPECT_EQ(manager->GetStageDefineCount(), 4);

    // A file that is not there empties the table.
    manager->LoadStageDefine((folder.path + "/missing.txt").c_str());
    EXPECT_EQ(manager->GetStageDefineCount(), 0);
    EXPECT_EQ(CGeneral::GetInstance()->GetMessages().GetSize(), 0);
}

// The limit is 10000 definitions, because position 10000 of the stage table would have the id of
// the first scenario definition.
TEST_F(ObjPartsManager, TablesRefuseDefinitionsBeyondTheirIdRange)
{
    for (int i = 0; i < CObjPartsManager::kMaxTableDefines; ++i) {
        // Equal names each take a place of their own, so one name is enough to fill the table.
        ASSERT_TRUE(manager->AddStageDefine(MakeDefine("filler")));
    }
    EXPECT_FALSE(manager->AddStageDefine(MakeDefine("extra", "extra:")));
    EXPECT_EQ(manager->GetStageDefineCount(), CObjPartsManager::kMaxTableDefines);
    // A reference to the live list: the checks after the second load read the new messages through
    // it.
    const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
    ASSERT_EQ(messages.GetSize(), 1);
    EXPECT_EQ(Str(messages[0]), "Invalid Data : extra (extra:) [stage]");

    // The refused name is not found through the stage table, and no id aliases.
    manager->AddScenarioDefine(MakeDefine("extra", "scenario extra:"));
    CIdentify extra = Named("extra");
    EXPECT_EQ(Str(manager->GetDefine(extra)->GetModelName()), "scenario extra:");
    EXPECT_EQ(extra.GetId(), 10000);
    CIdentify last = Named("x", 9999);
    // The last place still resolves to the stage table, one below the first scenario id.
    EXPECT_EQ(manager->GetDefine(last), manager->GetStageDefineAt(9999));

    // A file with more lines than the table takes: the rest is refused with one message.
    TempFolder folder;
    const std::string path = folder.path + "/scenario_obj_define.txt";
    std::string text;
    // Lines d0 to d10001 are two too many, yet only d10000, the first one refused, is reported.
    for (int i = 0; i < CObjPartsManager::kMaxTableDefines + 2; ++i) {
        // No model is given, which is why the message below shows the default one, collision_box:.
        text += "[Profile], \"d" + std::to_string(i) + "\", \"\"\r\n";
    }
    WriteBytes(path, text);
    CGeneral::GetInstance()->RemoveAllMessages();
    manager->LoadScenarioDefine(path.c_str());
    EXPECT_EQ(manager->GetScenarioDefineCount(), CObjPartsManager::kMaxTableDefines);
    ASSERT_EQ(messages.GetSize(), 1);
    EXPECT_EQ(Str(messages[0]), "Invalid Data : d10000 (collision_box:) [scenario]");
    CIdentify refused = Named("d10000");
    // The refused name holds no size, so nothing is built from it as a fallback either.
    EXPECT_EQ(manager->GetDefine(refused), nullptr);
}

// A definition file that cannot be used as a whole is named in one line with what is wrong;
// an empty one, which a scenario without shared definitions ships, only when objects ask it
// for definitions. The table holds what it held before, and no line holds a raw byte.
TEST_F(ObjPartsManager, ADefinitionFileThatCannotBeUsedIsNamedInOneLine)
{
    const std::string good = ReadBytes(std::string(TARVIN_FIXTURES) + "/world/obj_define.txt");
    ASSERT_FALSE(good.empty());
    std::string noise;
    // A fixed seed gives the same bytes on every run. The product wraps at 32 bits, and the top
    // byte is used because the low bits of such a generator repeat after a short cycle.
    uint32_t x = 99;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    // A little-endian byte order mark, followed by every byte of the good file widened with a zero
    // byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c : good) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    TempFolder folder;
    const std::string path = folder.path + "/obj_define.txt";
    struct Case {
        const char* what;
        const std::string* bytes;   // null: no file
        const char* line;           // a prefix when it ends in " : "; none when null
        bool unusable;
    };
    const std::string empty;
    // Half a file may break off inside a line, but what is there can still be read, so it counts
    // as usable.
    const std::string cut = good.substr(0, good.size() / 2);
    const Case cases[] = {
        {"missing", nullptr, nullptr, false},
        {"empty", &empty, nullptr, false},
        {"random bytes", &noise, "Object definition file not usable : obj_define.txt : ", true},
        {"UTF-16", &utf16, "Object definition file not Shift-JIS : obj_define.txt : UTF-16", true},
        {"cut in half", &cut, nullptr, false},
        {"whole", &good, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        if (c.bytes != nullptr)
            WriteBytes(path, *c.bytes);
        CGeneral::GetInstance()->RemoveAllMessages();
        // Some lines are reported only once, so this memory has to be cleared for each row to
        // start alike.
        CGeneral::GetInstance()->ForgetReportedOnce();
        manager->LoadStageDefine(c.bytes != nullptr ? path.c_str() : "");
        const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
        EXPECT_LE(messages.GetSize(), 3);
        for (int i = 0; i < messages.GetSize(); ++i) {
            // The cast matters: with a signed char, bytes above 0x7F would be negative and count
            // as control characters.
            for (const char ch : Str(messages[i]))
                EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << Str(messages[i]);
        }
        if (c.line == nullptr) {
            EXPECT_EQ(messages.GetSize(), 0);
        } else {
            ASSERT_EQ(messages.GetSize(), 1);
            const std::string expected = c.line;
            const std::string line = Str(messages[0]);
            // An expectation that ends in a space leaves the detail after it open. Searching
            // backwards from position 0 can match only at the start, so this is a prefix test.
            if (expected.back() == ' ')
                EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
            else
                EXPECT_EQ(line, expected);
        }
        // The flag describes the latest load only: the rows after the two unusable files expect it
        // to be off again.
        EXPECT_EQ(manager->IsDefineFileUnusable() != FALSE, c.unusable);
    }

    // Objects that find no definition are gathered into one line naming the file, or its
    // being empty.
    const std::vector<CString> names = {"crate", "switch", "gem", "door", "lift"};
    WriteBytes(path, empty);
    manager->LoadStageDefine(path.c_str());
    EXPECT_EQ(Str(manager->DescribeMissingDefines(names)), "Object definition file is empty : obj_define.txt");
    WriteBytes(path, cut);
    manager->LoadStageDefine(path.c_str());
    EXPECT_EQ(Str(manager->DescribeMissingDefines(names)),
              "Object definitions not found : obj_define.txt : crate, switch, gem and 2 more");
    // Loading an empty path leaves no file to name, so the line goes straight to the names.
    manager->LoadStageDefine("");
    EXPECT_EQ(Str(manager->DescribeMissingDefines({"crate"})), "Object definitions not found : crate");
    // A stage file looked for and not found is named as such, until the next load.
    manager->NoteStageDefineNotFound("stage1\\obj_define.txt");
    EXPECT_EQ(Str(manager->DescribeMissingDefines(names)),
              "Object definition file not found : stage1\\obj_define.txt : crate, switch, gem and 2 more");
    // The load clears the note about the stage file, and the loaded file is named again.
    manager->LoadStageDefine(path.c_str());
    EXPECT_EQ(Str(manager->DescribeMissingDefines(names)),
              "Object definitions not found : obj_define.txt : crate, switch, gem and 2 more");
}

}  // namespace

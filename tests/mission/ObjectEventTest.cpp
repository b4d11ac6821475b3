// The "<Object>" event on a stage loaded into the real object tree: the switches, functions
// and waits it drives by instance name, the objects it makes and throws, the area it hides,
// and the map it swaps, from a mission, from an object function's "[Command]" and from an
// entity's frame (both inside a walk of the tree).

#include "mission/CEventObject.h"

#include "core/DataPath.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CEntityManager.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CFurniture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace script_test;
using field_test::TestEntity;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

// The four switches an object event writes, as letters: Active, Visible, Collision,
// area-Hit collision; "-" for each one off.
std::string Switches(const CObjParts* object)
{
    std::string text;
    text += object->IsActive() ? "A" : "-";
    text += object->IsVisible() ? "V" : "-";
    text += object->IsCollisionEnabled() ? "C" : "-";
    text += object->IsAreaHitCollision() ? "H" : "-";
    return text;
}

// A definition whose one function runs for a second.
const std::string kBox = Define("box", Function("[Go]", {"[Wait]", "1"}));

class ObjectEventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSingletons();
        CGeneral* general = CGeneral::GetInstance();
        general->SetModFolder("");
        general->SetScenarioFolder("scn");
        general->SetMapFolder("room");
        room = std::filesystem::path(ProgramFolderEnvironment::Folder()) / "scn" / "room";
        std::filesystem::create_directories(room);
    }
    void TearDown() override
    {
        ResetGameSingletons();
        ScriptStage::Clear();
    }

    // "door" and two objects that keep their default names.
    void LoadThree(const std::string& define = kBox)
    {
        stage.Load({define}, {Place("door", "box", 10, 0, 10), Place("__1", "box", 20, 0, 10),
                              Place("__2", "box", 30, 0, 10)});
    }

    static BOOL Run(const char* text)
    {
        std::unique_ptr<CEvent> event(CreateEvent("<Object>"));
        EXPECT_NE(dynamic_cast<CEventObject*>(event.get()), nullptr);
        event->SetText(text);
        return event->Execute(0.0f);
    }

    static std::vector<std::string> Names()
    {
        std::vector<CObjParts*> all;
        CCompositeField::GetInstance()->CollectAllObjects(all);
        std::vector<std::string> names;
        for (const CObjParts* object : all)
            names.push_back(Str(object->GetName()));
        std::sort(names.begin(), names.end());
        return names;
    }

    // How many times the entity is filed in the whole tree.
    static int Filed(const CEntity* entity, const CCompositeField* node = CCompositeField::GetInstance())
    {
        if (node == nullptr)
            return 0;
        int count = 0;
        for (const CEntity* held : node->GetEntities())
            count += held == entity ? 1 : 0;
        return count + Filed(entity, node->GetFirstChild()) + Filed(entity, node->GetSecondChild());
    }

    void WriteRoomMap(const char* file, const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        WriteBytes((room / file).string(), text);
    }

    ScriptStage stage;
    std::filesystem::path room;
};

TEST_F(ObjectEventTest, SwitchKeywordsActOnTheNamedOrTheDefaultObjects)
{
    struct Row {
        std::vector<const char*> lines;
        const char* door;
        const char* defaults;   // both "__" objects
    };
    const Row rows[] = {
        {{"[Exist], door, FALSE"}, "----", "AVCH"},
        {{"[Exist], door, FALSE", "[Exist], door, TRUE"}, "AVCH", "AVCH"},
        {{"[Active], door, FALSE"}, "-VCH", "AVCH"},
        {{"[Visible], door, FALSE"}, "A-CH", "AVCH"},
        {{"[Collision], door, FALSE"}, "AV-H", "AVCH"},
        // An empty name reaches the objects that keep a default name, and only those.
        {{"[Exist], , FALSE"}, "AVCH", "----"},
        {{"[Visible], , FALSE"}, "AVCH", "A-CH"},
        // Names and flags are read through the state store.
        {{"[Visible], who, off"}, "A-CH", "AVCH"},
        // Too few fields, a keyword in the wrong case, or a name no object bears.
        {{"[Visible], door"}, "AVCH", "AVCH"},
        {{"[visible], door, FALSE"}, "AVCH", "AVCH"},
        {{"[Visible], nobody, FALSE"}, "AVCH", "AVCH"},
    };
    for (const Row& row : rows) {
        std::string label;
        for (const char* line : row.lines)
            label += std::string(line) + " / ";
        SCOPED_TRACE(label);
        LoadThree();
        CStateManager::GetInstance()->SetState("who", "door");
        CStateManager::GetInstance()->SetState("off", "FALSE");
        for (CObjParts* object : {ScriptStage::Object("door"), ScriptStage::Object("__1")})
            object->SetAreaHitCollision(TRUE);
        ScriptStage::Object("__2")->SetAreaHitCollision(TRUE);
        for (const char* line : row.lines)
            EXPECT_TRUE(Run(line));
        EXPECT_EQ(Switches(ScriptStage::Object("door")), row.door);
        EXPECT_EQ(Switches(ScriptStage::Object("__1")), row.defaults);
        EXPECT_EQ(Switches(ScriptStage::Object("__2")), row.defaults);
    }
}

TEST_F(ObjectEventTest, MissionFunctionsStartByNameOrOnTheDefaultObjects)
{
    LoadThree();
    EXPECT_TRUE(Run("[MissionFunction], door, [Go]"));
    EXPECT_EQ(Str(ScriptStage::Object("door")->GetCurrentFunctionName()), "[Go]");
    EXPECT_NE(Str(ScriptStage::Object("__1")->GetCurrentFunctionName()), "[Go]");

    LoadThree();
    EXPECT_TRUE(Run("[MissionFunctionAll], [Go]"));
    EXPECT_NE(Str(ScriptStage::Object("door")->GetCurrentFunctionName()), "[Go]");
    EXPECT_EQ(Str(ScriptStage::Object("__1")->GetCurrentFunctionName()), "[Go]");
    EXPECT_EQ(Str(ScriptStage::Object("__2")->GetCurrentFunctionName()), "[Go]");

    // A function the definition lacks starts nothing.
    LoadThree();
    const CString before = ScriptStage::Object("door")->GetCurrentFunctionName();
    EXPECT_TRUE(Run("[MissionFunction], door, [Nothing]"));
    EXPECT_EQ(Str(ScriptStage::Object("door")->GetCurrentFunctionName()), Str(before));
}

TEST_F(ObjectEventTest, ActionWaitHoldsUntilEveryObjectOfTheNameIsIdle)
{
    stage.Load({kBox, Define("idle", "")},
               {Place("pair", "box", 10, 0, 10), Place("pair", "idle", 20, 0, 10), Place("lone", "idle", 30, 0, 10)});
    EXPECT_TRUE(Run("[ActionWait], nobody"));
    EXPECT_TRUE(Run("[ActionWait], lone"));

    // Runs to the end of its time-passed function first.
    ScriptStage::Step();
    EXPECT_TRUE(Run("[ActionWait], pair"));
    ASSERT_TRUE(Run("[MissionFunction], pair, [Go]"));
    int frames = 0;
    while (!Run("[ActionWait], pair") && frames < 200) {
        ScriptStage::Step();
        ++frames;
    }
    // A one-second wait at 60 frames a second.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    // A stopped object is not running its function.
    ASSERT_TRUE(Run("[MissionFunction], pair, [Go]"));
    EXPECT_FALSE(Run("[ActionWait], pair"));
    ASSERT_TRUE(Run("[Active], pair, FALSE"));
    EXPECT_TRUE(Run("[ActionWait], pair"));
}

TEST_F(ObjectEventTest, StorePositionWritesTheFirstObjectsPositionUnderTheLiteralKey)
{
    stage.Load({kBox}, {Place("door", "box", 1.23456, -2.5, 300.00004)});
    CStateManager* store = CStateManager::GetInstance();
    store->SetState("p", "elsewhere");
    EXPECT_TRUE(Run("[StorePosition], door, p"));
    EXPECT_EQ(Str(store->GetState("p(x)")), "1.2346");
    EXPECT_EQ(Str(store->GetState("p(y)")), "-2.5000");
    EXPECT_EQ(Str(store->GetState("p(z)")), "300.0000");
    EXPECT_EQ(Str(store->GetState("elsewhere(x)")), "elsewhere(x)");   // not a variable
    // No such object: nothing is written.
    EXPECT_TRUE(Run("[StorePosition], nobody, q"));
    EXPECT_EQ(Str(store->GetState("q(x)")), "q(x)");
}

TEST_F(ObjectEventTest, InertiaThrowsTheObjectsUntilTheyLand)
{
    LoadThree();
    EXPECT_TRUE(Run("[Inertia], door, 0, 6, 0"));
    CObjPartsFunctional* door = ScriptStage::Object("door");
    EXPECT_TRUE(door->IsThrown());
    EXPECT_TRUE(door->GetMotionFlag());
    EXPECT_EQ(door->GetThrowVelocity(), CDoubleVector(0, 6, 0));
    EXPECT_FALSE(ScriptStage::Object("__1")->IsThrown());
    ScriptStage::Step(10);
    EXPECT_GT(door->GetPosition().y, 0.0);   // on its way up

    EXPECT_TRUE(Run("[Inertia], , 1, 0, 0"));
    EXPECT_TRUE(ScriptStage::Object("__1")->IsThrown());
    EXPECT_TRUE(ScriptStage::Object("__2")->IsThrown());
    EXPECT_TRUE(Run("[Inertia], door, 1, 0"));   // too few fields
    EXPECT_EQ(door->GetThrowVelocity().x, 0.0);
}

TEST_F(ObjectEventTest, TempCreateMakesAFurnitureThatASavedGameBringsBack)
{
    LoadThree();
    const size_t before = Names().size();
    EXPECT_TRUE(Run("[TempCreate], crate, box, 5"));   // four arguments: nothing
    EXPECT_EQ(Names().size(), before);
    CStateManager::GetInstance()->SetFloat("height", 7.0f);
    EXPECT_TRUE(Run("[TempCreate], crate, box, 5, height, 12"));
    ASSERT_EQ(Names().size(), before + 1);
    auto* crate = dynamic_cast<CFurniture*>(CCompositeField::GetInstance()->FindObject("crate"));
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(Str(crate->GetDefineName()), "box");
    EXPECT_EQ(crate->GetPosition(), CDoubleVector(5, 7, 12));
    EXPECT_EQ(crate->GetStoredPosition(), CDoubleVector(5, 7, 12));
    // Reset from its definition: it has functions, so it runs.
    EXPECT_TRUE(crate->IsActive());
    EXPECT_EQ(Str(crate->GetCurrentFunctionName()), "[TimePassedFunction]");

    // The saved tree loads every object as a furniture: the crate's record must be one,
    // or every record after it is read from the wrong place.
    EXPECT_TRUE(Run("[TempCreate], after, box, 1, 2, 3"));
    CCompositeField* root = CCompositeField::GetInstance();
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        ASSERT_TRUE(root->Serialize(store));
    }
    const std::vector<std::string> names = Names();
    ScriptStage::Clear();
    CMemFile in(file.Data());
    CArchive load(&in, CArchive::load);
    ASSERT_TRUE(root->Serialize(load));
    EXPECT_EQ(load.GetBytesLeft(), 0u);
    EXPECT_EQ(Names(), names);
    ASSERT_NE(root->FindObject("after"), nullptr);
    EXPECT_EQ(root->FindObject("after")->GetPosition(), CDoubleVector(1, 2, 3));
    EXPECT_EQ(root->FindObject("crate")->GetPosition(), CDoubleVector(5, 7, 12));
}

TEST_F(ObjectEventTest, HideOnAreaHidesAndShowsWhatOverlapsTheNamedObject)
{
    // A 4-unit store room whose volume holds a shelf, a crate with its collision off and a
    // marker without a volume; a lamp stands outside.
    stage.Load({Define("room", "", "[CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 4, 4, 4, "), kBox,
                Define("mark", "", "")},
               {Place("store", "room", 100, 0, 100), Place("shelf", "box", 101, 0, 101),
                Place("crate", "box", 102, 0, 102), Place("mark", "mark", 102, 0, 101),
                Place("lamp", "box", 110, 0, 110)});
    ScriptStage::Object("crate")->SetCollisionEnabled(FALSE);
    auto hidden = [] {
        std::string text;
        for (const char* name : {"store", "shelf", "crate", "mark", "lamp"})
            text += ScriptStage::Object(name)->IsHiddenByArea() ? "H" : "-";
        return text;
    };
    EXPECT_TRUE(Run("[HideOnArea], store, TRUE"));
    EXPECT_EQ(hidden(), "HHH--");
    EXPECT_TRUE(Run("[HideOnArea], store, FALSE"));
    EXPECT_EQ(hidden(), "-----");
    // Objects hidden by the editor are left alone.
    ScriptStage::Object("shelf")->SetEditorHidden(TRUE);
    EXPECT_TRUE(Run("[HideOnArea], store, TRUE"));
    EXPECT_EQ(hidden(), "H-H--");
}

TEST_F(ObjectEventTest, LoadMapReplacesTheObjectsAndFilesTheEntitiesAgain)
{
    LoadThree();
    WriteRoomMap("other.map", {Place("table", "box", 50, 0, 50), Place("chair", "box", 60, 0, 50)});
    auto* walker = new TestEntity("walker", CDoubleVector(40, 1, 40));
    CEntityManager::GetInstance()->Add(walker);
    ASSERT_EQ(Filed(walker), 1);

    EXPECT_TRUE(Run("[LoadMap], OTHER.MAP"));   // found whatever its case
    EXPECT_EQ(Names(), (std::vector<std::string>{"chair", "table"}));
    EXPECT_EQ(Filed(walker), 1);
    const std::string mapFile = Str(CSceneManager::GetInstance()->GetMapFile());
    EXPECT_EQ(mapFile.substr(mapFile.size() - 9), "OTHER.MAP");
    EXPECT_TRUE(FileExists(mapFile.c_str())) << mapFile;
}

TEST_F(ObjectEventTest, LoadMapOfAMissingOrOutsideFileKeepsTheStage)
{
    LoadThree();
    auto* walker = new TestEntity("walker", CDoubleVector(40, 1, 40));
    CEntityManager::GetInstance()->Add(walker);
    WriteBytes(ProgramFolderEnvironment::Root() + "/outside.map", Place("thief", "box", 1, 1, 1) + "\r\n");
    const std::string mapFile = Str(CSceneManager::GetInstance()->GetMapFile());
    const std::vector<std::string> names = Names();
    CStateManager::GetInstance()->SetState("blank", "");
    struct Row {
        const char* line;
        const char* message;
        int count;
    };
    const Row rows[] = {
        {"[LoadMap], nothing.map", "Map not found : nothing.map", 1},
        {"[LoadMap], ..\\..\\outside.map", "Map not found : ..\\..\\outside.map", 1},
        {"[LoadMap], blank", "Map not found : ", 1},
        // Without its argument the keyword does not act at all.
        {"[LoadMap]", "Map not found", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        CGeneral::GetInstance()->RemoveAllMessages();
        EXPECT_TRUE(Run(row.line));
        EXPECT_EQ(Names(), names);
        EXPECT_EQ(Filed(walker), 1);
        EXPECT_EQ(Str(CSceneManager::GetInstance()->GetMapFile()), mapFile);
        EXPECT_EQ(ScriptStage::CountMessages(row.message), row.count);
    }
}

// The same "[LoadMap]" from a mission (after the world's update), from an object function
// (inside the objects' walk), from an entity's frame and from a born living's action script
// (both inside the entities' walk): the same tree, every entity filed once and updated once
// in that frame, nothing freed used.
TEST_F(ObjectEventTest, LoadMapFromEveryCallerGivesTheSameTree)
{
    WriteRoomMap("swap.map", {Place("new1", "box", 200, 0, 200), Place("new2", "box", 300, 0, 300),
                              Place("new3", "box", 400, 0, 100)});
    const std::string swapper = Define("swapper", Function("[Swap]", {"[Command]", "<Object>, [LoadMap], swap.map"}));
    const std::string missionPath = (room / "swap.mapmission").string();
    WriteBytes(missionPath, "\"swap\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n<Object>, [LoadMap], swap.map\r\n\r\n");

    // The living's demo waits for a moment, so the load comes from its runner in a frame.
    std::filesystem::create_directories(room.parent_path() / "animation");
    WriteBytes((room.parent_path() / "animation" / "swap.txt").string(),
               "TimeWait, 0.001\r\n<Object>, [LoadMap], swap.map\r\n");

    enum Caller { kMission, kObject, kEntity, kAction };
    std::map<int, std::string> shapes;
    for (Caller caller : {kMission, kObject, kEntity, kAction}) {
        SCOPED_TRACE(caller);
        std::vector<std::string> map;
        for (int i = 0; i < 8; ++i)
            map.push_back(Place("old" + std::to_string(i), i == 3 ? "swapper" : "box", 10.0 + 60 * i, 0, 10.0 + 40 * i));
        stage.Load({kBox, swapper}, map);
        CEntityManager* registry = CEntityManager::GetInstance();
        std::vector<TestEntity*> entities;
        for (int i = 0; i < 4; ++i) {
            entities.push_back(new TestEntity(("e" + std::to_string(i)).c_str(), CDoubleVector(20.0 + 100 * i, 1, 30.0 + 90 * i)));
            registry->Add(entities.back());
        }
        // One more entity is removed in the same walk: deleted before the load, never filed.
        auto* doomed = new TestEntity("doomed", CDoubleVector(5, 1, 5));
        registry->Add(doomed);
        const int deletedBefore = TestEntity::Deleted();

        CMissionManager* missions = CMissionManager::GetStageInstance();
        missions->Clear();
        if (caller == kMission) {
            ASSERT_TRUE(missions->Load(missionPath.c_str()));
            missions->SetEnabled("swap", TRUE);
            registry->Remove(doomed);
        } else if (caller == kObject) {
            ASSERT_TRUE(Run("[MissionFunction], old3, [Swap]"));
            registry->Remove(doomed);
        } else if (caller == kAction) {
            ExecuteEventLine("<Living>, [Born], actor, 250, 1, 250");
            ExecuteEventLine("<Living>, [DemoAnimation], actor, swap.txt");
            ASSERT_NE(registry->FindEntity("actor"), nullptr);
            registry->Remove(doomed);
            // The script's wait runs out in a frame before; its next line runs in the next.
            CCompositeField::GetInstance()->FrameMoveObjects(CDoubleVector(0, 0, 0), 4096.0f, kFrame);
            CCompositeField::GetInstance()->UpdateEntities(CDoubleVector(0, 0, 0), 4096.0f, kFrame);
            for (TestEntity* entity : entities)
                entity->updates = 0;
            ASSERT_TRUE(registry->FindEntity("actor")->GetAction()->IsDemo());
            ASSERT_EQ(Names().front(), "old0") << "the script has not loaded the map yet";
        } else {
            entities[1]->onFrame = [doomed](TestEntity&) {
                CEntityManager::GetInstance()->Remove(doomed);
                ExecuteEventLine("<Object>, [LoadMap], swap.map");
            };
        }

        // One frame as the play part runs it: objects, entities, then the missions.
        CCompositeField::GetInstance()->FrameMoveObjects(CDoubleVector(0, 0, 0), 4096.0f, kFrame);
        CCompositeField::GetInstance()->UpdateEntities(CDoubleVector(0, 0, 0), 4096.0f, kFrame);
        missions->CheckAllConditions(kFrame);
        missions->RunAllEvents(kFrame);

        shapes[caller] = field_test::Describe(CCompositeField::GetInstance());
        EXPECT_EQ(Names(), (std::vector<std::string>{"new1", "new2", "new3"}));
        EXPECT_EQ(TestEntity::Deleted(), deletedBefore + 1);
        for (TestEntity* entity : entities) {
            EXPECT_EQ(Filed(entity), 1) << entity->GetName().GetString();
            EXPECT_EQ(entity->updates, 1) << entity->GetName().GetString();
        }
        EXPECT_EQ(registry->FindEntity("doomed"), nullptr);
        if (caller == kAction) {
            const CEntity* actor = registry->FindEntity("actor");
            ASSERT_NE(actor, nullptr);
            EXPECT_EQ(Filed(actor), 1);
            EXPECT_FALSE(actor->GetAction()->IsDemo()) << "its script ran to its end";
            EXPECT_FLOAT_EQ(actor->GetClock(), 2 * kFrame) << "once in each of the two frames";
        }
        entities[1]->onFrame = nullptr;
        registry->RemoveAll();
        missions->Clear();
    }
    EXPECT_EQ(shapes[kObject], shapes[kMission]);
    EXPECT_EQ(shapes[kEntity], shapes[kMission]);
    EXPECT_EQ(shapes[kAction], shapes[kMission]);
}

// A function whose "[Command]" starts that same function again runs once a frame: the
// restart ends the frame's run, and the new run begins in the next frame.
TEST_F(ObjectEventTest, AFunctionThatRestartsItselfRunsOncePerFrame)
{
    stage.Load({Define("loop", Function("[TimePassedFunction]",
                                        {"[Command]", "<State>, [AddStateFloat], n, n, 1", "[Command]",
                                         "<Object>, [MissionFunction], self, [TimePassedFunction]"}))},
               {Place("self", "loop", 10, 0, 10)});
    for (int frame = 1; frame <= 5; ++frame) {
        ScriptStage::Step();
        EXPECT_FLOAT_EQ(CStateManager::GetInstance()->GetFloat("n"), static_cast<float>(frame));
    }
    EXPECT_EQ(ScriptStage::CountMessages("Object self"), 0);
}

}  // namespace

// Saved games whose records nest records of their own kind (carried livings, object tree
// nodes, the sub-missions of mission-file events): a chain 64 levels deep loads, one level
// more is refused as a damaged save and the game goes on as it was.

#include "app/CSceneGame_Play.h"
#include "core/CRecordNesting.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CEventMissionFile.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SavedGameSupport.h"
#include "tests/support/TestFiles.h"
#include "world/CCompositeField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr const char* kBase = "__SaveSlot05.sav";
constexpr const char* kNested = "__SaveSlot06.sav";
constexpr const char* kAfter = "__SaveSlot07.sav";
constexpr int kLimit = CRecordNesting::MaxDepth;

std::string SlotPath(const char* name)
{
    return ProgramFolderEnvironment::Folder() + "/golden/" + name;
}

std::string CompanionPath(const char* name)
{
    return SlotPath(name) + "bin";
}

std::string Str(const char* text)
{
    std::string bytes(1, static_cast<char>(std::strlen(text)));
    return bytes + text;
}

std::string U32(uint32_t value)
{
    std::string bytes;
    Put32(bytes, value);
    return bytes;
}

std::string U16(uint32_t value)
{
    std::string bytes;
    Put16(bytes, value);
    return bytes;
}

std::string Doubles(double x, double y, double z)
{
    std::string bytes(24, '\0');
    for (int i = 0; i < 3; ++i) {
        const double v = i == 0 ? x : (i == 1 ? y : z);
        std::memcpy(&bytes[static_cast<size_t>(i) * 8], &v, 8);
    }
    return bytes;
}

std::string Join(const std::vector<std::string>& records)
{
    std::string bytes;
    for (const std::string& record : records)
        bytes += record;
    return bytes;
}

// --- Nested chains, `levels` records deep, the outermost counted.

// The guard carries a living that carries a living ... built through the game's own classes.
std::string RegistryWithCarriedChain(int levels)
{
    auto* guard = dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity("Guard"));
    EXPECT_NE(guard, nullptr);
    CEntityLiving* carrier = guard;
    for (int level = 2; level <= levels; ++level) {
        carrier->AddSubParts(("carried" + std::to_string(level)).c_str(), "Guard", "", CDoubleVector(0, 1, 0));
        carrier = carrier->GetSubParts().front().pLiving.get();
    }
    const std::string record = RecordOf(CEntityManager::GetInstance());
    guard->RemoveAllSubParts();
    return record;
}

int CarriedDepth()
{
    const auto* living = dynamic_cast<const CEntityLiving*>(CEntityManager::GetInstance()->FindEntity("Guard"));
    int depth = 0;
    while (living != nullptr) {
        ++depth;
        living = living->GetSubParts().empty() ? nullptr : living->GetSubParts().front().pLiving.get();
    }
    return depth;
}

// Nodes of the object tree, each the first child of the one above, none holding objects.
std::string NodeChain(int levels)
{
    std::string node = Doubles(0, 0, 0) + Doubles(4, 4, 4) + U32(0);   // origin, size, reserved
    node += levels > 1 ? U32(1) + NodeChain(levels - 1) : U32(0);        // first child
    node += U32(0);                                                      // no second child
    for (int i = 0; i < 6; ++i)
        node += U32(0);                                                  // counters
    return node + U32(0);                                                // no objects
}

int TreeDepth()
{
    int depth = 0;
    for (const CCompositeField* node = CCompositeField::GetInstance(); node != nullptr; node = node->GetFirstChild())
        ++depth;
    return depth;
}

// A mission whose one event loads a mission file; the event's sub-mission is the next level.
std::string MissionChain(int levels)
{
    std::string mission = Str("nest") + U32(1) + Str("") + U32(0) + U16(0) + Str("");   // name .. status
    mission += U32(0);                                                                   // no conditions
    if (levels == 1)
        return mission + U32(0);                                                         // no events
    mission += U32(1) + Str("<MissionFile>") + Str("[Load], nest") + U32(0);             // tag, text, skip
    mission += U16(0);                                                                   // no arguments
    return mission + MissionChain(levels - 1) + U32(0) + U32(0);                         // loaded, value
}

std::string StageMissionsWithChain(int levels)
{
    return U32(1) + MissionChain(levels) + Str("");
}

int MissionDepth()
{
    const CMission* mission = CMissionManager::GetStageInstance()->GetMission(0);
    int depth = 0;
    while (mission != nullptr) {
        ++depth;
        const auto* load = dynamic_cast<const CEventMissionFile*>(mission->GetEvent(0));
        mission = load != nullptr ? load->GetSubMission() : nullptr;
    }
    return depth;
}

struct NestedKind {
    const char* name;
    size_t record;                                // its place among the 13
    std::function<std::string(int)> chain;        // the record holding a chain that deep
    std::function<int()> depth;                   // how deep the loaded chain is
};

std::vector<NestedKind> Kinds()
{
    return {
        {"carried livings", 6, RegistryWithCarriedChain, CarriedDepth},
        {"object tree nodes", 5, NodeChain, TreeDepth},
        {"sub-missions", 10, StageMissionsWithChain, MissionDepth},
    };
}

std::vector<std::string> LoadLines()
{
    std::vector<std::string> lines;
    const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
    for (int i = 0; i < messages.GetSize(); ++i) {
        if (std::strncmp(messages[i].GetString(), "LoadGame", 8) == 0)
            lines.emplace_back(messages[i].GetString());
    }
    return lines;
}

class SavedGameNestingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartGoldenScenario(); }

    // Saves `name` and answers its companion's bytes.
    static std::string Save(const char* name)
    {
        EXPECT_TRUE(CSceneManager::GetInstance()->SaveGame(name, FALSE)) << name;
        return ReadBytes(CompanionPath(name));
    }
};

TEST_F(SavedGameNestingTest, AChainAtTheLimitLoadsAndOneLevelMoreIsRefusedWithTheGameKept)
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    CStateManager::GetInstance()->SetState("nesting_probe", "before");
    const std::string base = Save(kBase);
    ASSERT_TRUE(Join(CurrentRecords()) == base) << "the companion is the 13 records of the game";
    ASSERT_EQ(CarriedDepth(), 1);
    Save(kNested);   // its slot file names the stage; the companion is replaced below

    for (const NestedKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        for (const int levels : {kLimit, kLimit + 1}) {
            SCOPED_TRACE(levels);
            std::vector<std::string> records = CurrentRecords();
            records[kind.record] = kind.chain(levels);
            WriteBytes(CompanionPath(kNested), Join(records));
            const std::string before = Save(kAfter);
            CGeneral::GetInstance()->RemoveAllMessages();

            const BOOL loaded = scenes->LoadGame(kNested);
            if (levels == kLimit) {
                EXPECT_TRUE(loaded);
                EXPECT_EQ(kind.depth(), kLimit);
                EXPECT_EQ(LoadLines(), std::vector<std::string>{});
                // Back to the game as it was.
                ASSERT_TRUE(scenes->LoadGame(kBase));
                ASSERT_TRUE(Save(kAfter) == base);
            } else {
                EXPECT_FALSE(loaded);
                EXPECT_EQ(LoadLines(), std::vector<std::string>{
                                           "LoadGame : damaged saved game __SaveSlot06.savbin (not loaded)"});
                EXPECT_TRUE(Save(kAfter) == before) << "the game goes on as it was";
                EXPECT_EQ(std::string(CStateManager::GetInstance()->GetState("nesting_probe").GetString()), "before");
            }
        }
    }
}

}  // namespace

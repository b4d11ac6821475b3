// "[Command]" lines: a mission line run from a function, once per run of the command, and
// lines that change the object tree while the tree's walk runs the scripts.

#include "engine/CCheat.h"
#include "engine/CStateManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CObjPartsFunctional.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace script_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

class CommandTest : public ::testing::Test {
protected:
    static size_t ObjectCount()
    {
        std::vector<CObjParts*> objects;
        CCompositeField::GetInstance()->CollectAllObjects(objects);
        return objects.size();
    }

    ScriptStage stage;
};

TEST_F(CommandTest, AMissionLineRunsOncePerCommand)
{
    stage.Load({Define("counter", Function("[TimePassedFunction]",
                                           {"[Command]", "<State>, [AddStateFloat], n, n, 1", "[SetPhase]", "after",
                                            "[Wait]", "1", "[Continue]"}))},
               {Place("obj", "counter", 10, 0, 10)});
    CStateManager* states = CStateManager::GetInstance();
    ScriptStage::Step();
    EXPECT_FLOAT_EQ(states->GetFloat("n"), 1.0f);
    EXPECT_EQ(Str(ScriptStage::Object("obj")->GetPhase()), "after");   // the command goes on
    ScriptStage::Step(30);
    EXPECT_FLOAT_EQ(states->GetFloat("n"), 1.0f);
    ScriptStage::Step(32);   // past the wait and the loop
    EXPECT_FLOAT_EQ(states->GetFloat("n"), 2.0f);
}

// Objects made by "<Furniture>" lines during the walk join the root without disturbing the
// objects the walk still has to run (each adds one in every other frame).
TEST_F(CommandTest, FurnitureAddedDuringTheWalkJoinsTheRoot)
{
    const std::string define = Define(
        "maker", Function("[TimePassedFunction]", {"[Command]", "<Furniture>, [Profile]", "[Wait]", "0", "[Continue]"}));
    std::vector<std::string> map;
    for (int i = 0; i < 6; ++i)
        map.push_back(Place("m" + std::to_string(i), "maker", 10.0 + i, 0, 10));
    stage.Load({define}, map);
    ASSERT_EQ(ObjectCount(), 6u);
    ScriptStage::Step();
    EXPECT_EQ(ObjectCount(), 12u);
    ScriptStage::Step(39);
    EXPECT_EQ(ObjectCount(), 6u + 6u * 20u);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(ScriptStage::Object(("m" + std::to_string(i)).c_str())->IsRunning());
}

// A quick load from a function's command is only asked for: the frame loop loads at its
// pending load, after the walk, so the tree the walk runs is never replaced under it.
TEST_F(CommandTest, AQuickLoadIsLeftToTheFrameLoop)
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetEnabled(CheatId::FILELOAD, FALSE);
    cheat->SetValue(CheatId::FILELOAD, 0);
    stage.Load({Define("loader", Function("[TimePassedFunction]",
                                          {"[Command]", "<Frame>, [QuickLoad]", "[Command]",
                                           "<State>, [SetStateString], after_load, yes", "[Wait]", "1000"}))},
               {Place("obj", "loader", 10, 0, 10)});
    ScriptStage::Step();
    EXPECT_TRUE(cheat->IsEnabled(CheatId::FILELOAD));
    EXPECT_EQ(cheat->GetValue(CheatId::FILELOAD), 99);
    // The walk went on with the same objects.
    EXPECT_EQ(Str(CStateManager::GetInstance()->GetState("after_load")), "yes");
    EXPECT_NE(ScriptStage::Object("obj"), nullptr);
    cheat->SetEnabled(CheatId::FILELOAD, FALSE);
}

}  // namespace

// A stage start reads living.txt before its loader starts: the stage's map folder's file
// wins over the scenario folder's, which wins over "__common"'s.

#include "entity/CLivingManager.h"

#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingDefine.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

class LivingStageStart : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/living/scen",
                              ProgramFolderEnvironment::Folder() + "/scen",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        Touch(ProgramFolderEnvironment::Folder() + "/__common/living.txt",
              "\"from the common folder\"\r\n\"\"\r\n\"\"\r\n----- end of entity.\r\n");
        CGeneral::GetInstance()->SetScenarioFolder("scen");
    }

    void SetUp() override
    {
        m_scenes = CSceneManager::GetInstance();
        m_scenes->WaitForLoaders();
        ASSERT_EQ(CStageManager::GetInstance()->GetStageCount(), 2);
    }

    void TearDown() override { m_scenes->WaitForLoaders(); }

    // Starts a stage as a restart request of the frame loop does. The types are read
    // before the loader starts, so they are there without waiting for it.
    void Start(const char* key)
    {
        m_scenes->SetStageName(key);
        m_scenes->SetRequest(CSceneManager::RequestRestartStage, 0);
        m_scenes->ProcessRequest();
        ASSERT_EQ(CGeneral::GetInstance()->GetMapFolder(), key);
    }

    CSceneManager* m_scenes = nullptr;
};

TEST_F(LivingStageStart, TheNearestLivingFileIsRead)
{
    CLivingManager* livings = CLivingManager::GetInstance();
    ASSERT_NO_FATAL_FAILURE(Start("first"));
    ASSERT_EQ(livings->GetCount(), 1);
    const CLivingDefine* type = livings->FindByName("from the map folder");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetRootModel(), "map_root");
    ASSERT_NE(type->FindAction("ActionIdle"), nullptr);
    EXPECT_EQ(type->FindAction("ActionIdle")->GetMotion(), "stand");

    ASSERT_NO_FATAL_FAILURE(Start("second"));
    ASSERT_EQ(livings->GetCount(), 1);
    EXPECT_NE(livings->FindByName("from the scenario folder"), nullptr);
    EXPECT_EQ(livings->FindByName("from the map folder"), nullptr);

    // Edits of the list do not outlive the next stage start.
    livings->RemoveAll();
    std::filesystem::remove(ProgramFolderEnvironment::Folder() + "/scen/living.txt");
    ASSERT_NO_FATAL_FAILURE(Start("second"));
    ASSERT_EQ(livings->GetCount(), 1);
    EXPECT_NE(livings->FindByName("from the common folder"), nullptr);

    ASSERT_NO_FATAL_FAILURE(Start("first"));
    EXPECT_NE(livings->FindByName("from the map folder"), nullptr);
}

}  // namespace

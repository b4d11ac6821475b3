// Each stage started through the real stage loader brings its own field materials: the file
// its row names, found in its own folder first and then in the scenario folder; a name that
// would climb out of the data roots reads nothing.

#include "world/CFieldMaterialManager.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "world/CFieldMaterial.h"
#include "world/CMaterialAction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::vector<std::string> Names(const CFieldMaterialManager& materials)
{
    std::vector<std::string> names;
    for (int i = 0; i < materials.GetCount(); ++i)
        names.emplace_back(materials.GetItemByIndex(static_cast<WORD>(i))->GetName().GetString());
    return names;
}

class FieldMaterialStage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/fieldmaterial/scen",
                              ProgramFolderEnvironment::Folder() + "/scen",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        CGeneral::GetInstance()->SetScenarioFolder("scen");
    }

    void SetUp() override
    {
        m_scenes = CSceneManager::GetInstance();
        m_scenes->WaitForLoaders();
        ASSERT_EQ(CStageManager::GetInstance()->GetStageCount(), 4);
    }

    void TearDown() override { m_scenes->WaitForLoaders(); }

    // Starts a stage as a restart request of the frame loop does, and waits for its loader.
    void Start(const char* key)
    {
        m_scenes->SetStageName(key);
        m_scenes->SetRequest(CSceneManager::RequestRestartStage, 0);
        m_scenes->ProcessRequest();
        m_scenes->WaitForLoaders();
        ASSERT_EQ(CGeneral::GetInstance()->GetMapFolder(), key);
    }

    CSceneManager* m_scenes = nullptr;
};

TEST_F(FieldMaterialStage, EachStageUsesItsOwnFile)
{
    CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    struct Step {
        const char* stage;
        std::vector<std::string> names;
    };
    const Step steps[] = {
        {"first", {"sand"}},
        {"second", {"ice"}},
        {"third", {"mud"}},
        {"first", {"sand"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.stage);
        ASSERT_NO_FATAL_FAILURE(Start(step.stage));
        EXPECT_EQ(Names(*materials), step.names);
    }

    // The second stage's file with its values and actions, not a mixture with the first's.
    ASSERT_NO_FATAL_FAILURE(Start("second"));
    const CFieldMaterial* ice = materials->FindMaterial("ice");
    ASSERT_NE(ice, nullptr);
    EXPECT_FLOAT_EQ(ice->GetSlipFallDegree(), 5.0f);
    ASSERT_NE(ice->FindAction("walk"), nullptr);
    EXPECT_EQ(ice->FindAction("walk")->GetEffectCount(), 1);
    EXPECT_EQ(materials->FindMaterial("sand"), nullptr);

    // The console's reload reads the current stage's file again, dropping edits.
    materials->RemoveAll();
    materials->AddMaterial("edited");
    ASSERT_EQ(CCheat::GetInstance()->ApplyCommand("RESETMATERIAL"), TRUE);
    EXPECT_EQ(Names(*materials), std::vector<std::string>{"ice"});

    // The editors' own manager starts with the current stage's file too.
    CFieldMaterialManager working;
    EXPECT_EQ(Names(working), std::vector<std::string>{"ice"});
}

TEST_F(FieldMaterialStage, ANameLeavingTheDataRootsIsNotRead)
{
    // "..\mud.txt" from the stage's folder is the scenario folder's mud.txt.
    ASSERT_NO_FATAL_FAILURE(Start("third"));
    ASSERT_EQ(CFieldMaterialManager::GetInstance()->GetCount(), 1);
    CGeneral::GetInstance()->RemoveAllMessages();
    ASSERT_NO_FATAL_FAILURE(Start("fourth"));
    EXPECT_EQ(CFieldMaterialManager::GetInstance()->GetCount(), 0);
    bool reported = false;
    const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
    for (int i = 0; i < messages.GetSize(); ++i)
        reported = reported || messages[i].Find("mud.txt") >= 0;
    EXPECT_TRUE(reported) << "the refused name is reported";
}

}  // namespace

// A stage whose Folder in scenario.txt climbs out of the program folder: the stage starts
// without reading anything there, the scenario's own files still load, and one message line
// names the refused folder, however many files the stage looks up and however often it starts.

#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "mission/CMissionManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program folder sits one level down, so "..\..\outside" from its scenario folder lands
// in a folder the test owns.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment("program"));

std::string Mission(const char* key, const char* value)
{
    return std::string("\"__startup\"\r\n\"start\"\r\nCONDITION:\r\nEVENT:\r\n<State>, [SetStateString], ") + key +
           ", " + value + "\r\n";
}

CString State(const char* key)
{
    // GetState answers the key itself for a missing variable.
    CStateManager* store = CStateManager::GetInstance();
    return store->GetState(key) == key ? CString() : store->GetState(key);
}

// The message lines that name `text`.
std::vector<std::string> LinesNaming(const std::string& text)
{
    std::vector<std::string> found;
    const CStringArray& lines = CGeneral::GetInstance()->GetMessages();
    for (int i = 0; i < lines.GetSize(); ++i) {
        const std::string line = lines[i].GetString();
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

class StageFolderRefusalTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const std::string exe = ProgramFolderEnvironment::Folder();
        const std::string row = "\"splash.bmp\", \"%s\", \"obj_define.txt\", \"obj_define.txt\", \"stage.map\", "
                                "\"scenario.mapmission\", \"stage.mapmission\", \"fieldmaterial.txt\", \"\", \"\"\r\n";
        auto stageLine = [&](const char* key, const char* folder) {
            std::string line = std::string("\"") + key + "\", \"" + key + "\", " + row;
            line.replace(line.find("%s"), 2, folder);
            return line;
        };
        Touch(exe + "/scen/scenario.txt", "\"__scenario\", \"Refusal\", \"inside\"\r\n" +
                                              stageLine("inside", "inside") +
                                              stageLine("outside", "..\\..\\outside"));
        Touch(exe + "/scen/scenario.mapmission", Mission("scenario_started", "TRUE"));
        Touch(exe + "/scen/inside/stage.mapmission", Mission("stage_name", "inside"));
        // What the refused folder holds: never read.
        Touch(ProgramFolderEnvironment::Root() + "/outside/stage.mapmission", Mission("stage_name", "outside"));
        CGeneral::GetInstance()->SetScenarioFolder("scen");
    }

    void Start(const char* key)
    {
        CStateManager::GetInstance()->RemoveAll();
        CSceneManager* scenes = CSceneManager::GetInstance();
        scenes->SetStageName(key);
        scenes->SetRequest(CSceneManager::RequestRestartStage, 0);
        scenes->ProcessRequest();
        scenes->WaitForLoaders();
        for (CMissionManager* missions : {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()}) {
            missions->CheckAllConditions(0.0f);
            missions->RunAllEvents(0.0f);
        }
    }
};

TEST_F(StageFolderRefusalTest, TheRefusedFolderIsNamedOnceAndNothingOutsideIsRead)
{
    ASSERT_EQ(CStageManager::GetInstance()->GetStageCount(), 2);
    const std::string folder = CStageManager::GetInstance()->FindStage("outside", 0)->GetFolder().GetString();
    ASSERT_EQ(folder, "..\\..\\outside");

    Start("inside");
    EXPECT_EQ(State("stage_name"), "inside");
    EXPECT_TRUE(LinesNaming("outside").empty());

    Start("outside");
    EXPECT_EQ(State("stage_name"), "") << "a file outside the program folder was read";
    EXPECT_EQ(State("scenario_started"), "TRUE") << "the scenario folder's files load as before";
    EXPECT_EQ(LinesNaming("outside"), std::vector<std::string>{"Invalid stage folder : " + folder});

    // Started again: the same folder is not named again.
    Start("outside");
    EXPECT_EQ(State("scenario_started"), "TRUE");
    EXPECT_EQ(LinesNaming("outside").size(), 1u);
}

}  // namespace

// Where the editors write, for stage and scenario folders a stranger's content may hold: a
// folder that would lead out of the program folder (up, absolute, a drive, a wildcard) gives
// no path, so every writer of the editors (the files Quit's Yes saves, the Save commands'
// dialogs, a new stage's map file, Ctrl+S without one) writes nothing, says which file and why
// in one message line and in the failed save's box, and opens its dialog inside the program
// folder. A path chosen in a dialog outside the program folder is refused the same way. The
// program folder lies two folders down in the test's own, so a path that escapes it still
// lands where the test can see it.

#include "editor/CEditorSavePath.h"

#include "editor/CEditorUnsavedFiles.h"
#include "editor/CMapEditor.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "engine/CSceneManager.h"
#include "mission/CMissionManager.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/EditorCommandsTestSupport.h"
#include "tests/support/ResetGameSingletons.h"
#include "world/CFieldMaterialManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment("a/b/program"));

using namespace editor_commands_test;
using File = CEditorUnsavedFiles::File;
using Strings = std::vector<std::string>;

const std::string kLongFolder(300, 's');

// Every file below the test's own folder, the program folder's and beside it, with its bytes.
std::map<std::string, std::string> AllFiles()
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ProgramFolderEnvironment::Root())) {
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadBytes(entry.path().string());
    }
    return files;
}

std::string Exe()
{
    return ProgramFolderEnvironment::Folder();
}

class EditorSavePathTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        std::filesystem::remove_all(Path("story"));
        std::filesystem::create_directories(Path("story/room"));
        // Where "..\..\x" from the scenario folder leads: a folder that exists, so that a
        // write there would succeed.
        std::filesystem::create_directories(ProgramFolderEnvironment::Root() + "/a/b/x");
        CEditorUnsavedFiles::GetInstance()->Reset();
        CSceneManager::GetInstance()->SetMapFile("");
        m_menu = std::make_unique<CMenuHighEditMapEdit>();
    }
    void TearDown() override
    {
        CommandsTest::TearDown();
        m_menu.reset();
        ResetGameSingletons();
        CFieldMaterialManager::GetInstance()->RemoveAll();
        CSceneManager::GetInstance()->SetMapFile("");
    }
    static void SetFolders(const std::string& scenario, const std::string& stage)
    {
        CGeneral::GetInstance()->SetScenarioFolder(scenario.c_str());
        CGeneral::GetInstance()->SetMapFolder(stage.c_str());
    }

    std::unique_ptr<CMenuHighEditMapEdit> m_menu;
};

// A stage folder of each kind: the files of the stage that Quit's Yes saves, and the Save
// commands' dialogs. A refused folder writes nothing anywhere and names each file once; the
// dialogs open in the scenario folder. A name no file system holds (300 bytes) is refused as
// well.
TEST_F(EditorSavePathTest, AStageFolderLeadingOutWritesNothingAndNamesEachFile)
{
    struct Row {
        std::string stage;
        const char* refusal;   // "" when the folder passes the check
        bool writable;         // the folder exists: the saves are written
    };
    const Row rows[] = {
        {"..\\..\\x", "invalid stage folder", false},
        {"C:\\x", "invalid stage folder", false},
        {"\\x", "invalid stage folder", false},
        {kLongFolder, "invalid stage folder", false},
        {"room*", "invalid stage folder", false},
        {"room", "", true},
    };
    const File stageFiles[] = {CEditorUnsavedFiles::STAGE_MISSIONS, CEditorUnsavedFiles::STAGE_DEFINES,
                               CEditorUnsavedFiles::FIELD_MATERIALS};
    const char* names[] = {"stage.mapmission", "obj_define.txt", "fieldmaterial.txt"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage.substr(0, 20));
        SetFolders("story", row.stage);
        const std::map<std::string, std::string> before = AllFiles();
        const size_t boxes = m_host.MessageBoxes().size();
        AddedMessageLines lines;
        const bool refused = row.refusal[0] != '\0';

        // The saves of Quit's Yes.
        for (size_t i = 0; i < std::size(stageFiles); ++i) {
            EXPECT_EQ(CEditorUnsavedFiles::GetInstance()->Save(stageFiles[i]), row.writable ? TRUE : FALSE);
            const std::string shown = "story\\" + row.stage + "\\" + names[i];
            EXPECT_EQ(std::string(CEditorUnsavedFiles::GetContentName(stageFiles[i]).GetString()), shown);
            EXPECT_EQ(std::string(CEditorUnsavedFiles::GetPath(stageFiles[i]).GetString()),
                      refused ? std::string() : Exe() + "\\" + shown);
        }
        Strings wantedLines;
        Strings wantedBoxes;
        for (const char* name : names) {
            const std::string shown = "story\\" + row.stage + "\\" + name;
            if (refused) {
                wantedLines.push_back("Not written : " + shown + " : " + row.refusal);
                wantedBoxes.push_back("Cannot write " + shown + " : " + row.refusal + ".");
            } else if (!row.writable) {
                wantedBoxes.push_back("Cannot write " + Exe() + "\\" + shown + ".");
            }
        }
        EXPECT_EQ(lines.Lines(), wantedLines);
        Strings shownBoxes;
        for (size_t i = boxes; i < m_host.MessageBoxes().size(); ++i)
            shownBoxes.push_back(m_host.MessageBoxes()[i].text);
        EXPECT_EQ(shownBoxes, wantedBoxes);
        if (row.writable) {
            for (const char* name : names)
                EXPECT_TRUE(std::filesystem::exists(Path(std::string("story/room/") + name))) << name;
        } else {
            EXPECT_EQ(AllFiles(), before);
        }

        // A new stage's map file is made in the stage's folder, or not at all.
        CMapEditor::GetInstance()->LoadStageMap("stage.map");
        EXPECT_EQ(std::string(CSceneManager::GetInstance()->GetMapFile().GetString()),
                  refused ? std::string() : Exe() + "\\story\\" + row.stage + "\\stage.map");
        CSceneManager::GetInstance()->SetMapFile("");

        // The stage's Save commands, and Ctrl+S without a map file: each dialog opens in the
        // stage's folder, or in the scenario folder when that is refused or missing (cancelled
        // here).
        const size_t requests = m_host.FileRequests().size();
        const std::function<void()> saves[] = {
            [] { CMapEditor::GetInstance()->SaveMapMissions(); },
            [this] { m_menu->SaveMapDefines(); },
            [] { CMapEditor::GetInstance()->SaveFieldMaterials(); },
            [this] { m_menu->SaveMapToCurrentFile(); },
        };
        for (const auto& save : saves) {
            m_host.QueueFilePath("");
            save();
        }
        ASSERT_EQ(m_host.FileRequests().size(), requests + std::size(saves));
        for (size_t i = requests; i < m_host.FileRequests().size(); ++i)
            EXPECT_EQ(m_host.FileRequests()[i].initialDir,
                      Exe() + "\\story" + (row.writable ? "\\" + row.stage : std::string()));
    }
}

// A scenario folder that leads out refuses every file the question's Yes saves, the stage's
// and the scenario's, and the dialogs open in the program folder.
TEST_F(EditorSavePathTest, AScenarioFolderLeadingOutRefusesEveryFile)
{
    SetFolders("..\\x", "room");
    const std::map<std::string, std::string> before = AllFiles();
    AddedMessageLines lines;
    Strings wanted;
    for (int i = 0; i < CEditorUnsavedFiles::kFileCount; ++i) {
        const File file = static_cast<File>(i);
        EXPECT_FALSE(CEditorUnsavedFiles::GetInstance()->Save(file));
        wanted.push_back("Not written : " + std::string(CEditorUnsavedFiles::GetContentName(file).GetString()) +
                         " : invalid scenario folder");
    }
    EXPECT_EQ(lines.Lines(), wanted);
    EXPECT_EQ(wanted.front(), "Not written : ..\\x\\room\\stage.mapmission : invalid scenario folder");
    EXPECT_EQ(m_host.MessageBoxes().size(), static_cast<size_t>(CEditorUnsavedFiles::kFileCount));
    EXPECT_EQ(AllFiles(), before);

    m_host.QueueFilePath("");
    CMapEditor::GetInstance()->SaveScenarioMissions();
    m_host.QueueFilePath("");
    m_menu->SaveMapAs();
    ASSERT_EQ(m_host.FileRequests().size(), 2u);
    EXPECT_EQ(m_host.FileRequests()[0].initialDir, Exe());
    EXPECT_EQ(m_host.FileRequests()[1].initialDir, Exe());
}

// A file chosen in a dialog: taken inside the program folder, refused outside it (for a save
// and for a load, each with its line) and nothing written or read there.
TEST_F(EditorSavePathTest, AChosenFileOutsideTheProgramFolderIsRefused)
{
    const std::string root = ProgramFolderEnvironment::Root();
    struct Row {
        std::string path;
        bool inside;
    };
    const Row rows[] = {
        {Exe() + "/story/room/stage.mapmission", true},
        {Exe() + "/story/../story/room/stage.mapmission", true},
        {Exe() + "\\story\\room\\stage.mapmission", true},
        {root + "/a/b/x/stage.mapmission", false},
        {Exe() + "/story/../../x/stage.mapmission", false},
        // A folder beside the program folder whose name begins with the program folder's.
        {Exe() + "2/stage.mapmission", false},
        {Exe(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(CEditorSavePath::IsInsideProgramFolder(row.path.c_str()), row.inside);
    }

    const std::string outside = root + "/a/b/x/stage.mapmission";
    WriteBytes(outside, "\"outsider\"\r\n\"\"\r\nCONDITION:\r\n<Mission>, [OneShot]\r\nEVENT:\r\n\r\n");
    const std::map<std::string, std::string> before = AllFiles();
    AddedMessageLines lines;
    m_host.QueueFilePath(outside);
    CMapEditor::GetInstance()->SaveMapMissions();
    m_host.QueueFilePath(outside);
    CMapEditor::GetInstance()->LoadMapMissions();
    m_host.QueueFilePath(root + "/a/b/x/out.map");
    m_menu->SaveMapAs();
    EXPECT_EQ(lines.Lines(), (Strings{"Not written : " + outside + " : outside the program folder",
                                      "Not read : " + outside + " : outside the program folder",
                                      "Not written : " + root + "/a/b/x/out.map : outside the program folder"}));
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"Cannot write " + outside + " : outside the program folder.",
                                              "Cannot read " + outside + " : outside the program folder.",
                                              "Cannot write " + root + "/a/b/x/out.map : outside the program folder."}));
    EXPECT_EQ(AllFiles(), before);
    EXPECT_EQ(CMissionManager::GetStageInstance()->GetCount(), 0);
    EXPECT_EQ(std::string(CSceneManager::GetInstance()->GetMapFile().GetString()), "");
}

}  // namespace

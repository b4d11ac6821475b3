#pragma once

// Shared set-up of the tests of the map editor's Edit, Load and Save commands on the scripted
// host: files in the program folder, a table as its writer saves it, and what a Load and Save
// pair asks of the file dialog.

#include "editor/CMapEditor.h"
#include "engine/CGeneral.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/fs/HostFileWriter.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CFileDialog.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace editor_commands_test {

// A file in the program folder the tests run in.
inline std::string Path(const std::string& name)
{
    return ProgramFolderEnvironment::Folder() + "/" + name;
}

// The scenario folder "story" and its stage folder "room" made in the program folder, and
// taken as the ones in use: the editors' file dialogs open only in a folder that is there.
inline void UseStoryRoomFolders()
{
    std::filesystem::create_directories(Path("story/room"));
    HostPath::InvalidateCache();
    CGeneral::GetInstance()->SetScenarioFolder("story");
    CGeneral::GetInstance()->SetMapFolder("room");
}

// The bytes `table` writes, through a file of the program folder named `name`.
template <class Table>
std::string Saved(const Table& table, const char* name = "compare.txt")
{
    const std::string path = Path(name);
    EXPECT_TRUE(table.Save(path.c_str()));
    return ReadBytes(path);
}

// What the Load and Save commands of one table ask of the file dialog.
struct LoadSaveDialogs {
    std::string filter;
    std::string openDir;    // below the program folder, as the dialog is given it
    std::string saveDir;
    std::string openName;   // the file name each dialog proposes
    std::string saveName;
};

// Checks the four file dialogs from request `first` on: open, save, open, save.
inline void ExpectLoadSaveRequests(const CScriptedDialogHost& host, size_t first, const LoadSaveDialogs& expected)
{
    ASSERT_EQ(host.FileRequests().size(), first + 4);
    for (size_t i = first; i < first + 4; ++i) {
        const FileDialogRequest& r = host.FileRequests()[i];
        const bool open = (i - first) % 2 == 0;
        SCOPED_TRACE(open ? "open" : "save");
        EXPECT_EQ(r.open, open);
        EXPECT_EQ(r.filter, expected.filter);
        EXPECT_EQ(r.initialDir, ProgramFolderEnvironment::Folder() + (open ? expected.openDir : expected.saveDir));
        EXPECT_EQ(r.fileName, open ? expected.openName : expected.saveName);
        EXPECT_EQ(r.flags, open ? OFN_FILEMUSTEXIST : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    }
}

// The scenario folder "story" with the map "room", a scripted dialog host that must have run
// every responder it was given, and file commits that work again after each test.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override { UseStoryRoomFolders(); }
    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        HostFileWriter::FailCommitsForTests(false);
    }
    static CMapEditor& Editor() { return *CMapEditor::GetInstance(); }
    // Runs the Save command `save` with `target` picked in its file dialog and every file
    // commit failing.
    void SaveWithFailingCommits(const std::string& target, const std::function<void()>& save)
    {
        HostFileWriter::FailCommitsForTests(true);
        m_host.QueueFilePath(target);
        save();
        HostFileWriter::FailCommitsForTests(false);
    }

    CScriptedDialogHost m_host;
};

}  // namespace editor_commands_test

// An editor's save that fails is told with its path and keeps the old file; one that
// succeeds shows nothing.

#include "editor/CEditorFileWrite.h"
#include "mission/CMissionManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/fs/HostFileWriter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

TEST(EditorFileWriteTest, AFailedSaveIsToldAndTheOldFileStays)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string path = folder.path + "/stage.mapmission";
    const std::string old = "old content\r\n";
    WriteBytes(path, old);
    CScriptedDialogHost host;
    CMissionManager missions;

    HostFileWriter::FailCommitOfForTests("stage.mapmission");
    EXPECT_FALSE(CEditorFileWrite::Report(missions.Save(path.c_str()), path.c_str()));
    HostFileWriter::FailCommitOfForTests("");
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, "Cannot write " + path + ".");
    EXPECT_EQ(host.MessageBoxes()[0].type & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(ReadBytes(path), old);

    EXPECT_TRUE(CEditorFileWrite::Report(missions.Save(path.c_str()), path.c_str()));
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_NE(ReadBytes(path), old);
}

}  // namespace

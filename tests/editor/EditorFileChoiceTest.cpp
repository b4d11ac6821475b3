// The name of a data file chosen for an editor's field: where each kind of dialog starts, its
// filter byte for byte, and the name (with its extension) that comes back.

#include "editor/CEditorFileChoice.h"

#include "core/CDataFolders.h"
#include "platform/mfc/CCannedFileDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Registered while statics are initialised, so it is in place before the tests run; GoogleTest
// takes ownership of the object, so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);
const std::string& g_exe = ProgramFolderEnvironment::Folder();

TEST(EditorFileChoiceName, TextureAndSoundDialogsStartInTheMapFolder)
{
    CDataFolders* folders = CDataFolders::GetInstance();
    folders->SetScenarioFolder("scen");
    folders->SetMapFolder("stage1");
    // The dialogs open in a stage folder that is there.
    std::filesystem::create_directories(g_exe + "/scen/stage1");
    // Must exist before the choices below: it answers their dialogs from its queue in order and
    // records each request for the checks that follow.
    CCannedFileDialogHost host;
    host.QueueAnswer("/home/user/pictures/Tex.BMP");
    // In Shift-JIS the second byte of 表 is 0x5C, the same as a backslash. A plain byte search for
    // the last separator would cut the name inside that character, so this answer holds the split
    // to whole characters.
    host.QueueAnswer("C:\\data\\scen\\stage1\\sound\\表示.wav");

    EXPECT_EQ(CEditorFileChoice::TextureName(nullptr), "Tex.BMP");
    EXPECT_EQ(CEditorFileChoice::SoundName(nullptr), "表示.wav");
    // Both answers are used up by now, and an empty queue counts as a cancel.
    EXPECT_EQ(CEditorFileChoice::TextureName(nullptr), "") << "cancelled";

    // The cancelled dialog is recorded too, hence three. ASSERT stops the test before the indexing
    // below could run past the end.
    ASSERT_EQ(host.Requests().size(), 3u);
    const FileDialogRequest& texture = host.Requests()[0];
    EXPECT_TRUE(texture.open);
    EXPECT_EQ(texture.flags, 0u);
    EXPECT_EQ(texture.fileName, g_exe + "\\scen\\stage1\\texture\\*.*");
    EXPECT_EQ(texture.defaultExt, "bmp");
    // The filters are Shift-JIS, byte for byte.
    EXPECT_EQ(texture.filter,
              "\x89\xe6\x91\x9c\x83\x74\x83\x40\x83\x43\x83\x8b|*.bmp;*.dds|"
              "ビットマップ(*.bmp)|*.bmp|透過画像(*.dds)|*.dds|"
              "\x82\xb7\x82\xd7\x82\xc4\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b(*.*)|*.*||");

    const FileDialogRequest& sound = host.Requests()[1];
    // Ends at the folder, with no wildcard as in the texture request.
    EXPECT_EQ(sound.fileName, g_exe + "\\scen\\stage1\\sound");
    EXPECT_EQ(sound.defaultExt, "wav");
    EXPECT_EQ(sound.filter,
              "\x83\x54\x83\x45\x83\x93\x83\x68\x83\x74\x83\x40\x83\x43\x83\x8b|*.wav;*.mp3|"
              "効果音(*.wav)|*.wav|BGM(*.mp3)|*.mp3|すべてのファイル(*.*)|*.*||");

    // The folders live in a shared instance and would carry over into later tests.
    folders->SetScenarioFolder("");
    folders->SetMapFolder("!");
}

TEST(EditorFileChoiceName, FileDialogUsesTheGivenPatternAndFilter)
{
    const char* filter = "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";
    CCannedFileDialogHost host;
    host.QueueAnswer("/tmp/notes/readme.txt");
    host.QueueAnswer("/tmp/notes/guide");  // the dialog adds the default extension
    host.QueueAnswer("");

    EXPECT_EQ(CEditorFileChoice::FileName(nullptr, "*.txt", filter), "readme.txt");
    EXPECT_EQ(CEditorFileChoice::FileName(nullptr, "*.txt", filter), "guide.txt");
    // A new pattern with the same filter shows that the start name follows the pattern argument.
    EXPECT_EQ(CEditorFileChoice::FileName(nullptr, "*.x", filter), "");

    ASSERT_EQ(host.Requests().size(), 3u);
    EXPECT_EQ(host.Requests()[0].fileName, g_exe + "\\*.txt");
    EXPECT_EQ(host.Requests()[0].filter,
              "\x83\x65\x83\x4c\x83\x58\x83\x67(*.txt)|*.txt|すべてのファイル(*.*)|*.*||");
    EXPECT_EQ(host.Requests()[2].fileName, g_exe + "\\*.x");
}

}  // namespace

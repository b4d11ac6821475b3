/*
 * Runs CFileDialog against a canned host in place of a real window. Constructing the host is
 * enough for dialogs to find it; each DoModal records its request there and takes the next queued
 * answer, and an empty or absent answer means cancel.
 */
#include "platform/mfc/CCannedFileDialogHost.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/mfc/CString.h"
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

TEST(CFileDialogTest, CancelsWithoutAHostAndWithAnEmptyAnswer)
{
    CFileDialog dlg(TRUE, "txt", "a.txt", OFN_FILEMUSTEXIST, "Text (*.txt)|*.txt||");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(dlg.GetPathName(), "");

    CCannedFileDialogHost host;
    host.QueueAnswer("");
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);   // nothing queued
    // The call that found nothing queued is recorded too.
    EXPECT_EQ(host.Requests().size(), 2u);
}

TEST(CFileDialogTest, PassesTheRequestAndSplitsTheAnswer)
{
    CCannedFileDialogHost host;
    host.QueueAnswer("/data/scn/modelz");
    host.QueueAnswer("/data/scn/sound/boom.WAV");
    host.QueueAnswer("C:\\game\\" "\x95\x5C\x8E\xA6" ".bmp");

    // The default extension is given as a pattern; the request carries it as plain "txt".
    CFileDialog save(FALSE, "*.txt", "modelz.txt", OFN_OVERWRITEPROMPT, "*.txt|*.txt||");
    save.m_ofn.lpstrTitle = "Save";
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_STREQ(save.GetPathName(), "/data/scn/modelz.txt");   // the default extension added
    ASSERT_EQ(host.Requests().size(), 1u);
    const FileDialogRequest& r = host.Requests()[0];
    EXPECT_FALSE(r.open);
    EXPECT_EQ(r.defaultExt, "txt");
    EXPECT_EQ(r.fileName, "modelz.txt");
    EXPECT_EQ(r.flags, OFN_OVERWRITEPROMPT);
    EXPECT_EQ(r.filter, "*.txt|*.txt||");
    EXPECT_EQ(r.title, "Save");

    CFileDialog open(TRUE, "wav", nullptr, 0, nullptr);
    ASSERT_EQ(open.DoModal(), IDOK);
    // The answer already has an extension, so "wav" is not appended and the capitals stay.
    EXPECT_STREQ(open.GetPathName(), "/data/scn/sound/boom.WAV");
    EXPECT_STREQ(open.GetFileName(), "boom.WAV");
    EXPECT_STREQ(open.GetFileExt(), "WAV");
    EXPECT_STREQ(open.GetFileTitle(), "boom");

    // A Shift-JIS name whose trail byte is 0x5C stays whole.
    ASSERT_EQ(open.DoModal(), IDOK);
    // Searching bytewise for the last backslash would stop inside the name and return
    // "\x8E\xA6.bmp".
    EXPECT_STREQ(open.GetFileName(), "\x95\x5C\x8E\xA6.bmp");
    EXPECT_STREQ(open.GetFileTitle(), "\x95\x5C\x8E\xA6");
}

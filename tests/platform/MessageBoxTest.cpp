/*
 * Checks which button a message box answers when nobody can press one, and how a recording host
 * takes over that answer. The default follows from the button set and the default-button flag in
 * the type. MessageBoxA and AfxMessageBox both ask the current host; a recording host becomes
 * current when constructed and hands back to the one before it when destroyed, so hosts must end
 * in reverse order.
 */
#include "platform/win32/CRecordingMessageBoxHost.h"
#include "platform/win32/MessageBox.h"

#include <gtest/gtest.h>

TEST(MessageBoxTest, DefaultButtonFollowsTypeAndDefButton)
{
    struct Case {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONERROR, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},   // no third button: the first
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(DefaultMessageBoxAnswer(c.type), c.answer);
        // The stand-in host answers the same when nobody can choose.
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer);
    }
}

TEST(MessageBoxTest, RecordingHostRecordsAndAnswersInOrder)
{
    {
        CRecordingMessageBoxHost host;
        // Answers are used up first in, first out, whichever of the two functions asks.
        host.QueueAnswer(IDNO);
        host.QueueAnswer(IDCANCEL);
        EXPECT_EQ(AfxMessageBox("\x95\x5C\x8E\xA6", MB_YESNO), IDNO);
        EXPECT_EQ(MessageBoxA(nullptr, "b", "Title", MB_OKCANCEL | MB_ICONWARNING), IDCANCEL);
        EXPECT_EQ(AfxMessageBox(nullptr), IDOK);   // queue empty: the default button
        ASSERT_EQ(host.Calls().size(), 3u);
        EXPECT_EQ(host.Calls()[0].text, "\x95\x5C\x8E\xA6");
        EXPECT_EQ(host.Calls()[0].type, MB_YESNO);
        EXPECT_EQ(host.Calls()[1].caption, "Title");
        EXPECT_EQ(host.Calls()[1].type, MB_OKCANCEL | MB_ICONWARNING);
        // The null text was recorded as an empty string.
        EXPECT_EQ(host.Calls()[2].text, "");

        // Hosts nest: the inner one sees only its own boxes.
        {
            CRecordingMessageBoxHost inner;
            AfxMessageBox("inner");
            EXPECT_EQ(inner.Calls().size(), 1u);
        }
        AfxMessageBox("outer again");
        // Three boxes from before and one after; the inner box is not counted.
        EXPECT_EQ(host.Calls().size(), 4u);
    }
    // Back to the stand-in host.
    EXPECT_EQ(SetMessageBoxHost(nullptr), nullptr);
}

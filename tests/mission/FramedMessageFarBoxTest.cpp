// A mission may put the message box anywhere, far off the screen too. A "[FrameArea]" top of
// -2147483649 (found by fuzzing the stage's mission file) took the record view's line count
// past the smallest int, and a box moved far below the screen after some messages made the
// view's window arithmetic overflow. The missions are loaded and run as the stage runs them;
// the record view then lists, scrolls and draws their messages.

#include "mission/CFramedMessage.h"

#include "engine/CCheat.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CStateManager.h"
#include "mission/CMissionManager.h"
#include "platform/input/CScriptedInputBackend.h"
#include "platform/input/InputBackend.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// A stage start mission: the box's area lines and three messages, in the order given.
std::string StartMission(const std::string& events)
{
    return "\"__startup\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n" + events;
}

// The record view as the game scene runs it while it is open: a frame with a key pressed
// (none: 0) on a keyboard of the input layer.
class RecordView {
public:
    RecordView()
    {
        SetInputBackendForTests(m_backend);
        CInput::GetInstance()->Create(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)));
        CInput::GetInstance()->Flush();
    }
    ~RecordView()
    {
        CInput::GetInstance()->Flush();
        CInputDevices::GetInstance()->RemoveAllDevices();
        SetInputBackendForTests(nullptr);
    }
    RecordView(const RecordView&) = delete;
    RecordView& operator=(const RecordView&) = delete;

    void Frame(int dik)
    {
        if (dik != 0) {
            m_keyboard->SetKey(dik, true);
            m_keyboard->SetKey(dik, false);
        }
        CInput::GetInstance()->Poll();
        CFramedMessage::GetInstance()->FrameMoveMessageRecord(0.0f);
        CFramedMessage::GetInstance()->RenderMessageRecord();
    }

private:
    std::shared_ptr<CScriptedInputBackend> m_backend = std::make_shared<CScriptedInputBackend>();
    std::shared_ptr<CInputDeviceCore> m_keyboard = m_backend->AddKeyboard();
};

TEST(FramedMessageFarBox, TheRecordViewListsScrollsAndDrawsTheMessagesOfABoxFarOffTheScreen)
{
    const std::string texts = "<Frame>, [Text], #a#one\r\n<Frame>, [Text], #a#two\r\n<Frame>, [Text], #a#three\r\n";
    struct Row {
        const char* name;
        std::string events;
        bool oneLine;   // the view lists one line (a box above the screen), else every entry
    };
    const Row rows[] = {
        // The fuzzer's mission: the sample's opening box with its top far above the screen.
        {"far above", "<Frame>, [FrameArea], 0.05, -2147483649, 0.95, 0.95, 0.03, 0.04\r\n" + texts, true},
        {"at the top", "<Frame>, [FrameArea], 0.05, 0.0, 0.95, 0.95, 0.03, 0.04\r\n" + texts, true},
        // Messages under a box at the top, then the box moved far below the screen.
        {"moved far below",
         "<Frame>, [FrameArea], 0.05, 0.0, 0.95, 0.95, 0.03, 0.04\r\n" + texts +
             "<Frame>, [FrameArea], 0.05, 1000000000000000000000000000000, 0.95, 0.95, 0.03, 0.04\r\n",
         false},
    };
    TempFolder folder;
    RecordView view;
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    CMissionManager* missions = CMissionManager::GetStageInstance();
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetValue(CheatId::MESSAGERECORDCOUNT, 20);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        overlay->Reset();
        CStateManager::GetInstance()->RemoveAll();
        const std::string path = folder.path + "/stage.mapmission";
        WriteBytes(path, StartMission(row.events));
        ASSERT_TRUE(missions->Load(path.c_str()));
        missions->SetEnabled("__startup", TRUE);
        missions->CheckAllConditions(0.0f);
        missions->RunAllEvents(0.0f);

        ASSERT_EQ(overlay->GetRecordCount(), 3);
        if (row.oneLine)
            EXPECT_EQ(overlay->GetRecordVisibleLines(), 1);
        else
            EXPECT_GE(overlay->GetRecordVisibleLines(), 3);
        EXPECT_EQ(overlay->GetRecordCursor(), 2);

        // The view opened with nothing pressed, then up to the first entry and back down to
        // the last, the window following the cursor.
        cheat->SetEnabled(CheatId::MESSAGERECORD, TRUE);
        view.Frame(0);
        for (int i = 0; i < 5; ++i)
            view.Frame(DIK_UP);
        EXPECT_EQ(overlay->GetRecordCursor(), 0);
        EXPECT_EQ(overlay->GetRecordFirstLine(), 0);
        for (int i = 0; i < 5; ++i)
            view.Frame(DIK_DOWN);
        EXPECT_EQ(overlay->GetRecordCursor(), 2);
        EXPECT_EQ(overlay->GetRecordFirstLine(), row.oneLine ? 2 : 0);
        cheat->SetEnabled(CheatId::MESSAGERECORD, FALSE);
    }
    missions->Clear();
    overlay->Reset();
}

}  // namespace

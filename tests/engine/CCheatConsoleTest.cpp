// The developer console driven by key events through the window's real event pump, one
// UpdateConsole per frame, and the text it draws.

#include "engine/CCheat.h"

#include "core/DebugUtil.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSceneManager.h"
#include "platform/music/CMciCommandRecording.h"
#include "platform/window/CKeyPressQueue.h"
#include "platform/window/WinWindow.h"
#include "render/CTextFont.h"
#include "render/ITextGlyphBackend.h"
#include "ui/CConsoleView.h"
#include "tests/support/ConsoleTest.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Each registry writes its persisted switches back when it goes; start from the defaults.
void ForgetSettings()
{
    std::filesystem::remove(ProgramFolderEnvironment::Folder() + "/tarvin.ini");
}

class CheatConsoleTest : public ConsoleTest {
protected:
    std::string Text() const { return m_cheat->GetConsoleText().GetString(); }
};

TEST_F(CheatConsoleTest, F11WithEscapeOpensAndHoldingThemDoesNotCloseIt)
{
    m_cheat->SetConsoleCategory(5);
    m_cheat->SetConsoleText("OLD");
    m_cheat->SetConsoleCursor(3);

    Frame();
    EXPECT_FALSE(m_cheat->IsConsoleOpen());
    // Either key alone does nothing; typing does nothing while closed.
    Tap(kEscape);
    Push(kF11, true);
    Frame();
    Type("AB");
    EXPECT_FALSE(m_cheat->IsConsoleOpen());
    EXPECT_EQ(Text(), "OLD");

    Push(kEscape, true);
    Frame();
    EXPECT_TRUE(m_cheat->IsConsoleOpen());
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(m_cheat->GetConsoleCursor(), -1);
    EXPECT_EQ(m_cheat->GetConsoleCategory(), 5);  // the category stays

    // The Escape that opened it is no Escape press for the open console.
    Frame();
    Frame();
    EXPECT_TRUE(m_cheat->IsConsoleOpen());
}

TEST_F(CheatConsoleTest, LeftAndRightWrapAndResetTheCursor)
{
    Open();
    Tap(kDown);
    EXPECT_EQ(m_cheat->GetConsoleCursor(), 0);
    Tap(kLeft);
    EXPECT_EQ(m_cheat->GetConsoleCategory(), 12);
    EXPECT_EQ(m_cheat->GetConsoleCursor(), -1);
    Tap(kLeft);
    EXPECT_EQ(m_cheat->GetConsoleCategory(), 11);
    Tap(kRight);
    Tap(kRight);
    EXPECT_EQ(m_cheat->GetConsoleCategory(), 0);
    Tap(kRight);
    EXPECT_EQ(m_cheat->GetConsoleCategory(), 1);
}

TEST_F(CheatConsoleTest, BrowsingWithUpAndDown)
{
    // Category 0 lists WORLDSTOP ... ITEMUSE (eight switches).
    Open();
    Tap(kUp);
    EXPECT_EQ(m_cheat->GetConsoleCursor(), 7);
    EXPECT_EQ(Text(), "ITEMUSE");
    Tap(kUp);
    EXPECT_EQ(m_cheat->GetConsoleCursor(), 6);
    EXPECT_EQ(Text(), "FILELOAD");
    Tap(kDown);
    Tap(kDown);
    // Past the last switch: no cursor, the text stays.
    EXPECT_EQ(m_cheat->GetConsoleCursor(), -1);
    EXPECT_EQ(Text(), "ITEMUSE");
    Tap(kDown);
    EXPECT_EQ(m_cheat->GetConsoleCursor(), 0);
    EXPECT_EQ(Text(), "WORLDSTOP");
    // Up before the first switch: the cursor goes to -1, the text stays.
    Tap(kUp);
    EXPECT_EQ(m_cheat->GetConsoleCursor(), -1);
    EXPECT_EQ(Text(), "WORLDSTOP");

    // A text beginning with "X" keeps its "X" while browsing.
    Tap(kEscape);
    Type("X");
    Tap(kDown);
    EXPECT_EQ(Text(), "XWORLDSTOP");
    Tap(kDown);
    EXPECT_EQ(Text(), "XSTAGECOMPLETE");
    // Browsing only fills the text: nothing was applied.
    EXPECT_FALSE(m_cheat->IsEnabled(CheatId::WORLDSTOP));
    EXPECT_EQ(CSceneManager::GetInstance()->GetRequestCode(), 0);
}

TEST_F(CheatConsoleTest, TypingIsLimitedToThirtyTwoCharacters)
{
    Open();
    Type("ABCDEFGHIJKLMNOPQRSTUVWXYZ-01234");
    EXPECT_EQ(Text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ-01234");
    Type("5");
    EXPECT_EQ(Text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ-01234");
    Tap(kBackspace);
    EXPECT_EQ(Text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123");
    // The refused key does not come back once there is room.
    Frame();
    EXPECT_EQ(Text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123");
    Tap(kDelete);
    EXPECT_EQ(Text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ-012");

    // Keys pressed in one frame are typed in the order they were pressed, and the text
    // still ends at 32 characters.
    Push(KeyOf('Z'), true);
    Push(KeyOf('1'), true);
    Push(KeyOf('-'), true);
    Frame();
    EXPECT_EQ(Text(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ-012Z1");
}

TEST_F(CheatConsoleTest, BackspaceOnEmptyTextAndTypingResetTheCursor)
{
    Open();
    Tap(kBackspace);
    EXPECT_EQ(Text(), "");
    Tap(kUp);
    EXPECT_EQ(m_cheat->GetConsoleCursor(), 7);
    Type("1");
    EXPECT_EQ(Text(), "ITEMUSE1");
    EXPECT_EQ(m_cheat->GetConsoleCursor(), -1);
}

TEST_F(CheatConsoleTest, EnterAppliesKeepsFailuresAndXDisablesEverything)
{
    Open();
    Type("FPS30");
    Tap(kEnter);
    EXPECT_TRUE(m_cheat->IsEnabled(CheatId::FPS));
    EXPECT_EQ(m_cheat->GetValue(CheatId::FPS), 30);
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(m_cheat->IsConsoleOpen());

    Type("XFPS-5");
    Tap(kEnter);
    EXPECT_FALSE(m_cheat->IsEnabled(CheatId::FPS));
    EXPECT_EQ(m_cheat->GetValue(CheatId::FPS), -5);

    // An unknown name stays for editing.
    Type("FPX30");
    Tap(kEnter);
    EXPECT_EQ(Text(), "FPX30");
    EXPECT_EQ(m_cheat->GetConsoleCursor(), -1);
    Tap(kEscape);

    // "X" alone: every switch off, values kept, no side effects.
    m_cheat->SetEnabled(CheatId::STAGECOMPLETE, TRUE);
    std::vector<int> values;
    for (WORD i = 0; i < m_cheat->GetCount(); ++i)
        values.push_back(m_cheat->GetAt(i)->m_nValue);
    Type("X");
    Tap(kEnter);
    EXPECT_EQ(Text(), "");
    for (WORD i = 0; i < m_cheat->GetCount(); ++i) {
        EXPECT_FALSE(m_cheat->GetAt(i)->m_bEnabled) << m_cheat->GetAt(i)->m_strName.GetString();
        EXPECT_EQ(m_cheat->GetAt(i)->m_nValue, values[i]);
    }
    EXPECT_EQ(CSceneManager::GetInstance()->GetRequestCode(), 0);
    EXPECT_TRUE(m_cheat->IsConsoleOpen());
}

TEST_F(CheatConsoleTest, MusicVolumeSetsTheMusicLevel)
{
    CMciCommandRecording recording;
    Open();
    Type("MUSICVOLUME30");
    Tap(kEnter);
    EXPECT_EQ(m_cheat->GetValue(CheatId::MUSICVOLUME), 30);
    EXPECT_EQ(recording.Commands(), std::vector<std::string>{"setaudio mp3music volume to 300"});
}

TEST_F(CheatConsoleTest, EscapeClearsThenCloses)
{
    Open();
    // The action slots keep their last state while the console is open ...
    SetActionDown(ActionSlot::JUMP, 1);
    Type("AB");
    Tap(kEscape);
    EXPECT_EQ(Text(), "");
    EXPECT_TRUE(m_cheat->IsConsoleOpen());
    EXPECT_EQ(IsActionDown(ActionSlot::JUMP), 1);
    Tap(kEscape);
    EXPECT_FALSE(m_cheat->IsConsoleOpen());
    // ... and are flushed when it closes.
    EXPECT_EQ(IsActionDown(ActionSlot::JUMP), 0);
    // Closed: keys do nothing until F11 with Escape again.
    Type("CD");
    EXPECT_EQ(Text(), "");

    // Enter on an empty text closes too.
    Open();
    SetActionDown(ActionSlot::JUMP, 1);
    Tap(kEnter);
    EXPECT_FALSE(m_cheat->IsConsoleOpen());
    EXPECT_EQ(IsActionDown(ActionSlot::JUMP), 0);
}

TEST_F(CheatConsoleTest, EveryKeyTappedBetweenTwoFramesIsTakenInItsOrder)
{
    Open();
    // Every key goes down and up again before the next frame comes, all of them in one.
    for (const char* p = "MAPEDITMENU"; *p; ++p) {
        Push(KeyOf(*p), true);
        Push(KeyOf(*p), false);
    }
    Frame();
    EXPECT_EQ(Text(), "MAPEDITMENU");
    // Backspace and Delete in one frame take two characters off; a key typed after them
    // comes after them.
    for (ConsoleKey key : {kBackspace, kDelete, KeyOf('N')}) {
        Push(key, true);
        Push(key, false);
    }
    Frame();
    EXPECT_EQ(Text(), "MAPEDITMEN");
    // A key held over several frames types once.
    Push(KeyOf('U'), true);
    Frame();
    Frame();
    Push(KeyOf('U'), false);
    Frame();
    EXPECT_EQ(Text(), "MAPEDITMENU");
    // Browsing and the category keys do not stop the keys behind them in the same frame.
    for (ConsoleKey key : {kRight, kLeft, kEnter, KeyOf('F'), KeyOf('P'), KeyOf('S')}) {
        Push(key, true);
        Push(key, false);
    }
    Frame();
    EXPECT_TRUE(m_cheat->IsEnabled(CheatId::MAPEDITMENU));
    EXPECT_EQ(m_cheat->GetConsoleCategory(), 0);
    EXPECT_EQ(Text(), "FPS");
    EXPECT_TRUE(m_cheat->IsConsoleOpen());
}

TEST_F(CheatConsoleTest, OnlyKeysPressedOnceItIsOpenAreTypedIn)
{
    // Typed while it is closed, in the frame that opens it: not the console's. F11 and
    // Escape tapped together between two frames open it, and a key after them is typed.
    Push(KeyOf('A'), true);
    Push(KeyOf('A'), false);
    Frame();
    Push(KeyOf('B'), true);
    Push(KeyOf('B'), false);
    Push(kF11, true);
    Push(kEscape, true);
    Push(kEscape, false);
    Push(kF11, false);
    Push(KeyOf('C'), true);
    Push(KeyOf('C'), false);
    Frame();
    EXPECT_TRUE(m_cheat->IsConsoleOpen());
    EXPECT_EQ(Text(), "C");
    // Escape first, then F11 opens it too.
    Tap(kEscape);
    Tap(kEscape);
    ASSERT_FALSE(m_cheat->IsConsoleOpen());
    Push(kEscape, true);
    Push(kF11, true);
    Push(kEscape, false);
    Push(kF11, false);
    Frame();
    EXPECT_TRUE(m_cheat->IsConsoleOpen());
    EXPECT_EQ(Text(), "");
}

TEST_F(CheatConsoleTest, NothingTypedInItActsOnceItIsClosed)
{
    // A reader of the presses that was there before the console opened, as the map editor's
    // shortcuts are.
    uint64_t game = CKeyPressQueue::GetInstance().GetLast();
    Open();
    Type("CV");
    Tap(kEnter);  // no such switch: the text stays
    Tap(kEscape);
    ASSERT_EQ(Text(), "");
    // Closed with F11 and Escape, both held on for a few frames: it stays closed.
    Push(kF11, true);
    Push(kEscape, true);
    Frame();
    EXPECT_FALSE(m_cheat->IsConsoleOpen());
    Frame();
    Frame();
    EXPECT_FALSE(m_cheat->IsConsoleOpen());
    // The keys that closed it read as up until they are let go, and no key typed in it is
    // left pressed for the game.
    EXPECT_FALSE(IsKeyDown(VK_ESCAPE));
    EXPECT_FALSE(IsKeyDown(VK_F11));
    for (int vk : {int('C'), int('V'), VK_RETURN, VK_ESCAPE, VK_F11})
        EXPECT_EQ(GetAsyncKeyState(vk) & 1, 0) << vk;
    EXPECT_TRUE(CKeyPressQueue::GetInstance().ReadAfter(game).empty());
    Push(kF11, false);
    Push(kEscape, false);
    Frame();
    EXPECT_FALSE(m_cheat->IsConsoleOpen());

    // A key pressed after the close is the game's again.
    Push(KeyOf('C'), true);
    Push(KeyOf('C'), false);
    Frame();
    const std::vector<TKeyPress> after = CKeyPressQueue::GetInstance().ReadAfter(game);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].vk, 'C');
    EXPECT_EQ(Text(), "");
}

TEST(CheatConsoleText, ListsTheCategoryWithCursorStateAndValues)
{
    ForgetSettings();
    CCheat cheat;
    cheat.SetConsoleCategory(1);
    cheat.SetConsoleText("XCOCK");
    cheat.SetConsoleCursor(2);
    EXPECT_STREQ(cheat.BuildConsoleText().GetString(),
                 "cheat>XCOCK_\n01:Player Faculty"
                 "\n  x_IMMOTAL"
                 "\n  x_COCKPITVIEW(100)"
                 "\n >o_CRIFFHANGDISTANCE(37)"
                 "\n  o_SCREENMOVE");  // enabled at start without settings

    cheat.SetConsoleCategory(12);
    cheat.SetConsoleText("");
    cheat.SetConsoleCursor(-1);
    cheat.SetValue(CheatId::SOUNDVOLUME, 0);
    EXPECT_STREQ(cheat.BuildConsoleText().GetString(),
                 "cheat>_\n12:Sound"
                 "\n  o_MUSICVOLUME(50)"
                 "\n  o_SOUNDVOLUME(0)"
                 "\n  o_SOUNDROLLOFFFACTOR(10)"
                 "\n  o_MAXSOUNDCOUNT(8)"
                 "\n  o_PLAYERLISTENER");
}

// Records what the text font draws.
class RecordingGlyphs : public ITextGlyphBackend {
public:
    BOOL Begin() override { return TRUE; }
    void End() override {}
    void SelectFont(CLogFont&) override {}
    void SetTextColor(COLORREF color) override { colors.push_back(color); }
    SIZE Measure(const char*, int length) override { return SIZE{8 * length, 16}; }
    void Draw(int, int, const char* bytes, int length) override { drawn.append(bytes, length); }
    void DrawInRect(const RECT&, const char* text, int length) override { drawn.append(text, length); }

    std::string drawn;
    std::vector<COLORREF> colors;
};

TEST(CheatConsoleText, DrawConsoleDrawsTheListAtOnceAndKeepsTheGamma)
{
    CCheat cheat;
    cheat.SetConsoleCategory(12);
    RecordingGlyphs glyphs;
    CTextFont::GetInstance()->SetGlyphBackend(&glyphs);
    D3DSURFACE_DESC backBuffer{};
    backBuffer.Width = 640;
    backBuffer.Height = 480;
    CGeneral::GetInstance()->SetBackBufferDesc(&backBuffer);

    for (BOOL gamma : {TRUE, FALSE}) {
        glyphs.drawn.clear();
        cheat.SetEnabled(CheatId::VISIBLEGAMMA, gamma);
        CConsoleView::Draw(cheat);
        // Every line of the text was drawn (line breaks are layout, not glyphs).
        std::string expected;
        for (char ch : std::string(cheat.BuildConsoleText().GetString()))
            if (ch != '\n')
                expected += ch;
        std::string drawnNoBlanks, expectedNoBlanks;
        for (char ch : glyphs.drawn)
            if (ch != ' ')
                drawnNoBlanks += ch;
        for (char ch : expected)
            if (ch != ' ')
                expectedNoBlanks += ch;
        EXPECT_EQ(drawnNoBlanks, expectedNoBlanks);
        // A switch turned off from the console stays off while the console is shown.
        EXPECT_EQ(cheat.IsEnabled(CheatId::VISIBLEGAMMA), gamma);
    }
    CTextFont::GetInstance()->SetGlyphBackend(nullptr);
    CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
}

}  // namespace

// The ImGui dialog host run for real under Xvfb: message boxes over a frozen frame, answered
// by SDL key events pushed through the real event pump.

#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CDialogInputScript.h"
#include "platform/dialog/CDialogLayout.h"
#include "platform/dialog/CImGuiDialogHost.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/DDX.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/CSjisText.h"
#include "platform/window/WinWindow.h"
#include "platform/win32/MessageBox.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class CountingSink : public IWindowEventSink {
public:
    void OnWindowEvent(const WindowEvent& event) override
    {
        ++events;
        if (event.type == WindowEventType::Close)
            ++closes;
    }
    int events = 0;
    int closes = 0;
};

class DialogImGuiHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_window.Create(320, 240, TRUE)) << SDL_GetError();
        PinGlDriver();
        m_window.PumpEvents();
        m_window.SetEventSink(&m_sink);
        CKeyStateTable::GetInstance().ReleaseAll();
        ClearKeyLatches();
        m_host = std::make_unique<CImGuiDialogHost>(m_window.Sdl());
        m_host->Install();
        m_host->SetGlStateChangedHook([this] { ++m_glChanged; });
        m_host->SetIterationHook([this] {
            ++m_iterations;
            if (m_onIteration)
                m_onIteration(m_iterations);
        });
    }

    void TearDown() override
    {
        m_host.reset();
        m_window.SetEventSink(nullptr);
    }

    // A finished game frame on screen: cleared to a known colour and presented.
    void PresentFrame(float r, float g, float b)
    {
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        m_window.Present();
    }

    void PushKey(SDL_Keycode sym, SDL_Scancode scancode, bool down, bool repeat = false)
    {
        ::PushKey(sym, scancode, down, repeat, m_window.Sdl().GetWindow());
    }

    void PushTap(SDL_Keycode sym, SDL_Scancode scancode)
    {
        PushKey(sym, scancode, true);
        PushKey(sym, scancode, false);
    }

    // Text typed as SDL delivers it (UTF-8).
    void PushText(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(m_window.Sdl().GetWindow());
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // A left click at (x, y) of the window, pressed and let go.
    void PushClick(int x, int y)
    {
        SDL_Window* sdl = m_window.Sdl().GetWindow();
        SDL_WarpMouseInWindow(sdl, x, y);
        for (const bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = SDL_GetWindowID(sdl);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
    }

    // The colour of the frame the host drew last at (x, y) from the bottom-left corner.
    // (Xvfb's front buffer does not read back; llvmpipe keeps the back buffer over a swap.)
    void ReadShown(int x, int y, unsigned char rgb[3])
    {
        unsigned char rgba[4] = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        rgb[0] = rgba[0];
        rgb[1] = rgba[1];
        rgb[2] = rgba[2];
    }

    CAppWindow m_window;
    CountingSink m_sink;
    std::unique_ptr<CImGuiDialogHost> m_host;
    std::function<void(int)> m_onIteration;
    int m_iterations = 0;
    int m_glChanged = 0;
};

TEST_F(DialogImGuiHostTest, EnterClosesMessageBoxDrawnOverTheFrozenFrame)
{
    PresentFrame(1.0f, 0.0f, 0.0f);
    unsigned char corner[3] = {};
    unsigned char centre[3] = {};
    bool cornerRead = false;
    m_onIteration = [&](int iteration) {
        if (iteration == 2) {
            // Nothing reaches the game while the box is open.
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.windowID = SDL_GetWindowID(m_window.Sdl().GetWindow());
            motion.motion.x = 5;
            motion.motion.y = 5;
            SDL_PushEvent(&motion);
        }
        if (iteration == 4) {
            // The frame drawn last shows the game's frame around the box.
            ReadShown(2, 2, corner);
            ReadShown(160, 120, centre);
            cornerRead = true;
            PushTap(SDLK_RETURN, SDL_SCANCODE_RETURN);
        }
    };

    EXPECT_EQ(AfxMessageBox("Saved.", MB_OK | MB_ICONINFORMATION), IDOK);

    EXPECT_GE(m_iterations, 4);
    // One GL hand-back per frame drawn, and one when the box closed.
    EXPECT_EQ(m_glChanged, m_iterations + 1);
    ASSERT_TRUE(cornerRead);
    EXPECT_GE(corner[0], 250);
    EXPECT_LE(corner[1], 5);
    EXPECT_LE(corner[2], 5);
    // The box itself covers the middle.
    EXPECT_FALSE(centre[0] >= 250 && centre[1] <= 5 && centre[2] <= 5);
    EXPECT_FALSE(m_window.IsQuitRequested());
    EXPECT_EQ(m_sink.events, 0);
    // The Enter that closed the box is not a press for the game.
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    EXPECT_FALSE(m_window.Sdl().IsModal());
}

// The Return that answers a box is still down when the box closes (a user lets go of it a few
// frames later): it reads as up for the program until it is released, so nothing under the
// box takes it for a press of its own. A press after the release counts again.
TEST_F(DialogImGuiHostTest, AReturnStillHeldAsTheBoxClosesReadsUpUntilReleased)
{
    PresentFrame(0.0f, 0.0f, 1.0f);
    m_onIteration = [&](int iteration) {
        if (iteration == 2)
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    };
    EXPECT_EQ(AfxMessageBox("Map New?", MB_OKCANCEL), IDOK);
    m_onIteration = nullptr;
    m_window.PumpEvents();
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    m_window.PumpEvents();
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    m_window.PumpEvents();
    EXPECT_EQ(static_cast<USHORT>(GetAsyncKeyState(VK_RETURN)), 0x8001);
    PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
    m_window.PumpEvents();
}

TEST_F(DialogImGuiHostTest, KeysAnswerEachKindOfBox)
{
    struct Case {
        UINT type;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int expected;
    } cases[] = {
        {MB_OKCANCEL, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, IDCANCEL},
        {MB_YESNO, SDLK_RETURN, SDL_SCANCODE_RETURN, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, SDLK_RETURN, SDL_SCANCODE_RETURN, IDNO},
        {MB_YESNOCANCEL | MB_ICONQUESTION, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PresentFrame(0.0f, 0.0f, 1.0f);
        m_onIteration = [&](int iteration) {
            if (iteration == 2)
                PushTap(c.sym, c.scancode);
        };
        m_iterations = 0;
        EXPECT_EQ(MessageBoxA(nullptr, "Living Remove?", "Editor", c.type), c.expected);
    }
    // Escape does nothing in a Yes/No box; Enter then answers it.
    m_iterations = 0;
    m_onIteration = [&](int iteration) {
        if (iteration == 2)
            PushTap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        if (iteration == 4)
            PushTap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    };
    EXPECT_EQ(AfxMessageBox("Mission Remove?", MB_YESNO), IDYES);
    EXPECT_GE(m_iterations, 4);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

// A close of the window (or SDL's quit, which SIGTERM and SIGINT become) answers an open box
// as Escape does, and a box without Cancel with the answer that goes no further; the game
// gets the close once the box has gone.
TEST_F(DialogImGuiHostTest, ACloseAnswersEachKindOfBoxAndThenReachesTheGame)
{
    struct Case {
        UINT type;
        Uint32 close;
        int expected;
    } cases[] = {
        {MB_OK, SDL_WINDOWEVENT, IDOK},
        {MB_OKCANCEL, SDL_QUIT, IDCANCEL},
        {MB_YESNO, SDL_WINDOWEVENT, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON1, SDL_QUIT, IDCANCEL},
        {MB_RETRYCANCEL, SDL_WINDOWEVENT, IDCANCEL},
        {MB_ABORTRETRYIGNORE, SDL_QUIT, IDABORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        PresentFrame(0.0f, 0.0f, 1.0f);
        m_onIteration = [&](int iteration) {
            if (iteration != 2)
                return;
            SDL_Event close{};
            close.type = c.close;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            close.window.windowID = SDL_GetWindowID(m_window.Sdl().GetWindow());
            SDL_PushEvent(&close);
        };
        m_iterations = 0;
        m_sink.closes = 0;
        EXPECT_EQ(MessageBoxA(nullptr, "Map New?", "Editor", c.type), c.expected);
        EXPECT_EQ(m_sink.closes, 0);
        EXPECT_FALSE(m_window.Sdl().IsModal());
        m_window.PumpEvents();
        EXPECT_EQ(m_sink.closes, 1);
        m_window.PumpEvents();
        EXPECT_EQ(m_sink.closes, 1);
    }
    EXPECT_FALSE(m_window.IsQuitRequested());
}

// An edit holding a Shift-JIS code that does not survive a trip through Unicode (0x879A
// comes back as 0x81E6), and a message box opened over the dialog by its first Enter.
class CBytesDlg : public CDialog {
public:
    static constexpr UINT IDD = 9300;
    static constexpr int IDC_TEXT = 3001;

    CBytesDlg() : CDialog(IDD)
    {
        CDialogTemplate t("\x96\xbc\x91\x4f", 300, 120);   // "名前"
        t.Add(DialogControlKind::Static, -1, "\x96\xbc\x91\x4f:", 0, 0, 60, 20)
            .Add(DialogControlKind::Edit, IDC_TEXT, "", 70, 0, 200, 22)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 100, 80, 80, 24, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 190, 80, 80, 24);
        CDialogTemplate::Register(IDD, t);
    }

    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEXT, m_text); }

    BOOL PreTranslateKeyDown(UINT vk) override
    {
        if (vk != VK_RETURN || m_asked)
            return FALSE;
        m_asked = true;
        m_answer = AfxMessageBox("Mission Remove?", MB_OKCANCEL);
        return TRUE;
    }

    CString m_text = "\x87\x9a" "abc";
    bool m_asked = false;
    int m_answer = 0;
};

TEST_F(DialogImGuiHostTest, NestedBoxOverDialogAndUneditedBytesKept)
{
    PresentFrame(0.0f, 1.0f, 0.0f);
    m_onIteration = [&](int iteration) {
        if (iteration == 2 || iteration == 6 || iteration == 10)
            PushTap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    };
    CBytesDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_asked);
    EXPECT_EQ(dlg.m_answer, IDOK);
    EXPECT_GE(m_iterations, 10);
    EXPECT_EQ(std::string(dlg.m_text), std::string("\x87\x9a" "abc"));
    EXPECT_FALSE(m_window.Sdl().IsModal());
    EXPECT_EQ(GetAsyncKeyState(VK_RETURN), 0);
}

// A close while a box is open over a dialog: the box answers Cancel, then the dialog under it
// does, its edit typed into but not applied; a box its caller opens before the game had the
// close is answered at once, never drawn. Then the game gets the one close.
TEST_F(DialogImGuiHostTest, ACloseUnderANestedBoxCancelsEveryDialogAndReachesTheGameOnce)
{
    PresentFrame(0.0f, 1.0f, 0.0f);
    int closedAt = 0;
    m_onIteration = [&](int iteration) {
        if (iteration == 2) {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = SDL_GetWindowID(m_window.Sdl().GetWindow());
            std::strcpy(text.text.text, "x");
            SDL_PushEvent(&text);
        }
        if (iteration == 4)
            PushTap(SDLK_RETURN, SDL_SCANCODE_RETURN);
        if (iteration == 8) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            closedAt = iteration;
        }
    };
    CBytesDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(dlg.m_asked);
    EXPECT_EQ(dlg.m_answer, IDCANCEL);
    EXPECT_EQ(std::string(dlg.m_text), std::string("\x87\x9a" "abc"));
    ASSERT_EQ(closedAt, 8);
    // No dialog ran another iteration after the close.
    EXPECT_EQ(m_iterations, closedAt);
    EXPECT_TRUE(m_window.Sdl().IsCloseHeld());

    const int iterations = m_iterations;
    EXPECT_EQ(AfxMessageBox("Mission Remove?", MB_YESNO), IDNO);
    EXPECT_EQ(m_iterations, iterations);
    EXPECT_EQ(m_sink.closes, 0);
    m_window.PumpEvents();
    EXPECT_EQ(m_sink.closes, 1);
    EXPECT_FALSE(m_window.Sdl().IsCloseHeld());
    EXPECT_FALSE(m_window.IsQuitRequested());
}

// A dialog that asks with a box on its first Enter, and counts the Cancels it gets while the
// box is open.
class CAskDlg : public CDialog {
public:
    static constexpr UINT IDD = 9306;

    CAskDlg() : CDialog(IDD)
    {
        CDialogTemplate t("Ask", 300, 190);
        t.Add(DialogControlKind::PushButton, IDOK, "OK", 120, 160, 80, 24, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 210, 160, 80, 24);
        CDialogTemplate::Register(IDD, t);
    }

    BOOL PreTranslateKeyDown(UINT vk) override
    {
        if (vk != VK_RETURN || m_asking || m_answer != 0)
            return FALSE;
        m_asking = true;
        m_answer = AfxMessageBox("Stop here?", MB_OK | MB_ICONEXCLAMATION);
        m_asking = false;
        return TRUE;
    }

    void OnCancel() override
    {
        if (m_asking)
            ++m_cancelsWhileAsking;
        CDialog::OnCancel();
    }

    bool m_asking = false;
    int m_answer = 0;
    int m_cancelsWhileAsking = 0;
};

// A box over a dialog stays in front of it and keeps the keys: clicks on the dialog under it
// (on its Cancel, and on a blank place of it) neither reach the dialog nor bring it over the
// box, whose picture stays as it was; Escape answers the box, and then the dialog's own
// Escape cancels it.
TEST_F(DialogImGuiHostTest, ABoxStaysInFrontOfItsDialogThroughClicksOnTheDialog)
{
    PresentFrame(0.0f, 0.0f, 1.0f);
    const CDialogLayout layout(300, 190, 320, 240);
    ASSERT_FALSE(layout.IsScaled());
    const POINT cancel = layout.CentreOf(RECT{210, 160, 290, 184});
    const POINT blank = layout.CentreOf(RECT{0, 160, 40, 184});
    std::vector<unsigned char> before;
    std::vector<unsigned char> after;
    RECT boxPlace{320, 240, 0, 0};
    // The pixels of the box's controls, and of what lies between them.
    const auto readBox = [&](std::vector<unsigned char>& pixels) {
        std::vector<uint8_t> rgb;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(m_host->ReadDrawnFrame(rgb, width, height));
        pixels.clear();
        for (LONG y = boxPlace.top; y < boxPlace.bottom; ++y) {
            for (LONG x = boxPlace.left; x < boxPlace.right; ++x) {
                const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
                pixels.insert(pixels.end(), rgb.begin() + static_cast<long>(at), rgb.begin() + static_cast<long>(at) + 3);
            }
        }
    };
    int boxFrames = 0;
    bool boxShown = false;
    m_host->SetFrameHook([&](CDialog& top, int frame) {
        if (top.GetClassName() != "CMessageBoxDialog") {
            // The dialog: Enter asks; once the box was answered, Escape.
            if (frame == 2)
                PushTap(SDLK_RETURN, SDL_SCANCODE_RETURN);
            if (boxShown && frame % 4 == 0)
                PushTap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            if (frame == 200)
                top.EndDialog(IDABORT);   // a step went astray
            return;
        }
        boxShown = true;
        boxFrames = frame;
        if (frame == 3) {
            for (const DialogDrawnControl& control : m_host->GetDrawnControls()) {
                boxPlace.left = std::min(boxPlace.left, control.place.left);
                boxPlace.top = std::min(boxPlace.top, control.place.top);
                boxPlace.right = std::max(boxPlace.right, control.place.right);
                boxPlace.bottom = std::max(boxPlace.bottom, control.place.bottom);
            }
            readBox(before);
            PushClick(cancel.x, cancel.y);
        }
        if (frame == 6)
            PushClick(blank.x, blank.y);
        if (frame == 10) {
            readBox(after);
            PushTap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
        }
        if (frame == 100)
            top.EndDialog(IDABORT);   // a step went astray
    });
    CAskDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    m_host->SetFrameHook(nullptr);
    EXPECT_EQ(dlg.m_answer, IDOK);
    EXPECT_EQ(dlg.m_cancelsWhileAsking, 0);
    EXPECT_GE(boxFrames, 10);
    // Both clicks missed the box: it is clear of the dialog's Cancel and of the blank place.
    ASSERT_LT(boxPlace.left, boxPlace.right);
    for (const POINT& p : {cancel, blank})
        EXPECT_FALSE(p.x >= boxPlace.left && p.x < boxPlace.right && p.y >= boxPlace.top && p.y < boxPlace.bottom);
    ASSERT_FALSE(before.empty());
    EXPECT_TRUE(before == after) << "the box's picture changed after the clicks on the dialog under it";
}

// A dialog with a drop-down list.
class CChoiceDlg : public CDialog {
public:
    static constexpr UINT IDD = 9307;
    static constexpr int IDC_CHOICE = 3007;

    CChoiceDlg() : CDialog(IDD)
    {
        CDialogTemplate t("Choice", 260, 160);
        t.Add(DialogControlKind::ComboBox, IDC_CHOICE, "", 10, 10, 200, 22, CBS_DROPDOWNLIST)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 80, 130, 80, 24, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 170, 130, 80, 24);
        CDialogTemplate::Register(IDD, t);
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_CHOICE, m_combo);
        DDX_CBIndex(pDX, IDC_CHOICE, m_chosen);
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (const char* name : {"first", "second", "third"})
            m_combo.AddString(name);
        m_chosen = 0;
        UpdateData(FALSE);
        return TRUE;
    }

    CComboBox m_combo;
    int m_chosen = -1;
};

// The drop-down list a dialog opens is the dialog's own: it stays open while the dialog keeps
// the focus, and a click on its second entry chooses it.
TEST_F(DialogImGuiHostTest, ADropDownListOfTheTopDialogStaysOpenAndPicks)
{
    PresentFrame(0.0f, 0.0f, 0.0f);
    const CDialogLayout layout(260, 160, 320, 240);
    const POINT combo = layout.CentreOf(RECT{10, 10, 210, 32});
    const RECT shown = layout.ToScreen(RECT{10, 10, 210, 32});
    // The list opens below the field: its entries a line of text apart, inside the popup's
    // padding.
    const int line = CDialogLayout::kFontPixels + layout.ItemSpacingY();
    const int second = shown.bottom + layout.WindowPadding() + line + CDialogLayout::kFontPixels / 2;
    m_host->SetFrameHook([&](CDialog& top, int frame) {
        if (frame == 2)
            PushClick(combo.x, combo.y);
        if (frame == 12)
            PushClick(combo.x, second);
        if (frame == 20)
            PushTap(SDLK_RETURN, SDL_SCANCODE_RETURN);
        if (frame == 100)
            top.EndDialog(IDABORT);   // a step went astray
    });
    CChoiceDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    m_host->SetFrameHook(nullptr);
    EXPECT_EQ(dlg.m_chosen, 1);
}

// A list to pick from, as the start-up's MOD choice is.
class CPickDlg : public CDialog {
public:
    static constexpr UINT IDD = 9301;
    static constexpr int IDC_LIST = 3002;

    CPickDlg() : CDialog(IDD)
    {
        CDialogTemplate t("Pick", 300, 160);
        t.Add(DialogControlKind::ListCtrl, IDC_LIST, "", 0, 0, 300, 120, LVS_SINGLESEL)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 120, 130, 80, 24, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 210, 130, 80, 24);
        CDialogTemplate::Register(IDD, t);
    }

    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_LIST, m_list); }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
        for (const char* name : {"first", "second", "third", "fourth"})
            m_list.InsertItem(m_list.GetItemCount(), name);
        return TRUE;
    }

    void OnOK() override
    {
        m_chosen = m_list.GetNextItem(-1, LVNI_SELECTED);
        CDialog::OnOK();
    }

    CListCtrl m_list;
    int m_chosen = -2;
};

// Before anything was shown (an empty frozen picture) the dialog is drawn over a plain
// background, not over what the back buffer happens to hold; arrow keys, held or tapped,
// move the list's selection and Enter answers OK.
TEST_F(DialogImGuiHostTest, ArrowKeysAndEnterPickFromAListDrawnOverAPlainBackground)
{
    PresentFrame(1.0f, 0.0f, 0.0f);
    m_host->SetFrozenFrameSource([](std::vector<uint8_t>& rgb, int& width, int& height) {
        rgb.clear();
        width = height = 0;
        return true;
    });
    std::vector<uint8_t> drawn;
    int drawnWidth = 0;
    int drawnHeight = 0;
    bool read = false;
    m_host->SetFrameHook([&](CDialog& top, int frame) {
        EXPECT_EQ(top.GetTemplateId(), CPickDlg::IDD);
        if (frame == 3)
            read = m_host->ReadDrawnFrame(drawn, drawnWidth, drawnHeight);
        if (frame == 4)
            PushTap(SDLK_DOWN, SDL_SCANCODE_DOWN);
        if (frame == 6) {
            // Held down: the first press and two repeats.
            PushKey(SDLK_DOWN, SDL_SCANCODE_DOWN, true);
            PushKey(SDLK_DOWN, SDL_SCANCODE_DOWN, true, true);
            PushKey(SDLK_DOWN, SDL_SCANCODE_DOWN, true, true);
            PushKey(SDLK_DOWN, SDL_SCANCODE_DOWN, false);
        }
        if (frame == 8)
            PushTap(SDLK_UP, SDL_SCANCODE_UP);
        if (frame == 10)
            PushTap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    });

    CPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_chosen, 2);   // first, then past second and third to fourth, back to third

    ASSERT_TRUE(read);
    ASSERT_EQ(drawnWidth, 320);
    ASSERT_EQ(drawnHeight, 240);
    ASSERT_EQ(drawn.size(), 320u * 240u * 3u);
    auto at = [&](int x, int y) { return &drawn[(static_cast<size_t>(y) * 320 + x) * 3]; };
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{318, 238}}) {
        SCOPED_TRACE(testing::Message() << "corner " << x << "," << y);
        EXPECT_EQ(at(x, y)[0], 0);
        EXPECT_EQ(at(x, y)[1], 0);
        EXPECT_EQ(at(x, y)[2], 0);
    }
    const unsigned char* middle = at(160, 120);
    EXPECT_GT(middle[0] + middle[1] + middle[2], 0);
    // The frame is only readable while it is being drawn.
    EXPECT_FALSE(m_host->ReadDrawnFrame(drawn, drawnWidth, drawnHeight));
    EXPECT_EQ(m_sink.events, 0);
    EXPECT_EQ(GetAsyncKeyState(VK_DOWN), 0);
}

// The picker with thousands of rows, scrolled to one far down as it opens.
class CLongPickDlg : public CPickDlg {
public:
    static constexpr int kRows = 3000;
    static constexpr int kShown = 2500;

    BOOL OnInitDialog() override
    {
        CPickDlg::OnInitDialog();
        m_list.SetItemCount(kRows);
        while (m_list.GetItemCount() < kRows)
            m_list.InsertItem(m_list.GetItemCount(), ("row " + std::to_string(m_list.GetItemCount())).c_str());
        m_list.EnsureVisible(kShown, FALSE);
        return TRUE;
    }
};

// A long list draws only the rows in view, and the row it was asked to show is among them
// wherever it lies: the list scrolls to it, and a click in the middle of the list's rows
// picks it (or a neighbour: the row is centred as nearly as the rows allow).
TEST_F(DialogImGuiHostTest, ALongListScrolledToARowFarDownShowsItAndAClickPicksIt)
{
    PresentFrame(0.0f, 0.0f, 0.0f);
    // The 300 x 160 dialog in the middle of the 320 x 240 window: its client area starts at
    // (10, 51); the list's header is at y 51 to 71, its rows below it to y 171.
    CDialogInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("click:60:121 return", error)) << error;
    m_host->SetFrameHook([&](CDialog& top, int frame) {
        script.OnDialogFrame(frame);
        if (frame == 150)
            top.EndDialog(IDABORT);   // a step went astray
    });
    CLongPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    m_host->SetFrameHook(nullptr);
    EXPECT_GE(dlg.m_chosen, CLongPickDlg::kShown - 1);
    EXPECT_LE(dlg.m_chosen, CLongPickDlg::kShown + 1);
}

// An edit and a Ref... button that opens the list picker over the dialog.
class CRefDlg : public CDialog {
public:
    static constexpr UINT IDD = 9306;
    static constexpr int IDC_TEXT = 3007;
    static constexpr int IDC_REF = 3008;

    CRefDlg() : CDialog(IDD)
    {
        CDialogTemplate t("Ref", 300, 120);
        t.Add(DialogControlKind::Edit, IDC_TEXT, "", 0, 0, 200, 22)
            .Add(DialogControlKind::PushButton, IDC_REF, "Ref...", 210, 0, 80, 22)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 100, 90, 80, 24, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 190, 90, 80, 24);
        CDialogTemplate::Register(IDD, t);
        MapCommand(IDC_REF, BN_CLICKED, &CRefDlg::OnRef);
    }

    void OnRef()
    {
        ++m_picks;
        CPickDlg picker;
        if (picker.DoModal() == IDOK)
            m_picked = picker.m_chosen;
    }

    int m_picks = 0;
    int m_picked = -2;
};

// Ref... clicked opens the picker over the dialog; Return picks, and the next Return confirms
// the dialog: it does not go to the Ref... button that opened the picker (which would open
// it again). The picker is drawn opaque over the dialog and the game's frame: where it shows
// nothing of its own, its background is the style's plain grey, with nothing of the red frame
// or the dialog under it mixed in.
TEST_F(DialogImGuiHostTest, ReturnAfterAPickGoesToTheDefaultButtonAndThePickerIsOpaque)
{
    PresentFrame(1.0f, 0.0f, 0.0f);
    CDialogInputScript script;
    bool scripted = false;
    std::vector<uint8_t> drawn;
    int drawnWidth = 0;
    int drawnHeight = 0;
    POINT blank{-1, -1};
    m_host->SetFrameHook([&](CDialog& top, int frame) {
        if (!scripted && top.GetTemplateId() == CRefDlg::IDD && frame == 2) {
            for (const DialogDrawnControl& control : m_host->GetDrawnControls()) {
                if (control.id != CRefDlg::IDC_REF)
                    continue;
                const std::string steps = "click:" + std::to_string((control.place.left + control.place.right) / 2) +
                                          ":" + std::to_string((control.place.top + control.place.bottom) / 2) +
                                          " return return";
                std::string error;
                scripted = script.Parse(steps.c_str(), error);
                EXPECT_TRUE(scripted) << error;
            }
        }
        if (top.GetTemplateId() == CPickDlg::IDD && frame == 3) {
            // Left of the picker's OK: no control of the picker there.
            for (const DialogDrawnControl& control : m_host->GetDrawnControls()) {
                if (control.id == IDOK)
                    blank = POINT{control.place.left - 20, (control.place.top + control.place.bottom) / 2};
            }
            EXPECT_TRUE(m_host->ReadDrawnFrame(drawn, drawnWidth, drawnHeight));
        }
        script.OnDialogFrame(frame);
        if (frame >= 150)
            top.EndDialog(IDABORT);   // a step went astray
    });
    CRefDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    m_host->SetFrameHook(nullptr);
    EXPECT_TRUE(script.IsDone());
    EXPECT_EQ(dlg.m_picks, 1);
    EXPECT_EQ(dlg.m_picked, -1);   // OK with no row chosen

    ASSERT_EQ(drawn.size(), static_cast<size_t>(drawnWidth) * drawnHeight * 3);
    ASSERT_GE(blank.x, 0);
    ASSERT_LT(blank.x, drawnWidth);
    ASSERT_LT(blank.y, drawnHeight);
    const unsigned char* pixel = &drawn[(static_cast<size_t>(blank.y) * drawnWidth + blank.x) * 3];
    EXPECT_EQ(pixel[0], pixel[1]);
    EXPECT_EQ(pixel[1], pixel[2]);
}

// One multi-line edit that fills most of the dialog, so a click in the middle of the window
// reaches it.
class CTypeDlg : public CDialog {
public:
    static constexpr UINT IDD = 9302;
    static constexpr int IDC_TEXT = 3003;

    CTypeDlg() : CDialog(IDD)
    {
        CDialogTemplate t("Type", 300, 120);
        t.Add(DialogControlKind::Edit, IDC_TEXT, "", 0, 0, 300, 90, ES_MULTILINE)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 100, 95, 80, 24, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 190, 95, 80, 24);
        CDialogTemplate::Register(IDD, t);
    }

    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEXT, m_text); }

    CString m_text = "x";
};

// A key pressed and let go between two frames still acts once in a text field: Backspace
// deletes a character, Ctrl+A with its Ctrl held as the A went down selects everything.
TEST_F(DialogImGuiHostTest, KeysTappedBetweenTwoFramesReachTheTextField)
{
    PresentFrame(0.0f, 0.0f, 0.0f);
    SDL_Window* sdl = m_window.Sdl().GetWindow();
    auto pushKey = [&](SDL_Keycode sym, SDL_Scancode scancode, bool down, Uint16 modifiers) {
        SDL_Event e = KeyEvent(sym, scancode, down, false, sdl);
        e.key.keysym.mod = modifiers;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    };
    std::vector<std::string> texts;
    m_host->SetFrameHook([&](CDialog& top, int) {
        CString text;
        top.GetDlgItemText(CTypeDlg::IDC_TEXT, text);
        if (texts.empty() || texts.back() != text.GetString())
            texts.push_back(text.GetString());
    });
    m_onIteration = [&](int iteration) {
        if (iteration == 3)
            PushClick(160, 100);
        if (iteration == 6)
            PushText("abc");
        if (iteration == 9)
            PushTap(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        if (iteration == 12) {
            pushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
            pushKey(SDLK_a, SDL_SCANCODE_A, true, KMOD_LCTRL);
            pushKey(SDLK_a, SDL_SCANCODE_A, false, KMOD_LCTRL);
            pushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false, KMOD_NONE);
        }
        if (iteration == 15)
            PushText("z");
        if (iteration == 18)
            PushTap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    };
    CTypeDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(texts, (std::vector<std::string>{"x", "xabc", "xab", "z"}));
}

// Typed text reaches the edit as Shift-JIS; a character with no Shift-JIS form is refused
// with a message, and the edit keeps its text and the focus.
TEST_F(DialogImGuiHostTest, TypedCharacterWithoutShiftJisFormIsRefused)
{
    PresentFrame(0.0f, 0.0f, 0.0f);
    std::string boxText;
    std::string lastText;
    int focus = 0;
    m_host->SetFrameHook([&](CDialog& top, int) {
        if (top.GetTemplateId() == CTypeDlg::IDD) {
            CString text;
            top.GetDlgItemText(CTypeDlg::IDC_TEXT, text);
            lastText = text.GetString();
            focus = top.GetFocusId();
            return;
        }
        for (CDialogItem* item : top.Items()) {
            if (item->kind == DialogControlKind::Static && !item->text.IsEmpty())
                boxText = item->text.GetString();
        }
    });
    m_onIteration = [&](int iteration) {
        if (iteration == 3)
            PushClick(160, 100);
        if (iteration == 6)
            PushText("a");
        if (iteration == 8)
            PushText("\xC3\xA9");   // e with an acute accent: no Shift-JIS form
        if (iteration == 12)
            PushTap(SDLK_RETURN, SDL_SCANCODE_RETURN);   // closes the message
        if (iteration == 16)
            PushTap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    };
    CTypeDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(boxText, "This character cannot be stored.");
    EXPECT_EQ(lastText, "xa");
    EXPECT_EQ(focus, CTypeDlg::IDC_TEXT);
}

// A dialog whose OK runs `onOk` before it closes.
class CHandOverDlg : public CDialog {
public:
    static constexpr UINT IDD = 9304;

    CHandOverDlg() : CDialog(IDD)
    {
        CDialogTemplate t("Hand over", 200, 60);
        t.Add(DialogControlKind::PushButton, IDOK, "OK", 10, 30, 80, 24, BS_DEFPUSHBUTTON);
        CDialogTemplate::Register(IDD, t);
    }

    void OnOK() override
    {
        onOk();
        CDialog::OnOK();
    }

    std::function<void()> onOk;
};

// Texture names alive in the current context (the host's are small numbers).
int LiveTextures()
{
    int live = 0;
    for (GLuint name = 1; name < 512; ++name)
        live += glIsTexture(name) ? 1 : 0;
    return live;
}

// A dialog that hands the GL context to another thread as it closes (as a loader started from
// a dialog takes it for its progress screen): the host makes no GL call on its way out and
// does not tell of a GL change it did not make. The frozen frame's texture waits, and the
// next dialog, with the context back, frees it along with its own.
TEST_F(DialogImGuiHostTest, AContextHandedAwayAsTheDialogClosesIsLeftAloneAndTheFrozenFrameFreedLater)
{
    PresentFrame(0.0f, 0.0f, 1.0f);
    m_onIteration = [&](int iteration) {
        if (iteration % 4 == 3)
            PushTap(SDLK_RETURN, SDL_SCANCODE_RETURN);
    };
    // The first box makes the host's font texture.
    EXPECT_EQ(AfxMessageBox("First.", MB_OK), IDOK);
    const int textures = LiveTextures();

    std::mutex mutex;
    std::condition_variable changed;
    int stage = 0;   // 1: the holder has the context, 2: it may let go, 3: it let go
    bool held = false;
    std::thread holder;
    CHandOverDlg dialog;
    dialog.onOk = [&] {
        if (!m_window.Sdl().ReleaseContext()) {
            ADD_FAILURE() << "the context was not this thread's";
            stage = 3;
            return;
        }
        holder = std::thread([&] {
            const bool acquired = m_window.Sdl().AcquireContext() != FALSE;
            std::unique_lock<std::mutex> lock(mutex);
            held = acquired;
            stage = 1;
            changed.notify_all();
            changed.wait(lock, [&] { return stage == 2; });
            m_window.Sdl().ReleaseContext();
            stage = 3;
            changed.notify_all();
        });
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stage == 1; });
    };
    const int iterationsBefore = m_iterations;
    const int changedBefore = m_glChanged;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(m_window.Sdl().IsContextOwner());
    // One hand-back per frame drawn, none for the close.
    EXPECT_EQ(m_glChanged - changedBefore, m_iterations - iterationsBefore);
    if (stage != 3) {
        std::unique_lock<std::mutex> lock(mutex);
        EXPECT_TRUE(held);
        stage = 2;
        changed.notify_all();
        changed.wait(lock, [&] { return stage == 3; });
    }
    if (holder.joinable())
        holder.join();
    ASSERT_TRUE(m_window.Sdl().AcquireContext());
    EXPECT_EQ(LiveTextures(), textures + 1);

    EXPECT_EQ(AfxMessageBox("Second.", MB_OK), IDOK);
    EXPECT_EQ(LiveTextures(), textures);
    EXPECT_FALSE(m_window.Sdl().IsModal());
}

// A dialog larger than the 320 x 240 window, with an edit at its top left.
class CLargeDlg : public CDialog {
public:
    static constexpr UINT IDD = 9305;
    static constexpr int IDC_TEXT = 3006;

    CLargeDlg() : CDialog(IDD)
    {
        CDialogTemplate t("Large", 400, 300);
        t.Add(DialogControlKind::Edit, IDC_TEXT, "", 0, 0, 200, 22)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 300, 270, 90, 26, BS_DEFPUSHBUTTON);
        CDialogTemplate::Register(IDD, t);
    }

    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_TEXT, m_text); }

    CString m_text;
};

// A dialog larger than the window is drawn whole at a smaller scale: its edit and its OK,
// at the far corner, are clicked where the layout puts them.
TEST_F(DialogImGuiHostTest, ADialogLargerThanTheWindowIsScaledToFitIt)
{
    PresentFrame(0.0f, 0.0f, 0.0f);
    const CDialogLayout layout(400, 300, 320, 240);
    ASSERT_TRUE(layout.IsScaled());
    ASSERT_TRUE(layout.Fits());
    const POINT edit = layout.CentreOf(RECT{0, 0, 200, 22});
    const POINT ok = layout.CentreOf(RECT{300, 270, 390, 296});
    CDialogInputScript script;
    std::string error;
    const std::string steps = "click:" + std::to_string(edit.x) + ":" + std::to_string(edit.y) + " text:ab click:" +
                              std::to_string(ok.x) + ":" + std::to_string(ok.y);
    ASSERT_TRUE(script.Parse(steps.c_str(), error)) << error;
    std::vector<DialogDrawnControl> drawn;
    m_host->SetFrameHook([&](CDialog& top, int frame) {
        if (frame == 2)
            drawn = m_host->GetDrawnControls();
        script.OnDialogFrame(frame);
        if (frame == 100)
            top.EndDialog(IDABORT);   // a step went astray
    });
    CLargeDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(std::string(dlg.m_text), "ab");
    m_host->SetFrameHook(nullptr);
    // Drawn where the layout says, inside the window.
    ASSERT_EQ(drawn.size(), 2u);
    const RECT expected[] = {layout.ToScreen(RECT{0, 0, 200, 22}), layout.ToScreen(RECT{300, 270, 390, 296})};
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].place.left, expected[i].left) << i;
        EXPECT_EQ(drawn[i].place.top, expected[i].top) << i;
        EXPECT_EQ(drawn[i].place.right, expected[i].right) << i;
        EXPECT_EQ(drawn[i].place.bottom, expected[i].bottom) << i;
        EXPECT_LE(drawn[i].place.right, 320) << i;
        EXPECT_LE(drawn[i].place.bottom, 240) << i;
    }
}

// An edit over a list whose header sorts the rows by name; a double click on a row picks it.
class CSortPickDlg : public CDialog {
public:
    static constexpr UINT IDD = 9303;
    static constexpr int IDC_TEXT = 3004;
    static constexpr int IDC_LIST = 3005;

    CSortPickDlg() : CDialog(IDD)
    {
        CDialogTemplate t("Sort", 300, 160);
        t.Add(DialogControlKind::Edit, IDC_TEXT, "", 0, 0, 300, 22)
            .Add(DialogControlKind::ListCtrl, IDC_LIST, "", 0, 30, 300, 100, LVS_SINGLESEL)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 120, 135, 80, 24, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 210, 135, 80, 24);
        CDialogTemplate::Register(IDD, t);
        MapNotify(IDC_LIST, NM_DBLCLK, &CSortPickDlg::OnDoubleClick);
        MapNotify(IDC_LIST, LVN_COLUMNCLICK, &CSortPickDlg::OnHeaderClick);
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Text(pDX, IDC_TEXT, m_text);
    }

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
        for (int i = 0; i < 3; ++i) {
            m_list.InsertItem(i, kNames[i]);
            m_list.SetItemData(i, static_cast<DWORD_PTR>(i));
        }
        return TRUE;
    }

    void OnHeaderClick(NMHDR*, LRESULT*)
    {
        ++m_headerClicks;
        m_list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return std::strcmp(kNames[a], kNames[b]); }, 0);
    }

    void OnDoubleClick(NMHDR* header, LRESULT*)
    {
        const int row = reinterpret_cast<NMLISTVIEW*>(header)->iItem;
        m_picked = row >= 0 ? m_list.GetItemText(row, 0).GetString() : "";
        UpdateData(TRUE);
        EndDialog(IDOK);
    }

    static constexpr const char* kNames[] = {"b", "c", "a"};
    CListCtrl m_list;
    CString m_text;
    std::string m_picked;
    int m_headerClicks = 0;
};

// A dialog input script's steps reach a dialog drawn by the ImGui host through the real event
// pump: a click gives the edit the focus, typed text (escapes for the comma and the blank, a
// kana; a text longer than one event holds, cut between characters) lands in it as
// Shift-JIS, a click on the header sorts, and a double click picks the row under the
// pointer: "b" after the sort, "c" without it.
TEST_F(DialogImGuiHostTest, ScriptedClicksDoubleClicksAndTextReachTheDialog)
{
    PresentFrame(0.0f, 0.0f, 0.0f);
    // The 300 x 160 dialog in the middle of the 320 x 240 window: its client area starts at
    // (10, 51); the list's header is at y 81 to 101, its rows 20 pixels apart below it.
    std::string kana11;   // 33 bytes: more than one text event holds
    std::string kana11Sjis;
    for (int i = 0; i < 11; ++i) {
        kana11 += "%E3%81%82";
        kana11Sjis += "\x82\xa0";
    }
    const std::string longText = "click:150:62 text:" + kana11 + " double:60:131";
    const struct {
        std::string script;
        const char* picked;
        int headerClicks;
        std::string text;
    } cases[] = {
        {"click:150:62 text:%E3%81%82x%2C%20y click:60:91 double:60:131", "b", 1, "\x82\xa0x, y"},
        {"click:150:62 double:60:131", "c", 0, ""},
        // Held keys: the edit reads them from the key state.
        {"click:150:62 text:abc backspace*2 text:xy home delete double:60:131", "c", 0, "xy"},
        {longText, "c", 0, kana11Sjis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        CDialogInputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(c.script.c_str(), error)) << error;
        m_host->SetFrameHook([&](CDialog& top, int frame) {
            script.OnDialogFrame(frame);
            if (frame == 150)
                top.EndDialog(IDABORT);   // a step went astray
        });
        CSortPickDlg dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(script.IsDone());
        EXPECT_EQ(dlg.m_picked, c.picked);
        EXPECT_EQ(dlg.m_headerClicks, c.headerClicks);
        EXPECT_EQ(std::string(dlg.m_text), c.text);
    }
    m_host->SetFrameHook(nullptr);
}

// A double click is the window system's to count: over frames slower than ImGui's own
// double-click time (a loaded machine, software drawing) the second press still picks the row.
TEST_F(DialogImGuiHostTest, ADoubleClickOverSlowFramesStillPicksTheRow)
{
    PresentFrame(0.0f, 0.0f, 0.0f);
    CDialogInputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("click:150:62 double:60:131", error)) << error;
    m_host->SetFrameHook([&](CDialog& top, int frame) {
        script.OnDialogFrame(frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (frame == 60)
            top.EndDialog(IDABORT);   // the double click went astray
    });
    CSortPickDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_picked, "c");
    m_host->SetFrameHook(nullptr);
}

// The file picker in the host, as the editors' "Ref..." buttons open it: in the folder of an
// initial name that is a filter ("*.*"), the list showing the first filter's files. The arrow
// keys move the list's selection, Return opens the selected folder or picks the selected
// file, and the filter text is never answered as a file name.
TEST_F(DialogImGuiHostTest, TheFilePickersArrowKeysAndReturnOpenFoldersAndPickFiles)
{
    PresentFrame(0.0f, 0.0f, 0.0f);
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    std::filesystem::create_directory(folder.path + "/sub");
    for (const char* name : {"a.bmp", "b.dds", "c.txt", "sub/inner.bmp"})
        std::ofstream(folder.path + "/" + name) << "x";
    const SDL_Keycode kDown = SDLK_DOWN;
    const SDL_Keycode kUp = SDLK_UP;
    const SDL_Keycode kReturn = SDLK_RETURN;
    const SDL_Keycode kEscape = SDLK_ESCAPE;
    const struct {
        const char* what;
        std::vector<SDL_Keycode> keys;
        int result;
        const char* chosen;   // under the folder; "" when cancelled
    } cases[] = {
        {"Return on the filter text picks nothing; Escape cancels", {kReturn, kReturn, kEscape}, IDCANCEL, ""},
        {"the folder first: Return opens it, and Return picks its file", {kDown, kReturn, kDown, kReturn}, IDOK,
         "/sub/inner.bmp"},
        {"past the folder to the first file", {kDown, kDown, kReturn}, IDOK, "/a.bmp"},
        {"down to the last row and up again", {kDown, kDown, kDown, kDown, kUp, kReturn}, IDOK, "/a.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t next = 0;
        m_iterations = 0;
        m_onIteration = [&](int iteration) {
            if (iteration % 3 == 0 && next < c.keys.size()) {
                const SDL_Keycode key = c.keys[next++];
                PushTap(key, SDL_GetScancodeFromKey(key));
            }
        };
        m_host->SetFrameHook([&](CDialog& top, int frame) {
            if (frame == 300)
                top.EndDialog(IDABORT);   // a key went astray
        });
        CFileDialog dialog(TRUE, "*.bmp", (folder.path + "\\*.*").c_str(), 0,
                           "Pictures|*.bmp;*.dds|Bitmaps (*.bmp)|*.bmp|All (*.*)|*.*||");
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_EQ(next, c.keys.size());
        EXPECT_EQ(std::string(dialog.GetPathName()), c.chosen[0] ? folder.path + c.chosen : std::string());
    }
    m_host->SetFrameHook(nullptr);
    m_onIteration = nullptr;
}

// Steps the script does not understand keep nothing.
TEST(DialogInputScriptTest, AScriptWithAFaultKeepsNothing)
{
    for (const char* text : {"click:1", "click:a:2", "click:1:-2", "double:", "double:3", "text:", "text:%2", "text:%zz",
                             "text:a%", "tap", "return click:1:2 left", "backspace*0", "backspace*", "backspace*x",
                             "click:1:2*2", "+", "+left", "+click:1:2"}) {
        SCOPED_TRACE(text);
        CDialogInputScript script;
        std::string error;
        ASSERT_TRUE(script.Parse("return", error));
        EXPECT_FALSE(script.Parse(text, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(script.IsDone());
    }
    CDialogInputScript script;
    std::string error;
    EXPECT_TRUE(script.Parse("up,down  double:0:0 text:%25%20 end*3 +return", error)) << error;
    EXPECT_FALSE(script.IsDone());
}

// Which characters have a Shift-JIS form: a table of the kinds the edits meet.
TEST(DialogTextTest, CharactersWithAShiftJisForm)
{
    const struct {
        unsigned int codepoint;
        bool storable;
    } rows[] = {
        {'a', true},        {0x3042, true},  // hiragana a
        {0x2460, true},     // circled one (an extension code)
        {0xFF5E, true},     // fullwidth tilde
        {0x00E9, false},    // e with an acute accent
        {0x1F600, false},   // an emoji
        {0xD800, false},    // a lone surrogate
        {0x110000, false},  // past Unicode
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.codepoint);
        EXPECT_EQ(CSjisText::HasCp932Form(row.codepoint), row.storable);
    }
}

}  // namespace

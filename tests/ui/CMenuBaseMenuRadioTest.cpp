// The menu base's radio buttons: chosen with keys pushed as SDL events through the window's
// real pump and read by the real input slots, their sounds heard through OpenAL Soft's wave
// back end, and their drawing compared on the recording device.

#include "ui/CMenuBaseMenu.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/input/InputBackend.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/ITextGlyphBackend.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/LoggedGlyphs.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaveBackendEnvironment.h"
#include "ui/CRingMenu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WaveBackendEnvironment);

constexpr int kRate = 22050;

// Each menu sound is a tone of its own pitch, so the mix tells which one played.
struct MenuSound {
    const char* name;
    double hz;
};
const MenuSound kSounds[] = {
    {"input_apply.wav", 500.0},
    {"menu_change.wav", 1000.0},
    {"input_cancel.wav", 2000.0},
};

// The pitch of each run of sound in a stereo 16-bit mix, in order (zero crossings of the
// left channel); runs are separated by silence.
std::vector<double> RunPitches(const std::string& mix)
{
    std::vector<double> pitches;
    const auto* samples = reinterpret_cast<const int16_t*>(mix.data());
    const size_t frames = mix.size() / 4;
    size_t quiet = 1000000;
    size_t start = 0;
    size_t crossings = 0;
    size_t last = 0;
    auto close = [&] {
        if (last > start)
            pitches.push_back(0.5 * static_cast<double>(crossings) * kRate / static_cast<double>(last - start));
    };
    int16_t previous = 0;
    for (size_t i = 0; i < frames; ++i) {
        const int16_t l = samples[2 * i];
        const int16_t r = samples[2 * i + 1];
        if (std::abs(l) < 30 && std::abs(r) < 30) {
            ++quiet;
            continue;
        }
        if (quiet > 1000) {
            close();
            start = i;
            crossings = 0;
            previous = l;
        }
        quiet = 0;
        if ((previous < 0) != (l < 0))
            ++crossings;
        previous = l;
        last = i;
    }
    close();
    return pitches;
}

std::string SoundName(double hz)
{
    for (const MenuSound& s : kSounds)
        if (std::fabs(hz - s.hz) < s.hz * 0.15)
            return s.name;
    return "unknown " + std::to_string(hz);
}

// A third of a second of mixing (<chrono> does not build with the CP932 character set).
void Pause()
{
    const timespec third{0, 330000000};
    nanosleep(&third, nullptr);
}

class RadioButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = ProgramFolderEnvironment::Folder();
        for (const MenuSound& s : kSounds)
            Touch(root + "/__common/sound/" + s.name, MakeWaveBytes(1, 16, kRate, kRate / 12, s.hz, 0.8));
        CCheat::GetInstance()->SetValue(CheatId::SOUNDVOLUME, 100);

        SetInputBackendForTests(nullptr);
        SetClockForTests([this] { return m_now; });
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        Focus();
        Frame();
        CInput::GetInstance()->Flush();
    }

    void TearDown() override
    {
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        SetClockForTests({});
    }

    void Push(SDL_Scancode scancode, bool down) { PushScancode(scancode, down, false, m_window.Sdl().GetWindow()); }

    void Focus() { PushFocusGained(m_window.Sdl().GetWindow()); }

    // One frame as the game runs it: the events, the input poll, then the menu's update.
    void Frame(CMenuBaseMenu* menu = nullptr)
    {
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
        if (menu) {
            EXPECT_EQ(menu->Update(0.016f), 1);
        }
    }

    // A key pressed in one frame and let go in the next.
    void Tap(SDL_Scancode key, CMenuBaseMenu& menu)
    {
        Push(key, true);
        Frame(&menu);
        Push(key, false);
        Frame(&menu);
    }

    DWORD m_now = 10000;
    CAppWindow m_window;
};

TEST_F(RadioButtonTest, ACaptionAndTwoChoicesStepWrapAndAnswerWithTheirSounds)
{
    CSoundEffect* sound = CSoundEffect::GetInstance();
    ASSERT_TRUE(sound->Create(nullptr));
    Pause();

    CMenuBaseMenu menu;
    menu.SetRadioButtons("Pick / Red / \"Blue/Green\"");
    ASSERT_EQ(menu.GetRadioTexts().GetSize(), 3);
    EXPECT_EQ(menu.GetRadioTexts()[2], "Blue/Green");   // quotes group a "/"
    EXPECT_TRUE(menu.IsRadioMode());
    EXPECT_EQ(menu.GetRadioIndex(), -1);
    Frame(&menu);
    EXPECT_EQ(menu.GetRadioIndex(), 0);   // nothing held: choosing starts at the first

    struct Step {
        SDL_Scancode key;
        int index;
    };
    const Step steps[] = {
        {SDL_SCANCODE_DOWN, 1},   // back: to the second
        {SDL_SCANCODE_DOWN, 0},   // back from the second wraps to the first
        {SDL_SCANCODE_UP, 1},     // fore from the first wraps to the second
    };
    for (const Step& s : steps) {
        Tap(s.key, menu);
        EXPECT_EQ(menu.GetRadioIndex(), s.index);
        EXPECT_TRUE(menu.IsRadioMode());
        Pause();
    }
    Push(SDL_SCANCODE_RETURN, true);
    Frame(&menu);
    EXPECT_FALSE(menu.IsRadioMode());
    EXPECT_TRUE(menu.IsRadioChosen());
    EXPECT_EQ(menu.GetRadioButtonResult(), "Blue/Green");
    EXPECT_TRUE(menu.IsOpen());   // the base never closes itself
    Push(SDL_SCANCODE_RETURN, false);
    Frame(&menu);
    Pause();

    // A cancel is taken on the release and answers the caption.
    CMenuBaseMenu cancelled;
    cancelled.SetRadioButtons("Pick/Red/Blue");
    Frame(&cancelled);
    Tap(SDL_SCANCODE_DOWN, cancelled);
    Pause();
    Push(SDL_SCANCODE_ESCAPE, true);
    Frame(&cancelled);
    EXPECT_TRUE(cancelled.IsRadioMode());
    Push(SDL_SCANCODE_ESCAPE, false);
    Frame(&cancelled);
    EXPECT_FALSE(cancelled.IsRadioMode());
    EXPECT_TRUE(cancelled.IsRadioChosen());
    EXPECT_EQ(cancelled.GetRadioIndex(), -1);
    EXPECT_EQ(cancelled.GetRadioButtonResult(), "Pick");
    Pause();
    sound->Release();   // closes the device, which finishes the file

    const std::string file = ReadBytes(WaveBackendEnvironment::s_output);
    const size_t data = file.find("data", 12);
    ASSERT_NE(data, std::string::npos);
    std::vector<std::string> heard;
    for (double hz : RunPitches(file.substr(data + 8)))
        heard.push_back(SoundName(hz));
    const std::vector<std::string> expected = {"menu_change.wav", "menu_change.wav", "menu_change.wav",
                                               "input_apply.wav", "menu_change.wav", "input_cancel.wav"};
    EXPECT_EQ(heard, expected);
}

TEST_F(RadioButtonTest, KeysHeldWhenTheButtonsAppearChooseNothingUntilAllSixAreReleased)
{
    const SDL_Scancode keys[] = {SDL_SCANCODE_RETURN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,
                                 SDL_SCANCODE_LEFT, SDL_SCANCODE_UP, SDL_SCANCODE_ESCAPE};
    for (SDL_Scancode held : keys) {
        SCOPED_TRACE(SDL_GetScancodeName(held));
        Push(held, true);
        Frame();
        CMenuBaseMenu menu;
        menu.SetRadioButtons("Pick/Red/Blue");
        for (int i = 0; i < 3; ++i) {
            Frame(&menu);
            EXPECT_EQ(menu.GetRadioIndex(), -1);
            EXPECT_TRUE(menu.IsRadioMode());
        }
        Push(held, false);
        Frame(&menu);   // the release frame still waits: the key was down at the poll before
        if (menu.GetRadioIndex() < 0)
            Frame(&menu);
        EXPECT_EQ(menu.GetRadioIndex(), 0);
        EXPECT_TRUE(menu.IsRadioMode());
        EXPECT_FALSE(menu.IsRadioChosen());
    }

    // All six at once, let go one by one: the first choice only once the last is up.
    CMenuBaseMenu menu;
    for (SDL_Scancode key : keys)
        Push(key, true);
    Frame();
    menu.SetRadioButtons("Pick/Red/Blue");
    for (SDL_Scancode key : keys) {
        Frame(&menu);
        EXPECT_EQ(menu.GetRadioIndex(), -1);
        Push(key, false);
    }
    Frame(&menu);
    EXPECT_EQ(menu.GetRadioIndex(), 0);
    EXPECT_TRUE(menu.IsRadioMode());
    EXPECT_EQ(menu.GetRadioButtonResult(), "Red");
}

TEST_F(RadioButtonTest, ATextWithoutChoicesAndAnEmptyTextEndWithAnEmptyAnswer)
{
    // A caption alone: "back" gives 0, "fore" -1 (waiting again), "apply" an empty answer.
    CMenuBaseMenu caption;
    caption.SetRadioButtons("Only a caption");
    ASSERT_EQ(caption.GetRadioTexts().GetSize(), 1);
    Frame(&caption);
    EXPECT_EQ(caption.GetRadioIndex(), 0);
    Push(SDL_SCANCODE_DOWN, true);
    Frame(&caption);
    EXPECT_EQ(caption.GetRadioIndex(), 0);
    Push(SDL_SCANCODE_DOWN, false);
    Push(SDL_SCANCODE_UP, true);
    Frame(&caption);
    EXPECT_EQ(caption.GetRadioIndex(), -1);
    Push(SDL_SCANCODE_UP, false);
    Frame(&caption);
    EXPECT_EQ(caption.GetRadioIndex(), 0);   // every key up: choosing again
    Push(SDL_SCANCODE_RETURN, true);
    Frame(&caption);
    EXPECT_FALSE(caption.IsRadioMode());
    EXPECT_TRUE(caption.IsRadioChosen());
    EXPECT_EQ(caption.GetRadioButtonResult(), "");
    Push(SDL_SCANCODE_RETURN, false);
    Frame(&caption);

    // No caption and no choice: still ends, with an empty answer.
    CMenuBaseMenu empty;
    empty.SetRadioButtons("");
    EXPECT_EQ(empty.GetRadioTexts().GetSize(), 0);
    EXPECT_TRUE(empty.IsRadioMode());
    Frame(&empty);
    Tap(SDL_SCANCODE_DOWN, empty);
    Tap(SDL_SCANCODE_UP, empty);
    EXPECT_TRUE(empty.IsRadioMode());
    Tap(SDL_SCANCODE_RETURN, empty);   // the press lands while waiting: nothing yet
    for (int i = 0; i < 2 && empty.IsRadioMode(); ++i)
        Tap(SDL_SCANCODE_RETURN, empty);
    EXPECT_FALSE(empty.IsRadioMode());
    EXPECT_TRUE(empty.IsRadioChosen());
    EXPECT_EQ(empty.GetRadioButtonResult(), "");

    // A new text starts a new choice.
    empty.SetRadioButtons("Again/Yes");
    EXPECT_TRUE(empty.IsRadioMode());
    EXPECT_FALSE(empty.IsRadioChosen());
}

TEST(MenuBaseMenu, ResultIsTheLowSixteenBitsOfTheLevelAndTheRingsAreEmpty)
{
    CMenuBaseMenu menu;
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_EQ(menu.GetResult(), 0);
    EXPECT_EQ(menu.GetRadioIndex(), -1);
    EXPECT_FALSE(menu.IsRadioMode());
    EXPECT_EQ(menu.GetRadioButtonResult(), "");
    menu.SetResult(0x12345);
    EXPECT_EQ(menu.GetResult(), 0x2345);
    EXPECT_EQ(menu.Update(0.016f), 1);
    menu.Close();
    EXPECT_FALSE(menu.IsOpen());
}

// Records what the text font draws, with the colour of each run.
class RecordingGlyphs : public ITextGlyphBackend {
public:
    struct Run {
        std::string text;
        COLORREF colour;
        int x;
        int y;
    };
    BOOL Begin() override { return TRUE; }
    void End() override {}
    void SelectFont(CLogFont&) override {}
    void SetTextColor(COLORREF color) override { m_colour = color; }
    SIZE Measure(const char*, int length) override { return SIZE{4 * length, 8}; }
    // Pieces of one line (same row, same colour) join into one run.
    void Draw(int x, int y, const char* bytes, int length) override
    {
        if (!runs.empty() && runs.back().y == y && runs.back().colour == m_colour && x > runs.back().x)
            runs.back().text.append(bytes, length);
        else
            runs.push_back({std::string(bytes, length), m_colour, x, y});
    }
    void DrawInRect(const RECT& rect, const char* text, int length) override
    {
        runs.push_back({std::string(text, length), m_colour, rect.left, rect.top});
    }
    std::vector<Run> runs;

private:
    COLORREF m_colour = 0;
};

class RadioDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = ProgramFolderEnvironment::Folder();
        Touch(root + "/__common/texture/solid_black.bmp", SolidBitmap(2, 2, 0x000000));
        Touch(root + "/__common/texture/paper.bmp", SolidBitmap(2, 2, 0x808080));
        Touch(root + "/__common/texture/mark_equip.dds", ReadBytes(std::string(TARVIN_DATA) +
                                                                   "/__common/texture/mark_equip.dds"));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("radio");
        general->SetMapFolder("stage");
        general->SetModFolder("");
        m_device = new CRecordingDevice(640, 480);
        general->SetDevice(m_device);
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        general->SetBackBufferDesc(&m_backBuffer);
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        CTextFont::GetInstance()->SetGlyphBackend(&m_glyphs);
        ResetGameSingletons();
        Textures()->RemoveAll();
    }

    void TearDown() override
    {
        CTextFont::GetInstance()->SetGlyphBackend(nullptr);
        Textures()->RemoveAll();
        ResetGameSingletons();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        m_device->Release();
    }

    static CTextureManager* Textures() { return CTextureManager::GetInstance(); }
    IDirect3DBaseTexture9* Texture(const char* name)
    {
        return static_cast<IDirect3DBaseTexture9*>(Textures()->GetTexture(Textures()->GetTextureId(name)));
    }

    CRecordingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_backBuffer{};
    RecordingGlyphs m_glyphs;
};

struct Quad {
    float left, top, right, bottom;
};

// The rectangle of a recorded screen quad (top left and bottom right corners), its UVs
// whole, and its colour.
void ExpectQuad(const CRecordingDevice::Draw& draw, const Quad& q, DWORD colour)
{
    const std::vector<ScreenVertex> v = ScreenVertices(draw);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[0].x, q.left, 1.0f);
    EXPECT_NEAR(v[0].y, q.top, 1.0f);
    EXPECT_NEAR(v[2].x, q.right, 1.0f);
    EXPECT_NEAR(v[2].y, q.bottom, 1.0f);
    EXPECT_EQ(v[0].color, colour);
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 0.0f);
    EXPECT_FLOAT_EQ(v[2].u, 1.0f);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
}

TEST_F(RadioDrawTest, WallpaperCaptionRowsAndMarkForOneTwoAndSixChoices)
{
    struct Case {
        const char* text;
        int index;
        const char* wallpaper;   // "@_RadioWallPaper", or null for none
        const char* alpha;       // "@_RadioAlpha", or null for none
        const char* texture;     // the texture bound for the wallpaper
        DWORD wallColour;
        Quad wall;
        std::vector<float> rowTops;   // pixels
        float rowHeight;
        Quad mark;
    };
    // Rows of 0.15 of the height (0.8 / n when smaller), text 0.8 of a row, the mark as wide
    // as the text is high, W 640, H 480.
    const Case cases[] = {
        {"Ask/Only", 0, nullptr, nullptr, "solid_black.bmp", 0xCCFFFFFF,
         {32, 132, 608, 348}, {240}, 72, {60.8f, 254.4f, 118.4f, 312}},
        {"Pick/Red/Blue", 1, "paper.bmp", "0.5", "paper.bmp", 0x7FFFFFFF,
         {32, 96, 608, 384}, {204, 276}, 72, {60.8f, 290.4f, 118.4f, 348}},
        {"Six/a/b/c/d/e/f", 5, "@missing", "0.0001", "solid_black.bmp", 0xCCFFFFFF,
         {32, -16, 608, 496}, {80, 144, 208, 272, 336, 400}, 64, {57.6f, 412.8f, 108.8f, 464}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CStateManager* states = CStateManager::GetInstance();
        states->RemoveAll();
        if (c.wallpaper)
            states->SetState("@_RadioWallPaper", c.wallpaper);
        if (c.alpha)
            states->SetState("@_RadioAlpha", c.alpha);
        CMenuBaseMenu menu;
        menu.SetRadioButtons(c.text);
        m_device->ClearTrace();
        m_glyphs.runs.clear();
        menu.DrawRadioButtons(c.index);

        const std::vector<CRecordingDevice::Draw>& draws = m_device->Draws();
        ASSERT_EQ(draws.size(), 2u);
        ExpectQuad(draws[0], c.wall, c.wallColour);
        EXPECT_EQ(draws[0].texture, Texture(c.texture));
        ExpectQuad(draws[1], c.mark, 0xFFFFFFFF);
        EXPECT_EQ(draws[1].texture, Texture("mark_equip.dds"));

        // The caption centred at the top in grey, then each row, the chosen one in white.
        const CMenuBaseMenu& texts = menu;
        ASSERT_EQ(m_glyphs.runs.size(), static_cast<size_t>(texts.GetRadioTexts().GetSize()));
        EXPECT_EQ(m_glyphs.runs[0].text, texts.GetRadioTexts()[0].GetString());
        EXPECT_EQ(m_glyphs.runs[0].colour, 0xC8C8C8u);
        const int captionWidth = 4 * static_cast<int>(m_glyphs.runs[0].text.size());
        EXPECT_NEAR(m_glyphs.runs[0].x, 320 - captionWidth / 2, 2);
        // Inside the caption's box, below the room kept for readings.
        EXPECT_GE(m_glyphs.runs[0].y, c.wall.top - 1);
        EXPECT_LT(m_glyphs.runs[0].y, c.wall.top + 0.8f * c.rowHeight);
        for (size_t i = 1; i < m_glyphs.runs.size(); ++i) {
            SCOPED_TRACE(i);
            const RecordingGlyphs::Run& run = m_glyphs.runs[i];
            EXPECT_EQ(run.text, texts.GetRadioTexts()[static_cast<int>(i)].GetString());
            EXPECT_EQ(run.colour, static_cast<int>(i) - 1 == c.index ? 0xFFFFFFu : 0xB4B4B4u);
            // Left-aligned after the mark's column: 0.05 + 2 x mark of the width.
            EXPECT_NEAR(run.x, 32.0f + 2.0f * (c.mark.right - c.mark.left), 2.0f);
            EXPECT_GE(run.y, c.rowTops[i - 1] - 1);
            EXPECT_LT(run.y, c.rowTops[i - 1] + c.rowHeight);
        }
    }
}

// The text runs a draw logged: their left edge, height and text.
struct TextRun {
    int x = 0, height = 0;
    std::string text;
};

std::vector<TextRun> TextRuns(const TraceLog& log)
{
    std::vector<TextRun> runs;
    for (const std::string& line : log) {
        TextRun run;
        int y = 0;
        if (std::sscanf(line.c_str(), "text %d,%d h%d", &run.x, &y, &run.height) != 3)
            continue;
        const size_t quote = line.find('\'');
        run.text = line.substr(quote + 1, line.size() - quote - 2);
        runs.push_back(run);
    }
    return runs;
}

class RadioLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_device = new CRecordingDevice(640, 480);
        UseRecordingDevice(m_device, m_desc, &m_glyphs, "radio", "stage");
        ResetGameSingletons();
    }
    void TearDown() override { DropRecordingDevice(m_device); }

    std::vector<TextRun> Draw(CMenuBaseMenu& menu)
    {
        m_log.clear();
        menu.Render();
        return TextRuns(m_log);
    }

    TraceLog m_log;
    LoggedGlyphs m_glyphs{&m_log};
    CRecordingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
};

// The width of a run with the logged glyphs' metrics: a two-byte character is as wide as the
// text is high, a one-byte one half as wide.
int RunWidth(const TextRun& run)
{
    int width = 0;
    for (size_t i = 0; i < run.text.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(run.text[i]);
        if (((b >= 0x81 && b <= 0x9F) || b >= 0xE0) && i + 1 < run.text.size()) {
            width += run.height;
            ++i;
        } else {
            width += run.height / 2;
        }
    }
    return width;
}

TEST_F(RadioLayoutTest, TextsStandAtEightTenthsOfARowAndALongOneIsCutWithDots)
{
    // Up to five choices make rows of 0.15 of the height, more 0.8 / n; the texts stand at 0.8
    // of a row whatever their width: 57 pixels at 640 x 480 for two choices, 51 for six. A
    // choice's box runs from 0.05 of the width plus two mark widths (a mark is as wide as the
    // text is high), 147 pixels for two choices, to 0.95 (608); the caption's from 0.05 to 0.95,
    // centred. A text ends in "..." (three half-width dots) where its next character would pass
    // the box's right edge less the dots' own width, so a choice's dots stay inside its box.
    struct Case {
        const char* text;
        int height;
        std::vector<std::string> shown;   // caption, then the choices, as drawn
        int captionX;                     // 32 + (576 - its measured width) / 2
        int choiceX;                      // 640 x (0.05 + 2 x the text height x 480 / 640)
    };
    const Case cases[] = {
        {"Direction/Screen/Player", 57, {"Direction", "Screen", "Player"}, 194, 147},
        // 28-pixel characters from 147: thirteen fit before 608 - 84.
        {"Direction/Follow the screen/Follow the player", 57,
         {"Direction", "Follow the sc...", "Follow the pl..."}, 194, 147},
        // 57-pixel characters from 147: six fit.
        {"移動の向き/画面に合わせる/主人公に合わせる", 57,
         {"移動の向き", "画面に合わせ...", "主人公に合わ..."}, 177, 147},
        // The caption's box is 576 pixels wide: seventeen characters fit before 576 - 84, and
        // centring that much (with the one that did not fit) moves it 36 pixels right, to 68:
        // its dots end at 628, past the box's edge though on the screen.
        {"Which way do you go from here?/Left/Right", 57, {"Which way do you ...", "Left", "Right"}, 68, 147},
        {"Six/a/b/c/d/e/f", 51, {"Six", "a", "b", "c", "d", "e", "f"}, 282, 134},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CMenuBaseMenu menu;
        menu.SetRadioButtons(c.text);
        const std::vector<TextRun> runs = Draw(menu);
        ASSERT_EQ(runs.size(), c.shown.size());
        EXPECT_EQ(runs[0].x, c.captionX);
        for (size_t i = 0; i < runs.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(runs[i].text, c.shown[i]);
            EXPECT_EQ(runs[i].height, c.height);
            if (i > 0) {
                EXPECT_EQ(runs[i].x, c.choiceX);
                EXPECT_LE(runs[i].x + RunWidth(runs[i]), 608);
            }
        }
    }
}

TEST_F(RadioLayoutTest, TheRingsTextsAreDrawnUnderTheBox)
{
    CMenuBaseMenu menu;
    CRingMenu* ring = menu.GetRings().CreateRing("Input");
    ring->AddItem("origin", "Direction", 1, "", "", 0, "Which way the keys move", 1.0f);
    std::vector<std::string> texts;
    for (const TextRun& run : Draw(menu))
        texts.push_back(run.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Input", "Direction", "Which way the keys move"}));

    // The box is translucent: the ring's texts are drawn first, under it, then its own.
    menu.SetRadioButtons("Direction/Screen/Player");
    texts.clear();
    for (const TextRun& run : Draw(menu))
        texts.push_back(run.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Input", "Direction", "Which way the keys move", "Direction", "Screen",
                                               "Player"}));
}

}  // namespace

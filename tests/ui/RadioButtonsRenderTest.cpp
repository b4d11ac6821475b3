// The radio buttons drawn on the real GL device (under xvfb with Mesa's software rasteriser)
// with the sample's own wallpaper and mark: the dimmed panel, the mark beside the chosen row
// and the texts inside the panel, at 640 x 480 and 800 x 600; and every choice the sample
// offers drawn whole in the screen's own font.

#include "ui/CMenuBaseMenu.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "core/CLogFont.h"
#include "core/DataLine.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"
#include "render/CGdiGlyphBackend.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "tests/support/GlTestDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

bool Near(const Rgb& p, int r, int g, int b, int tolerance = 6)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

TEST(RadioButtonsRender, ThePanelTheMarkAndTheTextsShowOverTheScene)
{
    const std::string root = ProgramFolderEnvironment::Folder();
    for (const char* name : {"solid_black.bmp", "mark_equip.dds"})
        Touch(root + "/__common/texture/" + name,
              ReadBytes(std::string(TARVIN_DATA) + "/__common/texture/" + name));
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("radio");
    general->SetMapFolder("stage");
    general->SetModFolder("");
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
    ResetGameSingletons();

    for (int size : {640, 800}) {
        const int width = size;
        const int height = size * 3 / 4;
        SCOPED_TRACE(width);
        GlTestDevice gl;
        ASSERT_NO_FATAL_FAILURE(gl.Open(width, height));
        general->SetDevice(gl.Device());
        general->SetBackBufferDesc(gl.BackBufferDesc());
        CTextureManager::GetInstance()->RemoveAll();

        IDirect3DDevice9* device = gl.Device();
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF606060, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        general->SetDefaultRenderStates();
        CMenuBaseMenu menu;
        menu.SetRadioButtons("Which way?/North/South");
        menu.DrawRadioButtons(1);
        const std::vector<Rgb> frame = gl.Frame();
        device->EndScene();
        auto at = [&](float x, float y) {
            return frame[static_cast<size_t>(y * height) * width + static_cast<size_t>(x * width)];
        };

        // Outside the panel (x 0.05..0.95, y 0.2..0.8) the scene is untouched.
        EXPECT_TRUE(Near(at(0.02f, 0.5f), 0x60, 0x60, 0x60));
        EXPECT_TRUE(Near(at(0.5f, 0.1f), 0x60, 0x60, 0x60));
        EXPECT_TRUE(Near(at(0.97f, 0.9f), 0x60, 0x60, 0x60));
        // The panel: the black wallpaper at 0.8 over the grey.
        const int dimmed = 0x60 * 51 / 255;
        EXPECT_TRUE(Near(at(0.9f, 0.25f), dimmed, dimmed, dimmed));
        EXPECT_TRUE(Near(at(0.07f, 0.75f), dimmed, dimmed, dimmed));
        // The gold mark on the second row: x 0.05 + (0.5..1.5) x 0.09, y 0.605..0.725.
        EXPECT_TRUE(Near(at(0.14f, 0.66f), 255, 210, 60, 40));
        // No mark on the first row.
        EXPECT_TRUE(Near(at(0.14f, 0.5f), dimmed, dimmed, dimmed));

        // Text pixels: grey caption and first row, white chosen row, all inside the panel.
        int caption = 0, first = 0, chosen = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgb& p = frame[static_cast<size_t>(y) * width + x];
                const float fy = static_cast<float>(y) / height;
                if (p.r > 150 && p.r == p.g && p.g == p.b) {
                    EXPECT_GE(fy, 0.2f);
                    EXPECT_LT(fy, 0.8f);
                    if (fy < 0.32f)
                        ++caption;
                    else if (fy >= 0.425f && fy < 0.575f)
                        ++first;
                    else if (fy >= 0.575f && fy < 0.725f && p.r > 0xE0)
                        ++chosen;
                }
            }
        }
        EXPECT_GT(caption, 50);
        EXPECT_GT(first, 50);
        EXPECT_GT(chosen, 50);

        general->SetDevice(nullptr);
        general->SetBackBufferDesc(nullptr);
        CTextureManager::GetInstance()->RemoveAll();
        gl.Close();
    }
}

TEST(RadioButtonsRender, APictureThatCannotBeBoundIsLeftOutAndTheRestIsDrawn)
{
    // A red picture is bound last before the buttons are drawn: a quad drawn after a failed
    // binding would show it.
    const std::string root = ProgramFolderEnvironment::Folder();
    Touch(root + "/__common/texture/red.bmp", SolidBitmap(2, 2, 0xFF0000));
    Touch(root + "/__common/texture/solid_black.bmp", SolidBitmap(2, 2, 0x000000));
    std::filesystem::remove(root + "/__common/texture/mark_equip.dds");
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("radio");
    general->SetMapFolder("stage");
    general->SetModFolder("");
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);

    constexpr int width = 640;
    constexpr int height = 480;
    GlTestDevice gl;
    ASSERT_NO_FATAL_FAILURE(gl.Open(width, height));
    general->SetDevice(gl.Device());
    general->SetBackBufferDesc(gl.BackBufferDesc());
    IDirect3DDevice9* device = gl.Device();
    CTextureManager* textures = CTextureManager::GetInstance();

    struct Case {
        const char* wallpaper;   // "@_RadioWallPaper"
        int panel;               // grey level expected inside the panel
    };
    const int dimmed = 0x60 * 51 / 255;
    const Case cases[] = {
        {"missing.bmp", 0x60},   // neither picture: the scene shows through, texts on it
        {"solid_black.bmp", dimmed},   // the panel, but no mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallpaper);
        textures->RemoveAll();
        CStateManager::GetInstance()->RemoveAll();
        CStateManager::GetInstance()->SetState("@_RadioWallPaper", c.wallpaper);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF606060, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        general->SetDefaultRenderStates();
        ASSERT_TRUE(textures->SetTexture("red.bmp"));
        CMenuBaseMenu menu;
        menu.SetRadioButtons("Which way?/North/South");
        menu.DrawRadioButtons(1);
        const std::vector<Rgb> frame = gl.Frame();
        device->EndScene();
        auto at = [&](float x, float y) {
            return frame[static_cast<size_t>(y * height) * width + static_cast<size_t>(x * width)];
        };

        EXPECT_TRUE(Near(at(0.9f, 0.25f), c.panel, c.panel, c.panel));
        EXPECT_TRUE(Near(at(0.07f, 0.75f), c.panel, c.panel, c.panel));
        // Where the mark would be.
        EXPECT_TRUE(Near(at(0.14f, 0.66f), c.panel, c.panel, c.panel));
        // The chosen row's white text is still drawn.
        int chosen = 0;
        for (int y = static_cast<int>(0.575f * height); y < static_cast<int>(0.725f * height); ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb& p = frame[static_cast<size_t>(y) * width + x];
                if (p.r > 0xE0 && p.r == p.g && p.g == p.b)
                    ++chosen;
            }
        EXPECT_GT(chosen, 50);
    }

    general->SetDevice(nullptr);
    general->SetBackBufferDesc(nullptr);
    textures->RemoveAll();
    ResetGameSingletons();
    gl.Close();
}

// The screen's own text surface, watched: what it draws, joined into one run per row.
class WatchedGlyphs : public ITextGlyphBackend {
public:
    struct Run {
        int x = 0;
        int right = 0;
        int height = 0;   // of the font it was drawn in, pixels
        std::string text;
    };

    BOOL Begin() override { return m_real.Begin(); }
    void End() override { m_real.End(); }
    void SelectFont(CLogFont& font) override
    {
        m_height = std::abs(font.m_size);
        m_real.SelectFont(font);
    }
    void SetTextColor(COLORREF color) override { m_real.SetTextColor(color); }
    SIZE Measure(const char* bytes, int length) override { return m_real.Measure(bytes, length); }
    void Draw(int x, int y, const char* bytes, int length) override
    {
        Run& run = rows[y];
        if (run.text.empty())
            run.x = x;
        run.text.append(bytes, static_cast<size_t>(length));
        run.right = x + m_real.Measure(bytes, length).cx;
        run.height = m_height;
        m_real.Draw(x, y, bytes, length);
    }
    void DrawInRect(const RECT& rect, const char* text, int length) override { m_real.DrawInRect(rect, text, length); }

    std::map<int, Run> rows;   // by their pen row, top down

private:
    CGdiGlyphBackend m_real;
    int m_height = 0;
};

// Every choice the sample offers: the settings items' on/off choices and the missions'
// "[RadioButton]" lines.
std::vector<std::string> SampleChoices()
{
    std::vector<std::string> choices;
    const std::string sample = std::string(TARVIN_DATA) + "/sample";
    Touch(ProgramFolderEnvironment::Folder() + "/sample/item_define.txt", ReadBytes(sample + "/item_define.txt"));
    CGeneral::GetInstance()->SetScenarioFolder("sample");
    CItemManager* items = CItemManager::GetInstance();
    items->Load();
    for (int i = 0; i < items->GetItemCount(); ++i)
        if (!items->GetItem(i)->GetExtra().IsEmpty())
            choices.push_back(items->GetItem(i)->GetExtra().GetString());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sample)) {
        if (entry.path().extension() != ".mapmission")
            continue;
        std::vector<NumberedLine> lines;
        ReadDataLines(entry.path().c_str(), lines);
        CStringArray fields;
        for (const NumberedLine& line : lines)
            if (SplitFields(line.text, fields, ";,", TRUE) >= 4 && fields[1] == "[RadioButton]")
                choices.push_back(fields[3].GetString());
    }
    return choices;
}

TEST(RadioButtonsRender, EveryChoiceOfTheSampleIsDrawnWholeAtEightTenthsOfARow)
{
    const std::string root = ProgramFolderEnvironment::Folder();
    for (const char* name : {"solid_black.bmp", "mark_equip.dds"})
        Touch(root + "/__common/texture/" + name,
              ReadBytes(std::string(TARVIN_DATA) + "/__common/texture/" + name));
    CGeneral* general = CGeneral::GetInstance();
    general->SetMapFolder("stage1");
    general->SetModFolder("");
    CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
    ResetGameSingletons();
    const std::vector<std::string> choices = SampleChoices();
    // The shadow, listener, input direction and vibration settings, and the opening's way.
    ASSERT_GE(choices.size(), 5u);

    WatchedGlyphs glyphs;
    CTextFont::GetInstance()->SetGlyphBackend(&glyphs);
    for (int width : {640, 800, 1024}) {
        const int height = width * 3 / 4;
        SCOPED_TRACE(width);
        GlTestDevice gl;
        ASSERT_NO_FATAL_FAILURE(gl.Open(width, height));
        general->SetDevice(gl.Device());
        general->SetBackBufferDesc(gl.BackBufferDesc());
        ASSERT_EQ(gl.Device()->BeginScene(), D3D_OK);
        for (const std::string& text : choices) {
            SCOPED_TRACE(text);
            CMenuBaseMenu menu;
            menu.SetRadioButtons(text.c_str());
            const CStringArray& texts = menu.GetRadioTexts();
            glyphs.rows.clear();
            menu.DrawRadioButtons(0);
            // Rows of 0.15 of the height up to five choices, the texts at 0.8 of that.
            const int rows = static_cast<int>(texts.GetSize()) - 1;
            ASSERT_GE(rows, 1);
            ASSERT_LE(rows, 5);
            const int textHeight = static_cast<int>(height * 0.8f * 0.15f);
            ASSERT_EQ(glyphs.rows.size(), static_cast<size_t>(texts.GetSize()));
            int i = 0;
            for (const auto& [y, run] : glyphs.rows) {
                EXPECT_EQ(run.text, texts[i].GetString()) << "cut";
                EXPECT_EQ(run.height, textHeight);
                EXPECT_LE(run.right, static_cast<int>(width * 0.95f)) << run.text;
                ++i;
            }
        }
        gl.Device()->EndScene();
        general->SetDevice(nullptr);
        general->SetBackBufferDesc(nullptr);
        CTextureManager::GetInstance()->RemoveAll();
        gl.Close();
    }
    CTextFont::GetInstance()->SetGlyphBackend(nullptr);
    ResetGameSingletons();
}

}  // namespace

// The level bar of the menu base, cleared into the back buffer of the real GL device (under
// xvfb with Mesa's software rasteriser) and read back: the black box in the screen centre and
// its yellow cells, never more than ten; and its place in the menu's drawing, after the rings
// and before the radio buttons.

#include "ui/CMenuBaseMenu.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "platform/d3d/CRecordingDevice.h"
#include "render/CTextureManager.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 640;
constexpr int kHeight = 480;

const Rgb kGrey{0x60, 0x60, 0x60};
const Rgb kBlack{0, 0, 0};
const Rgb kYellow{255, 255, 0};

std::string Text(const Rgb& p)
{
    return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}

TEST(LevelBarRender, TheBoxAndItsCellsAtTheScreenCentre)
{
    GameGlDevice gl;
    ASSERT_NO_FATAL_FAILURE(gl.Open(kWidth, kHeight));
    IDirect3DDevice9* device = gl.Device();

    // The box reaches x 220..419 and y 220..259; cell i x 221 + 20 i .. 238 + 20 i, y 221..258.
    constexpr int cy = 240;
    for (int level : {0, 5, 10, 15, -3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF606060, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        CMenuBaseMenu menu;
        menu.DrawLevelBar(level);
        const std::vector<Rgb> frame = gl.Frame();
        device->EndScene();
        auto at = [&](int x, int y) { return frame[static_cast<size_t>(y) * kWidth + x]; };

        const int lit = level < 0 ? 0 : (level > 10 ? 10 : level);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            const int centre = 230 + 20 * i;
            const Rgb expected = i < lit ? kYellow : kBlack;
            EXPECT_EQ(at(centre, cy), expected) << Text(at(centre, cy));
            EXPECT_EQ(at(centre, 221), expected) << Text(at(centre, 221));   // the cell's top row
            EXPECT_EQ(at(centre, 258), expected) << Text(at(centre, 258));
            EXPECT_EQ(at(centre, 220), kBlack) << Text(at(centre, 220));     // the box's top edge
            EXPECT_EQ(at(centre, 259), kBlack) << Text(at(centre, 259));
            EXPECT_EQ(at(239 + 20 * i, cy), kBlack);                          // the gap after it
        }
        // The box's left and right edges, and the screen round it.
        EXPECT_EQ(at(220, cy), kBlack) << Text(at(220, cy));
        EXPECT_EQ(at(419, cy), kBlack) << Text(at(419, cy));
        EXPECT_EQ(at(219, cy), kGrey) << Text(at(219, cy));
        EXPECT_EQ(at(420, cy), kGrey) << Text(at(420, cy));
        EXPECT_EQ(at(320, 219), kGrey);
        EXPECT_EQ(at(320, 260), kGrey);
        // An eleventh cell would lie outside the box.
        EXPECT_EQ(at(430, cy), kGrey) << Text(at(430, cy));
    }
    gl.Close();
}

// A settings menu as far as the bar goes: the bar shown at a level.
class BarMenu : public CMenuBaseMenu {
public:
    explicit BarMenu(int level)
    {
        m_bLevelBar = TRUE;
        m_nLevel = level;
    }
};

TEST(LevelBarRender, TheMenuDrawsTheBarOverItsRingsAndUnderItsRadioButtons)
{
    const std::string root = ProgramFolderEnvironment::Folder();
    Touch(root + "/__common/texture/paper.bmp", SolidBitmap(2, 2, 0x808080));
    Touch(root + "/__common/texture/solid_black.bmp", SolidBitmap(2, 2, 0x000000));
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("bar");
    general->SetModFolder("");
    auto* device = new CRecordingDevice(kWidth, kHeight);
    D3DSURFACE_DESC backBuffer{};
    backBuffer.Width = kWidth;
    backBuffer.Height = kHeight;
    general->SetDevice(device);
    general->SetBackBufferDesc(&backBuffer);
    CTextureManager::GetInstance()->RemoveAll();
    ResetGameSingletons();

    BarMenu menu(3);
    menu.GetRings().SetWallpaper("paper.bmp");
    menu.SetRadioButtons("Sure?/Yes/No");
    menu.Render();

    // The wallpaper quad, the box and three cells, then the radio panel (its texts follow).
    std::vector<std::string> order;
    for (const std::string& line : device->Trace()) {
        if (line.rfind("DrawPrimitiveUP", 0) == 0)
            order.push_back("quad");
        else if (line.rfind("Clear 1 TARGET", 0) == 0)
            order.push_back(line.substr(line.find('(')));
    }
    const std::vector<std::string> expected = {
        "quad", "(220,220,420,260)", "(221,221,239,259)", "(241,221,259,259)",
        "(261,221,279,259)", "quad"};
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 6), expected);

    // Without the bar nothing is cleared.
    device->ClearTrace();
    CMenuBaseMenu plain;
    plain.Render();
    for (const std::string& line : device->Trace())
        EXPECT_NE(line.rfind("Clear", 0), 0u) << line;

    CTextureManager::GetInstance()->RemoveAll();
    general->SetDevice(nullptr);
    general->SetBackBufferDesc(nullptr);
    device->Release();
}

}  // namespace

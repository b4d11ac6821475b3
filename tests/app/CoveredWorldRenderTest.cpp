// The game scene's frame under its menu on the recording device: a menu whose wallpaper hides
// the whole screen leaves the world and the play screen undrawn, and the depth buffer as the
// frame began; a wallpaper that lets anything through (a texel below full opacity, none, one
// that cannot be loaded) keeps them drawn. Either way the menu draws with the same texture
// addressing and a draw-once billboard has had its frame.

#include "app/CSceneGame.h"
#include "app/CSceneGame_Play.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/d3d/CRecordingDevice.h"
#include "render/CBillboardBase.h"
#include "render/CBillboardManager.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "ui/CMenuBaseMenu.h"
#include "ui/CRingMenuManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Keeps the sampler's addressing at each draw.
class AddressingDevice : public CRecordingDevice {
public:
    AddressingDevice() : CRecordingDevice(kWidth, kHeight) {}

    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) override
    {
        const HRESULT hr = CRecordingDevice::DrawPrimitiveUP(type, count, data, stride);
        Keep();
        return hr;
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override
    {
        const HRESULT hr = CRecordingDevice::DrawPrimitive(type, start, count);
        Keep();
        return hr;
    }

    std::vector<std::pair<DWORD, DWORD>> addressing;   // parallel to Draws()

private:
    void Keep()
    {
        addressing.emplace_back(State().GetSamplerState(0, D3DSAMP_ADDRESSU),
                                State().GetSamplerState(0, D3DSAMP_ADDRESSV));
    }
};

class CoveredWorldRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_textures = ProgramFolderEnvironment::Folder() + "/__common/texture/";
        Touch(m_textures + "sky.bmp", SolidBitmap(4, 4, 0x80A0C0));
        Touch(m_textures + "glow.bmp", SolidBitmap(4, 4, 0xFFFFFF));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("covered");
        general->SetMapFolder("stage");
        general->SetModFolder("");
        CSceneManager::GetInstance()->WaitForLoaders();
        // The world's backdrop: a draw of its own before the menu whenever the world is drawn.
        CSceneManager::GetInstance()->SetWallpaper("sky.bmp");
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::SCENERENDER, TRUE);
        cheat->SetEnabled(CheatId::MESSAGERECORD, FALSE);
        CTextureManager::GetInstance()->RemoveAll();

        m_device = new AddressingDevice;
        m_backBuffer.Width = kWidth;
        m_backBuffer.Height = kHeight;
        general->SetDevice(m_device);
        general->SetBackBufferDesc(&m_backBuffer);
        CSceneGame_Play::GetInstance()->SetFillPassHook([this](CSceneGame_Play::FillPass pass) {
            if (pass == CSceneGame_Play::FillPass::End)
                ++m_playFramesDrawn;
        });
    }

    void TearDown() override
    {
        CSceneGame_Play::GetInstance()->SetFillPassHook(nullptr);
        CBillboardManager::GetInstance()->RemoveAll();
        CSceneManager::GetInstance()->SetWallpaper("");
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(nullptr);
        general->SetBackBufferDesc(nullptr);
        general->RemoveAllMessages();
        m_device->Release();
    }

    static IDirect3DBaseTexture9* Texture(const char* name)
    {
        CTextureManager* textures = CTextureManager::GetInstance();
        return textures->GetTexture(textures->GetTextureId(name));
    }

    int CountTrace(const std::string& start) const
    {
        int count = 0;
        for (const std::string& line : m_device->Trace())
            count += line.rfind(start, 0) == 0 ? 1 : 0;
        return count;
    }

    std::string m_textures;
    AddressingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_backBuffer{};
    int m_playFramesDrawn = 0;
};

TEST_F(CoveredWorldRenderTest, OnlyAnOpaqueWallpaperOverTheWholeScreenLeavesTheWorldUndrawn)
{
    Touch(m_textures + "paper.bmp", SolidBitmap(8, 8, 0x3060A0));
    // One texel of 254/255 alpha in an otherwise opaque picture.
    Touch(m_textures + "almost.bmp",
          AlphaBitmapOf(8, 8, [](int x, int y) { return x == 7 && y == 0 ? 0xFE3060A0u : 0xFF3060A0u; }));
    struct Case {
        const char* name;
        const char* wallpaper;
        bool covers;
    };
    const Case cases[] = {
        {"an opaque picture", "paper.bmp", true},
        {"a texel below full opacity", "almost.bmp", false},
        {"no wallpaper", "", false},
        {"a picture that cannot be loaded", "nowhere.bmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSceneGame scene;
        scene.OpenMenu(CSceneGame::kMenuGame);
        CMenuBaseMenu* menu = scene.GetMenu();
        ASSERT_NE(menu, nullptr);
        menu->GetRings().SetWallpaper(c.wallpaper);
        EXPECT_EQ(menu->CoversScreen(), c.covers ? TRUE : FALSE);

        CBillboardBase* once = CBillboardManager::GetInstance()->AddLate("glow.bmp", 1, 0, 0.0f);
        once->bDrawOnce = TRUE;
        m_device->ClearTrace();
        m_device->addressing.clear();
        m_playFramesDrawn = 0;
        scene.Render();

        const std::vector<CRecordingDevice::Draw>& draws = m_device->Draws();
        ASSERT_FALSE(draws.empty());
        bool skyDrawn = false;
        size_t wallpaperAt = draws.size();
        for (size_t i = 0; i < draws.size(); ++i) {
            skyDrawn = skyDrawn || draws[i].texture == Texture("sky.bmp");
            if (wallpaperAt == draws.size() && *c.wallpaper && draws[i].texture == Texture(c.wallpaper))
                wallpaperAt = i;
        }
        EXPECT_EQ(skyDrawn, !c.covers);
        EXPECT_EQ(m_playFramesDrawn, c.covers ? 0 : 1);
        // The depth buffer is cleared for the menu only when something was drawn before it.
        EXPECT_EQ(CountTrace("Clear 0 ZBUFFER "), c.covers ? 0 : 1);
        if (c.covers) {
            EXPECT_EQ(wallpaperAt, 0u) << "the wallpaper is the frame's first draw";
        }
        if (wallpaperAt < draws.size()) {
            // The texture addressing the play screen leaves, with the world drawn or not.
            EXPECT_EQ(m_device->addressing[wallpaperAt].first, static_cast<DWORD>(D3DTADDRESS_MIRROR));
            EXPECT_EQ(m_device->addressing[wallpaperAt].second, static_cast<DWORD>(D3DTADDRESS_MIRROR));
        }
        EXPECT_FALSE(once->bAlive) << "a draw-once billboard has had its frame";
        CBillboardManager::GetInstance()->RemoveAll();
    }
}

}  // namespace

// The bundled sample holds every texture the game binds by a fixed name, each one loads, and
// the console opened with F11 and Escape on the sample's white sky lays its half-transparent
// black backdrop over the picture (drawn on the GL device and read back, under xvfb).

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/WinWindow.h"
#include "render/CTextureManager.h"
#include "ui/CConsoleView.h"
#include "tests/support/GameGlDevice.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SourceLiterals.h"
#include "tests/support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Every plain image file name written as a string literal in the game's sources: the names
// the game binds without reading them from content.
std::set<std::string> FixedTextureNames()
{
    return SourceFileLiteralNames(fs::path(TARVIN_DATA).parent_path(), "bmp|dds|png");
}

class SampleTexturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder holds the sample as the program ships it.
        fs::copy(TARVIN_DATA, ProgramFolderEnvironment::Folder(),
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("sample");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        general->RemoveAllMessages();

        ASSERT_NO_FATAL_FAILURE(m_gl.Open(kWidth, kHeight));
        CTextureManager::GetInstance()->RemoveAll();
    }

    void TearDown() override
    {
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral* general = CGeneral::GetInstance();
        general->RemoveAllMessages();
        m_gl.Close();
    }

    static std::string Messages()
    {
        std::string text;
        const CStringArray& lines = CGeneral::GetInstance()->GetMessages();
        for (int i = 0; i < lines.GetSize(); ++i)
            text += std::string(lines[i].GetString()) + "\n";
        return text;
    }

    GameGlDevice m_gl;
};

TEST_F(SampleTexturesTest, EveryTextureBoundByAFixedNameIsInTheSampleAndLoads)
{
    const std::set<std::string> names = FixedTextureNames();
    // The scan finds what it is meant to: the console's backdrop, the objects' default
    // texture, the loading picture and the glow of lit objects among them.
    for (const char* known : {"solid_black.bmp", "solid_white.bmp", "splash.bmp", "flash003.dds"})
        EXPECT_EQ(names.count(known), 1u) << known;

    CTextureManager* textures = CTextureManager::GetInstance();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_STRNE(ResolveTexturePath(name.c_str()).GetString(), "");
        EXPECT_NE(textures->GetTexture(textures->GetTextureId(name.c_str())), nullptr);
    }
    EXPECT_EQ(Messages(), "");
}

TEST_F(SampleTexturesTest, TheConsoleOpenedOnTheSampleDarkensThePictureWithItsBlackBackdrop)
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetConsoleOpen(FALSE);
    m_gl.Window().PumpEvents();
    CKeyStateTable::GetInstance().ReleaseAll();
    ClearKeyLatches();
    PushKey(SDLK_F11, SDL_SCANCODE_F11, true);
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    m_gl.Window().PumpEvents();
    cheat->UpdateConsole();
    PushKey(SDLK_F11, SDL_SCANCODE_F11, false);
    PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false);
    m_gl.Window().PumpEvents();
    ASSERT_TRUE(cheat->IsConsoleOpen());

    // The sample's sky is white; the frame ends with the console's backdrop over it, in the
    // blend states every frame starts from.
    CGeneral::GetInstance()->SetDefaultRenderStates();
    ASSERT_EQ(m_gl.Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_gl.Device()->BeginScene(), D3D_OK);
    CConsoleView::DrawBackdrop();
    m_gl.Device()->EndScene();

    // Black at half alpha over white: mid grey everywhere, corners included.
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth - 2, kHeight - 2}}) {
        SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
        const Rgb p = m_gl.PixelAt(x, y);
        EXPECT_NEAR(p.r, 128, 3);
        EXPECT_NEAR(p.g, 128, 3);
        EXPECT_NEAR(p.b, 128, 3);
    }
    EXPECT_EQ(Messages(), "");
    cheat->SetConsoleOpen(FALSE);
}

}  // namespace

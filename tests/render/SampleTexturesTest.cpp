// The bundled sample holds every texture the game binds by a fixed name, each one loads, and
// the console opened with F11 and Escape on the sample's white sky lays its half-transparent
// black backdrop over the picture (drawn on the GL device and read back, under xvfb).

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/IDirect3D9.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/WinWindow.h"
#include "render/CTextureManager.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// The line without a trailing // comment (a "//" inside a string literal stays).
std::string WithoutComment(const std::string& line)
{
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '\\' && quoted) {
            ++i;
        } else if (line[i] == '"') {
            quoted = !quoted;
        } else if (!quoted && line.compare(i, 2, "//") == 0) {
            return line.substr(0, i);
        }
    }
    return line;
}

// Every plain image file name written as a string literal in the game's sources: the names
// the game binds without reading them from content.
std::set<std::string> FixedTextureNames()
{
    const fs::path root = fs::path(TARVIN_DATA).parent_path();
    const std::regex literal(R"re("([A-Za-z0-9_\-]+\.(bmp|dds|png))")re", std::regex::icase);
    std::set<std::string> names;
    for (const char* folder : {"core", "engine", "render", "world", "mission", "entity", "ui", "editor", "app"}) {
        if (!fs::exists(root / folder))
            continue;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                const std::string code = WithoutComment(line);
                for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it)
                    names.insert((*it)[1].str());
            }
        }
    }
    return names;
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

        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_TRUE(m_window.Create(kWidth, kHeight, FALSE)) << SDL_GetError();
        PinGlDriver();
        m_readPixels = reinterpret_cast<ReadPixelsFn>(SDL_GL_GetProcAddress("glReadPixels"));
        ASSERT_NE(m_readPixels, nullptr);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_d3d, nullptr);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.hDeviceWindow = m_window.GetHwnd();
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        ASSERT_EQ(m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window.GetHwnd(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                      &m_device),
                  D3D_OK);
        m_desc.Width = kWidth;
        m_desc.Height = kHeight;
        m_desc.Format = D3DFMT_X8R8G8B8;
        general->SetDevice(m_device);
        general->SetCaps(nullptr);
        general->SetBackBufferDesc(&m_desc);
        CTextureManager::GetInstance()->RemoveAll();
    }

    void TearDown() override
    {
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(nullptr);
        general->SetBackBufferDesc(nullptr);
        general->RemoveAllMessages();
        if (m_device)
            m_device->Release();
        if (m_d3d)
            m_d3d->Release();
        m_window.Destroy();
    }

    void Push(SDL_Keycode sym, SDL_Scancode scancode, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // The back buffer pixel at (x, y), y running down.
    SDL_Color PixelAt(int x, int y) const
    {
        unsigned char p[4] = {};
        m_readPixels(x, kHeight - 1 - y, 1, 1, 0x1908 /* RGBA */, 0x1401 /* unsigned byte */, p);
        return SDL_Color{p[0], p[1], p[2], p[3]};
    }

    static std::string Messages()
    {
        std::string text;
        const CStringArray& lines = CGeneral::GetInstance()->GetMessages();
        for (int i = 0; i < lines.GetSize(); ++i)
            text += std::string(lines[i].GetString()) + "\n";
        return text;
    }

    using ReadPixelsFn = void (*)(int, int, int, int, unsigned, unsigned, void*);
    CAppWindow m_window;
    ReadPixelsFn m_readPixels = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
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
    m_window.PumpEvents();
    CKeyStateTable::GetInstance().ReleaseAll();
    ClearKeyLatches();
    Push(SDLK_F11, SDL_SCANCODE_F11, true);
    Push(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    m_window.PumpEvents();
    cheat->UpdateConsole();
    Push(SDLK_F11, SDL_SCANCODE_F11, false);
    Push(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false);
    m_window.PumpEvents();
    ASSERT_TRUE(cheat->IsConsoleOpen());

    // The sample's sky is white; the frame ends with the console's backdrop over it, in the
    // blend states every frame starts from.
    CGeneral::GetInstance()->SetDefaultRenderStates();
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    cheat->DrawConsoleBackdrop();
    m_device->EndScene();

    // Black at half alpha over white: mid grey everywhere, corners included.
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{kWidth / 2, kHeight / 2}, std::pair{kWidth - 2, kHeight - 2}}) {
        SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
        const SDL_Color p = PixelAt(x, y);
        EXPECT_NEAR(p.r, 128, 3);
        EXPECT_NEAR(p.g, 128, 3);
        EXPECT_NEAR(p.b, 128, 3);
    }
    EXPECT_EQ(Messages(), "");
    cheat->SetConsoleOpen(FALSE);
}

}  // namespace

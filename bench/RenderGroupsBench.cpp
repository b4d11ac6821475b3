// The render groups of one play frame: 2,000 visible piece instances in 20 texture groups
// (100 instances each: 10 groups of lit field pieces, 10 of placed objects), registered and
// drawn by the play part's world render (backdrop, fog, every pass in its order).
//
//   build-bench/bench/tarvin_bench_RenderGroupsBench
//   xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 build-bench/bench/tarvin_bench_RenderGroupsBench
//
// BM_GroupFrame_Recording: the game's side of the frame (the world render with the
// registration in it) on the recording device, which does no drawing, so its time is the
// game code plus the device's bookkeeping (a text line per call, a copy of every draw's
// vertices).
// BM_GroupPasses_Recording: the group passes alone, the groups already registered.
// BM_GroupFrame_Quiet: the frame on a device that keeps no trace, i.e. the game code alone.
// BM_GroupRegistration: emptying the groups and registering the 2,000 instances.
// BM_GroupFrame_GL: the same frame on the GL device, cleared and presented; its real time is
// the full frame time under Mesa's software rasteriser (skipped without a display; built only
// where the window headers are on the include path).

#include "app/CSceneGame_Play.h"
#include "app/CServiceHooks.h"
#include "bench/BenchCommon.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/d3dx/D3DX.h"
#include "platform/fs/HostPath.h"
#include "render/CCamera.h"
#include "render/CFog.h"
#include "render/CLightManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CTextureManager.h"
#include "render/TPartsNode.h"

#include <benchmark/benchmark.h>

#if __has_include(<SDL.h>)
#include "platform/d3d/IDirect3D9.h"
#include "platform/window/CSdlWindow.h"
#define RENDER_GROUPS_BENCH_GL 1
#endif

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kInstances = 2000;
constexpr int kTextures = 20;
// Distinct meshes the instances share, as a map repeats its pieces.
constexpr int kMeshes = 50;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string g_root;

std::string TextureName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "t%02d.bmp", index);
    return name;
}

// A program folder of the process's own with the twenty textures (the path layer keeps the
// first program folder it is given).
bool PrepareProgramFolder()
{
    static const bool ready = [] {
        // Made before the switch registry exists, so the folder goes after its save at exit.
        g_root = MakeTempRoot("/tmp/tarvin-bench-XXXXXX");
        if (g_root.empty())
            return false;
        const fs::path folder = fs::path(g_root) / "__common" / "texture";
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            return false;
        for (int i = 0; i < kTextures; ++i) {
            std::ofstream out(folder / TextureName(i), std::ios::binary);
            out << GreyBitmap(0x40 + 8 * i);
            if (!out)
                return false;
        }
        // The backdrop's wallpaper.
        std::ofstream sky(folder / "sky.bmp", std::ios::binary);
        sky << GreyBitmap(0xC0);
        if (!sky)
            return false;
        HostPath::SetExeFolderForTests(g_root);
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("bench");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        CSceneManager::GetInstance()->SetWallpaper("sky.bmp");
        return true;
    }();
    return ready;
}

GRADIENTVERTEX Vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    GRADIENTVERTEX vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.nx = nx;
    vertex.ny = ny;
    vertex.nz = nz;
    vertex.color = 0xFFFFFFFF;
    vertex.tu = u;
    vertex.tv = v;
    return vertex;
}

// A unit cube of 12 triangles, clockwise seen from outside.
std::vector<GRADIENTVERTEX> Cube()
{
    struct Face {
        float n[3];
        float corner[4][3];
    };
    const Face faces[6] = {
        {{0, 0, -1}, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}},
        {{0, 0, 1}, {{1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}}},
        {{-1, 0, 0}, {{0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}}},
        {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
        {{0, 1, 0}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}}},
        {{0, -1, 0}, {{0, 0, 1}, {0, 0, 0}, {1, 0, 0}, {1, 0, 1}}},
    };
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    std::vector<GRADIENTVERTEX> out;
    for (const Face& f : faces) {
        for (int index : {0, 1, 2, 0, 2, 3}) {
            const float* c = f.corner[index];
            out.push_back(Vertex(c[0], c[1], c[2], f.n[0], f.n[1], f.n[2], uv[index][0], uv[index][1]));
        }
    }
    return out;
}

// The meshes (once per device: their buffers belong to it) and the instances: a 50 x 40
// grid in front of the camera; the first half are field pieces, the second placed objects,
// ten textures each.
std::vector<TPartsNode> BuildScene()
{
    CPartsManager* parts = CPartsManager::GetInstance();
    parts->RemoveAll();
    CTextureManager::GetInstance()->RemoveAll();
    const std::vector<GRADIENTVERTEX> cube = Cube();
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 one(1.0f, 1.0f, 1.0f);
    std::vector<std::string> names;
    for (int i = 0; i < kMeshes; ++i) {
        names.push_back("bench:cube" + std::to_string(i));
        parts->AddMeshParts(names.back().c_str(), cube, zero, one);
    }

    std::vector<TPartsNode> nodes;
    for (int i = 0; i < kInstances; ++i) {
        TPartsNode node;
        const int mesh = i % kMeshes;
        node.strPartsName = names[mesh].c_str();
        node.wPartsId = static_cast<WORD>(mesh);
        D3DXMatrixTranslation(&node.matWorld, static_cast<float>(i % 50) * 1.5f - 37.0f, -2.0f,
                              static_cast<float>(i / 50) * 0.75f + 2.0f);
        const int texture = (i < kInstances / 2 ? 0 : kTextures / 2) + i % (kTextures / 2);
        node.strTextureName = TextureName(texture).c_str();
        node.nDraw = 1;
        nodes.push_back(node);
    }
    return nodes;
}

void SetSwitches()
{
    // The services' hooks as the program installs them (the default states set the lights).
    CServiceHooks::Install();
    CCheat* cheat = CCheat::GetInstance();
    cheat->ResetStageSwitches();
    cheat->SetEnabled(CheatId::VISIBLEFOG, TRUE);
    cheat->SetEnabled(CheatId::TRANSPARENTFOG, FALSE);
    cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, FALSE);
    cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
    cheat->SetValue(CheatId::WORLDSCALE, 5);
    cheat->SetValue(CheatId::VISIBLEFOGMIN, 30);
    cheat->SetValue(CheatId::VISIBLEFOGMAX, 40);

    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.0f, -1.0f, 0.0f};
    CLightManager::GetInstance()->Reset();
    CLightManager::GetInstance()->SetLight(0, light);

    CGeneral::GetInstance()->SetScreenWidth(kWidth);
    CGeneral::GetInstance()->SetScreenHeight(kHeight);
    CCamera* camera = CCamera::GetInstance();
    camera->Reset();
    camera->SetEye(CDoubleVector(0.0, 6.0, -8.0));
    camera->SetLookAt(CDoubleVector(0.0, 0.0, 10.0));
    camera->UpdateView();
}

const D3DXCOLOR kNoEmissive(0.0f, 0.0f, 0.0f, 0.0f);

void Register(const std::vector<TPartsNode>& nodes)
{
    CPartsRenderer* groups = CPartsRenderer::GetInstance();
    groups->RemoveAll();
    for (int i = 0; i < kInstances; ++i) {
        if (i < kInstances / 2)
            groups->AddByLightingMode(nodes[i], 1.0f, nullptr, kNoEmissive);
        else
            groups->AddOpaque(nodes[i], 1.0f, nullptr, kNoEmissive);
    }
}

// The play part, with the object tree's registration replaced by the bench's instances.
class BenchPlay : public CSceneGame_Play {
public:
    const std::vector<TPartsNode>* nodes = nullptr;

protected:
    void RegisterVisible() override
    {
        CSceneGame_Play::RegisterVisible();
        if (nodes)
            Register(*nodes);
    }
};

// One world render of the play part over the instances.
void RenderWorld(const std::vector<TPartsNode>& nodes)
{
    static BenchPlay play;
    play.nodes = &nodes;
    play.RenderWorld();
}

// The group passes alone, fog around the opaque ones.
void RenderPasses()
{
    CGeneral* general = CGeneral::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    CPartsRenderer* groups = CPartsRenderer::GetInstance();
    CFog* fog = CFog::GetInstance();
    general->SetDefaultRenderStates();
    const D3DCOLOR fogColour = D3DCOLOR_ARGB(255, cheat->GetValue(CheatId::STAGEFOGR) * 255 / 100,
                                             cheat->GetValue(CheatId::STAGEFOGG) * 255 / 100,
                                             cheat->GetValue(CheatId::STAGEFOGB) * 255 / 100);
    fog->Enable(fogColour, static_cast<float>(cheat->GetValue(CheatId::VISIBLEFOGMIN)),
                static_cast<float>(cheat->GetValue(CheatId::VISIBLEFOGMAX)), D3DFOG_LINEAR, 1.0f);
    general->ApplyStageMaterial();
    groups->RenderByLightingMode();
    groups->RenderFieldOpaque();
    groups->RenderOpaque();
    groups->RenderDirectionalLit();
    fog->Disable();
    groups->RenderSorted();
    groups->RenderTranslucent();
    groups->RenderAdditive();
}

// The counts a frame must have drawn, so a broken scene cannot pass for a fast one.
bool CheckGroups(benchmark::State& state)
{
    const CPartsRenderer* groups = CPartsRenderer::GetInstance();
    size_t instances = 0;
    for (const auto* list : {&groups->GetLitFieldGroups(), &groups->GetOpaqueGroups()}) {
        for (const TPartsDesc& group : *list)
            instances += group.instances.size();
    }
    const size_t count = groups->GetLitFieldGroups().size() + groups->GetOpaqueGroups().size();
    if (count != kTextures || instances != kInstances) {
        state.SkipWithError("the scene did not make 20 groups of 2,000 instances");
        return false;
    }
    return true;
}

// A device that keeps no trace: every call the passes make per group and per instance
// answers at once, counting the draws. What remains of a frame on it is the game's own work.
class QuietDevice : public CRecordingDevice {
public:
    QuietDevice() : CRecordingDevice(kWidth, kHeight) {}

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT SetMaterial(const D3DMATERIAL9*) override { return D3D_OK; }
    HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return D3D_OK; }
    HRESULT LightEnable(DWORD, BOOL) override { return D3D_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetFVF(DWORD) override { return D3D_OK; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return D3D_OK; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override
    {
        ++draws;
        return D3D_OK;
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return D3D_OK; }

    size_t draws = 0;
};

class RecordingScene {
public:
    explicit RecordingScene(CRecordingDevice* device) : m_device(device)
    {
        m_desc.Width = kWidth;
        m_desc.Height = kHeight;
        CGeneral::GetInstance()->SetDevice(m_device);
        CGeneral::GetInstance()->SetCaps(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(&m_desc);
        SetSwitches();
        nodes = BuildScene();
    }
    ~RecordingScene()
    {
        CPartsRenderer::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        m_device->Release();
    }
    RecordingScene(const RecordingScene&) = delete;
    RecordingScene& operator=(const RecordingScene&) = delete;

    // The trace grows with every call; emptied between frames, outside the measured time.
    void Forget() { m_device->ClearTrace(); }
    size_t DrawCount() const { return m_device->Draws().size(); }

    std::vector<TPartsNode> nodes;

private:
    CRecordingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
};

void BM_GroupFrame_Recording(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    RecordingScene scene(new CRecordingDevice(kWidth, kHeight));
    // The first frame loads the textures and builds the buffers.
    RenderWorld(scene.nodes);
    if (!CheckGroups(state))
        return;
    // The instances and the backdrop.
    if (scene.DrawCount() != kInstances + 1) {
        state.SkipWithError("not every instance was drawn");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        scene.Forget();
        state.ResumeTiming();
        RenderWorld(scene.nodes);
    }
    state.counters["draws"] = static_cast<double>(scene.DrawCount());
}
BENCHMARK(BM_GroupFrame_Recording)->Unit(benchmark::kMicrosecond);

void BM_GroupPasses_Recording(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    RecordingScene scene(new CRecordingDevice(kWidth, kHeight));
    Register(scene.nodes);
    RenderPasses();
    if (!CheckGroups(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Forget();
        state.ResumeTiming();
        RenderPasses();
    }
}
BENCHMARK(BM_GroupPasses_Recording)->Unit(benchmark::kMicrosecond);

// The frame on the device without a trace: the game-side time of the frame.
void BM_GroupFrame_Quiet(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    auto* device = new QuietDevice;
    RecordingScene scene(device);
    RenderWorld(scene.nodes);
    if (!CheckGroups(state))
        return;
    device->draws = 0;
    for (auto _ : state)
        RenderWorld(scene.nodes);
    if (device->draws != static_cast<size_t>(kInstances) * state.iterations())
        state.SkipWithError("not every instance was drawn");
}
BENCHMARK(BM_GroupFrame_Quiet)->Unit(benchmark::kMicrosecond);

// The registration alone: emptying the groups and handing them the 2,000 instances.
void BM_GroupRegistration(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    RecordingScene scene(new CRecordingDevice(kWidth, kHeight));
    for (auto _ : state)
        Register(scene.nodes);
    CheckGroups(state);
}
BENCHMARK(BM_GroupRegistration)->Unit(benchmark::kMicrosecond);

#if RENDER_GROUPS_BENCH_GL
// The game's window and the GL device on it, as the framework makes them; not ready when
// there is no display.
class GlScene {
public:
    GlScene()
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !m_window.Create(kWidth, kHeight, FALSE))
            return;
        SDL_GL_SetSwapInterval(0);
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!m_d3d)
            return;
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
        if (m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, m_window.GetHwnd(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                &m_device) != D3D_OK) {
            m_device = nullptr;
            return;
        }
        m_desc.Width = kWidth;
        m_desc.Height = kHeight;
        m_desc.Format = D3DFMT_X8R8G8B8;
        CGeneral::GetInstance()->SetDevice(m_device);
        CGeneral::GetInstance()->SetCaps(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(&m_desc);
        SetSwitches();
        nodes = BuildScene();
    }
    ~GlScene()
    {
        if (m_device) {
            CPartsRenderer::GetInstance()->RemoveAll();
            CPartsManager::GetInstance()->RemoveAll();
            CTextureManager::GetInstance()->RemoveAll();
            CGeneral::GetInstance()->SetDevice(nullptr);
            CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
            m_device->Release();
        }
        if (m_d3d)
            m_d3d->Release();
        m_window.Destroy();
    }
    GlScene(const GlScene&) = delete;
    GlScene& operator=(const GlScene&) = delete;

    bool Ready() const { return m_device != nullptr; }

    void Frame()
    {
        m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        m_device->BeginScene();
        RenderWorld(nodes);
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    std::vector<TPartsNode> nodes;

private:
    CSdlWindow m_window;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
};

void BM_GroupFrame_GL(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    GlScene scene;
    if (!scene.Ready()) {
        state.SkipWithError("no GL window (run under xvfb-run)");
        return;
    }
    for (int i = 0; i < 3; ++i)
        scene.Frame();
    if (!CheckGroups(state))
        return;
    for (auto _ : state)
        scene.Frame();
}
// Real time: the rasteriser works on threads of its own and the swap waits for it.
BENCHMARK(BM_GroupFrame_GL)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

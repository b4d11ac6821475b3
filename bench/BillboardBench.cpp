// The billboard layers of one play frame: 5,000 live billboards in the three layers (500 in
// the early, 1,500 in the late and 3,000 in the last layer, in 10 texture groups each),
// aged by the frame's update and drawn by the three layer passes; and a layer of 100 emptied
// groups whose textures are missing beside the same layer with its textures present.
//
//   build-bench/bench/tarvin_bench_BillboardBench
//
// BM_BillboardFrame: FrameMove of the three layers, then RenderEarly, RenderLate and
// RenderLast, on a device that keeps no trace, so the time is the game code's.
// BM_EmptyGroups_TexturesPresent / BM_EmptyGroups_TexturesMissing: one RenderLayer of 100
// groups with no billboards left in them, so only the texture binds differ.

#include "bench/BenchCommon.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/fs/HostPath.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kTextures = 10;
constexpr int kEarly = 500;
constexpr int kLate = 1500;
constexpr int kLast = 3000;
constexpr int kGroups = 100;
constexpr float kFrame = 1.0f / 60.0f;

std::string g_root;

std::string Name(const char* prefix, int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "%s%03d.bmp", prefix, index);
    return name;
}

// A program folder with the textures "b000.bmp"... (the billboards' and the present
// groups'); "m000.bmp"... are never written.
bool PrepareProgramFolder()
{
    static const bool ready = [] {
        g_root = MakeTempRoot("/tmp/tarvin-bench-XXXXXX");
        if (g_root.empty())
            return false;
        const fs::path folder = fs::path(g_root) / "__common" / "texture";
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            return false;
        for (int i = 0; i < kGroups; ++i) {
            std::ofstream out(folder / Name("b", i), std::ios::binary);
            out << GreyBitmap(0x40 + i);
            if (!out)
                return false;
        }
        HostPath::SetExeFolderForTests(g_root);
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("bench");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        return true;
    }();
    return ready;
}

// A device that keeps no trace: every call of the layer passes answers at once, counting
// the draws.
class QuietDevice : public CRecordingDevice {
public:
    QuietDevice() : CRecordingDevice(640, 480) {}

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return D3D_OK; }
    HRESULT SetMaterial(const D3DMATERIAL9*) override { return D3D_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return D3D_OK; }
    HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return D3D_OK; }
    HRESULT SetFVF(DWORD) override { return D3D_OK; }
    HRESULT SetStreamSource(UINT, IDirect3DVertexBuffer9*, UINT, UINT) override { return D3D_OK; }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override
    {
        ++draws;
        return D3D_OK;
    }

    size_t draws = 0;
};

// The device, the switches, the camera and the "_a_panel:" quad.
class Scene {
public:
    Scene() : m_device(new QuietDevice)
    {
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(m_device);
        general->SetCaps(nullptr);
        CCheat* cheat = CCheat::GetInstance();
        cheat->ResetStageSwitches();
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        cheat->SetValue(CheatId::VISIBLEDISTANCE, 100);
        CCamera* camera = CCamera::GetInstance();
        camera->Reset();
        camera->SetEye(CDoubleVector(0.0, 2.0, -10.0));
        camera->SetLookAt(CDoubleVector(0.0, 0.0, 0.0));
        camera->UpdateView();
        CBillboardManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        auto vertex = [](float x, float y, float u, float v) {
            GRADIENTVERTEX out;
            out.x = x;
            out.y = y;
            out.nz = -1.0f;
            out.tu = u;
            out.tv = v;
            return out;
        };
        const std::vector<GRADIENTVERTEX> quad = {
            vertex(-0.5f, 0.5f, 0, 0), vertex(0.5f, 0.5f, 1, 0),   vertex(-0.5f, -0.5f, 0, 1),
            vertex(0.5f, 0.5f, 1, 0),  vertex(0.5f, -0.5f, 1, 1), vertex(-0.5f, -0.5f, 0, 1),
        };
        const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
        CPartsManager::GetInstance()->AddMeshParts("_a_panel:", quad, zero, zero);
    }
    ~Scene()
    {
        CBillboardManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        m_device->Release();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    QuietDevice* Device() const { return m_device; }

private:
    QuietDevice* m_device;
};

// Billboards that outlive any run: a short appear, then an endless keep, moving slowly.
void Fill(CBillboardBase* (CBillboardManager::*add)(const char*, int, int, float, const char*), int count,
          int additive)
{
    CBillboardManager* manager = CBillboardManager::GetInstance();
    const D3DXVECTOR3 drift(0.0f, 0.1f, 0.0f);
    for (int i = 0; i < count; ++i) {
        CBillboardBase* b = (manager->*add)(Name("b", i % kTextures).c_str(), 1, additive, 0.0f, nullptr);
        b->vecPosition = D3DXVECTOR3(static_cast<float>(i % 50) - 25.0f, 0.0f, static_cast<float>(i / 50));
        b->SetAppear(0.5f, &drift, 0.0f, 1.0f);
        b->fRoll = static_cast<float>(i);
        b->dwColour = 0x8080FF;
    }
}

void BM_BillboardFrame(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    Scene scene;
    Fill(&CBillboardManager::AddEarly, kEarly, 1);
    Fill(&CBillboardManager::AddLate, kLate, 0);
    Fill(&CBillboardManager::AddLast, kLast, 1);
    CBillboardManager* manager = CBillboardManager::GetInstance();
    // The first frame loads the textures and builds the quad's buffer.
    manager->FrameMove(kFrame);
    manager->RenderEarly();
    manager->RenderLate();
    manager->RenderLast();
    if (scene.Device()->draws != static_cast<size_t>(kEarly + kLate + kLast)) {
        state.SkipWithError("not every billboard was drawn");
        return;
    }
    for (auto _ : state) {
        manager->FrameMove(kFrame);
        manager->RenderEarly();
        manager->RenderLate();
        manager->RenderLast();
    }
    size_t live = 0;
    for (auto* layer : {&manager->GetEarlyLayer(), &manager->GetLateLayer(), &manager->GetLastLayer()}) {
        for (const TBillboardDesc& group : *layer)
            live += group.billboards.size();
    }
    if (live != static_cast<size_t>(kEarly + kLate + kLast))
        state.SkipWithError("billboards died during the run");
    state.counters["billboards"] = static_cast<double>(live);
}

// A layer of 100 groups, one texture each, emptied: every group held a drawn-once billboard
// that the first drawing and update took away.
void EmptyGroups(benchmark::State& state, const char* prefix)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    Scene scene;
    CBillboardManager* manager = CBillboardManager::GetInstance();
    CBillboardManager::Layer layer;
    for (int i = 0; i < kGroups; ++i)
        manager->AddBillboard(layer, Name(prefix, i).c_str(), 1, 1, nullptr)->bDrawOnce = TRUE;
    manager->RenderLayer(layer);
    manager->UpdateLayer(layer, kFrame);
    for (const TBillboardDesc& group : layer) {
        if (!group.billboards.empty()) {
            state.SkipWithError("a group was not emptied");
            return;
        }
    }
    const int messages = CGeneral::GetInstance()->GetMessages().GetSize();
    for (auto _ : state)
        manager->RenderLayer(layer);
    state.counters["messages_added"] = CGeneral::GetInstance()->GetMessages().GetSize() - messages;
    CGeneral::GetInstance()->RemoveAllMessages();
}

void BM_EmptyGroups_TexturesPresent(benchmark::State& state)
{
    EmptyGroups(state, "b");
}

void BM_EmptyGroups_TexturesMissing(benchmark::State& state)
{
    EmptyGroups(state, "m");
}

}  // namespace

BENCHMARK(BM_BillboardFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyGroups_TexturesPresent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyGroups_TexturesMissing)->Unit(benchmark::kMicrosecond);

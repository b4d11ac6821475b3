// The object tree on a generated stage of 5,000 placed objects: a 50 x 50 grid of floor
// tiles, walls along every other row and crates of 40 defined kinds scattered over it.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIN_BENCH=ON
//   ninja -C build-bench tarvin_bench_WorldBench && build-bench/bench/tarvin_bench_WorldBench
//
// BM_LoadStage: reading the definitions and the map and filing the objects (the stage
// loader's share of a stage start). BM_WorldFrame: one frame of the world with the camera
// inside the stage: the objects near the eye run their frame and the visible ones are
// registered in the render groups (no device: the drawing itself is not in it).
// BM_MovementQuery: a living-sized box swept through the tree; the counters give the nodes
// and the objects tested per query, against the 5,000 of the stage.

#include "bench/BenchCommon.h"
#include "engine/CCheat.h"
#include "core/CDoubleVector.h"
#include "platform/fs/HostPath.h"
#include "render/CCamera.h"
#include "render/CPartsRenderer.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kGrid = 50;          // floor tiles per side, 4 units each
constexpr int kCrateKinds = 40;
constexpr int kObjects = 5000;

std::string g_root;
std::string g_defines;
std::string g_map;

// The definitions and the map, once per process, in a temporary program folder.
void MakeStage()
{
    if (!g_root.empty())
        return;
    g_root = MakeTempRoot("/tmp/tarvin-worldbench-XXXXXX");
    if (g_root.empty())
        return;
    HostPath::SetExeFolderForTests(g_root);

    std::string defines;
    for (int i = 0; i < kCrateKinds; ++i) {
        CObjPartsDefine define;
        char name[32];
        std::snprintf(name, sizeof name, "crate%02d", i);
        define.SetName(name);
        const double side = 0.5 + 0.05 * i;
        define.GetCollision()->SetSizeVector(CDoubleVector(side, side, side));
        defines += define.ToString().GetString();
        defines += "\r\n";
    }
    g_defines = g_root + "/obj_define.txt";
    WriteText(g_defines, defines);

    std::mt19937 random(11u);
    std::uniform_real_distribution<double> spread(0.0, kGrid * 4.0 - 1.0);
    std::string map;
    int count = 0;
    char line[256];
    for (int x = 0; x < kGrid; ++x) {
        for (int z = 0; z < kGrid; ++z, ++count) {
            std::snprintf(line, sizeof line, "[Profile], \"floor%d_%d\", \"floor/4x4\", [Position], %d, 0, %d, \r\n",
                          x, z, x * 4, z * 4);
            map += line;
        }
    }
    for (int i = 0; count < kObjects / 2 + kObjects / 4; ++i, ++count) {
        const int row = (i / kGrid) * 2;
        std::snprintf(line, sizeof line, "[Profile], \"wall%d\", \"wall/4x3\", [Position], %d, 1, %d, \r\n", i,
                      (i % kGrid) * 4, row * 4);
        map += line;
    }
    for (int i = 0; count < kObjects; ++i, ++count) {
        std::snprintf(line, sizeof line, "[Profile], \"crate%d\", \"crate%02d\", [Position], %.2f, 1, %.2f, \r\n", i,
                      i % kCrateKinds, spread(random), spread(random));
        map += line;
    }
    g_map = g_root + "/stage.map";
    WriteText(g_map, map);
}

void LoadStage()
{
    CObjPartsManager::GetInstance()->LoadStageDefine(g_defines.c_str());
    CCompositeField::GetInstance()->LoadObjectFile(g_map.c_str());
}

void BM_LoadStage(benchmark::State& state)
{
    MakeStage();
    for (auto _ : state) {
        const double start = WallSeconds();
        CObjPartsManager::GetInstance()->RemoveAllDefines();
        LoadStage();
        state.SetIterationTime(WallSeconds() - start);
    }
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    state.counters["objects"] = static_cast<double>(all.size());
}
BENCHMARK(BM_LoadStage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void PlaceCamera()
{
    CCamera* camera = CCamera::GetInstance();
    camera->SetEye(CDoubleVector(100, 3, 90));
    camera->SetLookAt(CDoubleVector(100, 2, 100));
    camera->UpdateView();
}

void BM_WorldFrame(benchmark::State& state)
{
    MakeStage();
    LoadStage();
    PlaceCamera();
    CCompositeField* root = CCompositeField::GetInstance();
    CPartsRenderer* groups = CPartsRenderer::GetInstance();
    const float distance = static_cast<float>(CCheat::GetInstance()->GetValue(CheatId::VISIBLEDISTANCE));
    const CDoubleVector eye = CCamera::GetInstance()->GetEye();
    for (auto _ : state) {
        groups->RemoveAll();
        root->ClearCounters();
        root->FrameMoveObjects(eye, distance, 1.0f / 60.0f);
        root->Render();
    }
    state.counters["nodesDrawn"] = root->GetCounter(CCompositeField::kNodesDrawn);
    state.counters["objectsDrawn"] = root->GetCounter(CCompositeField::kObjectsDrawn);
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

void BM_MovementQuery(benchmark::State& state)
{
    MakeStage();
    LoadStage();
    CCompositeField* root = CCompositeField::GetInstance();
    constexpr double U = CCollision::kCollisionScale;
    std::mt19937 random(5u);
    std::uniform_real_distribution<double> spread(2.0, kGrid * 4.0 - 2.0);
    std::uniform_real_distribution<double> step(-0.3, 0.3);
    struct Query {
        CDoubleVector position, move;
    };
    std::vector<Query> queries(1024);
    for (Query& q : queries) {
        q.position = CDoubleVector(spread(random), 1.0, spread(random)) * U;
        q.move = CDoubleVector(step(random), -0.1, step(random)) * U;
    }
    const CDoubleVector size(0.5 * U, 1.5 * U, 0.5 * U);
    root->ClearQueryVisits();
    size_t i = 0;
    for (auto _ : state) {
        const Query& q = queries[i++ & 1023];
        CDoubleVector allowed, normal;
        double ground = 0.0;
        benchmark::DoNotOptimize(root->Collide(FALSE, "", q.position, size, q.move, &allowed, &normal, &ground, 0xA0,
                                               nullptr, nullptr, 0, 0.25 * U));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["nodesPerQuery"] = static_cast<double>(root->GetQueryNodeVisits()) / n;
    state.counters["objectsPerQuery"] = static_cast<double>(root->GetQueryObjectVisits()) / n;
}
BENCHMARK(BM_MovementQuery)->Unit(benchmark::kMicrosecond);

}  // namespace

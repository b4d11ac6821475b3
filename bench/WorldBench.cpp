// The object tree on a generated stage of 5,000 placed objects: a 50 x 50 grid of floor
// tiles, walls along every other row and crates of 40 defined kinds scattered over it.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIN_BENCH=ON
//   ninja -C build-bench tarvin_bench_WorldBench && build-bench/bench/tarvin_bench_WorldBench
//
// BM_LoadStage/N: reading the definitions and the map and filing the objects (the stage
// loader's share of a stage start), on the stage of 5,000 objects and on one of 50,000 of the
// same density (as BM_MovementQuery/N makes them); each load empties the tree of the one
// before, as a stage's load does. BM_WorldFrame: one frame of the world with the camera
// inside the stage: the objects near the eye run their frame and the visible ones are
// registered in the render groups (no device: the drawing itself is not in it). The stage is
// content the game reads without a message line: the crates' model (a definition's default,
// the box of the sample's model list) is read through the model list as a start of play reads
// it, and the counter messageLines gives the lines on screen after the frames (0).
// BM_MovementQuery/N: a living-sized box swept through the tree on a stage of N placed
// objects (5,000, 20,000 and 50,000) of the same density: the floor grid grows with N, walls
// and crates keep their share. The sweep takes the objects near it from the grid of the
// tree's objects; the counters give the nodes it looks into (the root and those of the
// objects it tests) and the objects tested per query.
// BM_MovementQueryWalk/N: the same queries walking down the tree's nodes, each testing the
// objects its index finds near (the grid switched off: the sweeps as they were before it).
// BM_MovementQueryPlainScan/N: the same queries with the nodes' indexes of their objects
// switched off, so that the sweep walks the tree and tests every object of a node reached
// (the tree as it was).
// BM_ScriptedObjects: 1,000 functional objects near the camera running function scripts like
// the sample stage's door, lift and lamp, and in the same run the same 1,000 objects from
// definitions without functions, which stay inactive: the counters give each per-frame cost
// of FrameMoveObjects in milliseconds (over 8 s of frames after the first second) and their
// ratio.

#include "bench/BenchCommon.h"
#include "core/CDoubleVector.h"
#include "engine/CCheat.h"
#include "engine/CStateManager.h"
#include "platform/fs/HostPath.h"
#include "engine/CGeneral.h"
#include "render/CBillboardManager.h"
#include "render/CBoneManager.h"
#include "render/CCamera.h"
#include "render/CPartsRenderer.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kGrid = 50;          // floor tiles per side, 4 units each, at 5,000 objects
constexpr int kCrateKinds = 40;
constexpr int kObjects = 5000;

std::string g_root;
std::string g_defines;
std::string g_map;

// The floor tiles per side of a stage of `objects` placed objects: half of them are floor.
int GridFor(int objects)
{
    return static_cast<int>(std::lround(std::sqrt(objects / 2.0)));
}

// A map of `objects` placed objects over a floor grid of `grid` tiles per side: the floor,
// then walls along every other row up to three quarters of the count, then crates.
std::string MakeMap(int objects, int grid)
{
    std::mt19937 random(11u);
    std::uniform_real_distribution<double> spread(0.0, grid * 4.0 - 1.0);
    std::string map;
    int count = 0;
    char line[256];
    for (int x = 0; x < grid; ++x) {
        for (int z = 0; z < grid; ++z, ++count) {
            std::snprintf(line, sizeof line, "[Profile], \"floor%d_%d\", \"floor/4x4\", [Position], %d, 0, %d, \r\n",
                          x, z, x * 4, z * 4);
            map += line;
        }
    }
    for (int i = 0; count < objects / 2 + objects / 4; ++i, ++count) {
        const int row = (i / grid) * 2;
        std::snprintf(line, sizeof line, "[Profile], \"wall%d\", \"wall/4x3\", [Position], %d, 1, %d, \r\n", i,
                      (i % grid) * 4, row * 4);
        map += line;
    }
    for (int i = 0; count < objects; ++i, ++count) {
        std::snprintf(line, sizeof line, "[Profile], \"crate%d\", \"crate%02d\", [Position], %.2f, 1, %.2f, \r\n", i,
                      i % kCrateKinds, spread(random), spread(random));
        map += line;
    }
    return map;
}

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

    // The model the definitions name by default, listed and read as the sample's list reads it.
    std::error_code error;
    std::filesystem::create_directories(g_root + "/__common/model", error);
    std::filesystem::copy_file(SampleDataFolder() / "__common/model/collision_box.x",
                               g_root + "/__common/model/collision_box.x", error);
    if (error)
        std::fprintf(stderr, "the sample's box model: %s\n", error.message().c_str());
    WriteText(g_root + "/__common/modelz.txt",
              "1.0000, \"collision_box\", \"collision_box.x\", 0.0000, 0.0000, 0.0000, 1.0000, 1.0000, 1.0000\r\n");
    CBoneManager::LoadModelsThread(FALSE);

    const std::string map = MakeMap(kObjects, kGrid);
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
    const int objects = static_cast<int>(state.range(0));
    std::string map = g_map;
    if (objects != kObjects) {
        map = g_root + "/load" + std::to_string(objects) + ".map";
        WriteText(map, MakeMap(objects, GridFor(objects)));
    }
    for (auto _ : state) {
        const double start = WallSeconds();
        CObjPartsManager::GetInstance()->RemoveAllDefines();
        CObjPartsManager::GetInstance()->LoadStageDefine(g_defines.c_str());
        CCompositeField::GetInstance()->LoadObjectFile(map.c_str());
        state.SetIterationTime(WallSeconds() - start);
    }
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    state.counters["objects"] = static_cast<double>(all.size());
}
BENCHMARK(BM_LoadStage)->Arg(kObjects)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
    state.counters["messageLines"] = CGeneral::GetInstance()->GetMessages().GetSize();
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);

void MovementQueries(benchmark::State& state, BOOL objectIndex, BOOL objectGrid)
{
    MakeStage();
    const int objects = static_cast<int>(state.range(0));
    const int grid = GridFor(objects);
    const std::string path = g_root + "/stage" + std::to_string(objects) + ".map";
    WriteText(path, MakeMap(objects, grid));
    CObjPartsManager::GetInstance()->LoadStageDefine(g_defines.c_str());
    CCompositeField::GetInstance()->LoadObjectFile(path.c_str());
    CCompositeField* root = CCompositeField::GetInstance();
    constexpr double U = CCollision::kCollisionScale;
    std::mt19937 random(5u);
    std::uniform_real_distribution<double> spread(2.0, grid * 4.0 - 2.0);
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
    root->SetObjectIndex(objectIndex);
    root->SetObjectGrid(objectGrid);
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
    state.counters["objects"] = objects;
    state.counters["nodesPerQuery"] = static_cast<double>(root->GetQueryNodeVisits()) / n;
    state.counters["objectsPerQuery"] = static_cast<double>(root->GetQueryObjectVisits()) / n;
    root->SetObjectIndex(TRUE);
    root->SetObjectGrid(TRUE);
    root->RemoveAll();
}

void BM_MovementQuery(benchmark::State& state)
{
    MovementQueries(state, TRUE, TRUE);
}
BENCHMARK(BM_MovementQuery)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_MovementQueryWalk(benchmark::State& state)
{
    MovementQueries(state, TRUE, FALSE);
}
BENCHMARK(BM_MovementQueryWalk)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_MovementQueryPlainScan(benchmark::State& state)
{
    MovementQueries(state, FALSE, FALSE);
}
BENCHMARK(BM_MovementQueryPlainScan)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);

constexpr int kScripted = 1000;
constexpr int kScriptedRows = 25;   // 40 columns of 25 rows, one unit apart, ahead of the eye

// The sample stage's kinds of scripted object, a third of the objects each, every one
// starting after a random wait so that they do not all turn at once: doors that swing open
// and shut, lifts that rise and sink (re-filed in the tree as they move), and lamps whose
// glow and colour shift and which puff an effect and count a state variable.
const char* const kKinds[] = {"door", "lift", "lamp"};
const char* const kScripts[] = {
    "[Function], [TimePassedFunction], \"[RandomWait]\", \"2\", \"[SpinY]\", \"0\", \"0\", \"0\", \"-90\", "
    "\"60\", \"TRUE\", \"FALSE\", \"[Wait]\", \"2\", \"[SpinY]\", \"0\", \"0\", \"0\", \"0\", \"60\", \"TRUE\", "
    "\"FALSE\", \"[Continue]\", ",
    "[Function], [TimePassedFunction], \"[RandomWait]\", \"2\", \"[Move]\", \"0\", \"1.5\", \"0\", \"\", "
    "\"0.75\", \"0\", \"Force\", \"[Wait]\", \"1.5\", \"[Move]\", \"0\", \"0\", \"0\", \"\", \"0.75\", \"0\", "
    "\"Force\", \"[Wait]\", \"1\", \"[Continue]\", ",
    "[Function], [TimePassedFunction], \"[Backlight]\", \"1.5\", \"1\", \"0.8\", \"0.4\", \"[BacklightBlink]\", "
    "\"0.25\", \"2\", \"30\", \"[Ambient]\", \"FALSE\", \"TRUE\", \"1\", \"1\", \"1\", \"[Effect]\", \"Diffuse\", "
    "\"spark.dds\", \"0.6\", \"0\", \"-0.6\", \"-0.4\", \"3\", \"[Execute]\", \"Shift\", "
    "[Function], Shift, \"[RandomWait]\", \"3\", \"[BacklightFade]\", \"1.2\", \"0.4\", \"0.6\", \"1\", \"1\", "
    "\"1.5\", \"[AmbientEx]\", \"0.6\", \"0.7\", \"1.3\", \"1.5\", \"[AddStateFloat]\", \"bench_shifts\", "
    "\"bench_shifts\", \"1\", \"[Wait]\", \"3\", \"[BacklightFade]\", \"1.5\", \"1\", \"0.8\", \"0.4\", \"1\", "
    "\"1.5\", \"[AmbientEx]\", \"1\", \"1\", \"1\", \"1.5\", \"[Continue]\", ",
};

std::string g_scriptedRoot;   // the program folder of MakeStage

// Two stages of the same 1,000 placed objects: one of definitions with the functions above,
// one of the same definitions without them.
void MakeScriptedStages(std::string* scriptedDefines, std::string* plainDefines, std::string* map)
{
    MakeStage();
    g_scriptedRoot = g_root;
    std::string scripted, plain;
    for (int kind = 0; kind < 3; ++kind) {
        const std::string box = std::string("[Profile], \"") + kKinds[kind] +
                                "\", \"\", [Model], \"wall/0.5x0.5_11:\", 0, 0, 0, 0.5, 0.5, 1, "
                                "[CollisionType], \"Box\", [CollisionEnable], TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, "
                                "TRUE, FALSE, FALSE, [CollisionSize], 0, 0, 0, 0.5, 0.5, 0.5, [AreaType], FALSE, ";
        scripted += box + kScripts[kind] + "\r\n";
        plain += box + "\r\n";
    }
    *scriptedDefines = g_scriptedRoot + "/scripted_define.txt";
    WriteText(*scriptedDefines, scripted);
    *plainDefines = g_scriptedRoot + "/plain_define.txt";
    WriteText(*plainDefines, plain);
    std::string lines;
    char line[160];
    for (int i = 0; i < kScripted; ++i) {
        std::snprintf(line, sizeof line, "[Profile], \"object%d\", \"%s\", [Position], %d, 0, %d, \r\n", i,
                      kKinds[i % 3], 100 + i / kScriptedRows - 20, 102 + i % kScriptedRows);
        lines += line;
    }
    *map = g_scriptedRoot + "/scripted.map";
    WriteText(*map, lines);
}

// The mean wall time of one FrameMoveObjects over `frames` frames at 60 frames a second,
// after a second of frames to get the scripts going.
double FrameMoveSeconds(const std::string& defines, const std::string& map, int frames)
{
    CCompositeField* root = CCompositeField::GetInstance();
    root->RemoveAll();
    CObjPartsManager::GetInstance()->RemoveAllDefines();
    CObjPartsManager::GetInstance()->LoadStageDefine(defines.c_str());
    root->LoadObjectFile(map.c_str());
    const CDoubleVector eye(100, 1, 100);
    const float distance = static_cast<float>(CCheat::GetInstance()->GetValue(CheatId::VISIBLEDISTANCE));
    constexpr float kStep = 1.0f / 60.0f;
    for (int i = 0; i < 60; ++i) {
        root->FrameMoveObjects(eye, distance, kStep);
        CBillboardManager::GetInstance()->RemoveAll();
    }
    double total = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double start = WallSeconds();
        root->FrameMoveObjects(eye, distance, kStep);
        total += WallSeconds() - start;
        // The glow billboards of a frame are drawn and dropped by the play part.
        CBillboardManager::GetInstance()->RemoveAll();
    }
    return total / frames;
}

void BM_ScriptedObjects(benchmark::State& state)
{
    std::string scripted, plain, map;
    MakeScriptedStages(&scripted, &plain, &map);
    double scriptedSeconds = 0.0, plainSeconds = 0.0;
    int rounds = 0;
    for (auto _ : state) {
        scriptedSeconds += FrameMoveSeconds(scripted, map, 480);
        plainSeconds += FrameMoveSeconds(plain, map, 480);
        ++rounds;
        state.SetIterationTime(scriptedSeconds / rounds);
    }
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    state.counters["objects"] = static_cast<double>(all.size());
    state.counters["scriptedMs"] = scriptedSeconds / rounds * 1e3;
    state.counters["plainMs"] = plainSeconds / rounds * 1e3;
    state.counters["ratio"] = plainSeconds > 0.0 ? scriptedSeconds / plainSeconds : 0.0;
    state.counters["lampShifts"] = CStateManager::GetInstance()->GetFloat("bench_shifts");
    CCompositeField::GetInstance()->RemoveAll();
}
BENCHMARK(BM_ScriptedObjects)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

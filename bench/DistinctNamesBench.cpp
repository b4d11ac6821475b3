// Piece names on a stage load: a generated stage of 20,000 placed objects that name their
// map pieces directly (no definition file, so every name gets an implicit definition and a
// piece of its own), once with a single piece name for all of them and once with 20,000
// distinct names. The second must not cost more than twice the first: a lookup by name that
// scans the registry makes it grow with the square of the names.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIN_BENCH=ON
//   ninja -C build-bench tarvin_bench_DistinctNamesBench && build-bench/bench/tarvin_bench_DistinctNamesBench
//
// An iteration is a stage's first load by the stage loader, the part that depends on the
// map: the definition file read, then the map read and its objects filed, which creates the
// implicit definitions and the pieces. Before it, untimed, the definitions and the pieces are
// emptied, as the world reset and a model reload leave them; the emptying_ms counter shows
// that step. No device: the vertex buffers are not in it. The distinct-names run reports its
// ratio to the single-name run, which runs first.

#include "bench/BenchCommon.h"
#include "platform/fs/HostPath.h"
#include "render/CPartsManager.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 20000;
// Objects per row of the grid they stand on, 4 units apart.
constexpr int kRow = 142;

std::string g_root;
std::string g_defines;
std::string g_singleMap;
std::string g_distinctMap;
// Seconds per load of the single-name stage, for the distinct run's ratio.
double g_singleSeconds = 0.0;

// The same placements in both maps; only the piece names differ. The distinct names keep
// each piece one or two quads (a wall, a floor or a roof whose width differs in the fifth
// decimal), so that the two stages build the same amount of geometry.
std::string MakeMap(bool distinct)
{
    static const char* const kKinds[] = {"wall", "floor", "roof"};
    std::string map;
    char name[64];
    char line[256];
    for (int i = 0; i < kObjects; ++i) {
        if (distinct)
            std::snprintf(name, sizeof name, "%s/4.%05dx3", kKinds[i % 3], i);
        else
            std::snprintf(name, sizeof name, "floor/4x4");
        std::snprintf(line, sizeof line, "[Profile], \"piece%d\", \"%s\", [Position], %d, 0, %d, \r\n", i, name,
                      (i % kRow) * 4, (i / kRow) * 4);
        map += line;
    }
    return map;
}

bool MakeStages()
{
    static const bool ready = [] {
        g_root = MakeTempRoot("/tmp/tarvin-piecebench-XXXXXX");
        if (g_root.empty())
            return false;
        HostPath::SetExeFolderForTests(g_root);
        g_defines = g_root + "/obj_define.txt";
        g_singleMap = g_root + "/single.map";
        g_distinctMap = g_root + "/distinct.map";
        return WriteText(g_defines, "") && WriteText(g_singleMap, MakeMap(false)) &&
               WriteText(g_distinctMap, MakeMap(true));
    }();
    return ready;
}

// Loads the map once per iteration; answers the mean seconds per load.
double LoadStages(benchmark::State& state, bool distinct)
{
    if (!MakeStages()) {
        state.SkipWithError("no stage files");
        return 0.0;
    }
    const std::string& map = distinct ? g_distinctMap : g_singleMap;
    const int expectedPieces = distinct ? kObjects : 1;
    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    CPartsManager* parts = CPartsManager::GetInstance();
    double total = 0.0;
    double emptying = 0.0;
    for (auto _ : state) {
        // The world reset and a model reload, which come before a stage's first load.
        const double reset = WallSeconds();
        defines->RemoveAllDefines();
        parts->RemoveAll();
        const double start = WallSeconds();
        emptying += start - reset;
        defines->LoadStageDefine(g_defines.c_str());
        CCompositeField::GetInstance()->LoadObjectFile(map.c_str());
        const double seconds = WallSeconds() - start;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    if (parts->GetCount() != expectedPieces) {
        state.SkipWithError("the stage did not build one piece per name");
        return 0.0;
    }
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    state.counters["objects"] = static_cast<double>(all.size());
    state.counters["pieces"] = parts->GetCount();
    state.counters["emptying_ms"] = 1000.0 * emptying / static_cast<double>(state.iterations());
    return total / static_cast<double>(state.iterations());
}

void BM_LoadStageOnePieceName(benchmark::State& state)
{
    g_singleSeconds = LoadStages(state, false);
}
BENCHMARK(BM_LoadStageOnePieceName)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadStageDistinctPieceNames(benchmark::State& state)
{
    const double seconds = LoadStages(state, true);
    if (g_singleSeconds > 0.0 && seconds > 0.0)
        state.counters["ratio_to_one_name"] = seconds / g_singleSeconds;
}
BENCHMARK(BM_LoadStageDistinctPieceNames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// Livings of the bundled sample's two types on the sample stage, each running its action
// runner once a frame: the runner's clocks, the physics step against the stage and the other
// livings, the controls of its current action (input, ground and movement lines) and its
// mirrors. Half are players walking forward with the key held; the others turn to face the
// first player. They stand in rows 0.7 units apart, the rows 2.2 apart, as near to a square
// as the count allows, over the stage and around it, so every count has the same density.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIN_BENCH=ON
//   ninja -C build-bench tarvin_bench_LivingBench && build-bench/bench/tarvin_bench_LivingBench
//
// BM_LivingFrame/N: one 1/60 s frame of all N runners (50, 100, 1,000 and 5,000); at 50
// its limit is 3 ms, and the cost grows with the count, not with its square: 1,000 at most
// 12 times 100, 5,000 at most 6 times 1,000. BM_LivingFrameAllPairs/N: the same frame with
// the object tree's entity sweeps testing every entity of the nodes they reach, for
// comparison.

#include "bench/SampleStage.h"
#include "core/CDoubleVector.h"
#include "core/DataPath.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "entity/CActionLiving.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "mission/CEventMissionLiving.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CStringArray.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

void LoadSampleStage()
{
    LoadSampleStageObjects();
    CFieldMaterialManager::GetInstance()->Load(ResolveRootDataPath("fieldmaterial.txt"));
    CLivingManager::GetInstance()->Load();
}

// Born as the sample's start mission bears its livings, bound to its type.
CEntityLiving* Bear(int index, const char* type, double x, double z)
{
    char line[256];
    std::snprintf(line, sizeof line,
                  "[Born], %s%02d, %g, -0.5, %g, [LivingType], %s, [EntityModel], walker, \"\", 1, 1, 1, "
                  "[EntityCollision], -0.25, 0, -0.25, 0.5, 1.75, 0.5, [HPType], 10, ",
                  type, index, x, z, type);
    CEventMissionLiving born;
    born.SetText(line);
    born.Execute(0.0f);
    auto* living = dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->GetEntities().back());
    // The enemies turn to "Player", as the sample's player is named.
    if (index == 0)
        living->SetName("Player");
    CActionLiving& runner = living->GetActionLiving();
    if (const CLivingDefine* define = CLivingManager::GetInstance()->FindByName(type))
        runner.GetLivingDefine().CopyFrom(*define);
    living->SetAction(&runner);
    runner.SetOwner(living);
    runner.Reset();
    return living;
}

void RunLivingFrames(benchmark::State& state, BOOL broadPhase)
{
    if (!UseSampleCopyAsProgramFolder("/tmp/tarvin-livingbench-XXXXXX")) {
        state.SkipWithError("no sample content");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    LoadSampleStage();
    CCompositeField::GetInstance()->SetEntityBroadPhase(broadPhase);
    CEntityManager* entities = CEntityManager::GetInstance();
    entities->RemoveAll();
    // Rows of 0.7-unit steps 2.2 units apart, about as wide as deep, centred on the stage.
    const int columns = static_cast<int>(std::ceil(std::sqrt(count * 2.2 / 0.7)));
    const int rows = (count + columns - 1) / columns;
    const double left = -2.0 - (columns - 1) * 0.35;
    const double front = 6.0 - (rows - 1) * 1.1;
    std::vector<CEntityLiving*> livings;
    for (int i = 0; i < count; ++i) {
        const bool player = i % 2 == 0;
        CEntityLiving* living = Bear(i, player ? "Player" : "Enemy", left + (i % columns) * 0.7,
                                     front + (i / columns) * 2.2);
        living->SetPlayer(player);
        livings.push_back(living);
    }
    SetActionDown(ActionSlot::FORE, 1);
    for (auto _ : state) {
        for (CEntityLiving* living : livings)
            living->GetActionLiving().FrameMove(kFrame);
    }
    SetActionDown(ActionSlot::FORE, 0);
    int walking = 0;
    for (CEntityLiving* living : livings) {
        if (living->GetActionLiving().GetActionName() != "ActionIdle")
            ++walking;
    }
    state.counters["livings"] = count;
    state.counters["notIdle"] = walking;
    state.counters["usPerLiving"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    entities->RemoveAll();
    CCompositeField::GetInstance()->RemoveAll();
    CCompositeField::GetInstance()->SetEntityBroadPhase(TRUE);
}

void BM_LivingFrame(benchmark::State& state)
{
    RunLivingFrames(state, TRUE);
}
BENCHMARK(BM_LivingFrame)->Arg(50)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_LivingFrameAllPairs(benchmark::State& state)
{
    RunLivingFrames(state, FALSE);
}
BENCHMARK(BM_LivingFrameAllPairs)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

// 50 livings of the bundled sample's two types on the sample stage, each running its
// action runner once a frame: the runner's clocks, the physics step against the stage, the
// controls of its current action (input, ground and movement lines) and its mirrors. Half
// are players walking forward with the key held; the others turn to face the first player.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIN_BENCH=ON
//   ninja -C build-bench tarvin_bench_LivingBench && build-bench/bench/tarvin_bench_LivingBench
//
// BM_LivingFrame: one 1/60 s frame of all 50 runners; its limit is 3 ms.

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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLivings = 50;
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
    CActionLiving& runner = living->GetActionLiving();
    if (const CLivingDefine* define = CLivingManager::GetInstance()->FindByName(type))
        runner.GetLivingDefine().CopyFrom(*define);
    living->SetAction(&runner);
    runner.SetOwner(living);
    runner.Reset();
    return living;
}

void BM_LivingFrame(benchmark::State& state)
{
    if (!UseSampleCopyAsProgramFolder("/tmp/tarvin-livingbench-XXXXXX")) {
        state.SkipWithError("no sample content");
        return;
    }
    LoadSampleStage();
    CEntityManager* entities = CEntityManager::GetInstance();
    entities->RemoveAll();
    std::vector<CEntityLiving*> livings;
    for (int i = 0; i < kLivings; ++i) {
        const bool player = i % 2 == 0;
        CEntityLiving* living = Bear(i, player ? "Player" : "Enemy", 0.5 + (i % 10) * 0.7, 0.5 + (i / 10) * 2.2);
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
    state.counters["livings"] = kLivings;
    state.counters["notIdle"] = walking;
    entities->RemoveAll();
    CCompositeField::GetInstance()->RemoveAll();
}
BENCHMARK(BM_LivingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// 200 entities walking about the bundled sample stage: one frame of the registry's update,
// in which every entity near the camera runs its frame and sweeps its box through the object
// tree (falling, stepping, sliding along the walls), and is then filed again.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIN_BENCH=ON
//   ninja -C build-bench tarvin_bench_EntityBench && build-bench/bench/tarvin_bench_EntityBench
//
// BM_EntityFrame: CEntityManager::FrameMove for one 1/60 s frame; its limit is 2 ms. The
// counters give the entities updated per frame and the object-tree nodes and objects one
// frame's sweeps visit.

#include "bench/SampleStage.h"
#include "core/CDoubleVector.h"
#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "entity/CAction.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "platform/fs/HostPath.h"
#include "render/CCamera.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

constexpr int kEntities = 200;
constexpr float kFrame = 1.0f / 60.0f;

// A walker: each frame it falls under gravity and walks its heading; a wall it meets
// turns it about.
class Walker : public CEntity {
public:
    Walker(int index, const CDoubleVector& world, double heading)
    {
        char name[32];
        std::snprintf(name, sizeof name, "walker%03d", index);
        SetName(name);
        SetFixedPosition(world * 4096.0);
        SetBox(CDoubleVector(-0.25, 0.0, -0.25), CDoubleVector(0.5, 1.5, 0.5));
        m_heading = heading;
        // An entity runs its frame only with an action runner.
        SetAction(&m_runner);
    }

    void FrameMove(float dt) override
    {
        constexpr double speed = 3.0;    // world units a second
        constexpr double gravity = 9.0;  // world units a second, a steady fall
        const CDoubleVector move(std::sin(m_heading) * speed * dt, -gravity * dt, std::cos(m_heading) * speed * dt);
        CDoubleVector direction;
        if (MoveWithCollision(move * 4096.0, &direction, nullptr) != 0 && std::fabs(direction.y) < 0.5)
            m_heading += 2.0;
    }

private:
    CAction m_runner;
    double m_heading = 0.0;
};

void BM_EntityFrame(benchmark::State& state)
{
    if (!UseSampleCopyAsProgramFolder("/tmp/tarvin-entitybench-XXXXXX")) {
        state.SkipWithError("no sample content");
        return;
    }
    LoadSampleStageObjects();
    CCheat::GetInstance()->SetEnabled(CheatId::WORLDSTOP, FALSE);
    CCamera* camera = CCamera::GetInstance();
    camera->SetEye(CDoubleVector(0.0, 4.0, -4.0));
    camera->SetLookAt(CDoubleVector(0.0, 0.0, 6.0));

    // Spread over the half of the sample floor (x 0..8, z 0..12) that lies inside the object
    // tree's box, a little above it.
    CEntityManager* entities = CEntityManager::GetInstance();
    entities->RemoveAll();
    std::mt19937 random(7u);
    std::uniform_real_distribution<double> x(0.5, 7.5);
    std::uniform_real_distribution<double> z(0.5, 11.5);
    std::uniform_real_distribution<double> heading(0.0, 6.283);
    for (int i = 0; i < kEntities; ++i) {
        Walker* walker = new Walker(i, CDoubleVector(x(random), 0.5, z(random)), heading(random));
        entities->Add(walker);
    }

    CCompositeField* root = CCompositeField::GetInstance();
    root->ClearQueryVisits();
    root->ClearCounters();
    for (auto _ : state)
        entities->FrameMove(kFrame);
    const double frames = static_cast<double>(state.iterations());
    state.counters["updated"] = root->GetCounter(CCompositeField::kEntitiesUpdated) / frames;
    // Walkers that left the floor for good (none, when the sweeps hold them).
    int fallen = 0;
    for (CEntity* entity : entities->GetEntities()) {
        if (entity->GetPosition().y < -5.0)
            ++fallen;
    }
    state.counters["fallen"] = fallen;
    state.counters["nodesPerFrame"] = static_cast<double>(root->GetQueryNodeVisits()) / frames;
    state.counters["objectsPerFrame"] = static_cast<double>(root->GetQueryObjectVisits()) / frames;
    entities->RemoveAll();
    root->RemoveAll();
}
BENCHMARK(BM_EntityFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Swept tests of the box volume: the cost of one mover against one placed object, which
// the object tree pays for every object near a moving entity each frame.

#include "core/MathUtil.h"
#include "world/CCollision.h"
#include "world/CCollisionBox.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// One mover's start and its displacement for a single swept test. MakeCases fills both in units of
// 1/4096 of a world unit, and BM_BoxHitTestRay rescales them.
struct Case {
    CDoubleVector position;
    CDoubleVector move;
};

// Movers around and towards a 2 x 1 x 4 box, about half of them meeting it.
std::vector<Case> MakeCases()
{
    // The fixed seed gives every benchmark in a build the same movers, so the box and shape
    // timings can be compared.
    std::mt19937 random(7u);
    // Divided by 4096, starts span -1 to 5 in x, -1.5 to 3.5 in y and -4 to 4 in z, and each step
    // component lies within 2 world units either way.
    std::uniform_real_distribution<double> x(-4096.0, 20480.0);
    std::uniform_real_distribution<double> y(-6144.0, 14336.0);
    std::uniform_real_distribution<double> z(-16384.0, 16384.0);
    std::uniform_real_distribution<double> step(-8192.0, 8192.0);
    // The timed loops wrap their index with & 1023, so this count must stay a power of two and
    // change together with that mask.
    std::vector<Case> cases(1024);
    for (Case& c : cases) {
        c.position = CDoubleVector(x(random), y(random), z(random));
        c.move = CDoubleVector(step(random), step(random), step(random));
    }
    return cases;
}

void BM_BoxCollide(benchmark::State& state)
{
    CCollisionBox box;
    box.SetOffset({1, 0.5, -2});
    box.SetSizeVector({2, 1, 4});
    // A quarter, a half and an eighth of a world unit at 4096 to the unit: the same mover that
    // BM_BoxHitTestRay writes as (0.25, 0.5, 0.125).
    const CDoubleVector mover(1024, 2048, 512);
    const std::vector<Case> cases = MakeCases();
    size_t i = 0;
    for (auto _ : state) {
        const Case& c = cases[i++ & 1023];
        CDoubleVector outMove, outNormal;
        double top = 0.0;
        // Handing the result and outMove to DoNotOptimize keeps the compiler from dropping the
        // call as unused work.
        benchmark::DoNotOptimize(box.Collide(c.position, mover, c.move, outMove, outNormal, &top, 0));
        benchmark::DoNotOptimize(outMove);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoxCollide);

// The world-unit box sweep of ray and camera queries.
void BM_BoxHitTestRay(benchmark::State& state)
{
    CCollisionBox box;
    box.SetOffset({1, 0.5, -2});
    box.SetSizeVector({2, 1, 4});
    std::vector<Case> cases = MakeCases();
    // Rescaled before the timed loop, so the conversion costs the measurement nothing: a start of
    // x = 20480 becomes 5.0.
    for (Case& c : cases) {
        c.position = c.position * (1.0 / 4096.0);
        c.move = c.move * (1.0 / 4096.0);
    }
    const CDoubleVector mover(0.25, 0.5, 0.125);
    const CDoubleVector place(0, 0, 0);
    size_t i = 0;
    for (auto _ : state) {
        const Case& c = cases[i++ & 1023];
        CDoubleVector contact, normal;
        benchmark::DoNotOptimize(
            box.HitTestRay(place, 45.0f, c.position, mover, c.move, &contact, &normal, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoxHitTestRay);

// The shaped volumes, built from their type names as object definitions build them.
void BM_ShapeCollide(benchmark::State& state, const char* type)
{
    const std::unique_ptr<CCollision> shape = CCollision::CreateByTypeName(type);
    shape->SetOffset({1, 0.5, -2});
    shape->SetSizeVector({2, 1, 4});
    const CDoubleVector mover(1024, 2048, 512);
    // The same movers, size and offset as in BM_BoxCollide, so a difference in time comes from the
    // volume's own test.
    const std::vector<Case> cases = MakeCases();
    size_t i = 0;
    for (auto _ : state) {
        const Case& c = cases[i++ & 1023];
        CDoubleVector outMove, outNormal;
        double top = 0.0;
        benchmark::DoNotOptimize(
            shape->Collide(c.position, mover, c.move, outMove, outNormal, &top, 0));
        benchmark::DoNotOptimize(outMove);
    }
    state.SetItemsProcessed(state.iterations());
}
// The second argument only labels the run, as in BM_ShapeCollide/Slope; the string is what reaches
// CreateByTypeName.
BENCHMARK_CAPTURE(BM_ShapeCollide, Slope, "Slope");
BENCHMARK_CAPTURE(BM_ShapeCollide, RoofSlope, "RoofSlope");
BENCHMARK_CAPTURE(BM_ShapeCollide, CornerBottom, "CornerBottom");
BENCHMARK_CAPTURE(BM_ShapeCollide, Triangulpil, "Triangulpil");
BENCHMARK_CAPTURE(BM_ShapeCollide, CornerTop, "CornerTop");
BENCHMARK_CAPTURE(BM_ShapeCollide, RoofCornerBottom, "RoofCornerBottom");
BENCHMARK_CAPTURE(BM_ShapeCollide, RoofCornerTop, "RoofCornerTop");
BENCHMARK_CAPTURE(BM_ShapeCollide, Mountain, "Mountain");
BENCHMARK_CAPTURE(BM_ShapeCollide, RoofMountain, "RoofMountain");

} // namespace

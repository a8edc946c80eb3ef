// Cost of the responsive layer's per-step detection (terrain, re-clustering
// and the cluster pair tests) for approximations spread over a map, reported
// per approximation at 200, 2000 and 4000, with the growth exponent of the
// whole detection's time against the 200 run (1: linear, 2: every pair).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "core/Scene.h"
#include "core/SceneNode.h"
#include "physics/CollisionApprox.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicalGround.h"
#include "physics/PhysicsSolver.h"
#include "physics/RigidBody.h"

namespace {

constexpr float MapSide = 2048;  // m

class TStillBody : public TRigidBody {
public:
    using TRigidBody::TRigidBody;
    void ApplyForces() override {}
};

class TFlatSea : public IPhysicalGround {
public:
    float GetSideLength() const override { return MapSide; }
    float GetHeight(bool, float, float) const override { return 0; }
    float GetHeightIfBelow(const TVec3& p) const override { return p.z <= 0 ? 0 : -1; }
    TVec3 GetNormal(float, float, float) const override { return ZAxis; }
};

// Boats and buoys (dynamic, with a hardpoint under the keel) and piers and
// rocks (static), a quarter of them static, at random places over the map.
struct TScatteredScene {
    explicit TScatteredScene(int count)
    {
        Environment.Ground = &Sea;
        std::mt19937 random(42);
        std::uniform_real_distribution<float> place(0, MapSide);
        std::uniform_real_distribution<float> extent(1, 12);
        for (int i = 0; i < count; ++i) {
            const bool isStatic = i % 4 == 3;
            auto* node = new TSceneNode(&Scene, "object");
            node->SetLocalPosition({place(random), place(random), 1});
            node->UpdateWorld(true);
            TRigidBody* body = nullptr;
            if (!isStatic) {
                body = new TStillBody(node);
                TMat3 inertia;
                body->SetMassAndInertia(inertia, 1000);
            }
            auto* approx = new TCollisionApprox(node, body, 0);
            approx->AddBox(TMat4{}, {extent(random), extent(random) / 3, 2});
            if (!isStatic) approx->AddHardpoint({0, 0, -0.5f}, ZAxis);
            approx->ComputeBounds();
            if (!isStatic) approx->SetGroundCollision(true);
        }
        Layer = Solver.GetCollisionLayer(0);
        // Let the static and dynamic clusters settle first.
        for (int i = 0; i < 300; ++i) Detect();
    }
    ~TScatteredScene() { Environment.Ground = nullptr; }

    void Detect()
    {
        Solver.ContactCount = 0;
        Layer->DetectCollisions();
    }

    TPhysicsSolver Solver;
    TPhysicalEnvironment Environment{nullptr};
    TFlatSea Sea;
    TScene Scene{"bench"};
    TCollisionLayer* Layer = nullptr;
};

// Seconds per detection of the runs so far, by scene size.
std::map<int, double> DetectionTimes;

void BM_DetectCollisions(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TScatteredScene scene(count);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.Detect();
        benchmark::DoNotOptimize(scene.Solver.ContactCount);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                           static_cast<double>(state.iterations());
    DetectionTimes[count] = seconds;
    const auto smallest = DetectionTimes.begin();
    if (smallest->first < count)
        state.counters["growth_exponent"] =
            std::log(seconds / smallest->second) / std::log(static_cast<double>(count) / smallest->first);
    state.counters["approximations"] = count;
    // Time of one detection divided by the approximations it covers.
    state.counters["per_approximation"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["contacts"] = scene.Solver.ContactCount;
    // 0: the static clusters settled and are no longer rebuilt every step.
    state.counters["static_dirty"] = scene.Layer->StaticDirty;
}
BENCHMARK(BM_DetectCollisions)->Arg(200)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

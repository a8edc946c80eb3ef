// Physics steps of the demo world's powerboats on waves: the solver's whole
// step (buoyancy, the hull's water models, propulsion, rudder, collision
// detection) for 1, 8 and 32 boats, reported per boat-step and per hull
// triangle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/Scene.h"
#include "core/SceneNode.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApproxFormat.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"

namespace {

constexpr float StepTime = 0.0125f;
constexpr float UpdateTime = 0.025f;

std::string DemoPhysicsFile(const char* name)
{
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "data/demo/Data/Physics" / name).string();
}

void BM_BoatStepsOnWaves(benchmark::State& state)
{
    const int boatCount = static_cast<int>(state.range(0));
    TPhysicsSolver solver;
    TPhysicalEnvironment environment(nullptr);
    TWaterSurface& water = *environment.WaterSurface;
    water.WaveLength = 8;
    water.WaveHalfHeight = 0.15f;
    water.AnimSpeed = 1.2f;
    TScene scene("bench");

    std::vector<TPowerBoat*> boats;
    int triangles = 0;
    for (int i = 0; i < boatCount; ++i) {
        auto* node = new TSceneNode(&scene, "boat " + std::to_string(i));
        node->SetLocalPosition(TVec3{static_cast<float>(i % 8) * 40, static_cast<float>(i / 8) * 40, 0});
        node->UpdateWorld(true);
        auto* boat = dynamic_cast<TPowerBoat*>(CreatePhysicalObject(node, DemoPhysicsFile("Boat.phys")));
        BuildCollisionApprox(node, 0, boat, DemoPhysicsFile("Boat.coll"));
        boat->Calm();
        boat->StartEngines();
        boat->SetThrottle(0.6f);
        for (int b = 0; b < boat->GetBuoyCount(); ++b) triangles += boat->GetBuoy(b)->GetTriangleCount();
        boats.push_back(boat);
    }

    long step = 0;
    const auto oneStep = [&]() {
        if (step++ % 2 == 0) water.Animate(0, UpdateTime);
        for (TPowerBoat* boat : boats) boat->SetRudder(0.2f);
        solver.Step(StepTime);
    };
    for (int i = 0; i < 160; ++i) oneStep();  // under way

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) oneStep();
    const double microseconds =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();

    const double steps = static_cast<double>(state.iterations());
    state.counters["us_per_boat_step"] = microseconds / (steps * boatCount);
    state.counters["hull_triangles_per_us"] = steps * triangles / microseconds;
    state.counters["hull_triangles_per_boat"] = static_cast<double>(triangles) / boatCount;
}
BENCHMARK(BM_BoatStepsOnWaves)->Arg(1)->Arg(8)->Arg(32);

}  // namespace

// The cost of boats over their bodies: eight demo boats made by the game
// scene, driving in a slow turn on open water, each frame one update step
// and one physics step of the engine (the boats' animation of rudders and
// propellers in view of the camera, their wakes and their propeller spray
// and foam, the particle systems, the bodies), against the bare physics
// step of the same eight bodies. Both loops run in the same scene, a frame
// of one after a frame of the other; the counter "boats_vs_bare" is the
// ratio of their mean frame times.
#include "BenchSupport.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "platform/Application.h"
#include "platform/PlatformWindow.h"
#include "render/Camera.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int BoatCount = 8;

void BM_BoatsStep(benchmark::State& state)
{
    const std::string demo = BenchDemoFolder();
    TFileServices files(demo);
    files.SetDefaultPaths();
    // Sound plays nowhere: its device would only add noise to the timing.
    setenv("ALSOFT_DRIVERS", "null", 0);
    const TPlatformWindowSettings settings = OffscreenWindowSettings("BoatsBench", 320, 240);
    TApplication application;
    TPlatformWindow window(settings);
    application.SetMainWindow(&window);
    TAlternatingSeconds seconds;
    {
        TEngine engine(demo + "Engine.ini");
        engine.Initialize(&window);
        engine.Quadtree->Initialize(*engine.EngineIni);
        // Freed before the engine, which only borrows it.
        const auto owned = std::make_unique<TGameScene>();
        TGameScene* scene = owned.get();
        engine.RootNode = scene;
        engine.Environment->WaterLevel.SetLevel(2048, 2048, 20);
        LabelWithRenderer(state);

        std::vector<TBoat*> boats;
        for (int i = 0; i < BoatCount; ++i) {
            TBoatOrder order;
            order.Assembly = 1 + i % 2;
            order.Name = i % 2 == 0 ? "Tern" : "Skua";
            order.Seats = 2;
            order.Skin = 1 + (i / 2) % 2;
            order.Mascot = 1;
            TBoat* boat = scene->CreateBoat(order, 0);
            boat->SetLocalPosition(TVec3{300.0f + 15.0f * float(i), 300, 20});
            boat->UpdateWorld(true);
            boat->GetPowerBoat()->Calm();
            boat->GetPowerBoat()->StartEngines();
            boat->GetPowerBoat()->SetThrottle(0.7f);
            boat->GetPowerBoat()->SetRudder(0.1f);
            boats.push_back(boat);
        }
        TCamera camera(nullptr, "camera");
        camera.SetFarClip(3000);
        camera.SetLocalPosition(TVec3{350, 240, 35});
        camera.Target = boats[BoatCount / 2];
        camera.UpdateWorld(true);
        engine.SetCamera(&camera);

        const auto boatsFrame = [&] {
            engine.UpdateAccumulator += TEngine::PhysicsStep;
            engine.PhysicsAccumulator += TEngine::PhysicsStep;
            engine.StepUpdates();
            engine.StepPhysics();
        };
        const auto bareFrame = [&] { PhysicsSolver->Step(TEngine::PhysicsStep); };
        // Up to speed, wakes and spray running.
        WarmUpAlternating(400, boatsFrame, bareFrame);
        TimeAlternating(state, boatsFrame, bareFrame, seconds);
        benchmark::DoNotOptimize(boats.front()->GetWorldPosition());
        engine.SetCamera(nullptr);
    }
    application.SetMainWindow(nullptr);
    ReportAlternating(state, seconds, "boats", "us", 1e6);
}

}  // namespace

// One iteration is one frame of each kind.
BENCHMARK(BM_BoatsStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The cost of the boats' sounds against their bodies: sixteen demo boats
// made by the game scene (each with the engine of its sound scene and the
// hull's water sound), driving in a slow turn on open water. One frame of
// ours is one physics step's sound work: every boat feeds its motor sounds
// their load and velocity (the mix), its water sound takes the step, and
// the sound manager moves the listener and the envelopes' nearest points.
// One bare frame is the physics step of the same sixteen bodies. Both run in
// the same scene, a frame of one after a frame of the other, so the loads
// keep changing; the counter "sound_vs_bare" is the ratio of their mean
// frame times.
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
#include "sound/SoundManager.h"
#include "sound/WaterTrailSound.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int BoatCount = 16;

void BM_VehicleSoundStep(benchmark::State& state)
{
    const std::string demo = BenchDemoFolder();
    TFileServices files(demo);
    files.SetDefaultPaths();
    // The null device mixes nothing audible: the work measured is ours.
    setenv("ALSOFT_DRIVERS", "null", 0);
    const TPlatformWindowSettings settings = OffscreenWindowSettings("VehicleSoundBench", 320, 240);
    TApplication application;
    TPlatformWindow window(settings);
    application.SetMainWindow(&window);
    TAlternatingSeconds seconds;
    int waterSounds = 0;
    {
        TEngine engine(demo + "Engine.ini");
        engine.Initialize(&window);
        engine.Quadtree->Initialize(*engine.EngineIni);
        engine.SoundManager->SetMasterGain(1);
        // Freed before the engine, which only borrows it.
        const auto owned = std::make_unique<TGameScene>();
        TGameScene* scene = owned.get();
        engine.RootNode = scene;
        engine.Environment->WaterLevel.SetLevel(2048, 2048, 20);
        scene->LoadGameSceneFile("generic");  // its "boat_trail" sample
        LabelWithRenderer(state);

        std::vector<TBoat*> boats;
        for (int i = 0; i < BoatCount; ++i) {
            TBoatOrder order;
            order.Assembly = 1 + i % 2;
            order.Name = i % 2 == 0 ? "Tern" : "Skua";
            order.Seats = 2;
            order.Skin = 1;
            TBoat* boat = scene->CreateBoat(order, 0);
            boat->SetLocalPosition(TVec3{300.0f + 15.0f * float(i % 8), 300.0f + 30.0f * float(i / 8), 20});
            boat->UpdateWorld(true);
            boat->GetPowerBoat()->Calm();
            boat->GetPowerBoat()->StartEngines();
            boat->GetPowerBoat()->SetThrottle(0.4f + 0.03f * float(i));
            boat->GetPowerBoat()->SetRudder(0.1f);
            waterSounds += boat->WaterSound != nullptr ? 1 : 0;
            boats.push_back(boat);
        }
        TCamera camera(nullptr, "camera");
        camera.SetLocalPosition(TVec3{350, 240, 35});
        camera.Target = boats[BoatCount / 2];
        camera.UpdateWorld(true);
        engine.SetCamera(&camera);
        engine.SoundManager->SetListenerNode(&camera);

        const auto soundFrame = [&] {
            for (TBoat* boat : boats) {
                boat->TransformChanged();  // the motor mix
                if (boat->WaterSound) boat->WaterSound->Update(TEngine::PhysicsStep);
            }
            engine.SoundManager->UpdateListener(TEngine::PhysicsStep);
        };
        const auto bareFrame = [&] { PhysicsSolver->Step(TEngine::PhysicsStep); };
        // Up to speed, every engine running and mixing.
        WarmUpAlternating(400, soundFrame, bareFrame);
        TimeAlternating(state, soundFrame, bareFrame, seconds);
        benchmark::DoNotOptimize(boats.front()->GetWorldPosition());
        engine.SoundManager->SetListenerNode(nullptr);
        engine.SetCamera(nullptr);
    }
    application.SetMainWindow(nullptr);
    state.counters["water_sounds"] = waterSounds;
    ReportAlternating(state, seconds, "sound", "us", 1e6);
}

}  // namespace

// One iteration is one frame of each kind.
BENCHMARK(BM_VehicleSoundStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

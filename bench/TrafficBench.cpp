// The cost of the sea's life over its bodies: eight civil boats cruising the
// demo island's harbour loop (two of them measuring how far they would
// coast, as a boat does when it weighs up an anchorage) and a pod of six
// dolphins chasing a boat, each frame one update step of the traffic and of
// the pod, against the two physics steps of an update step for the same
// bodies. Both loops run in the same scene, a frame of one after a frame of
// the other; the counter "traffic_vs_bare" is the ratio of their mean frame
// times.
#include "BenchSupport.h"
#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "physics/PhysicsSolver.h"
#include "platform/Application.h"
#include "platform/PlatformWindow.h"
#include "world/Anchorage.h"
#include "world/Civilian.h"
#include "world/DolphinSpace.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/SceneSession.h"
#include "world/TrafficManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int CivilianCount = 8;
constexpr int StoppingTests = 2;
constexpr int DolphinCount = 6;

// A session whose boat the dolphins swim to.
class TBenchSession final : public ISceneSession {
public:
    double GetSessionTime() const override { return Time; }
    TGameObject* GetHumanBoat() const override { return Boat; }
    double Time = 0;
    TGameObject* Boat = nullptr;
};

void BM_TrafficStep(benchmark::State& state)
{
    const std::string demo = BenchDemoFolder();
    TFileServices files(demo);
    files.SetDefaultPaths();
    setenv("ALSOFT_DRIVERS", "null", 0);
    const TPlatformWindowSettings settings = OffscreenWindowSettings("TrafficBench", 320, 240);
    TApplication application;
    TPlatformWindow window(settings);
    application.SetMainWindow(&window);
    TAlternatingSeconds seconds;
    {
        TLanguage language;
        language.LoadLanguageFile("Language.en");
        TGameDataBase data;
        data.LoadDataSet("Catalogue.xml");
        TEngine engine(demo + "Engine.ini");
        engine.Initialize(&window);
        engine.Quadtree->Initialize(*engine.EngineIni);
        TDolphinSpace dolphins;
        TBenchSession session;
        {
            // Freed before the engine, which only borrows it.
            const auto owned = std::make_unique<TGameScene>();
            TGameScene* scene = owned.get();
            scene->Session = &session;
            engine.RootNode = scene;
            engine.Environment->WaterLevel.SetLevel(2048, 2048, 20);
            scene->Navigation->Load("Island", "");
            LabelWithRenderer(state);

            // Eight boats on the loop, each leaving its own anchorage at once
            // and sailing on.
            static const float Moorings[CivilianCount][2] = {{1060, 405}, {1120, 395}, {1172, 430}, {1139, 520},
                                                             {1112, 590}, {1094, 560}, {1080, 470}, {1055, 440}};
            for (int i = 0; i < CivilianCount; ++i) {
                auto proxy = std::make_unique<TCivilianProxy>();
                proxy->Name = "civ" + std::to_string(i);
                proxy->Assemblies = {1 + i % 2};
                proxy->TrackName = "harbourloop";
                proxy->Speed = 6;
                proxy->Anchorages.push_back(
                    std::make_unique<TAnchorage>(Moorings[i][0], Moorings[i][1], 0, 0, 0, 1e6f));
                scene->Traffic->Proxies.push_back(std::move(proxy));
            }
            scene->Traffic->Populate();
            auto* boat = new TGameObject(scene, "Boat");
            boat->SetLocalPosition(TVec3{1040, 430, 20});
            boat->UpdateWorld(true);
            session.Boat = boat;
            auto* pod = new TDolphinPod(DolphinCount, 15, 200, TVec3{1040, 420, 0});  // the space frees it
            dolphins.Active = pod;

            const auto trafficFrame = [&] {
                session.Time += 0.025;
                scene->Traffic->Update(0.025f);
                for (int i = 0; i < StoppingTests; ++i) {
                    TCivilian* civilian = scene->Traffic->GetProxy(i)->Civilian.get();
                    if (civilian != nullptr) benchmark::DoNotOptimize(civilian->MeasureStoppingDistance());
                }
                pod->Animate(0, 0.025f);
            };
            const auto bareFrame = [&] {
                PhysicsSolver->Step(TEngine::PhysicsStep);
                PhysicsSolver->Step(TEngine::PhysicsStep);
            };
            // Under way, the dolphins at the boat.
            WarmUpAlternating(400, trafficFrame, bareFrame);
            TimeAlternating(state, trafficFrame, bareFrame, seconds);
            dolphins.Clear();
            scene->Traffic->Clear();
        }
    }
    application.SetMainWindow(nullptr);
    ReportAlternating(state, seconds, "traffic", "us", 1e6);
}

}  // namespace

// One iteration is one update step of each kind.
BENCHMARK(BM_TrafficStep)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The cost of the computer driver. BM_MachinePlayers: 4, 8 and 16 computer
// drivers on the island race's three lanes over open water, each frame one
// update step of every driver (steering on the lane, passing, throttle,
// weapons, nitro, the stuck and wrong-way checks) against the physics of
// the same boats for that step (two solver steps of 0.0125 s), a frame of
// one after a frame of the other in the same scene; "drivers_vs_bare" is
// the ratio of their mean frame times. BM_LaneQuery: a point walking along
// a lane projected onto it with the hint carried from the last query
// (Arg 1) against a whole-lane scan every time (Arg 0).
#include "BenchSupport.h"
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "platform/Application.h"
#include "platform/PlatformWindow.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"
#include "world/MachinePlayer.h"
#include "world/NavTrack.h"
#include "world/Navi.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr float WaterLevel = 20;

// A race under way: past the start and the catch-up's first 25 s.
class TBenchRace final : public IPlayerSession, public ISceneSession {
public:
    float GetSessionClock() const override { return Clock; }
    double GetSessionTime() const override { return Clock; }
    int GetPlayerCount() const override { return static_cast<int>(Players.size()); }
    TPlayer* GetPlayer(int index) const override { return Players[static_cast<size_t>(index)].get(); }

    float Clock = 30;
    std::vector<std::unique_ptr<TPlayer>> Players;
};

// The boats spread along their lanes, a few lane points apart.
void AddDrivers(TGameScene& scene, TBenchRace& race, int count)
{
    for (int i = 0; i < count; ++i) {
        auto driver = std::make_unique<TMachinePlayer>(i);
        driver->Lane = i % 3 + 1;
        driver->Session = &race;
        TBoatOrder order;
        order.Assembly = 1 + i % 2;
        order.Name = "Driver" + std::to_string(i);
        order.Seats = 1;
        order.Horn = -1;
        driver->Boat = scene.CreateBoat(order, 0);
        const TNavRaceTrack* lane = scene.Navigation->GetRaceTrack(driver->Lane);
        const int index = (i / 3) * 3 % lane->PointCount();
        const TVec3 at = lane->PointAt(index);
        TVec3 along = lane->PointAt(index + 1);
        Vec3SubtractInPlace(along, at);
        Vec3NormalizeInPlace(along);
        driver->Boat->SetLocalPosition(TVec3{at.x, at.y, WaterLevel});
        driver->Boat->SetOrientationYZ(TVec3{-along.y, along.x, 0}, TVec3{0, 0, 1});
        driver->Boat->UpdateWorld(true);
        driver->Boat->GetPowerBoat()->Calm();
        driver->Boat->GetPowerBoat()->StartEngines();
        driver->SetThrottle(0.8f);
        race.Players.push_back(std::move(driver));
    }
}

void BM_MachinePlayers(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string demo = BenchDemoFolder();
    TFileServices files(demo);
    files.SetDefaultPaths();
    setenv("ALSOFT_DRIVERS", "null", 0);
    const TPlatformWindowSettings settings = OffscreenWindowSettings("MachinePlayerBench", 320, 240);
    TApplication application;
    TPlatformWindow window(settings);
    application.SetMainWindow(&window);
    TAlternatingSeconds seconds;
    {
        TEngine engine(demo + "Engine.ini");
        engine.Initialize(&window);
        engine.Quadtree->Initialize(*engine.EngineIni);
        TBenchRace race;
        {
            const auto owned = std::make_unique<TGameScene>();
            TGameScene* scene = owned.get();
            engine.RootNode = scene;
            scene->Session = &race;
            engine.Environment->WaterLevel.SetLevel(2048, 2048, WaterLevel);
            scene->RaceLaneCount = 3;
            scene->Navigation->Load("Island", "race1");
            AddDrivers(*scene, race, count);

            const auto driversFrame = [&] {
                race.Clock += 0.025f;
                for (const auto& player : race.Players) player->Update(0.025f);
            };
            const auto bareFrame = [&] {
                PhysicsSolver->Step(0.0125);
                PhysicsSolver->Step(0.0125);
            };
            // Up to speed on their lanes.
            WarmUpAlternating(200, driversFrame, bareFrame);
            TimeAlternating(state, driversFrame, bareFrame, seconds);
            benchmark::DoNotOptimize(race.Players.front()->BoatPosition());
            race.Players.clear();
            scene->Session = nullptr;
        }
    }
    application.SetMainWindow(nullptr);
    ReportAlternating(state, seconds, "drivers", "us", 1e6);
}

void BM_LaneQuery(benchmark::State& state)
{
    const bool hinted = state.range(0) != 0;
    TFileServices files(BenchDemoFolder());
    files.SetDefaultPaths();
    TNavi navigation;
    navigation.Load("Island", "race1");
    const TNavRaceTrack* lane = navigation.GetRaceTrack(2);
    // A point going round the lane a little off it, a tenth of a segment per
    // query, as a boat's look-ahead point moves from step to step.
    std::vector<TVec3> path;
    for (int i = 0; i < lane->PointCount(); ++i)
        for (int k = 0; k < 10; ++k) {
            const TVec3 a = lane->PointAt(i), b = lane->PointAt(i + 1);
            const float t = static_cast<float>(k) / 10;
            path.push_back(TVec3{a.x + (b.x - a.x) * t + 3, a.y + (b.y - a.y) * t - 2, 0});
        }
    int hint = -1;
    size_t at = 0;
    uint32_t flags = 0;
    TVec3 point;
    for (auto _ : state) {
        if (!hinted) hint = -1;
        lane->Project(path[at], flags, point, hint);
        benchmark::DoNotOptimize(point);
        at = (at + 1) % path.size();
    }
    state.counters["lane_points"] = lane->PointCount();
}

}  // namespace

BENCHMARK(BM_MachinePlayers)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LaneQuery)->Arg(1)->Arg(0);

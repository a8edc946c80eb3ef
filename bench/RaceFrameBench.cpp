// A whole frame of a race on the island's race1 with eight boats, through
// the real root on the demo world at 1280 x 720: the session's update step
// (players, ranking, HUD instruments, the scene's update), the physics step
// and the frame's drawing with the HUD, against the bare renderer drawing
// the same scene from the same camera (no update, no physics, no GUI). Both
// run in the same window, a frame of one after a frame of the other, each
// ending with glFinish. Counters: the mean frame times, "race_vs_bare" their
// ratio, and the update, physics and render shares of the race frame.
//
// The player's folder is a temporary one (XDG_DATA_HOME), removed at the end.
#include "BenchSupport.h"
#include "app/Root.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameSession.h"
#include "platform/PlatformWindow.h"
#include "render/Camera.h"
#include "ui/GameMakers.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using TClock = std::chrono::steady_clock;

double Seconds(TClock::time_point from, TClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A player's folder of the benchmark's own while it lives.
class TBenchUserFolder {
public:
    TBenchUserFolder()
    {
        char pattern[] = "/tmp/seaway-racebench-XXXXXX";
        if (const char* made = ::mkdtemp(pattern)) Folder = made;
        ::setenv("XDG_DATA_HOME", Folder.c_str(), 1);
    }
    ~TBenchUserFolder()
    {
        std::error_code ignored;
        if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
    }
    TBenchUserFolder(const TBenchUserFolder&) = delete;
    TBenchUserFolder& operator=(const TBenchUserFolder&) = delete;

private:
    std::string Folder;
};

void BM_RaceFrame(benchmark::State& state)
{
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    TBenchUserFolder user;
    InstallGameMakers();
    double update = 0, physics = 0, render = 0;
    TAlternatingSeconds seconds;
    {
        TRoot root(BenchDemoFolder());
        root.Startup();
        Engine->Window->SetSwapInterval(0);
        LabelWithRenderer(state);
        GameManager->ReturnToMenu();
        GameManager->SelectProfile(GameManager->NewProfile());
        GameManager->StartQuickRace();
        bool done = false;
        Engine->RunLoadEvent(done);
        if (GameSession == nullptr || GameSession->PlayerCount() != 8) {
            state.SkipWithError("the quick race did not load with eight boats");
            return;
        }

        constexpr double step = 0.025;
        const auto raceFrame = [&] {
            const auto start = TClock::now();
            GameManager->UpdateGame(*Engine, step);
            const auto updated = TClock::now();
            Engine->PhysicsAccumulator += step;
            Engine->StepPhysics();
            const auto stepped = TClock::now();
            glClear(Engine->ClearMask);
            Engine->FrameTime = step;
            Engine->RenderFrame(false);
            Engine->Window->SwapBuffers();
            glFinish();
            update += Seconds(start, updated);
            physics += Seconds(updated, stepped);
            render += Seconds(stepped, TClock::now());
        };
        const auto bareFrame = [&] {
            glClear(Engine->ClearMask);
            if (Engine->Camera != nullptr) Engine->Camera->Apply();
            Engine->RenderScene();
            Engine->Window->SwapBuffers();
            glFinish();
        };
        // Past the countdown, so that the boats race while they are timed.
        for (int i = 0; i < 220; ++i) raceFrame();
        update = physics = render = 0;
        TimeAlternating(state, raceFrame, bareFrame, seconds);
        GameManager->ReturnToMenu();
        root.FreeEngine();
    }
    ReportAlternating(state, seconds, "race", "ms", 1e3);
    const double total = update + physics + render;
    if (total > 0) {
        state.counters["update_share"] = update / total;
        state.counters["physics_share"] = physics / total;
        state.counters["render_share"] = render / total;
    }
}

}  // namespace

// One iteration is one frame of each loop.
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

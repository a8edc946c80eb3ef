// The cost of the engine's frame loop around an empty frame: one idle step
// (timing, update steps, clear) and the buffer swap through TEngine, against
// a bare loop that only clears and swaps. Both run in the same window and
// context, a frame of one after a frame of the other, and every frame ends
// with glFinish, so each side pays for the work it asked of the driver and
// nothing queued by one is paid by the other. The counter "engine_vs_bare"
// is the ratio of their mean frame times.
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "platform/Application.h"
#include "platform/PlatformWindow.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

using TClock = std::chrono::steady_clock;

void BM_EngineEmptyFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TApplication application;
    TPlatformWindowSettings settings;
    settings.Title = "EngineFrameBench";
    settings.Width = Width;
    settings.Height = Height;
    TPlatformWindow window(settings);
    application.SetMainWindow(&window);
    double engineSeconds = 0, bareSeconds = 0;
    {
        TEngine engine("");
        // No wait for the vertical blank and no frame pacing: the frame's
        // own cost is measured.
        engine.EngineIni->WriteBool("GraphicRenderer", "WaitVerticalBlank", false);
        engine.Initialize(&window);
        engine.Resize();
        window.SetSwapInterval(0);
        state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

        bool done = false;
        const auto engineFrame = [&] {
            engine.Idle(done);
            glFinish();
        };
        const auto bareFrame = [&] {
            glClear(engine.ClearMask);
            window.SwapBuffers();
            glFinish();
        };
        for (int i = 0; i < 10; ++i) {
            engineFrame();
            bareFrame();
        }
        for (auto _ : state) {
            auto start = TClock::now();
            engineFrame();
            auto end = TClock::now();
            engineSeconds += std::chrono::duration<double>(end - start).count();
            start = end;
            bareFrame();
            bareSeconds += std::chrono::duration<double>(TClock::now() - start).count();
            benchmark::DoNotOptimize(done);
        }
    }
    application.SetMainWindow(nullptr);
    const double frames = static_cast<double>(state.iterations());
    state.counters["engine_us"] = engineSeconds / frames * 1e6;
    state.counters["bare_us"] = bareSeconds / frames * 1e6;
    state.counters["engine_vs_bare"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
}

}  // namespace

// One iteration is one frame of each loop.
BENCHMARK(BM_EngineEmptyFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

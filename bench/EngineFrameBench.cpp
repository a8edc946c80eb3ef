// The cost of the engine's frame loop around an empty frame: one idle step
// (timing, update steps, clear) and the buffer swap through TEngine, against
// a bare loop that only clears and swaps. Both run in the same window and
// context, a frame of one after a frame of the other, and every frame ends
// with glFinish, so each side pays for the work it asked of the driver and
// nothing queued by one is paid by the other. The counter "engine_vs_bare"
// is the ratio of their mean frame times.
#include "BenchSupport.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "platform/Application.h"
#include "platform/PlatformWindow.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

void BM_EngineEmptyFrame(benchmark::State& state)
{
    const TPlatformWindowSettings settings = OffscreenWindowSettings("EngineFrameBench", Width, Height);
    TApplication application;
    TPlatformWindow window(settings);
    application.SetMainWindow(&window);
    TAlternatingSeconds seconds;
    {
        TEngine engine("");
        // No wait for the vertical blank and no frame pacing: the frame's
        // own cost is measured.
        engine.EngineIni->WriteBool("GraphicRenderer", "WaitVerticalBlank", false);
        engine.Initialize(&window);
        engine.Resize();
        window.SetSwapInterval(0);
        LabelWithRenderer(state);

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
        WarmUpAlternating(10, engineFrame, bareFrame);
        TimeAlternating(state, engineFrame, bareFrame, seconds);
        benchmark::DoNotOptimize(done);
    }
    application.SetMainWindow(nullptr);
    ReportAlternating(state, seconds, "engine", "us", 1e6);
}

}  // namespace

// One iteration is one frame of each loop.
BENCHMARK(BM_EngineEmptyFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// What the benchmarks that draw share: where the demo world stands, an
// offscreen window, and the timing of two loops run a frame of one after a
// frame of the other. Header only: every .cpp beside it is a benchmark
// program of its own.
#pragma once

#include "platform/GLExtensions.h"
#include "platform/PlatformWindow.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

// The demo world as the build assembles it beside the benchmark programs,
// with a trailing slash.
inline std::string BenchDemoFolder()
{
    return (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "demo").string() + "/";
}

// Settings of a window on the offscreen video driver (unless the caller's
// environment names another).
inline TPlatformWindowSettings OffscreenWindowSettings(const char* title, int width, int height)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TPlatformWindowSettings settings;
    settings.Title = title;
    settings.Width = width;
    settings.Height = height;
    return settings;
}

// For benchmarks that draw without the engine: a context of the window's own,
// current, with the extensions loaded.
inline void MakeBenchContext(TPlatformWindow& window)
{
    window.CreateContext(0);
    window.MakeCurrent();
    LoadGLExtensions();
}

inline void LabelWithRenderer(benchmark::State& state)
{
    state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

// Seconds spent in each of two loops over the measured iterations.
struct TAlternatingSeconds {
    double Ours = 0;
    double Bare = 0;
};

// Unmeasured frames of each loop, alternating, before the timing.
template <typename TOurs, typename TBare>
void WarmUpAlternating(int frames, const TOurs& oursFrame, const TBare& bareFrame)
{
    for (int i = 0; i < frames; ++i) {
        oursFrame();
        bareFrame();
    }
}

// One iteration is one frame of each loop; each frame must end with glFinish
// so that nothing one loop queued is paid by the other.
template <typename TOurs, typename TBare>
void TimeAlternating(benchmark::State& state, const TOurs& oursFrame, const TBare& bareFrame,
                     TAlternatingSeconds& seconds)
{
    using TClock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = TClock::now();
        oursFrame();
        auto end = TClock::now();
        seconds.Ours += std::chrono::duration<double>(end - start).count();
        start = end;
        bareFrame();
        seconds.Bare += std::chrono::duration<double>(TClock::now() - start).count();
    }
}

// Counters "<ours>_<unit>" and "bare_<unit>" (mean frame times, seconds times
// perSecond) and "<ours>_vs_bare", the ratio of the two.
inline void ReportAlternating(benchmark::State& state, const TAlternatingSeconds& seconds, const std::string& ours,
                              const std::string& unit, double perSecond)
{
    const double frames = static_cast<double>(state.iterations());
    state.counters[ours + "_" + unit] = seconds.Ours / frames * perSecond;
    state.counters["bare_" + unit] = seconds.Bare / frames * perSecond;
    state.counters[ours + "_vs_bare"] = seconds.Bare > 0 ? seconds.Ours / seconds.Bare : 0;
}

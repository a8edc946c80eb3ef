// The cost of the engine's frame loop around an empty frame: one idle step
// (timing, update steps, clear) and the buffer swap through TEngine, against
// a bare SDL + GL loop that only clears and swaps a window of the same size,
// measured in the same run. The counter "engine_vs_bare" is their ratio.
#include "core/Engine.h"
#include "platform/Application.h"
#include "platform/PlatformWindow.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

// Seconds per frame of a plain clear-and-swap loop on its own window.
double BareFrameSeconds(int64_t frames)
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return 0;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        SDL_DestroyWindow(window);
        return 0;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(0);
    glViewport(0, 0, Width, Height);
    for (int i = 0; i < 10; ++i) {
        glClear(TEngine::DefaultClearMask);
        SDL_GL_SwapWindow(window);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < frames; ++i) {
        glClear(TEngine::DefaultClearMask);
        SDL_GL_SwapWindow(window);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return seconds / static_cast<double>(frames);
}

void BM_EngineEmptyFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    double engineSeconds = 0;
    int64_t frames = 0;
    {
        TApplication application;
        TPlatformWindowSettings settings;
        settings.Title = "EngineFrameBench";
        settings.Width = Width;
        settings.Height = Height;
        TPlatformWindow window(settings);
        application.SetMainWindow(&window);
        TEngine engine("");
        engine.Initialize(&window);
        engine.Resize();
        window.SetSwapInterval(0);
        state.SetLabel(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

        bool done = false;
        for (int i = 0; i < 10; ++i) engine.Idle(done);
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state) {
            engine.Idle(done);
            benchmark::DoNotOptimize(done);
        }
        engineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames = static_cast<int64_t>(state.iterations());
        application.SetMainWindow(nullptr);
    }
    const double enginePerFrame = engineSeconds / static_cast<double>(frames);
    const double barePerFrame = BareFrameSeconds(frames);
    state.counters["engine_us"] = enginePerFrame * 1e6;
    state.counters["bare_us"] = barePerFrame * 1e6;
    state.counters["engine_vs_bare"] = barePerFrame > 0 ? enginePerFrame / barePerFrame : 0;
}

}  // namespace

BENCHMARK(BM_EngineEmptyFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

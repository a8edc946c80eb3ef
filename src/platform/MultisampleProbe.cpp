#include "platform/MultisampleProbe.h"

#include <SDL.h>

namespace {

bool WindowWithSamples(int samples)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    // Zero samples is the plain format: a sample buffer with no samples is
    // refused by some drivers although the window itself is fine.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window == nullptr) return false;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    bool made = context != nullptr;
    if (made && samples > 0) {
        int given = 0;
        made = SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &given) == 0 && given >= samples;
    }
    if (context != nullptr) SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    return made;
}

}  // namespace

std::optional<std::vector<int>> ProbeMultisampleCounts()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
    // Loaded once for all the windows: SDL would otherwise unload the GL
    // driver with each last window, and reload it for the next.
    if (SDL_GL_LoadLibrary(nullptr) != 0) return std::nullopt;
    std::vector<int> counts;
    bool multisampled = false;
    for (int samples = 0; samples < 32; ++samples) {
        if (!WindowWithSamples(samples)) continue;
        counts.push_back(samples);
        multisampled = multisampled || samples > 0;
    }
    SDL_GL_ResetAttributes();
    // The video and the driver stay up: unloading the driver would take the
    // names off its own allocations in the leak checker's report.
    if (!multisampled) return std::nullopt;
    return counts;
}

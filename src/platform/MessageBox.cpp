#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// SDL_VIDEODRIVER names the offscreen or the dummy driver: nobody is there to
// close a box, and waiting for it would hang the program.
bool ScreenlessDriverAsked()
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr) return false;
    std::string list = asked;
    for (char& c : list) c = static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
    return list.find("offscreen") != std::string::npos || list.find("dummy") != std::string::npos;
}

}  // namespace

void ShowMessageBox(const std::string& title, const std::string& text)
{
    // On stderr always: a box may be dismissed unread, or have no desktop.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    // Needs neither the video subsystem nor a window: SDL opens its own
    // connection to the desktop for the box, and fails at once without one.
    if (!ScreenlessDriverAsked()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

void ShowStartupMessageBox(const std::string& title, const std::string& text)
{
    const bool desktop = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    const bool video = desktop && !ScreenlessDriverAsked() && SDL_WasInit(SDL_INIT_VIDEO) == 0 &&
                       SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    ShowMessageBox(title, text);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

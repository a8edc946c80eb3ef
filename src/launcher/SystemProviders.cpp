#include "launcher/LauncherProviders.h"

#include "platform/MultisampleProbe.h"
#include "sound/SoundManager.h"

#include <SDL.h>

namespace {

class TSdlDisplayModes final : public IDisplayModes {
public:
    std::vector<TDisplayMode> DisplayModes() override
    {
        std::vector<TDisplayMode> modes;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return modes;
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back({mode.w, mode.h, mode.refresh_rate});
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return modes;
    }
};

class TGlMultisampleCounts final : public IMultisampleCounts {
public:
    std::optional<std::vector<int>> SampleCounts() override { return ProbeMultisampleCounts(); }
};

class TOpenAlDevices final : public ISoundDevices {
public:
    // The sound manager's listing is empty without the enumeration
    // extension: either way the list stays empty and DeviceName unchanged.
    std::optional<std::vector<std::string>> DeviceNames() override { return ListSoundDevices(); }
};

}  // namespace

TLauncherProviders SystemProviders()
{
    TLauncherProviders providers;
    providers.Display = std::make_unique<TSdlDisplayModes>();
    providers.Multisample = std::make_unique<TGlMultisampleCounts>();
    providers.Sound = std::make_unique<TOpenAlDevices>();
    return providers;
}

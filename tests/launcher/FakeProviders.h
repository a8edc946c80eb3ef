// Providers with fixed answers for the launcher's settings tests.
#pragma once

#include "launcher/LauncherProviders.h"

#include <optional>
#include <string>
#include <vector>

struct TFakeAnswers {
    std::vector<TDisplayMode> Modes;
    std::optional<std::vector<int>> Samples;
    std::optional<std::vector<std::string>> Devices;
};

inline TLauncherProviders FakeProviders(const TFakeAnswers& answers)
{
    struct Display final : IDisplayModes {
        std::vector<TDisplayMode> Modes;
        std::vector<TDisplayMode> DisplayModes() override { return Modes; }
    };
    struct Multisample final : IMultisampleCounts {
        std::optional<std::vector<int>> Samples;
        std::optional<std::vector<int>> SampleCounts() override { return Samples; }
    };
    struct Sound final : ISoundDevices {
        std::optional<std::vector<std::string>> Devices;
        std::optional<std::vector<std::string>> DeviceNames() override { return Devices; }
    };
    TLauncherProviders providers;
    auto display = std::make_unique<Display>();
    display->Modes = answers.Modes;
    auto multisample = std::make_unique<Multisample>();
    multisample->Samples = answers.Samples;
    auto sound = std::make_unique<Sound>();
    sound->Devices = answers.Devices;
    providers.Display = std::move(display);
    providers.Multisample = std::move(multisample);
    providers.Sound = std::move(sound);
    return providers;
}

// A desktop with the usual modes, 2x and 4x multisampling and two devices.
inline TFakeAnswers TypicalMachine()
{
    return {{{1024, 768, 60}, {800, 600, 75}, {800, 600, 60}, {1280, 720, 60}},
            std::vector<int>{0, 2, 4},
            std::vector<std::string>{"Speakers", "Headphones"}};
}

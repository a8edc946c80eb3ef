// What the launcher asks of the machine, behind small interfaces so that the
// settings logic runs in tests with fakes: the display modes, the multisample
// counts of the game's pixel format and the sound devices.
//
// Without a display or a sound device the system providers answer with empty
// lists or "not offered"; none of them raises.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TDisplayMode {
    int Width = 0;
    int Height = 0;
    int RefreshRate = 0;  // Hz, 0 when the display does not say
};

class IDisplayModes {
public:
    virtual ~IDisplayModes() = default;
    // The display's modes in its own order. Every listed mode can be set on
    // Linux, so there is no test switch to pass.
    virtual std::vector<TDisplayMode> DisplayModes() = 0;
};

class IMultisampleCounts {
public:
    virtual ~IMultisampleCounts() = default;
    // The sample counts that make a window; std::nullopt when multisampling is
    // not offered at all.
    virtual std::optional<std::vector<int>> SampleCounts() = 0;
};

class ISoundDevices {
public:
    virtual ~ISoundDevices() = default;
    // std::nullopt when the sound library cannot list its devices.
    virtual std::optional<std::vector<std::string>> DeviceNames() = 0;
};

struct TLauncherProviders {
    std::unique_ptr<IDisplayModes> Display;
    std::unique_ptr<IMultisampleCounts> Multisample;
    std::unique_ptr<ISoundDevices> Sound;
};

// SDL's display modes, the GL probe of the platform layer and OpenAL's
// device list.
TLauncherProviders SystemProviders();

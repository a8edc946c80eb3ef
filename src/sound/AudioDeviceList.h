// The names of the OpenAL output devices, as the device list of the settings
// shows them.
#pragma once

#include <optional>
#include <string>
#include <vector>

// std::nullopt when the library offers no device enumeration
// ("ALC_ENUMERATION_EXT"); otherwise the names in the library's order (at
// most 4096 characters of the list are read).
std::optional<std::vector<std::string>> ListAudioDevices();

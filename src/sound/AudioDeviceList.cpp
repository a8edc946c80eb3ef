#include "sound/AudioDeviceList.h"

#include <AL/alc.h>

#include <cstring>

std::optional<std::vector<std::string>> ListAudioDevices()
{
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") != ALC_TRUE) return std::nullopt;
    std::vector<std::string> names;
    const char* list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    if (list == nullptr) return names;
    // Names separated by zero characters, ended by an empty one.
    constexpr size_t Limit = 4096;
    size_t at = 0;
    while (at < Limit && list[at] != '\0') {
        const size_t length = ::strnlen(list + at, Limit - at);
        names.emplace_back(list + at, length);
        at += length + 1;
    }
    return names;
}

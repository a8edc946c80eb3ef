#include "render/GraphicObjectLoaders.h"

#include <map>

namespace {

// Filled on first use, so that registering from another unit's start-up
// code never meets an unconstructed map.
std::map<std::string, TGraphicObjectLoader>& Registry()
{
    static std::map<std::string, TGraphicObjectLoader> registry;
    return registry;
}

}  // namespace

void RegisterGraphicObjectLoader(const std::string& extension, TGraphicObjectLoader loader)
{
    Registry()[extension] = loader;
}

void UnregisterGraphicObjectLoader(const std::string& extension) { Registry().erase(extension); }

TGraphicObjectLoader FindGraphicObjectLoader(const std::string& extension)
{
    const auto found = Registry().find(extension);
    return found != Registry().end() ? found->second : nullptr;
}

#include "world/TrafficManager.h"

#include "core/FileServices.h"
#include "scene/CivilTrafficFormat.h"

void TTrafficManager::Load(const std::string& fileName, bool active)
{
    const std::string path = FileServices->FindFile(fileName);
    const auto document = LoadCivilTraffic(path);
    Files.push_back(TLoadedFile{path, active, static_cast<int>(document.Root.Count())});
}

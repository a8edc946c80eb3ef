// The civil traffic of the loaded map: one proxy per entry of its traffic
// files, each spawning a civilian boat when the scene settles and updating
// it every update step.
//
// Owned by the game scene, which loads the files after the navigation
// tracks; it owns the proxies (and through them the civilians and their
// boats, which are nodes of the scene and must go before it).
#pragma once

#include "world/CivilianProxy.h"

#include <memory>
#include <string>
#include <vector>

class TTrafficManager {
public:
    TTrafficManager();
    ~TTrafficManager();
    TTrafficManager(const TTrafficManager&) = delete;
    TTrafficManager& operator=(const TTrafficManager&) = delete;

    // Every "Civilian" of the file becomes a proxy; without all only those
    // whose name begins with "_". The list stays sorted by name without
    // regard to case. A missing file raises "File not found: %s"; an
    // assembly number without a "Traffic" entry in the catalogue is refused,
    // naming file, civilian and assembly.
    void Load(const std::string& fileName, bool all);
    // Every proxy spawns its civilian; in a network race only those with
    // exactly one anchorage, their boats out of the physics solver.
    void Populate(bool networkRace = false);
    // Every civilian's step; one that answers false is removed.
    void Update(float dt);
    void Clear();

    int GetCount() const { return static_cast<int>(Proxies.size()); }
    TCivilianProxy* GetProxy(int index) const { return Proxies.at(static_cast<size_t>(index)).get(); }
    // nullptr for an unknown name.
    TCivilianProxy* FindProxy(const std::string& name) const;

    std::vector<std::unique_ptr<TCivilianProxy>> Proxies;
};

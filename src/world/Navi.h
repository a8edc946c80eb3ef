// Stands in for the navigation registry until the navigation work replaces
// it: what the game scene hands it when it loads.
//
// Owned by the game scene.
#pragma once

#include <string>

class TNavi {
public:
    void Load(const std::string& map, const std::string& race)
    {
        MapName = map;
        RaceName = race;
    }

    std::string MapName;
    std::string RaceName;
};

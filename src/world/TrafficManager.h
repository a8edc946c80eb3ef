// Stands in for the civil traffic manager until the free-ride work replaces
// it: the traffic files the game scene names, read whole so that a broken one
// fails the load, and no boats.
//
// Owned by the game scene.
#pragma once

#include <string>
#include <vector>

class TTrafficManager {
public:
    struct TLoadedFile {
        std::string FileName;  // as found through the search folders
        bool Active = false;   // the flag the scene passed
        int CivilianCount = 0;
    };

    // A missing file raises "File not found: %s".
    void Load(const std::string& fileName, bool active);
    void Populate() {}
    void Update(float /*dt*/) {}

    std::vector<TLoadedFile> Files;
};

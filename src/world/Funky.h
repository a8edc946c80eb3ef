// Stands in for the trigger object until its own work replaces it: the
// trigger-object file a scene node named, read when the scene builder hands
// it over, and the values the set piece takes from it, kept with the node.
//
// The game scene owns its trigger objects; the node is borrowed and lives as
// long as the scene.
#pragma once

#include "core/VectorMath.h"

#include <string>

class TSceneNode;

struct TFunky {
    std::string FileName;  // as found through the search folders
    TSceneNode* Node = nullptr;
    std::string Script;     // base name of the camera script
    float Align = 0;        // degrees, as the file gives them
    TVec3 Centre{0, 0, 0};  // of the detector zone, in the node's coordinates
    float Radius = 0;       // 0 without a detector
    bool Played = false;    // its script has run since the last reset

    // Ready to play again, as when the session begins.
    void Reset() { Played = false; }
};

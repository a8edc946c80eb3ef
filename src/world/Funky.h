// Stands in for the trigger object until its own work replaces it: the
// trigger-object file a scene node named, kept with the node.
//
// The game scene owns its trigger objects; the node is borrowed and lives as
// long as the scene.
#pragma once

#include <string>

class TSceneNode;

struct TFunky {
    std::string FileName;  // as found through the search folders
    TSceneNode* Node = nullptr;
};

// The loaders of the physics files a model may reference: ".coll" collision
// shapes and ".phys" physics bodies.
//
// Rendering's loader registry (render/GraphicObjectLoaders.h) knows nothing
// of physics; the engine registers these at start and removes them when it
// goes. A loader finds the file through the file services and puts what it
// makes on the node, which owns it from then on. Main thread only.
#pragma once

#include <string>

class TSceneNode;
struct TObjectLoadState;

// ".coll" and ".phys" into the registry, replacing what was registered for
// them; Unregister removes both.
void RegisterPhysicsObjectLoaders();
void UnregisterPhysicsObjectLoaders();

// The shapes join collision layer 0 and the load state's current body.
void LoadCollisionShapeObject(TSceneNode* node, const std::string& fileName, TObjectLoadState& state);
// The new body becomes the load state's current body.
void LoadPhysicsBodyObject(TSceneNode* node, const std::string& fileName, TObjectLoadState& state);

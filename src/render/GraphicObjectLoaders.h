// The loaders of the object files a model may reference besides other
// models, chosen by the file's extension (".coll" collision shapes, ".phys"
// physics bodies).
//
// The registry starts empty: the engine registers the physics loaders
// (physics/ModelObjectLoaders.h) when it is made, and whoever adds a kind of
// object file registers its own (tests put theirs in). A loader finds the
// file through the file services itself and puts what it makes on the node,
// which owns it from then on. Main thread only.
#pragma once

#include <string>

class TRigidBody;
class TSceneNode;

// What one model's build carries from one referenced file to the next.
struct TObjectLoadState {
    // The body that the collision shapes referenced after it belong to; a
    // physics body reference replaces it.
    TRigidBody* CurrentBody = nullptr;
};

// fileName as the model spells it.
using TGraphicObjectLoader = void (*)(TSceneNode* node, const std::string& fileName, TObjectLoadState& state);

// extension lower-case with its dot (".coll"); replaces a loader already
// registered for it.
void RegisterGraphicObjectLoader(const std::string& extension, TGraphicObjectLoader loader);
void UnregisterGraphicObjectLoader(const std::string& extension);
// nullptr for an extension without a loader.
TGraphicObjectLoader FindGraphicObjectLoader(const std::string& extension);

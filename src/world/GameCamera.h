// Stands in for the game camera until the camera work replaces it: a camera
// with the game's near plane that lets the camera lifters act on each update.
//
// Owned by its parent node like any camera.
#pragma once

#include "render/Camera.h"

#include <string>

class TGameCamera : public TCamera {
public:
    // The near plane is System.ini [WindowSettings] NearClip (1.0 without it).
    TGameCamera(TSceneNode* parent, const std::string& name);

    // One update: the camera lifters act on the engine's camera.
    virtual void Update(double dt);
};

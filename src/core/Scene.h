// The root of a scene. A node whose parent is a TScene has its local matrix as
// world matrix: the scene contributes no transform, whatever its own matrix.
#pragma once

#include <string>

#include "core/SceneNode.h"

class TScene : public TSceneNode {
public:
    using TSceneNode::TSceneNode;
};

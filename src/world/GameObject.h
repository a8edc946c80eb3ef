// Stands in for the game object until the game world's own work replaces it:
// a named scene node that the game scene lists while it lives, holding the
// model, body and collision shape its scene file gave it.
//
// Owned by its parent node like any node. The three parts are borrowed: they
// are attached to the node, which frees them.
#pragma once

#include "core/SceneNode.h"

#include <string>

class TCollisionApprox;
class TGraphicObjectAbstract;
class TRigidBody;

class TGameObject : public TSceneNode {
public:
    // Registers with the game scene, when there is one.
    TGameObject(TSceneNode* parent, const std::string& name);
    ~TGameObject() override;

    virtual void SetGraphic(TGraphicObjectAbstract* graphic) { Graphic = graphic; }
    virtual void SetPhysic(TRigidBody* physic) { Physic = physic; }
    TGraphicObjectAbstract* GetGraphic() const { return Graphic; }
    TRigidBody* GetPhysic() const { return Physic; }

    TCollisionApprox* CollisionApprox = nullptr;

private:
    TGraphicObjectAbstract* Graphic = nullptr;
    TRigidBody* Physic = nullptr;
};

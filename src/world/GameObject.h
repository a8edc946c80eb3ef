// The game object: a node of the game scene that carries a model, a physics
// body and a collision shape (boats, checkpoints, crates, the seaplane, the
// weapons).
//
// Owned by its parent node like any node. The parts attached to its own node
// it frees itself, collision first, then the body, then the model, so that
// nothing attached outlives what it leans on; a part on another node is
// borrowed. While
// it lives it is listed by the game scene, when there is one.
#pragma once

#include "core/SceneNode.h"
#include "sound/WaterTrailSound.h"

#include <cstdint>
#include <string>

class TCollisionApprox;
class TGraphicObjectAbstract;
class TRigidBody;

class TGameObject : public TSceneNode, public ITrailSoundObject {
public:
    // Registers with the game scene, when there is one.
    TGameObject(TSceneNode* parent, const std::string& name);
    // Logs "Destroying GameObject: <name>", frees collision, body and model,
    // unregisters.
    ~TGameObject() override;

    // Slots 2-4 after the node's TransformChanged and AssignTransform.
    virtual void SetGraphic(TGraphicObjectAbstract* graphic) { Graphic = graphic; }
    virtual void SetPhysic(TRigidBody* physic) { Physic = physic; }
    // Stops the emission of every particle system in the node's subtree.
    virtual void StopParticles();

    TGraphicObjectAbstract* GetGraphic() const { return Graphic; }
    TRigidBody* GetPhysic() const { return Physic; }

    // The world centre of the first graphic object's bounds, else the node's
    // world position.
    TVec3 GetCenter() const;
    // The centre of the model's bounds in the node's own space, else the
    // node's local position.
    TVec3 GetLocalCenter() const;
    // The first graphic object's bounding radius, else 0.
    float GetRadius() const;
    // The size of the model's bounds, else (0, 0, 0).
    TVec3 GetExtent() const;

    // What a water sound follows.
    TSceneNode* GetTrailNode() override { return this; }
    TRigidBody* GetTrailBody() const override { return Physic; }
    TVec3 GetTrailCenter() const override { return GetCenter(); }
    TVec3 GetTrailExtent() const override { return GetExtent(); }

    bool Networked = false;
    uint8_t NetId = 0;  // 0: none
    TCollisionApprox* CollisionApprox = nullptr;

private:
    TGraphicObjectAbstract* Graphic = nullptr;
    TRigidBody* Physic = nullptr;
};

// An item in play: a weapon a boat has launched (Weapons.h holds the kinds).
// It carries a copy of the scene's "Item_<type>" model, a body of that
// prototype's class with its mass and inertia, and a collision shape on
// layer 0 bound to the body; a prototype the scene lacks leaves that part
// out, and whatever needs the part then does nothing.
//
// Made by the scene's item factory (TGameScene::CreateItem) as a child of the
// scene node, which owns it like any node; the scene's item list borrows it,
// updates it once per step and frees it as soon as Update returns false.
// The owner boat is borrowed: boats outlive the items of their scene (the
// scene frees its items before it frees boats). The hooks belong to whoever
// sets them (network play) and are called with the item still whole.
#pragma once

#include "world/GameObject.h"
#include "world/ItemType.h"

#include <functional>
#include <string>

class TBoat;
class TGameScene;
class TSampleSoundSource;

class TItem : public TGameObject {
public:
    using THook = std::function<void(TItem& item)>;

    // Named "Item_<type>"; the parts from the scene's prototypes of that
    // name, placed where the kind puts them.
    TItem(TGameScene& scene, TItemType type, TBoat* owner, float lifetime);
    // Calls OnDestroy; leaves the scene's item list.
    ~TItem() override;

    // Slots 5-8 after the game object's.
    virtual void SetPassive(bool on) { Passive = on; }
    // One update step: the lifetime runs down by the step; true while some
    // is left.
    virtual bool Update(float step);
    // A passive copy's effect, decided by its owner's peer.
    virtual void TakeEffect() { Passive = false; }
    virtual void SetTarget(TGameObject* /*target*/) {}

    TGameScene& GetScene() const { return Scene; }
    bool IsDetonated() const { return Detonated; }

    bool Passive = false;
    const TItemType ItemType;
    TBoat* Owner;    // borrowed
    float Lifetime;  // seconds
    THook OnDetonate;
    THook OnDestroy;

protected:
    // Marks the item detonated and calls OnDetonate.
    void NotifyDetonate();
    // Collisions off, velocities zeroed, out of the solver, hidden.
    void Disarm();
    // Object and ground collisions of the shape, when there is one.
    void SetCollisions(bool on);
    // Whether the shape's object collisions are on.
    bool CollisionsOn() const;
    // The first boat of the session's players, other than the owner, whose
    // hull touches the item's shape; nullptr without a shape. Boats may lie
    // on a detection layer, where no contact calls back, so the weapons ask
    // each step as the crates do.
    TBoat* TouchingBoat() const;
    // A looping sample of the scene's "s" registry playing on the item's
    // node, which owns it; nullptr without sound or without the sample.
    TSampleSoundSource* LoopSound(const std::string& handle, float gain);
    // The item's node onto the owner's placement.
    void TakeOwnerTransform();
    // Horizontal speed and position helpers of the owner; zero without one.
    TVec3 OwnerVelocity() const;
    float OwnerRadius() const;

    TGameScene& Scene;
    bool Detonated = false;
};

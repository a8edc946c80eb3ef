// What a vehicle tells the engine sounds attached to it: per transform
// update the load of the propulsion a sound belongs to and the velocity of
// the point where the sound sits.
//
// The vehicle borrows its listeners; a listener removes itself before it
// goes.
#pragma once

#include "core/VectorMath.h"

class TSceneNode;

class IMotorListener {
public:
    // The node the sound sits on (the vehicle's own node, or one of its parts).
    virtual TSceneNode* GetMotorNode() const = 0;
    // The propulsion the sound follows; beyond the vehicle's count the last.
    virtual int GetPropulsionIndex() const = 0;
    // load: the propulsion's normalised engine speed; velocity in world space.
    virtual void MotorChanged(float load, const TVec3& velocity) = 0;

protected:
    ~IMotorListener() = default;
};

class IMotorized {
public:
    virtual void AddMotorListener(IMotorListener* listener) = 0;
    virtual void RemoveMotorListener(IMotorListener* listener) = 0;

protected:
    ~IMotorized() = default;
};

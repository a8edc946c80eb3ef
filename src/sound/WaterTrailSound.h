// The hull and water noise of a floating object: one looping sample spread
// over a box that sits behind the object's centre at the water line, its gain
// from the object's speed.
//
// The object is borrowed and must outlive the sound (its owner frees the
// sound first). The sound owns its source (on the object's node) and its box
// envelope (a node under the object's parent); both go in the destructor.
#pragma once

#include "core/VectorMath.h"

class ISoundBuffer;
class TBoxEnvelope;
class TRigidBody;
class TSampleSoundSource;
class TSceneNode;

// What a floating object shows of itself to its water sound: a game object
// implements it.
class ITrailSoundObject {
public:
    virtual TSceneNode* GetTrailNode() = 0;
    virtual TRigidBody* GetTrailBody() const = 0;
    // World centre and axis-aligned extent (length along X) of the model.
    virtual TVec3 GetTrailCenter() const = 0;
    virtual TVec3 GetTrailExtent() const = 0;

protected:
    ~ITrailSoundObject() = default;
};

class TWaterTrailSound {
public:
    // An object that does not implement ITrailSoundObject raises
    // EEngineError. The sea level comes from the sound environment's world.
    TWaterTrailSound(TSceneNode* object, float lengthFactor, ISoundBuffer* sample);
    ~TWaterTrailSound();
    TWaterTrailSound(const TWaterTrailSound&) = delete;
    TWaterTrailSound& operator=(const TWaterTrailSound&) = delete;

    // Stops with rewind, attaches, plays.
    void SetSample(ISoundBuffer* sample);
    // A body that is not a buoy object raises EEngineError. Allocates
    // nothing.
    void Update(float dt);

    TSampleSoundSource* GetSource() const { return Source; }
    TBoxEnvelope* GetEnvelope() const { return Envelope; }

    float LengthFactor;

private:
    ITrailSoundObject* Object;
    TSampleSoundSource* Source = nullptr;  // owned
    TBoxEnvelope* Envelope = nullptr;      // owned
    float Gain = 0;
};

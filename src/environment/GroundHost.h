// What the ground asks of whoever draws it, handed in instead of reaching up
// to the engine: the current camera, the water level's height, the
// renderer's vertex-buffer and compiled-vertex-array flags, and offscreen
// rendering for the water mask. The engine's environment fills it; tests
// fill it with fixed values. The ground only borrows it.
#pragma once

#include "core/VectorMath.h"

class IGroundHost {
public:
    // False when there is no current camera; otherwise its world position
    // and its LOD factor, tan(fovy / 2).
    virtual bool GetCamera(TVec3& position, float& lodFactor) const = 0;
    // The water level object's height.
    virtual float GetWaterLevelHeight() const = 0;
    virtual bool UseVertexBuffers() const = 0;
    virtual bool UseCompiledVertexArrays() const = 0;
    // A size x size offscreen target with 32-bit colour and a depth buffer
    // made current; returns the record to end. Always paired.
    virtual int BeginMemoryRender(int size) = 0;
    virtual void EndMemoryRender(int record) = 0;

protected:
    ~IGroundHost() = default;
};

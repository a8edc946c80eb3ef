// What the graphic environment asks of the engine, handed in instead of
// reaching up to it: the ground's needs (camera, water height, buffer flags,
// offscreen rendering), the current camera node, the last frame's duration,
// Engine.ini [Ground] DisablePVS and [Water] LodDistance and the physical environment that collides
// with the ground. The engine fills it for its lifetime; tests fill it with
// fixed values. The environment only borrows it and what it hands out.
#pragma once

#include <cstdint>

#include "environment/GroundHost.h"

class TCamera;
class TPhysicalEnvironment;

class IEnvironmentHost : public IGroundHost {
public:
    // nullptr when there is no current camera.
    virtual TCamera* GetViewCamera() const = 0;
    // s.
    virtual double GetFrameTime() const = 0;
    // Engine.ini [Ground] DisablePVS, 0 when absent.
    virtual int32_t GetDisablePvs() const = 0;
    // Engine.ini [Water] LodDistance, 150 when absent.
    virtual float GetGroundLodDistance() const = 0;
    // nullptr when there is none.
    virtual TPhysicalEnvironment* GetPhysicalEnvironment() const = 0;

protected:
    ~IEnvironmentHost() = default;
};

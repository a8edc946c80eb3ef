// The fixture of the water-effect tests of floating bodies (swash, spray):
// the physics solver, the physical environment with its still water, a
// water level at the same height and a scene holding the demo world's boat.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/Scene.h"
#include "core/SceneNode.h"
#include "environment/Water.h"
#include "physics/BuoyObject.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "physics/WaterSurface.h"

class TFloatingEffectsTest : public testing::Test {
public:
    static constexpr float WaterHeight = 2;

protected:
    static constexpr float PhysicsStep = 0.0125f;

    TFloatingEffectsTest()
    {
        Environment.WaterSurface->WaterLevel = WaterHeight;
        Water.SetLevel(512, 512, WaterHeight);
    }

    // The demo boat settled on the water at (x, y), heading along +X.
    TPowerBoat* LoadDemoBoat(float x, float y)
    {
        auto* node = new TSceneNode(&Scene, "demo boat");
        node->SetLocalPosition(TVec3{x, y, WaterHeight});
        node->UpdateWorld(true);
        const std::string file = std::string(SEAWAY_SOURCE_DIR) + "/data/demo/Data/Physics/Boat.phys";
        auto* boat = dynamic_cast<TPowerBoat*>(CreatePhysicalObject(node, file));
        EXPECT_NE(boat, nullptr);
        boat->Calm();
        return boat;
    }

    // Physics steps of 0.0125 s, the water's waves every other one.
    void StepPhysics(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            if (i % 2 == 0) Environment.WaterSurface->Animate(0, 2 * PhysicsStep);
            Solver.Step(PhysicsStep);
        }
    }

    static bool Finite(const TVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

    TPhysicsSolver Solver;
    TPhysicalEnvironment Environment;
    TWaterLevel Water;
    TScene Scene{"scene"};  // freed first: its nodes free their bodies and effects
};

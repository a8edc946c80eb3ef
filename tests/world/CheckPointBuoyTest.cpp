// The race gates of the demo island afloat: each visible gate carries its
// model, a floating body, a collision shape and one rope to the sea floor,
// and a minute of simulated time keeps it within the rope's reach.
#include "world/CheckPoint.h"

#include "engine/Engine.h"
#include "physics/BuoyObject.h"
#include "render/GraphicObject.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include "world/GameSceneRig.h"

namespace {

using TCheckPointBuoy = TGameSceneRig;

TEST_F(TCheckPointBuoy, VisibleGatesFloatOnTheirRopes)
{
    Scene->Load("Island", "race1");
    std::vector<TVec3> start(static_cast<size_t>(Scene->CheckPointCount) + 1);
    for (int i = 1; i <= Scene->CheckPointCount; ++i) {
        TCheckPoint* gate = Scene->GetCheckPoint(i);
        SCOPED_TRACE(i);
        if (!gate->Visible) {
            EXPECT_EQ(gate->GetPhysic(), nullptr);
            continue;
        }
        ASSERT_NE(gate->GetGraphic(), nullptr);
        auto* body = dynamic_cast<TBuoyObject*>(gate->GetPhysic());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->SleepTestMode, stCameraFar);
        ASSERT_NE(gate->CollisionApprox, nullptr);
        ASSERT_EQ(body->AnchorageRopes.size(), 1u);
        EXPECT_FLOAT_EQ(body->AnchorageRopes[0].Clearance, 0.3f);
        start[static_cast<size_t>(i)] = gate->GetWorldPosition();
    }
    for (int step = 0; step < 60 * 80; ++step) {
        EngineObject->PhysicsAccumulator += TEngine::PhysicsStep;
        EngineObject->StepPhysics();
    }
    for (int i = 1; i <= Scene->CheckPointCount; ++i) {
        TCheckPoint* gate = Scene->GetCheckPoint(i);
        if (!gate->Visible) continue;
        const auto* body = static_cast<TBuoyObject*>(gate->GetPhysic());
        const TAnchorageRope& rope = body->AnchorageRopes[0];
        const TVec3 hull = gate->LocalToWorldPoint(rope.HullPoint);
        EXPECT_LE(Vec3Distance(hull, rope.Anchor), rope.Length + 0.5f) << i;
        EXPECT_LE(Vec3DistanceXY(gate->GetWorldPosition(), start[static_cast<size_t>(i)]), rope.Length + 0.5f) << i;
    }
}

}  // namespace

// The demo map's free ride after loading: the boat waits calm beside the
// jetty, tied at its bow, and holds there against a steady push; the buoys
// ride on their chains to the sea floor.
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "physics/BuoyObject.h"
#include "physics/PhysicsSolver.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "world/GameObject.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include "scene/SceneEngineRig.h"
#include "support/DemoWorldCopy.h"
#include "support/GLContext.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr float StepTime = 0.0125f;
constexpr float WaterHeight = 20;  // IslandEnvironment.xml

float HorizontalDistance(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// How far the rope's hull point is from its anchor.
float RopeSpan(const TBuoyObject& body, const TAnchorageRope& rope)
{
    return Vec3Distance(body.PointToWorld(rope.HullPoint), rope.Anchor);
}

// The game scene building the map and its free ride on a copy of the demo
// world (the environment writes its precomputed files there).
class TIslandMooringTest : public TSceneEngineTest {
protected:
    void SetUp() override
    {
        StartEngine(World.RootPath(), World.Path("Engine.ini"), "island mooring");
        Scene = new TGameScene;
        SceneRoot.reset(Scene);
        EngineObject->RootNode = Scene;
        Scene->Load("Island", "free");
    }

    void TearDown() override { StopEngine(); }

    TBuoyObject* Body(const std::string& name) const
    {
        auto* object = dynamic_cast<TGameObject*>(Scene->FindChild(name, false));
        return object != nullptr ? dynamic_cast<TBuoyObject*>(object->GetPhysic()) : nullptr;
    }

    // One physics step with a world force pushing each body at its centre.
    void Step(const std::vector<TBuoyObject*>& pushed, const TVec3& force)
    {
        TVec3 impulse;
        Vec3Scale(force, StepTime, impulse);
        for (TBuoyObject* body : pushed) body->ApplyImpulse(impulse, body->GetNode()->GetWorldPosition());
        EngineObject->PhysicsSolver->Step(StepTime);
    }

    TDemoWorldCopy World{"island-mooring"};
    TGameScene* Scene = nullptr;  // SceneRoot, in the engine's scene slot
    TCamera Camera{nullptr, "camera"};
};

TEST_F(TIslandMooringTest, TheBoatWaitsCalmAtTheJettyAndHoldsAgainstAPush)
{
    TBuoyObject* boat = Body("DemoBoat");
    ASSERT_NE(nullptr, boat);
    ASSERT_EQ(1u, boat->AnchorageRopes.size());
    const TAnchorageRope rope = boat->AnchorageRopes[0];

    // At rest and awake, its centre of gravity on the waterline.
    EXPECT_FALSE(boat->Asleep);
    EXPECT_EQ(stCameraFar, boat->SleepTestMode);
    EXPECT_FLOAT_EQ(0, Vec3Length(boat->LinearVelocity));
    EXPECT_FLOAT_EQ(0, Vec3Length(boat->AngularVelocity));
    const TVec3 start = boat->GetNode()->GetWorldPosition();
    EXPECT_NEAR(WaterHeight, start.z, 0.05f);
    // Tied on the jetty's deck, with the clearance as slack.
    EXPECT_NEAR(rope.Clearance + RopeSpan(*boat, rope), rope.Length, 1e-3f);
    EXPECT_GT(rope.Clearance, 0);

    // A camera beside it keeps it awake.
    Camera.SetLocalPosition(TVec3{start.x + 10, start.y, start.z + 3});
    Camera.UpdateWorld(true);
    EngineObject->SetCamera(&Camera);

    // A steady push away from the jetty (east) for 30 s: the bow never gets
    // further from the bollard than the rope reaches.
    const TVec3 push{3000, 0, 0};
    float widest = 0, longest = 0;
    for (int i = 0; i < int(30 / StepTime); ++i) {
        Step({boat}, push);
        longest = std::max(longest, RopeSpan(*boat, rope));
        widest = std::max(widest, HorizontalDistance(boat->GetNode()->GetWorldPosition(), start));
    }
    const float pushedOut = HorizontalDistance(boat->GetNode()->GetWorldPosition(), start);
    EXPECT_LE(longest, rope.Length + 0.05f);
    EXPECT_GT(pushedOut, 1) << "the push moved the boat";

    // Released, it swings back toward where it was tied up.
    float nearest = pushedOut;
    for (int i = 0; i < int(30 / StepTime); ++i) {
        Step({}, TVec3{});
        EXPECT_LE(RopeSpan(*boat, rope), rope.Length + 0.05f);
        nearest = std::min(nearest, HorizontalDistance(boat->GetNode()->GetWorldPosition(), start));
    }
    EXPECT_LT(nearest, pushedOut - 0.5f);
}

TEST_F(TIslandMooringTest, TheBuoysRideWithinTheirChainsReach)
{
    for (const char* name : {"WestBuoy", "EastBuoy"}) {
        SCOPED_TRACE(name);
        TBuoyObject* buoy = Body(name);
        ASSERT_NE(nullptr, buoy);
        ASSERT_EQ(1u, buoy->AnchorageRopes.size());
        const TAnchorageRope& chain = buoy->AnchorageRopes[0];
        const TVec3 start = buoy->GetNode()->GetWorldPosition();
        // On the sea floor right below the buoy, which floats on the water.
        EXPECT_NEAR(start.x, chain.Anchor.x, 1e-3f);
        EXPECT_NEAR(start.y, chain.Anchor.y, 1e-3f);
        EXPECT_LT(chain.Anchor.z, WaterHeight - 1);
        EXPECT_GT(chain.Anchor.z, 0);
        EXPECT_NEAR(WaterHeight, start.z, 0.5f);
    }

    TBuoyObject* west = Body("WestBuoy");
    TBuoyObject* east = Body("EastBuoy");
    west->SetSleeping(false);
    east->SetSleeping(false);
    for (int i = 0; i < int(30 / StepTime); ++i) {
        Step({west, east}, TVec3{0, 500, 0});
        for (TBuoyObject* buoy : {west, east}) {
            const TAnchorageRope& chain = buoy->AnchorageRopes[0];
            ASSERT_LE(RopeSpan(*buoy, chain), chain.Length + 0.05f) << "step " << i;
        }
    }
    for (TBuoyObject* buoy : {west, east}) {
        const TAnchorageRope& chain = buoy->AnchorageRopes[0];
        const TVec3 at = buoy->GetNode()->GetWorldPosition();
        EXPECT_GT(HorizontalDistance(at, chain.Anchor), 0.5f) << "the push moved the buoy";
        EXPECT_LE(HorizontalDistance(at, chain.Anchor), chain.Length);
    }
}

}  // namespace

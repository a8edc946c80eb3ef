// The demo seaplane on the water and in the air, a torpedo on its run and
// a balloon carrying a load: whole flights that must stay numerically sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "FloatingTestSupport.h"
#include "physics/Balloon.h"
#include "physics/RigidBodyBox.h"
#include "physics/SeaplaneObject.h"
#include "physics/Spring.h"
#include "physics/TorpedoObject.h"

using namespace floating_test;

namespace {

constexpr float StepTime = physics_test::StepTime;
constexpr float DegToRad = 3.14159265f / 180;
constexpr float CalmHeight = 0.946f;  // of the demo seaplane's origin on still water at level 0

class TVehicleScene : public TFloatingFixture {
protected:
    TSeaplaneObject* LoadSeaplane(const TVec3& position)
    {
        auto* plane = dynamic_cast<TSeaplaneObject*>(
            CreatePhysicalObject(MakeNode(position, "seaplane"), DemoFile("Seaplane.phys")));
        EXPECT_NE(nullptr, plane);
        plane->Calm();
        // The player's camera follows the plane and keeps it awake.
        Solver.Camera = plane->GetNode();
        return plane;
    }

    static float Pitch(const TRigidBody& body)
    {
        return std::asin(ClampSingle(body.GetNode()->GetLocalXAxis().z, -1, 1));
    }
    static float Heading(const TRigidBody& body)
    {
        const TVec3 x = body.GetNode()->GetLocalXAxis();
        return std::atan2(x.y, x.x);
    }

    static bool Sound(const TRigidBody& body)
    {
        const TSceneNode& node = *body.GetNode();
        return IsFinite(node.GetLocalPosition()) && IsFinite(node.GetLocalZAxis()) && IsFinite(body.LinearVelocity) &&
               IsFinite(body.AngularVelocity);
    }

    // The game world's pilot holding a pitch with the elevator (a positive
    // elevator angle pushes the nose down).
    static void HoldPitch(TSeaplaneObject& plane, float pitch)
    {
        plane.ElevatorAngle = ClampSingle(2 * (Pitch(plane) - pitch) - plane.AngularVelocity.y, -0.4f, 0.4f);
    }

    // Full throttle from rest until the given time; returns the time the
    // floats left the water for good (or -1).
    float TakeOff(TSeaplaneObject& plane, float seconds)
    {
        plane.SetThrottle(1);
        float liftOff = -1;
        for (int i = 0; i < static_cast<int>(seconds / StepTime); ++i) {
            Simulate(StepTime);
            if (plane.GetSubmergedVolume() > 0)
                liftOff = -1;
            else if (liftOff < 0)
                liftOff = static_cast<float>(i) * StepTime;
            EXPECT_TRUE(Sound(plane));
            if (!Sound(plane)) break;
        }
        return liftOff;
    }
};

}  // namespace

TEST_F(TVehicleScene, DemoSeaplaneFloatsLevelAtRest)
{
    struct TCase {
        float WaveHalfHeight;
        float Tolerance;  // of the height
        float Level;      // least Z axis z
    } cases[] = {{0, 0.005f, 0.99999f}, {0.12f, 0.2f, 0.99f}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.WaveHalfHeight);
        SetWaves(8, c.WaveHalfHeight, 1.2f);
        TSeaplaneObject* plane = LoadSeaplane({20, 20, 5});
        EXPECT_NEAR(CalmHeight, plane->GetNode()->GetLocalPosition().z, 0.01f);
        // Idling: the engine's intake stays clear of the water.
        plane->SetThrottle(0.1f);
        float lowest = 1e9f, highest = -1e9f, minUp = 1;
        for (int i = 0; i < 60; ++i) {
            Simulate(0.5f);
            const float z = plane->GetNode()->GetLocalPosition().z;
            lowest = std::min(lowest, z);
            highest = std::max(highest, z);
            minUp = std::min(minUp, plane->GetNode()->GetLocalZAxis().z);
        }
        EXPECT_TRUE(Sound(*plane));
        EXPECT_GT(lowest, CalmHeight - c.Tolerance);
        EXPECT_LT(highest, CalmHeight + c.Tolerance);
        EXPECT_GT(minUp, c.Level);
        EXPECT_EQ(0.1f, plane->Throttle);
        EXPECT_NEAR(plane->Mass / 998, plane->GetSubmergedVolume(), 0.15f);
        delete plane->GetNode();
    }
}

TEST_F(TVehicleScene, SeaplaneTakesOffAtFullThrottleAndClimbs)
{
    for (const float waves : {0.0f, 0.12f}) {
        SCOPED_TRACE(waves);
        SetWaves(8, waves, 1.2f);
        TSeaplaneObject* plane = LoadSeaplane({20, 20, 0});
        const float liftOff = TakeOff(*plane, 60);
        EXPECT_GT(liftOff, 5.0f);
        EXPECT_LT(liftOff, 40.0f);
        // Climbing, flaps up, wings level, still on its heading.
        EXPECT_GT(plane->GetNode()->GetLocalPosition().z, 100.0f);
        EXPECT_GT(plane->LinearVelocity.z, 2.0f);
        EXPECT_GT(plane->Speed, 35.0f);
        EXPECT_LT(plane->Flaps, 1.3f);
        EXPECT_GT(plane->GetNode()->GetLocalZAxis().z, 0.95f);
        EXPECT_LT(std::fabs(Heading(*plane)), 0.05f);
        EXPECT_EQ(1, plane->Throttle);
        delete plane->GetNode();
    }
}

TEST_F(TVehicleScene, SeaplaneLandsBackOnItsFloats)
{
    SetWaves(8, 0.1f, 1.2f);
    TSeaplaneObject* plane = LoadSeaplane({20, 20, 0});
    ASSERT_GT(TakeOff(*plane, 45), 0);
    const float cruise = plane->GetNode()->GetLocalPosition().z;
    ASSERT_GT(cruise, 50.0f);

    // Throttled back, a gentle descent onto the water with the nose held;
    // the engine is cut once the floats touch.
    plane->SetThrottle(0.35f);
    bool touched = false;
    float fastestTurn = 0, minUp = 1;
    for (int i = 0; i < static_cast<int>(150 / StepTime); ++i) {
        // Flared just above the water, so the floats touch heels first.
        HoldPitch(*plane, (plane->GetNode()->GetLocalPosition().z > 6 ? -3 : 3) * DegToRad);
        if (plane->GetSubmergedVolume() > 0) {
            touched = true;
            plane->SetThrottle(0);
        }
        Simulate(StepTime);
        ASSERT_TRUE(Sound(*plane));
        fastestTurn = std::max(fastestTurn, Vec3Length(plane->AngularVelocity));
        if (touched) minUp = std::min(minUp, plane->GetNode()->GetLocalZAxis().z);
    }
    EXPECT_TRUE(touched);
    // Upright on its floats, at rest on the water, never spun about.
    EXPECT_GT(minUp, 0.95f);
    EXPECT_LT(fastestTurn, 2.0f);
    EXPECT_NEAR(CalmHeight, plane->GetNode()->GetLocalPosition().z, 0.2f);
    EXPECT_NEAR(plane->Mass / 998, plane->GetSubmergedVolume(), 0.2f);
    EXPECT_LT(plane->Speed, 1.0f);
}

TEST_F(TVehicleScene, TorpedoKeepsItsDepthAndHeading)
{
    // A 4 m torpedo of 0.5 m square section as heavy as the water it
    // displaces, launched 1 m below its running depth on the waves.
    SetWaves(8, 0.1f, 1.2f);
    Parsed = Parse(PhysicalObjectXml("Torpedo", BodyXml("Torpedo", 998, {40, 1300, 1300},
                                                        BoxProbe({-2, -0.25f, -0.25f}, {2, 0.25f, 0.25f}) +
                                                            "<StabilizerArea>0.3</StabilizerArea>"
                                                            "<RollStabilizerArea>0.1</RollStabilizerArea>")));
    auto* torpedo = new TTorpedoObject(MakeNode({10, 50, -2.5f}, "torpedo"));
    torpedo->ReadFromXml(Parsed.Root.Torpedo());
    torpedo->Depth = 1.5f;
    torpedo->Thrust = 3000;
    torpedo->SetVelocity({4, 0, 0});

    float shallowest = -1e9f;
    for (int i = 0; i < 120; ++i) {
        Simulate(0.5f);
        ASSERT_TRUE(Sound(*torpedo));
        shallowest = std::max(shallowest, torpedo->GetNode()->GetLocalPosition().z);
    }
    // It climbs to its depth without overshooting and runs straight on.
    EXPECT_FALSE(torpedo->NotYetInWater);
    EXPECT_EQ(3000, torpedo->Thrust);
    EXPECT_NEAR(-1.5f, torpedo->GetNode()->GetLocalPosition().z, 0.05f);
    EXPECT_LT(shallowest, -1.5f + 0.05f);
    EXPECT_GT(torpedo->Speed, 4.0f);
    EXPECT_GT(Vec3Dot(torpedo->LinearVelocity, XAxis) / torpedo->Speed, 0.999f);
    EXPECT_NEAR(50, torpedo->GetNode()->GetLocalPosition().y, 0.5f);
    EXPECT_GT(torpedo->GetNode()->GetLocalZAxis().z, 0.999f);

    // A new heading: it turns and runs along it at the same depth.
    torpedo->SetHeading({1, 1, 0});
    Simulate(30);
    ASSERT_TRUE(Sound(*torpedo));
    TVec3 velocity;
    Vec3Normalize(torpedo->LinearVelocity, velocity);
    EXPECT_GT(Vec3Dot(velocity, torpedo->Heading), 0.999f);
    EXPECT_NEAR(-1.5f, torpedo->GetNode()->GetLocalPosition().z, 0.1f);
    EXPECT_GT(torpedo->GetNode()->GetLocalZAxis().z, 0.999f);
}

TEST_F(TVehicleScene, BalloonCarriesABoxUp)
{
    TSceneNode* balloonNode = MakeNode({30, 30, 10}, "balloon");
    auto* balloon = dynamic_cast<TBalloon*>(CreatePhysicalObject(balloonNode, Fixture("balloon.phys")));
    ASSERT_NE(nullptr, balloon);
    auto* box = new TRigidBodyBox(MakeNode({30, 30, 7}, "box"), {0.4f, 0.4f, 0.4f}, 2);
    auto spring = std::make_unique<TSpring>();
    spring->BodyA = box;
    spring->BodyB = balloon;
    spring->RestLength = 2.9f;
    spring->MaxLength = 3;

    float longest = 0, boxStart = 0, balloonStart = 0;
    for (int i = 0; i < 40; ++i) {
        if (i == 20) {
            boxStart = box->GetNode()->GetLocalPosition().z;
            balloonStart = balloonNode->GetLocalPosition().z;
        }
        Simulate(0.5f);
        ASSERT_TRUE(Sound(*balloon));
        ASSERT_TRUE(Sound(*box));
        longest = std::max(longest, Vec3Distance(box->GetNode()->GetLocalPosition(), balloonNode->GetLocalPosition()));
    }
    // Lift 9.6 kg of air against 5 kg: both rise together, the rope taut.
    EXPECT_GT(balloonNode->GetLocalPosition().z, 10 + 100.0f);
    EXPECT_GT(box->LinearVelocity.z, 5.0f);
    const float balloonRise = balloonNode->GetLocalPosition().z - balloonStart;
    EXPECT_NEAR(balloonRise, box->GetNode()->GetLocalPosition().z - boxStart, 0.1f);
    EXPECT_GT(balloonRise, 10 * 5.0f);
    EXPECT_LT(longest, 3.05f);
    EXPECT_GT(Vec3Distance(box->GetNode()->GetLocalPosition(), balloonNode->GetLocalPosition()), 2.85f);
    EXPECT_LT(box->GetNode()->GetLocalPosition().z, balloonNode->GetLocalPosition().z);
}

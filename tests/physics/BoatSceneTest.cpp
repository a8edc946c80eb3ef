// The demo world's boat and buoy on the moving sea: settling, driving,
// turning, and a capsized hull that must stay numerically sound.
#include <gtest/gtest.h>

#include <cmath>

#include "FloatingTestSupport.h"
#include "physics/CollisionApproxFormat.h"

using namespace floating_test;
using physics_test::ExpectVec;

namespace {

constexpr float Pi = 3.14159265f;

class TBoatScene : public TFloatingFixture {
protected:
    TPowerBoat* LoadDemoBoat(const TVec3& position)
    {
        TBuoyObject* body = CreatePhysicalObject(MakeNode(position, "demo boat"), DemoFile("Boat.phys"));
        auto* boat = dynamic_cast<TPowerBoat*>(body);
        EXPECT_NE(nullptr, boat);
        BuildCollisionApprox(boat->GetNode(), 0, boat, DemoFile("Boat.coll"));
        return boat;
    }

    // Heading of the boat's X axis, radians from +X towards +Y.
    static float Heading(const TPowerBoat& boat)
    {
        const TVec3 x = boat.GetNode()->GetLocalXAxis();
        return std::atan2(x.y, x.x);
    }

    void ExpectSound(const TRigidBody& body)
    {
        const TSceneNode& node = *body.GetNode();
        EXPECT_TRUE(IsFinite(node.GetLocalPosition()));
        EXPECT_TRUE(IsFinite(node.GetLocalZAxis()));
        EXPECT_TRUE(IsFinite(body.LinearVelocity));
        EXPECT_TRUE(IsFinite(body.AngularVelocity));
    }
};

}  // namespace

TEST_F(TBoatScene, DemoBodiesFloatLevelAtTheirWaterlineOnStillWater)
{
    Water().WaterLevel = 1.5f;
    struct TCase {
        const char* File;
        float Draft;  // keel below the water at rest
        float KeelBelowOrigin;
    } cases[] = {{"Boat.phys", 0.244f, 0.244f}, {"Buoy.phys", 0.391f, 0.2f}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        TBuoyObject* body = CreatePhysicalObject(MakeNode({10, 20, 5}), DemoFile(c.File));
        body->Calm();
        const float calmHeight = body->GetNode()->GetLocalPosition().z;
        EXPECT_NEAR(1.5f - c.Draft + c.KeelBelowOrigin, calmHeight, 0.01f);
        Simulate(20);
        ExpectSound(*body);
        const TSceneNode& node = *body->GetNode();
        EXPECT_NEAR(calmHeight, node.GetLocalPosition().z, 0.01f);
        // Level: the Z axis still points up, no pitch or roll.
        EXPECT_GT(node.GetLocalZAxis().z, 0.9999f);
        EXPECT_LT(Vec3Length(body->LinearVelocity), 0.01f);
        delete body;
    }
}

TEST_F(TBoatScene, DemoBoatRidesTheWavesForTenMinutes)
{
    SetWaves(8, 0.15f, 1.2f);
    TPowerBoat* boat = LoadDemoBoat({20, 20, 0});
    boat->Calm();
    boat->StartEngines();
    float lowest = 1e9f, highest = -1e9f, minUp = 1;
    for (int second = 0; second < 600; ++second) {
        Simulate(1);
        const float z = boat->GetNode()->GetLocalPosition().z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
        minUp = std::min(minUp, boat->GetNode()->GetLocalZAxis().z);
    }
    ExpectSound(*boat);
    // The waves lie between the still level and a few decimetres below it.
    EXPECT_GT(lowest, -0.6f);
    EXPECT_LT(highest, 0.3f);
    EXPECT_GT(minUp, 0.8f);
    // Idling with the clutch open it drifts no faster than a slow walk.
    EXPECT_LT(Vec3DistanceXY(boat->GetNode()->GetLocalPosition(), TVec3{20, 20, 0}) / 600, 0.5f);
}

TEST_F(TBoatScene, FullThrottleReachesASteadyTopSpeed)
{
    // On waves the speed swings with every crest met, so windows of 20 s
    // are compared there.
    struct TCase {
        float WaveHalfHeight;
        float Tolerance;  // share of the speed
    } cases[] = {{0, 0.01f}, {0.1f, 0.07f}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.WaveHalfHeight);
        SetWaves(8, c.WaveHalfHeight, 1.2f);
        TPowerBoat* boat = LoadDemoBoat({20, 20, 0});
        boat->Calm();
        boat->StartEngines();
        boat->SetThrottle(1);
        Simulate(40);
        float windows[2] = {0, 0};
        for (float& mean : windows) {
            for (int i = 0; i < 200; ++i) {
                Simulate(0.1f);
                mean += boat->GetForwardSpeed() / 200;
            }
        }
        ExpectSound(*boat);
        EXPECT_GT(windows[1], 8.0f);
        EXPECT_LT(windows[1], 30.0f);
        EXPECT_NEAR(windows[0], windows[1], c.Tolerance * windows[1]);
        EXPECT_GT(boat->GetSignedSpeed(), 0.0f);
        // The engine runs at its full-load turns.
        EXPECT_NEAR(boat->GetPropulsion(0)->MaxLoadTurns, boat->GetPropulsion(0)->Turns, 0.02f);
        delete boat->GetNode();
    }
}

TEST_F(TBoatScene, RudderTurnsTheBoat)
{
    TPowerBoat* boat = LoadDemoBoat({20, 20, 0});
    boat->Calm();
    boat->StartEngines();
    boat->SetThrottle(1);
    Simulate(15);
    const float before = Heading(*boat);
    // Held hard over: a positive angle turns to starboard (clockwise seen
    // from above).
    for (int i = 0; i < 400; ++i) {
        boat->SetRudder(0.5f);
        Simulate(physics_test::StepTime);
    }
    float turned = Heading(*boat) - before;
    if (turned > Pi) turned -= 2 * Pi;
    if (turned < -Pi) turned += 2 * Pi;
    EXPECT_LT(turned, -0.5f);
    ExpectSound(*boat);
    EXPECT_GT(boat->GetNode()->GetLocalZAxis().z, 0.8f);

    // Let go, the rudder centres and the turn slows down.
    Simulate(10);
    EXPECT_LT(std::fabs(boat->GetRudderAngle()), 0.15f);
    EXPECT_LT(std::fabs(boat->AngularVelocity.z), 0.2f);
}

TEST_F(TBoatScene, CapsizedBoxHullDoesNotExplode)
{
    SetWaves(8, 0.4f, 1.2f);
    TBuoyObject* hull = MakeBuoyObject(
        {30, 30, 0.2f}, BodyXml("BuoyObject", 800, TVec3{300, 900, 1000}, BoxProbe({-2, -1, -0.5f}, {2, 1, 0.5f})));
    hull->GetNode()->RotateLocalX(Pi);
    hull->GetNode()->UpdateWorld(true);
    hull->AngularVelocity = TVec3{20, -15, 10};
    hull->SetVelocity(TVec3{5, 0, -3});
    float fastest = 0;
    for (int second = 0; second < 120; ++second) {
        Simulate(1);
        fastest = std::max(fastest, Vec3Length(hull->LinearVelocity));
    }
    ExpectSound(*hull);
    EXPECT_LT(fastest, 20.0f);
    EXPECT_NEAR(0, hull->GetNode()->GetLocalPosition().z, 1.5f);
}

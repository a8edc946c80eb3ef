#include "physics/SeaplaneObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "FloatingTestSupport.h"
#include "core/EngineError.h"
#include "support/ErrorOf.h"

using namespace floating_test;
using physics_test::ExpectVec;

namespace {

constexpr float Gravity = 9.8f;
constexpr float DegToRad = 3.14159265f / 180;

class TSeaplaneTest : public TFloatingFixture {
protected:
    TSeaplaneObject* LoadSeaplane(const TVec3& position)
    {
        auto* plane =
            dynamic_cast<TSeaplaneObject*>(CreatePhysicalObject(MakeNode(position), DemoFile("Seaplane.phys")));
        EXPECT_NE(nullptr, plane);
        return plane;
    }

    // The force phase of one step alone.
    static void ApplyOnce(TSeaplaneObject& plane)
    {
        plane.PrepareInertia(physics_test::StepTime);
        plane.ApplyForces();
    }

    static std::string DemoText()
    {
        std::ifstream in(DemoFile("Seaplane.phys"));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace

TEST_F(TSeaplaneTest, DemoFileMakesASeaplane)
{
    TSeaplaneObject* plane = LoadSeaplane({0, 0, 0});
    EXPECT_TRUE(plane->InSolver());
    EXPECT_EQ(2, plane->GetBuoyCount());
    EXPECT_FLOAT_EQ(1200, plane->Mass);
    EXPECT_FLOAT_EQ(9, plane->WingArea);
    ExpectVec({6000, 0, 0}, plane->PropThrust, 0);
    ExpectVec({-2.6f, 0, -1.25f}, plane->WaterRudderPos, 0);
    EXPECT_TRUE(plane->AutomaticFlaps);
    // The rigid body's defaults are kept.
    EXPECT_EQ(stSlowMovement, plane->SleepTestMode);
    EXPECT_TRUE(plane->SlowDamping);
}

TEST_F(TSeaplaneTest, ThrottleIsClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct TCase {
        float Value, Expected;
    } cases[] = {{1.5f, 1}, {-0.2f, 0}, {0.4f, 0.4f}, {1, 1}, {0, 0}, {nan, 0}, {inf, 1}, {-inf, 0}};
    TSeaplaneObject* plane = LoadSeaplane({0, 0, 100});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        plane->SetThrottle(0.7f);
        plane->SetThrottle(c.Value);
        EXPECT_EQ(c.Expected, plane->Throttle);
    }
}

TEST_F(TSeaplaneTest, FlapsRetractWithSpeed)
{
    TSeaplaneObject* plane = LoadSeaplane({0, 0, 100});
    // 1.4 up to 30 m/s, retracted from 45 m/s on.
    struct TCase {
        float Speed, Flaps;
    } cases[] = {{0, 1.4f}, {30, 1.4f}, {33.75f, 1.3f}, {37.5f, 1.2f}, {45, 1}, {80, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Speed);
        EXPECT_NEAR(c.Flaps, plane->FlapsAtSpeed(c.Speed), 1e-5f);
        plane->SetVelocity({c.Speed, 0, 0});
        ApplyOnce(*plane);
        EXPECT_NEAR(c.Flaps, plane->Flaps, 1e-5f);
    }
    // Without automatic flaps they stay where the game world put them.
    plane->AutomaticFlaps = false;
    plane->Flaps = 1.1f;
    ApplyOnce(*plane);
    EXPECT_EQ(1.1f, plane->Flaps);

    // A range of 0 retracts them at once instead of dividing 0 by 0.
    plane->FlapsRaiseSpeedDelta = 0;
    EXPECT_EQ(1.4f, plane->FlapsAtSpeed(20));
    EXPECT_EQ(1.4f, plane->FlapsAtSpeed(30));
    EXPECT_EQ(1, plane->FlapsAtSpeed(30.5f));
}

TEST_F(TSeaplaneTest, StallCurve)
{
    struct TCase {
        float X, K;
    } cases[] = {{0, 1}, {0.25f, 0.75f}, {0.5f, 0}, {0.75f, 0.75f}, {1, 1}};
    for (const TCase& c : cases) EXPECT_NEAR(c.K, TSeaplaneObject::StallCurve(c.X), 1e-5f) << c.X;
}

TEST_F(TSeaplaneTest, StallFactorFromTheAngleOfTheFlowAndTheSpeed)
{
    TSeaplaneObject* plane = LoadSeaplane({0, 0, 100});
    plane->LeftWingNormal = plane->RightWingNormal = {0, 0, 1};
    plane->Flaps = 1;
    EXPECT_EQ(1, plane->StallFactor());  // at rest

    // The flow meets the wings at the angle beta; the stall measure is
    // arccos(1 - sin beta) in degrees against the speed in m/s.
    struct TCase {
        float Speed;
        float Measure;  // degrees
        float K;
    } cases[] = {{10, 5, 1},         {10, 10, 1}, {10, 17.5f, 0.75f}, {10, 25, 0},
                 {10, 32.5f, 0.75f}, {10, 80, 1}, {40, 25, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Measure);
        const float sinBeta = 1 - std::cos(c.Measure * DegToRad);
        const float cosBeta = std::sqrt(1 - sinBeta * sinBeta);
        plane->SetVelocity({c.Speed * cosBeta, 0, -c.Speed * sinBeta});
        EXPECT_NEAR(c.K, plane->StallFactor(), 2e-3f);
    }

    // Wing normals longer than 1 in a file keep the factor a number.
    plane->LeftWingNormal = plane->RightWingNormal = {0, 0, 3};
    plane->SetVelocity({0, 0, -10});
    EXPECT_TRUE(std::isfinite(plane->StallFactor()));
}

TEST_F(TSeaplaneTest, AtRestOnlyGravityActsUntilThePowerRises)
{
    TSeaplaneObject* plane = LoadSeaplane({0, 0, 100});
    plane->SetThrottle(1);
    ApplyOnce(*plane);
    EXPECT_NEAR(2 * physics_test::StepTime, plane->Power, 1e-6f);
    ExpectVec({0, 0, -1200 * Gravity}, plane->Force, 1e-2f);
    ExpectVec({0, 0, 0}, plane->Torque, 1e-3f);

    // Above 0.2 the propeller pushes at its position, with
    // power x (0.5 x power + 0.5) of the full thrust; the wash alone moves
    // no tail surface that is aligned with it.
    plane->Power = 0.6f;
    plane->SetThrottle(0.6f);
    ApplyOnce(*plane);
    const float share = 0.6f * (0.5f * 0.6f + 0.5f);
    ExpectVec({6000 * share, 0, -1200 * Gravity}, plane->Force, 1e-2f);
    ExpectVec({0, 0.3f * 6000 * share, 0}, plane->Torque, 1e-2f);
}

TEST_F(TSeaplaneTest, PowerFollowsTheThrottle)
{
    TSeaplaneObject* plane = LoadSeaplane({0, 0, 100});
    plane->SetThrottle(1);
    for (int i = 0; i < 80; ++i) ApplyOnce(*plane);  // 1 s
    EXPECT_NEAR(1 - std::pow(1 - 2 * physics_test::StepTime, 80.0f), plane->Power, 1e-4f);
}

TEST_F(TSeaplaneTest, EngineDrownsWhenItsIntakeComesNearTheWater)
{
    struct TCase {
        float IntakeHeight;  // above the water
        bool Drowned;
    } cases[] = {{1.25f, false}, {0.8f, false}, {0.6f, true}, {-0.5f, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.IntakeHeight);
        TSeaplaneObject* plane = LoadSeaplane({0, 0, c.IntakeHeight - 0.3f});
        plane->SetThrottle(0.5f);
        plane->Power = 0.5f;
        ApplyOnce(*plane);
        EXPECT_EQ(c.Drowned ? 0 : 0.5f, plane->Throttle);
        EXPECT_NEAR(c.Drowned ? 0.45f : 0.5f, plane->Power, 1e-6f);
        delete plane->GetNode();
    }
    // A dying engine stops.
    TSeaplaneObject* plane = LoadSeaplane({0, 0, 0});
    plane->Power = 0.0105f;
    ApplyOnce(*plane);
    EXPECT_EQ(0, plane->Power);
}

TEST_F(TSeaplaneTest, WaterRudderSteersOnWaterOnly)
{
    physics_test::TFlatGround land;
    land.Height = 2;  // above the water level 0
    const float angle = 0.3f;
    float yawTorque[2];
    for (int overLand = 0; overLand < 2; ++overLand) {
        Environment.Ground = overLand ? &land : nullptr;
        TSeaplaneObject* plane = LoadSeaplane({50, 50, 0.946f});
        plane->SetVelocity({5, 0, 0});
        plane->RudderAngle = angle;
        ApplyOnce(*plane);
        yawTorque[overLand] = plane->Torque.z;
        delete plane->GetNode();
    }
    Environment.Ground = nullptr;
    // The blade's force across the flow at the rudder behind the floats
    // turns the plane to starboard (clockwise seen from above).
    const float side = std::sin(angle) * std::cos(angle) * 0.15f * 499 * 25;
    EXPECT_NEAR(-2.6f * side, yawTorque[0] - yawTorque[1], 0.01f * 2.6f * side);
}

TEST_F(TSeaplaneTest, WingTipFloatDragsWhenItDips)
{
    // Banked 40 degrees to port, both floats are out of the water while the
    // port tip is 0.2 m deep; the same attitude 1 m higher keeps it dry.
    TVec3 force[2];
    for (int dry = 0; dry < 2; ++dry) {
        TSeaplaneObject* plane = LoadSeaplane({0, 0, 0});
        TSceneNode* node = plane->GetNode();
        node->RotateLocalX(40 * DegToRad);
        node->UpdateWorld(true);
        const TVec3 tip = plane->PointToWorld(TSeaplaneObject::LeftWingTip);
        node->TranslateXYZ(0, 0, -0.2f - tip.z + static_cast<float>(dry));
        node->UpdateWorld(true);
        plane->SetVelocity({5, 0, 0});
        ApplyOnce(*plane);
        EXPECT_EQ(0, plane->GetSubmergedVolume());
        EXPECT_NEAR(dry ? -0.8f : 0.2f, PlaneEvaluate(plane->WaterPlane, TSeaplaneObject::LeftWingTip), 1e-3f);
        force[dry] = plane->VectorToWorld(plane->Force);
        delete node;
    }
    // Against the motion: |u| u x 499 x 0.07 x depth.
    const float drag = 25 * 499 * 0.07f * 0.2f;
    ExpectVec({-drag, 0, 0}, {force[0].x - force[1].x, force[0].y - force[1].y, force[0].z - force[1].z}, 0.01f * drag);
}

TEST_F(TSeaplaneTest, AssignParamsCopiesTheFileValuesOnly)
{
    TSeaplaneObject* prototype = LoadSeaplane({0, 0, 100});
    prototype->AutomaticFlaps = false;
    prototype->SetThrottle(0.9f);
    prototype->ElevatorAngle = 0.2f;

    auto* copy = new TSeaplaneObject(MakeNode({10, 0, 100}));
    copy->SetThrottle(0.3f);
    copy->AssignParams(*prototype);
    EXPECT_FLOAT_EQ(1200, copy->Mass);
    EXPECT_EQ(2, copy->GetBuoyCount());
    EXPECT_FLOAT_EQ(14, copy->WingLiftCoef);
    ExpectVec(prototype->LeftWingNormal, copy->LeftWingNormal, 0);
    ExpectVec(prototype->DragCenter, copy->DragCenter, 0);
    EXPECT_FALSE(copy->AutomaticFlaps);
    EXPECT_EQ(0.3f, copy->Throttle);
    EXPECT_EQ(0, copy->ElevatorAngle);

    Parsed = Parse(
        PhysicalObjectXml("BuoyObject", BodyXml("BuoyObject", 100, {10, 10, 10}, BoxProbe({-1, -1, -1}, {1, 1, 1}))));
    TBuoyObject buoy(MakeNode({20, 0, 0}));
    buoy.ReadFromXml(Parsed.Root.BuoyObject());
    EXPECT_EQ("TSeaplane.AssignParams: parameter must be seaplane object",
              ErrorOf<EEngineError>([&] { copy->AssignParams(buoy); }));
}

TEST_F(TSeaplaneTest, AMissingValueLeavesTheSeaplaneAsItWas)
{
    std::string text = DemoText();
    const size_t drag = text.find("<Drag ");
    ASSERT_NE(std::string::npos, drag);
    text.erase(drag, text.find('>', drag) - drag + 1);
    Parsed = Parse(text, "no_drag.phys");
    auto* plane = new TSeaplaneObject(MakeNode({0, 0, 0}));
    const std::string message = ErrorOf<EEngineError>([&] { plane->ReadFromXml(Parsed.Root.SeaplaneObject()); });
    EXPECT_NE(std::string::npos, message.find("no_drag.phys")) << message;
    EXPECT_NE(std::string::npos, message.find("<Drag>")) << message;
    EXPECT_EQ(0, plane->Mass);
    EXPECT_EQ(0, plane->GetBuoyCount());
    EXPECT_EQ(0, plane->WingArea);
    EXPECT_TRUE(Water().GetCandidates().empty());
}

TEST_F(TSeaplaneTest, FlightStepsDoNotAllocate)
{
    TSeaplaneObject* plane = LoadSeaplane({20, 20, 0});
    plane->Calm();
    Solver.Camera = plane->GetNode();
    plane->SetThrottle(1);
    Simulate(1);
    const long before = AllocationCount();
    for (int i = 0; i < 200; ++i) {
        plane->RudderAngle = 0.1f;
        plane->AileronAngle = -0.05f;
        plane->ElevatorAngle = -0.1f;
        Simulate(physics_test::StepTime);
    }
    EXPECT_EQ(before, AllocationCount());
}

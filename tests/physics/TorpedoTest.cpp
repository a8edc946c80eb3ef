#include "physics/TorpedoObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "FloatingTestSupport.h"
#include "core/EngineError.h"
#include "support/ErrorOf.h"

using namespace floating_test;
using physics_test::ExpectVec;

namespace {

// The fixture torpedo: a 1 m cube of 300 kg, fins of 0.05 and 0.02 m^2.
class TTorpedoTest : public TFloatingFixture {
protected:
    TTorpedoObject* LoadTorpedo(const TVec3& position)
    {
        auto* torpedo =
            dynamic_cast<TTorpedoObject*>(CreatePhysicalObject(MakeNode(position), Fixture("torpedo.phys")));
        EXPECT_NE(nullptr, torpedo);
        return torpedo;
    }

    static void ApplyOnce(TTorpedoObject& torpedo)
    {
        torpedo.PrepareInertia(physics_test::StepTime);
        torpedo.ApplyForces();
    }
};

}  // namespace

TEST_F(TTorpedoTest, CreatedFromItsFile)
{
    TTorpedoObject* torpedo = LoadTorpedo({0, 0, -2});
    EXPECT_FLOAT_EQ(0.05f, torpedo->StabilizerArea);
    EXPECT_FLOAT_EQ(0.02f, torpedo->RollStabilizerArea);
    EXPECT_FLOAT_EQ(300, torpedo->Mass);
    EXPECT_EQ(1, torpedo->GetBuoyCount());
    EXPECT_TRUE(torpedo->NotYetInWater);
    EXPECT_EQ(0, torpedo->Thrust);
    EXPECT_EQ(0.5f, torpedo->Depth);
    ExpectVec({1, 0, 0}, torpedo->Heading, 0);
    EXPECT_FALSE(torpedo->Asleep);
    EXPECT_EQ(stNone, torpedo->SleepTestMode);
    EXPECT_FALSE(torpedo->SlowDamping);
}

TEST_F(TTorpedoTest, AFileWithoutAProbeIsRefused)
{
    TSceneNode* node = MakeNode({0, 0, 0});
    const std::string message =
        ErrorOf<EEngineError>([&] { CreatePhysicalObject(node, Fixture("torpedo_no_probe.phys")); });
    EXPECT_NE(std::string::npos, message.find("torpedo_no_probe.phys")) << message;
    EXPECT_NE(std::string::npos, message.find("a torpedo needs at least one <Buoy>")) << message;
    EXPECT_TRUE(Solver.Bodies.empty());
    EXPECT_EQ(0, node->GetAttachedCount());
}

TEST_F(TTorpedoTest, FallsThroughTheAirWithoutResistance)
{
    TTorpedoObject* torpedo = LoadTorpedo({0, 0, 20});
    torpedo->SetVelocity({3, 0, 0});
    torpedo->AngularVelocity = {0, 0.2f, 0};
    Simulate(0.5f);
    EXPECT_TRUE(torpedo->NotYetInWater);
    EXPECT_FLOAT_EQ(3, torpedo->LinearVelocity.x);
    EXPECT_NEAR(-9.8f * 0.5f, torpedo->LinearVelocity.z, 1e-3f);
    EXPECT_NEAR(0.2f, torpedo->AngularVelocity.y, 1e-5f);
}

TEST_F(TTorpedoTest, MotorStopsForGoodOnceTheTailBreaksTheSurface)
{
    struct TCase {
        const char* Name;
        bool RunUnderWater;  // a step with the tail in the water first
        bool ThenInTheAir;
        float Thrust;  // after both
    } cases[] = {
        {"only in the air", false, true, 100},
        {"only under water", true, false, 100},
        {"under water, then out", true, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTorpedoObject* torpedo = LoadTorpedo({0, 0, -3});
        torpedo->Thrust = 100;
        torpedo->SetVelocity({5, 0, 0});
        TSceneNode* node = torpedo->GetNode();
        if (c.RunUnderWater) {
            ApplyOnce(*torpedo);
            EXPECT_FALSE(torpedo->NotYetInWater);
        }
        if (c.ThenInTheAir) {
            node->TranslateXYZ(0, 0, 10);
            node->UpdateWorld(true);
            ApplyOnce(*torpedo);
        }
        EXPECT_EQ(c.Thrust, torpedo->Thrust);
        delete node;
    }
}

TEST_F(TTorpedoTest, FinsAndMotor)
{
    // Level, 2.5 m above its running depth, moving along X at 5 m/s with the
    // heading across: the depth fin pushes the tail down, the motor pulls
    // the nose round. Its first step in the water has no resistance.
    TTorpedoObject* torpedo = LoadTorpedo({0, 0, -3});
    torpedo->SetVelocity({5, 0, 0});
    torpedo->Thrust = 100;
    torpedo->SetHeading({0, 2, 0});
    torpedo->Depth = 0.5f;
    ApplyOnce(*torpedo);
    const float p = 0.1f * 0.5f;  // the depth term at its limit
    const float fin = p * 0.05f * 499 * 25;
    // The tail at (-0.5, 0, 0), the nose at (0.5, 0, 0).
    ExpectVec({0, -0.5f * fin, 0.5f * 100}, torpedo->Torque, 1e-3f);
    EXPECT_NEAR(100, torpedo->Force.y, 1e-3f);
    EXPECT_NEAR(0, torpedo->Force.x, 1e-3f);

    // Rolled, the roll fin at the top pushes it back upright.
    delete torpedo->GetNode();
    torpedo = LoadTorpedo({0, 0, -3});
    torpedo->GetNode()->RotateLocalX(0.3f);
    torpedo->GetNode()->UpdateWorld(true);
    torpedo->SetVelocity({5, 0, 0});
    torpedo->Depth = 3;  // at its running depth
    ApplyOnce(*torpedo);
    const float r = Vec3Dot(ZAxis, torpedo->GetNode()->GetWorldYAxis());
    EXPECT_NEAR(-0.5f * r * 0.02f * 499 * 25, torpedo->Torque.x, 1e-2f);
    EXPECT_LT(torpedo->Torque.x * r, 0);  // back upright
}

TEST_F(TTorpedoTest, HeadingIsHorizontal)
{
    struct TCase {
        TVec3 Vector, Heading;
    } cases[] = {
        {{3, 4, 5}, {0.6f, 0.8f, 0}},
        {{0, -2, 0}, {0, -1, 0}},
        {{0, 0, 1}, {0, -1, 0}},  // vertical: the last heading stays
        {{0, 0, 0}, {0, -1, 0}},
    };
    TTorpedoObject* torpedo = LoadTorpedo({0, 0, -2});
    for (const TCase& c : cases) {
        torpedo->SetHeading(c.Vector);
        ExpectVec(c.Heading, torpedo->Heading);
    }
}

TEST_F(TTorpedoTest, AssignParams)
{
    TTorpedoObject* prototype = LoadTorpedo({0, 0, -2});
    prototype->Thrust = 250;
    prototype->Depth = 2;
    prototype->SetHeading({0, 1, 0});
    prototype->NotYetInWater = false;
    auto* copy = new TTorpedoObject(MakeNode({5, 0, -2}));
    copy->AssignParams(*prototype);
    EXPECT_EQ(250, copy->Thrust);
    EXPECT_EQ(2, copy->Depth);
    EXPECT_FLOAT_EQ(0.05f, copy->StabilizerArea);
    EXPECT_FLOAT_EQ(0.02f, copy->RollStabilizerArea);
    ExpectVec({0, 1, 0}, copy->Heading, 0);
    EXPECT_EQ(1, copy->GetBuoyCount());
    EXPECT_TRUE(copy->NotYetInWater);

    TBuoyObject* buoy = CreatePhysicalObject(MakeNode({10, 0, 0}), Fixture("cube_buoy.phys"));
    EXPECT_EQ("TTorpedo.AssignParams: parameter must be torpedo",
              ErrorOf<EEngineError>([&] { copy->AssignParams(*buoy); }));
}

TEST_F(TTorpedoTest, RunningStepsDoNotAllocate)
{
    TTorpedoObject* torpedo = LoadTorpedo({0, 0, -3});
    torpedo->SetVelocity({5, 0, 0});
    torpedo->Thrust = 100;
    torpedo->SetHeading({1, 1, 0});
    Simulate(physics_test::StepTime);
    const long before = AllocationCount();
    for (int i = 0; i < 200; ++i) Simulate(physics_test::StepTime);
    EXPECT_EQ(before, AllocationCount());
    EXPECT_FALSE(torpedo->NotYetInWater);
}

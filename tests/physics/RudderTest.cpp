#include "physics/Rudder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FloatingTestSupport.h"
#include "core/EngineError.h"

using namespace floating_test;
using physics_test::ExpectVec;

namespace {

class TRudderTest : public TFloatingFixture {
protected:
    // A box boat afloat with its stern rudder (0.1 m^2, 30 degrees, return
    // factor 0.5) under water, moving ahead at 5 m/s.
    TRudder& MakeRudder()
    {
        Boat = MakeBoat({0, 0, 0}, BodyXml("Boat", 1500, TVec3{600, 2100, 2500},
                                           BoxProbe({-2, -1, -0.5f}, {2, 1, 0.5f}) + BoatParts()));
        Boat->UpdateWaterPlane();
        Boat->SetVelocity({5, 0, 0});
        Boat->PrepareInertia(0.0125f);
        return *Boat->GetRudder(0);
    }

    TPowerBoat* Boat = nullptr;
};

}  // namespace

TEST_F(TRudderTest, ReadingAndClamping)
{
    TRudder& rudder = MakeRudder();
    ExpectVec({-2, 0, -0.4f}, rudder.Position, 0);
    EXPECT_FLOAT_EQ(0.1f, rudder.Area);
    EXPECT_FLOAT_EQ(2, rudder.ReturnRate);
    rudder.SetAngle(2);
    EXPECT_FLOAT_EQ(rudder.MaxAngle, rudder.Angle);
    EXPECT_TRUE(rudder.AngleSet);
    rudder.SetAngle(-2);
    EXPECT_FLOAT_EQ(-rudder.MaxAngle, rudder.Angle);
    TRudder copy(Boat, rudder);
    EXPECT_EQ(0, copy.Angle);
    EXPECT_FALSE(copy.AngleSet);
    EXPECT_FLOAT_EQ(rudder.MaxAngle, copy.MaxAngle);
}

TEST_F(TRudderTest, SideForceFromTheFlow)
{
    TRudder& rudder = MakeRudder();
    rudder.SetAngle(0.2f);
    rudder.Update(0.0125f);
    // A stern rudder turned to port pushes the stern to port.
    const float d = std::sin(0.2f);
    const float push = d * 0.1f * 499 * 25;
    ExpectVec({-std::sin(0.2f) * push, std::cos(0.2f) * push, 0}, Boat->Force, 1e-2f);
    EXPECT_LT(Boat->Torque.z, 0);
    EXPECT_FALSE(rudder.AngleSet);
    EXPECT_FLOAT_EQ(0.2f, rudder.Angle);  // held for the step it was set
}

TEST_F(TRudderTest, SelfCentring)
{
    TRudder& rudder = MakeRudder();
    // Small angles decay by (1 - dt) per step.
    rudder.Angle = 0.1f;
    for (int i = 0; i < 10; ++i) rudder.Update(0.0125f);
    EXPECT_NEAR(0.1f * std::pow(1 - 0.0125f, 10), rudder.Angle, 1e-6f);
    // Set every step it stays.
    for (int i = 0; i < 10; ++i) {
        rudder.SetAngle(0.1f);
        rudder.Update(0.0125f);
    }
    EXPECT_FLOAT_EQ(0.1f, rudder.Angle);
    // Larger angles follow the boat's turning back along the flow.
    rudder.Angle = 0.4f;
    Boat->AngularVelocity = TVec3{0, 0, -0.5f};
    rudder.Update(0.1f);
    EXPECT_NEAR(0.4f - 0.5f * 0.1f * 2, rudder.Angle, 1e-6f);
}

TEST_F(TRudderTest, NothingOutOfTheWaterOrOverLand)
{
    TRudder& rudder = MakeRudder();
    rudder.Angle = 0.1f;
    const auto expectNothingAt = [&](const TVec3& position) {
        Boat->GetNode()->SetLocalPosition(position);
        Boat->GetNode()->UpdateWorld(true);
        Boat->UpdateWaterPlane();
        Boat->PrepareInertia(0.0125f);
        rudder.Update(0.0125f);
        ExpectVec({0, 0, 0}, Boat->Force, 0);
        EXPECT_EQ(0.1f, rudder.Angle);
    };
    expectNothingAt({50, 50, 3});

    // Afloat again, but over terrain higher than the water.
    physics_test::TFlatGround ground;
    ground.Height = 1;
    Environment.Ground = &ground;
    expectNothingAt({50, 50, 0});
    ground.Height = -1;
    rudder.Update(0.0125f);
    EXPECT_NE(0, Boat->Force.x);
    Environment.Ground = nullptr;
}

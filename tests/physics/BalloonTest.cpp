#include "physics/Balloon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FloatingTestSupport.h"

using namespace floating_test;
using physics_test::ExpectVec;

namespace {

constexpr float Gravity = 9.8f;
// The fixture's envelope: a 2 m cube centred 1 m above the origin, 3 kg.
constexpr float Volume = 8;
constexpr float Mass = 3;
constexpr float FaceArea = 4;
constexpr float FaceDrag = 0.25f * 3.14159265f * 0.3f * 0.6f;

class TBalloonTest : public TFloatingFixture {
protected:
    TBalloon* MakeBalloon(const TVec3& position)
    {
        auto* balloon = dynamic_cast<TBalloon*>(CreatePhysicalObject(MakeNode(position), Fixture("balloon.phys")));
        EXPECT_NE(nullptr, balloon);
        return balloon;
    }
};

}  // namespace

TEST_F(TBalloonTest, LiftOfTheDisplacedAirAgainstGravity)
{
    TBalloon* balloon = MakeBalloon({0, 0, 20});
    EXPECT_EQ(nullptr, dynamic_cast<TPowerBoat*>(balloon));
    EXPECT_NEAR(Volume, balloon->TotalVolume, 1e-4f);
    balloon->PrepareInertia(physics_test::StepTime);
    balloon->ApplyForces();
    ExpectVec({0, 0, (Volume * 1.2f - Mass) * Gravity}, balloon->Force, 1e-3f);
    // The lift acts at the envelope's centre, above the origin: no torque
    // while upright.
    ExpectVec({0, 0, 0}, balloon->Torque, 1e-4f);
}

TEST_F(TBalloonTest, UnderWaterItHasNoWaterBuoyancy)
{
    TBalloon* balloon = MakeBalloon({0, 0, -5});
    balloon->PrepareInertia(physics_test::StepTime);
    balloon->ApplyForces();
    EXPECT_NEAR((Volume * 1.2f - Mass) * Gravity, balloon->Force.z, 1e-3f);
    EXPECT_EQ(0, balloon->GetSubmergedVolume());
}

TEST_F(TBalloonTest, AirDragOpposesTheMotionAndTurning)
{
    TBalloon* balloon = MakeBalloon({0, 0, 20});
    balloon->SetVelocity({2, 0, 3});
    balloon->AngularVelocity = {0, 0, 1};
    balloon->PrepareInertia(physics_test::StepTime);
    balloon->ApplyForces();
    EXPECT_NEAR(-2 * 2 * FaceArea * FaceDrag, balloon->Force.x, 1e-3f);
    // Turning about Z: m = 2 / 4 + 0 on the X extent, t = (m w)^2 x 2 x 2 x
    // 0.6 taken off the Z force and m x t off the Z torque.
    const float turning = 0.5f * 0.5f * 2 * 2 * 0.6f;
    EXPECT_NEAR((Volume * 1.2f - Mass) * Gravity - 3 * 3 * FaceArea * FaceDrag - turning, balloon->Force.z, 1e-3f);
    EXPECT_NEAR(-0.5f * turning, balloon->Torque.z, 1e-4f);
}

TEST_F(TBalloonTest, RisesToItsTerminalSpeed)
{
    TBalloon* balloon = MakeBalloon({0, 0, 20});
    Simulate(30);
    const float terminal = std::sqrt((Volume * 1.2f - Mass) * Gravity / (FaceArea * FaceDrag));
    EXPECT_NEAR(terminal, balloon->LinearVelocity.z, 0.01f * terminal);
    EXPECT_GT(balloon->GetNode()->GetLocalPosition().z, 20 + 20 * terminal);
    EXPECT_GT(balloon->GetNode()->GetLocalZAxis().z, 0.9999f);
}

#include "physics/PowerBoat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FloatingTestSupport.h"
#include "core/EngineError.h"
#include "support/ErrorOf.h"

using namespace floating_test;
using physics_test::ExpectVec;
using physics_test::StepTime;

namespace {

class TPowerBoatTest : public TFloatingFixture {
protected:
    // A 4 x 2 x 1 m box hull with one propulsion and one rudder at the stern.
    TPowerBoat* MakeBoxBoat(const TVec3& position, const std::string& parts = BoatParts())
    {
        return MakeBoat(position,
                        BodyXml("Boat", 1500, TVec3{600, 2100, 2500}, BoxProbe({-2, -1, -0.5f}, {2, 1, 0.5f}) + parts));
    }

    // One force phase of the boat alone.
    static void ForcePhase(TPowerBoat& boat)
    {
        boat.PrepareInertia(StepTime);
        boat.ApplyForces();
    }
};

}  // namespace

TEST_F(TPowerBoatTest, CreationNeverSleeps)
{
    TPowerBoat* boat = MakeBoxBoat({0, 0, 0});
    EXPECT_FALSE(boat->Asleep);
    EXPECT_EQ(stNone, boat->SleepTestMode);
    EXPECT_FALSE(boat->SlowDamping);
    EXPECT_EQ(1, boat->ForwardVelocityFactor);
    EXPECT_EQ(-100000, boat->NitroTimer);
    EXPECT_EQ(1, boat->GetPropulsionCount());
    EXPECT_EQ(1, boat->GetRudderCount());
    ExpectVec({0.02f, 1.5f, 0.8f}, boat->WaterBoxFactorAtRest, 0);
    // Without the optional replacements the upgraded factors are the plain ones.
    ExpectVec(boat->WaterBoxFactorSubmerged, boat->UpgradedWaterBoxFactorSubmerged, 0);
}

TEST_F(TPowerBoatTest, ThrottleAndReverse)
{
    TPowerBoat* boat = MakeBoxBoat({0, 0, 0});
    TBoatPropulsion& propulsion = *boat->GetPropulsion(0);
    struct TCase {
        float Value;
        float Throttle;    // of the boat
        float Propulsion;  // of the propulsion
        bool Reverse;
    } cases[] = {
        {0.5f, 0.5f, 0.5f, false}, {-0.5f, -0.5f, 0.5f, true},
        {-2, -1, 1, true},         {0, 0, propulsion.IdleThrottle, false},  // kept at idle
        {2, 1, 1, false},          {std::numeric_limits<float>::quiet_NaN(), 0, propulsion.IdleThrottle, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        boat->SetThrottle(c.Value);
        EXPECT_EQ(c.Throttle, boat->Throttle);
        EXPECT_FLOAT_EQ(c.Propulsion, propulsion.Throttle);
        EXPECT_EQ(c.Reverse, propulsion.Reverse);
    }
}

TEST_F(TPowerBoatTest, RudderControls)
{
    TPowerBoat* boat = MakeBoxBoat({0, 0, 0});
    TRudder& rudder = *boat->GetRudder(0);
    const float full = rudder.MaxAngle;
    EXPECT_FLOAT_EQ(30 * 0.017453292f, full);
    boat->SetRudder(1);
    EXPECT_FLOAT_EQ(full, boat->GetRudderAngle());
    // With nitro each rudder gets half its range, unless upgraded.
    boat->StartNitro();
    boat->SetRudder(-1);
    EXPECT_FLOAT_EQ(-full / 2, rudder.Angle);
    boat->SetRudderUpgrade(true);
    EXPECT_TRUE(boat->GetPropulsion(0)->RudderUpgrade);
    boat->SetRudder(-1);
    EXPECT_FLOAT_EQ(-full, rudder.Angle);

    TPowerBoat* bare = MakeBoxBoat({0, 0, 0}, BoatParts().substr(BoatParts().find("</Rudder>") + 9));
    EXPECT_EQ(0, bare->GetRudderCount());
    EXPECT_EQ(0, bare->GetRudderAngle());
}

TEST_F(TPowerBoatTest, SignedAndForwardSpeed)
{
    TPowerBoat* boat = MakeBoxBoat({0, 0, 0});
    boat->GetNode()->RotateLocalZ(-1.5707964f);  // X axis along +Y
    boat->GetNode()->UpdateWorld(true);
    const TVec3 x = boat->GetNode()->GetLocalXAxis();
    struct TCase {
        TVec3 Velocity;
        float Signed, Forward;
    } cases[] = {
        {{x.x * 3, x.y * 3, 0}, 3, 3}, {{-x.x * 3, -x.y * 3, 0}, -3, 3}, {{x.y * 2, -x.x * 2, 0}, 0, 0},  // sideways
    };
    for (const TCase& c : cases) {
        boat->SetVelocity(c.Velocity);
        EXPECT_NEAR(c.Signed, boat->GetSignedSpeed(), 1e-5f);
        EXPECT_NEAR(c.Forward, boat->GetForwardSpeed(), 1e-5f);
    }
}

TEST_F(TPowerBoatTest, NitroPushCurve)
{
    EXPECT_NEAR(0, TPowerBoat::NitroPush(0), 1e-7f);
    EXPECT_NEAR(0, TPowerBoat::NitroPush(1), 1e-7f);
    EXPECT_NEAR(1 - std::exp(-5.0f), TPowerBoat::NitroPush(0.5f), 1e-6f);
    EXPECT_NEAR(TPowerBoat::NitroPush(0.3f), TPowerBoat::NitroPush(0.7f), 1e-6f);
}

TEST_F(TPowerBoatTest, NitroTiming)
{
    // Afloat, moving at 22.2 m/s (the push's peak) with the engine at full.
    TPowerBoat* boat = MakeBoxBoat({0, 0, 0});
    boat->AirBoxFactor = TVec3{};
    // Only the push, no thrust, in the force differences below.
    boat->GetPropulsion(0)->MaxThrust = 0;
    boat->StartEngines();
    boat->SetThrottle(1);
    const auto pushThisStep = [&]() {
        boat->SetVelocity({22.222223f, 0, 0});
        ForcePhase(*boat);
        const float withTimer = boat->Force.x;
        const float timer = boat->NitroTimer;
        boat->NitroTimer = -100000;
        ForcePhase(*boat);
        boat->NitroTimer = timer;
        return withTimer - boat->Force.x;
    };
    const float peak = TPowerBoat::NitroPush(0.5f) * 1500 * 10;
    boat->StartNitro();
    EXPECT_FLOAT_EQ(0.5f, boat->NitroTimer);
    EXPECT_TRUE(boat->GetPropulsion(0)->Nitro);
    // 0.5 s of pushes, 40 steps of 0.0125 s.
    for (int i = 0; i < 39; ++i) ASSERT_NEAR(peak, pushThisStep(), 1) << i;
    for (int i = 0; i < 2; ++i) pushThisStep();
    EXPECT_LT(pushThisStep(), 1.0f);
    // Armed again within 3.5 s: no new push.
    boat->StartNitro();
    EXPECT_LT(pushThisStep(), 1.0f);
    for (int i = 0; i < 240; ++i) pushThisStep();
    EXPECT_LE(boat->NitroTimer, -3.0f);
    const float stopped = boat->NitroTimer;
    pushThisStep();
    EXPECT_EQ(stopped, boat->NitroTimer);  // the timer rests once run down
    boat->StartNitro();
    EXPECT_NEAR(peak, pushThisStep(), 1);
    // At standstill the push is 0.
    boat->SetVelocity({});
    ForcePhase(*boat);
    const float atRest = boat->Force.x;
    boat->NitroTimer = -100000;
    ForcePhase(*boat);
    EXPECT_NEAR(boat->Force.x, atRest, 1e-3f);
    boat->StopNitro();
    EXPECT_FALSE(boat->Nitro);
    EXPECT_FALSE(boat->GetPropulsion(0)->Nitro);
}

TEST_F(TPowerBoatTest, ForwardVelocityFactorBrakesPerStandardStep)
{
    // High above the water and without air drag nothing else touches the
    // forward speed in the force phase.
    TPowerBoat* boat = MakeBoxBoat({0, 0, 100});
    boat->AirBoxFactor = TVec3{};
    for (const float factor : {1.0f, 0.995f}) {
        boat->ForwardVelocityFactor = factor;
        boat->SetVelocity({10, 0, 0});
        ForcePhase(*boat);
        EXPECT_FLOAT_EQ(10 * factor, boat->LinearVelocity.x);
    }
}

TEST_F(TPowerBoatTest, SkinFrictionLineIsBoundedNearItsPole)
{
    struct TCase {
        float Reynolds;
        float Coefficient;
    } cases[] = {
        {1e7f, 0.075f / 25},
        {1e9f, 0.075f / 49},
        {1e5f, 0.075f / 9},
        // Below the line's range: its value at 1e5, also at the pole and 0.
        {1e3f, 0.075f / 9},
        {100, 0.075f / 9},
        {0, 0.075f / 9},
        {std::numeric_limits<float>::quiet_NaN(), 0.075f / 9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reynolds);
        EXPECT_NEAR(c.Coefficient, TPowerBoat::FrictionCoefficient(c.Reynolds), 1e-6f);
    }

    // A boat creeping along gets a tiny finite friction.
    TPowerBoat* boat = MakeBoxBoat({0, 0, 0.2f});
    for (const float speed : {1e-6f, 3e-4f, 1e-2f}) {
        SCOPED_TRACE(speed);
        boat->SetVelocity({speed, 0, 0});
        ForcePhase(*boat);
        EXPECT_TRUE(IsFinite(boat->Force));
        EXPECT_TRUE(IsFinite(boat->Torque));
        EXPECT_LT(std::fabs(boat->Force.x), 10.0f);
    }
}

TEST_F(TPowerBoatTest, SubmergedBoxDragOpposesSlidingSideways)
{
    TPowerBoat* boat = MakeBoxBoat({0, 0, 0.2f});
    boat->SetVelocity({0, 2, 0});
    ForcePhase(*boat);
    EXPECT_LT(boat->Force.y, -1000.0f);
    // The rudder upgrade with a larger sideways factor grips harder.
    const float plain = boat->Force.y;
    boat->UpgradedWaterBoxFactorAtRest.y = 3;
    boat->UpgradedWaterBoxFactorSubmerged.y = 6;
    boat->SetRudderUpgrade(true);
    ForcePhase(*boat);
    EXPECT_LT(boat->Force.y, plain - 1000);
}

TEST_F(TPowerBoatTest, AssignParamsCopiesAPrototypeBoat)
{
    TPowerBoat* prototype = MakeBoxBoat({0, 0, 0});
    prototype->StartNitro();
    prototype->SetThrottle(0.7f);
    auto* copy = new TPowerBoat(MakeNode({5, 0, 0}));
    copy->AssignParams(*prototype);
    ASSERT_EQ(1, copy->GetPropulsionCount());
    ASSERT_EQ(1, copy->GetRudderCount());
    EXPECT_EQ(copy, copy->GetPropulsion(0)->Boat);
    EXPECT_EQ(copy, copy->GetRudder(0)->Boat);
    EXPECT_EQ(prototype->GetPropulsion(0)->MaxThrust, copy->GetPropulsion(0)->MaxThrust);
    EXPECT_FLOAT_EQ(0.7f, copy->GetPropulsion(0)->Throttle);
    EXPECT_FALSE(copy->GetPropulsion(0)->Nitro);
    EXPECT_FALSE(copy->Nitro);
    EXPECT_EQ(0, copy->Throttle);
    EXPECT_EQ(-100000, copy->NitroTimer);
    ExpectVec(prototype->WaterBoxFactorSubmerged, copy->WaterBoxFactorSubmerged, 0);
    EXPECT_EQ(1, copy->GetBuoyCount());

    TBuoyObject* floating = MakeBuoyObject({0, 0, 0}, BodyXml("BuoyObject", 10, {1, 1, 1}, ""));
    EXPECT_EQ("TPowerBoat.AssignParams: parameter must be powerboat",
              ErrorOf<EEngineError>([&] { copy->AssignParams(*floating); }));
}

TEST_F(TPowerBoatTest, StepsAllocateNothing)
{
    SetWaves(8, 0.15f, 1.2f);
    TBuoyObject* body = CreatePhysicalObject(MakeNode({20, 20, 0}), DemoFile("Boat.phys"));
    auto* boat = dynamic_cast<TPowerBoat*>(body);
    ASSERT_NE(nullptr, boat);
    boat->Calm();
    boat->StartEngines();
    boat->SetThrottle(1);
    boat->StartNitro();
    Simulate(1);
    const long before = AllocationCount();
    for (int i = 0; i < 200; ++i) {
        boat->SetRudder(0.3f);
        Simulate(StepTime);
    }
    EXPECT_EQ(before, AllocationCount());
}

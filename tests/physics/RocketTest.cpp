#include "physics/Rocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "FloatingTestSupport.h"
#include "core/EngineError.h"
#include "support/ErrorOf.h"

using namespace floating_test;
using physics_test::ExpectVec;

namespace {

// The fixture rocket: a 1 m cube of 50 kg around its origin, nose at
// (0.5, 0, 0).
class TRocketTest : public TFloatingFixture {
protected:
    TRocket* LoadRocket(const TVec3& position)
    {
        auto* rocket =
            dynamic_cast<TRocket*>(CreatePhysicalObject(MakeNode(position, "rocket"), Fixture("rocket.phys")));
        EXPECT_NE(nullptr, rocket);
        return rocket;
    }

    // A rocket launched at a heavy body that crosses its path.
    std::pair<TRocket*, physics_test::TTestBody*> LaunchAtACrossingTarget()
    {
        TRocket* rocket = LoadRocket({0, 0, 40});
        auto* target = new physics_test::TTestBody(MakeNode({250, 120, 30}, "target"), 1000);
        target->SleepTestMode = stNone;
        target->SetVelocity({0, -8, 0});
        rocket->BurnTime = 8;
        rocket->Thrust = 2500;
        rocket->Launch(target->GetNode(), target);
        return {rocket, target};
    }

    static void ApplyOnce(TRocket& rocket)
    {
        rocket.PrepareInertia(physics_test::StepTime);
        rocket.ApplyForces();
    }

    static float Angle(const TVec3& a, const TVec3& b)
    {
        return std::acos(std::clamp(Vec3Dot(a, b) / (Vec3Length(a) * Vec3Length(b)), -1.0f, 1.0f));
    }
};

}  // namespace

TEST_F(TRocketTest, CreatedFromItsFile)
{
    TRocket* rocket = LoadRocket({0, 0, 50});
    EXPECT_FLOAT_EQ(50, rocket->Mass);
    EXPECT_EQ(1, rocket->GetBuoyCount());
    EXPECT_FALSE(rocket->InWater);
    EXPECT_EQ(0, rocket->BurnTimer);
    EXPECT_FALSE(rocket->Asleep);
    EXPECT_EQ(stNone, rocket->SleepTestMode);
    EXPECT_FALSE(rocket->SlowDamping);
}

TEST_F(TRocketTest, AFileWithoutAProbeIsRefused)
{
    TSceneNode* node = MakeNode({0, 0, 0});
    const std::string message =
        ErrorOf<EEngineError>([&] { CreatePhysicalObject(node, Fixture("rocket_no_probe.phys")); });
    EXPECT_NE(std::string::npos, message.find("rocket_no_probe.phys")) << message;
    EXPECT_NE(std::string::npos, message.find("a rocket needs at least one <Buoy>")) << message;
    EXPECT_TRUE(Solver.Bodies.empty());
    EXPECT_EQ(0, node->GetAttachedCount());
}

TEST_F(TRocketTest, TurnRateFallsWithTheDistanceToTheTarget)
{
    // The target abeam at the distance; the rocket at rest along X. With a
    // target body the rocket at rest takes no lead instead of dividing by
    // its zero speed.
    struct TCase {
        float Distance;
        float Turn;  // radians in the step
    } cases[] = {{1, 0.04f - 0.035f * 0.02f}, {25, 0.0225f}, {50, 0.005f}, {100, 0.005f}, {400, 0.005f}};
    for (int withBody = 0; withBody < 2; ++withBody)
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Distance);
            SCOPED_TRACE(withBody);
            TRocket* rocket = LoadRocket({0, 0, 50});
            auto* target = new physics_test::TTestBody(MakeNode({0, c.Distance, 50}, "target"));
            target->SetVelocity({7, 0, 0});
            rocket->BurnTime = 3;
            rocket->Thrust = 1000;
            rocket->Launch(target->GetNode(), withBody ? target : nullptr);
            ApplyOnce(*rocket);
            const TVec3 flight = rocket->FlightDirection;
            EXPECT_NEAR(c.Turn, Angle(flight, XAxis), 1e-4f);
            EXPECT_GT(flight.y, 0);
            EXPECT_NEAR(0, flight.z, 1e-6f);
            EXPECT_NEAR(1, Vec3Length(flight), 1e-5f);
            // The motor pushes along the new flight direction.
            ExpectVec({1000 * flight.x, 1000 * flight.y, 0}, rocket->Force, 1e-2f);
            delete rocket->GetNode();
            delete target->GetNode();
        }
}

TEST_F(TRocketTest, LeadsAMovingTargetOnceItFlies)
{
    TRocket* rocket = LoadRocket({0, 0, 50});
    auto* target = new physics_test::TTestBody(MakeNode({100, 0, 50}, "target"));
    target->SetVelocity({0, 10, 0});
    rocket->BurnTime = 3;
    rocket->Launch(target->GetNode(), target);
    rocket->SetVelocity({50, 0, 0});
    ApplyOnce(*rocket);
    // The aim is 2 s ahead of the target, so the rocket turns towards +Y.
    EXPECT_NEAR(0.005f, Angle(rocket->FlightDirection, XAxis), 1e-4f);
    EXPECT_GT(rocket->FlightDirection.y, 0);

    // At rest it aims at the target itself, which lies ahead: no turn.
    rocket->SetVelocity({0, 0, 0});
    rocket->Launch(target->GetNode(), target);
    ApplyOnce(*rocket);
    ExpectVec({1, 0, 0}, rocket->FlightDirection, 0);
}

TEST_F(TRocketTest, NoTurnWhenAlreadyOnTheAimOrAtItsPoint)
{
    const struct {
        const char* Name;
        TVec3 Target;
    } cases[] = {
        {"within 0.999999 of the aim", {300, 0.2f, 50}},
        // On the aim point itself there is nothing to turn towards.
        {"on the aim point itself", {0, 0, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRocket* rocket = LoadRocket({0, 0, 50});
        TSceneNode* target = MakeNode(c.Target, "target");
        rocket->BurnTime = 3;
        rocket->Launch(target, nullptr);
        ApplyOnce(*rocket);
        ExpectVec({1, 0, 0}, rocket->FlightDirection, 0);
    }
}

TEST_F(TRocketTest, TargetStraightBehindIsTurnedTowards)
{
    TRocket* rocket = LoadRocket({0, 0, 50});
    TSceneNode* target = MakeNode({-30, 0, 50}, "target");
    rocket->BurnTime = 3;
    rocket->Launch(target, nullptr);
    ApplyOnce(*rocket);
    EXPECT_TRUE(IsFinite(rocket->FlightDirection));
    EXPECT_NEAR(0.04f - 0.035f * 0.6f, Angle(rocket->FlightDirection, XAxis), 1e-4f);
    for (int i = 0; i < 200; ++i) ApplyOnce(*rocket);
    EXPECT_GT(Vec3Dot(rocket->FlightDirection, TVec3{-1, 0, 0}), 0.999f);
}

TEST_F(TRocketTest, WithoutATargetItFliesWeightlessAlongItsBodyAxis)
{
    TSceneNode* node = MakeNode({0, 0, 100}, "rocket");
    node->RotateLocalZ(0.5f);
    node->RotateLocalY(-0.2f);
    node->UpdateWorld(true);
    auto* rocket = dynamic_cast<TRocket*>(CreatePhysicalObject(node, Fixture("rocket.phys")));
    const TVec3 axis = node->GetLocalXAxis();
    rocket->BurnTime = 1;
    rocket->Thrust = 500;
    rocket->Launch(nullptr, nullptr);
    ApplyOnce(*rocket);
    // Gravity is cancelled and the push goes through the nose on the axis.
    ExpectVec({500, 0, 0}, rocket->Force, 1e-2f);
    ExpectVec({0, 0, 0}, rocket->Torque, 1e-3f);

    Simulate(0.5f);
    EXPECT_GT(Vec3Dot(rocket->LinearVelocity, axis) / rocket->Speed, 0.9999f);
    // Past its burn time it falls.
    Simulate(1);
    EXPECT_FALSE(rocket->BurnTimer > 0);
    const float vz = rocket->LinearVelocity.z;
    Simulate(0.1f);
    EXPECT_LT(rocket->LinearVelocity.z, vz - 0.5f);
}

TEST_F(TRocketTest, FirstWaterContactEndsTheBurn)
{
    TRocket* rocket = LoadRocket({0, 0, 0.2f});
    rocket->BurnTime = 10;
    rocket->Thrust = 800;
    rocket->Launch(nullptr, nullptr);
    rocket->SetVelocity({20, 0, -4});
    rocket->AngularVelocity = {1, 2, 3};
    ApplyOnce(*rocket);
    EXPECT_TRUE(rocket->InWater);
    EXPECT_EQ(0, rocket->BurnTimer);
    ExpectVec({10, 0, -2}, rocket->LinearVelocity, 1e-5f);
    ExpectVec({0, 0, 0}, rocket->AngularVelocity, 0);
    // No push and no lift against gravity any more.
    EXPECT_LT(rocket->Force.x, 0);

    // Later contacts change nothing.
    rocket->SetVelocity({4, 0, 0});
    ApplyOnce(*rocket);
    EXPECT_FLOAT_EQ(4, rocket->LinearVelocity.x);
}

TEST_F(TRocketTest, HomesInOnAMovingTarget)
{
    auto [rocket, target] = LaunchAtACrossingTarget();
    float closest = 1e9f;
    for (int i = 0; i < 640; ++i) {
        Simulate(physics_test::StepTime);
        closest = std::min(closest,
                           Vec3Distance(rocket->GetNode()->GetLocalPosition(), target->GetNode()->GetLocalPosition()));
        ASSERT_TRUE(IsFinite(rocket->LinearVelocity));
    }
    EXPECT_LT(closest, 2.0f);
}

TEST_F(TRocketTest, AssignParams)
{
    TRocket* prototype = LoadRocket({0, 0, 50});
    prototype->BurnTime = 4;
    prototype->Thrust = 900;
    prototype->BurnTimer = 2;
    auto* copy = new TRocket(MakeNode({5, 0, 50}));
    copy->AssignParams(*prototype);
    EXPECT_EQ(4, copy->BurnTime);
    EXPECT_EQ(900, copy->Thrust);
    EXPECT_EQ(0, copy->BurnTimer);
    EXPECT_EQ(1, copy->GetBuoyCount());

    TBuoyObject* buoy = CreatePhysicalObject(MakeNode({10, 0, 0}), Fixture("cube_buoy.phys"));
    EXPECT_EQ("TRocket.AssignParams: parameter must be rocket",
              ErrorOf<EEngineError>([&] { copy->AssignParams(*buoy); }));
}

TEST_F(TRocketTest, HomingStepsDoNotAllocate)
{
    TRocket* rocket = LaunchAtACrossingTarget().first;
    Simulate(physics_test::StepTime);
    const long before = AllocationCount();
    for (int i = 0; i < 200; ++i) Simulate(physics_test::StepTime);
    EXPECT_EQ(before, AllocationCount());
    EXPECT_GT(rocket->BurnTimer, 0);
}

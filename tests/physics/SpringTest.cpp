#include "physics/Spring.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

using physics_test::ExpectVec;
using physics_test::TTestBody;

namespace {

class TSpringTest : public physics_test::TPhysicsFixture {
protected:
    TTestBody* MakeBody(const TVec3& position, float mass = 2)
    {
        auto* body = new TTestBody(MakeNode(position), mass, 1);
        body->PrepareInertia(physics_test::StepTime);
        return body;
    }

    static void Prepare(TTestBody& body) { body.PrepareInertia(physics_test::StepTime); }
};

}  // namespace

TEST_F(TSpringTest, CreatedWithItsDefaultsAndRegistered)
{
    TSpring spring;
    EXPECT_EQ(1000, spring.MaxLength);
    EXPECT_EQ(0, spring.RestLength);
    EXPECT_EQ(4000, spring.Stiffness);
    EXPECT_EQ(nullptr, spring.BodyA);
    EXPECT_EQ(nullptr, spring.BodyB);
    ASSERT_EQ(1u, Solver.Participants.size());
    // Without body A it does nothing.
    spring.Apply(physics_test::StepTime);
}

TEST_F(TSpringTest, TheThreeRegimes)
{
    // Body A on the X axis at the distance, body B at the origin; rest 2 m,
    // maximum 5 m, stiffness 100 N/m.
    struct TCase {
        float Distance;
        float Pull;       // N on each body, towards the other
        float Corrected;  // distance after the step's correction
    } cases[] = {{1, 0, 1}, {2, 0, 2}, {3, 100, 3}, {4.5f, 250, 4.5f}, {7, 0, 5}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Distance);
        TTestBody* a = MakeBody({c.Distance, 0, 0});
        TTestBody* b = MakeBody({0, 0, 0}, 6);
        TSpring spring;
        spring.BodyA = a;
        spring.BodyB = b;
        spring.RestLength = 2;
        spring.MaxLength = 5;
        spring.Stiffness = 100;
        spring.Apply(physics_test::StepTime);
        ExpectVec({-c.Pull, 0, 0}, a->Force, 1e-3f);
        ExpectVec({c.Pull, 0, 0}, b->Force, 1e-3f);
        EXPECT_NEAR(c.Corrected, a->GetNode()->GetLocalPosition().x - b->GetNode()->GetLocalPosition().x, 1e-4f);
        // The rope moves each end by the other's share of the mass: the
        // light one (2 kg of 8) three quarters of the way.
        if (c.Distance > 5) EXPECT_NEAR(c.Distance - 1.5f, a->GetNode()->GetLocalPosition().x, 1e-4f);
        delete a->GetNode();
        delete b->GetNode();
    }
}

TEST_F(TSpringTest, RopeRemovesTheSeparatingSpeedAndNeverPushes)
{
    struct TCase {
        float SpeedA;    // along +X, away from B when positive
        float Expected;  // A's speed after the step
    } cases[] = {{3, 0}, {-3, -3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.SpeedA);
        TTestBody* a = MakeBody({6, 0, 0});
        a->SetVelocity({c.SpeedA, 1, 0});
        TSpring spring;
        spring.BodyA = a;
        spring.PointB = {0, 0, 0};
        spring.MaxLength = 5;
        spring.Apply(physics_test::StepTime);
        // Without body B the world point holds: A alone moves back.
        EXPECT_NEAR(5, a->GetNode()->GetLocalPosition().x, 1e-4f);
        EXPECT_NEAR(c.Expected, a->LinearVelocity.x, 1e-4f);
        EXPECT_NEAR(1, a->LinearVelocity.y, 1e-4f);
        delete a->GetNode();
    }
}

TEST_F(TSpringTest, RopeImpulseConservesMomentumBetweenBodies)
{
    TTestBody* a = MakeBody({6, 0, 0}, 2);
    TTestBody* b = MakeBody({0, 0, 0}, 6);
    a->SetVelocity({4, 0, 0});
    TSpring spring;
    spring.BodyA = a;
    spring.BodyB = b;
    spring.MaxLength = 5;
    spring.Apply(physics_test::StepTime);
    EXPECT_NEAR(a->LinearVelocity.x, b->LinearVelocity.x, 1e-4f);
    EXPECT_NEAR(2 * 4.0f, 2 * a->LinearVelocity.x + 6 * b->LinearVelocity.x, 1e-3f);
}

TEST_F(TSpringTest, WithoutBodyBItPullsTowardsTheWorldPoint)
{
    TTestBody* a = MakeBody({3, 4, 10});
    TSpring spring;
    spring.BodyA = a;
    spring.PointA = {0, 0, 1};
    spring.PointB = {3, 0, 11};
    spring.Stiffness = 10;
    spring.Apply(physics_test::StepTime);
    // From (3, 4, 11) to (3, 0, 11): 4 m, 40 N along -Y, at the attachment.
    ExpectVec({0, -40, 0}, a->Force, 1e-3f);
    ExpectVec({40, 0, 0}, a->Torque, 1e-3f);

    // Solver steps bring it towards the point.
    a->SleepTestMode = stNone;
    StepMany(20);
    EXPECT_LT(a->GetNode()->GetLocalPosition().y, 4.0f);
}

#include "physics/ForceList.h"

#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

using physics_test::ExpectVec;
using physics_test::TTestBody;

namespace {

constexpr float HalfPi = 1.57079633f;

class TForceListTest : public physics_test::TPhysicsFixture {
protected:
    // One force phase of the body followed by the list's step.
    void Step(TForceList& list, TTestBody& body, double dt)
    {
        body.PrepareInertia(static_cast<float>(dt));
        list.Apply(dt);
    }
};

}  // namespace

TEST_F(TForceListTest, ForcesActUntilTheirDurationIsUsedUp)
{
    struct TCase {
        float Duration;
        int Steps;  // steps of 0.25 s in which the force acts
    } cases[] = {{0, 1}, {0.1f, 1}, {0.25f, 1}, {0.3f, 2}, {0.5f, 2}, {0.75f, 3}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Duration);
        auto* body = new TTestBody(MakeNode({0, 0, 0}));
        TForceList list(body);
        list.AddForce({0, 0, 5}, false, c.Duration);
        int acting = 0;
        for (int i = 0; i < 10; ++i) {
            Step(list, *body, 0.25);
            if (body->Force.z == 5) ++acting;
        }
        EXPECT_EQ(c.Steps, acting);
        EXPECT_EQ(0, list.GetCount());
    }
}

TEST_F(TForceListTest, NegativeDurationActsUntilCleared)
{
    auto* body = new TTestBody(MakeNode({0, 0, 0}));
    TForceList list(body);
    list.AddForce({1, 0, 0}, false, -1);
    for (int i = 0; i < 100; ++i) Step(list, *body, 0.25);
    EXPECT_EQ(1, list.GetCount());
    ExpectVec({1, 0, 0}, body->Force, 0);
    list.Clear();
    Step(list, *body, 0.25);
    EXPECT_EQ(0, list.GetCount());
    ExpectVec({0, 0, 0}, body->Force, 0);
}

TEST_F(TForceListTest, AnExpiringRecordDoesNotSkipTheNextOne)
{
    auto* body = new TTestBody(MakeNode({0, 0, 0}));
    TForceList list(body);
    list.AddForce({1, 0, 0}, false, 0);
    list.AddForce({0, 2, 0}, false, 0);
    list.AddForce({0, 0, 4}, false, 1);
    Step(list, *body, 0.25);
    ExpectVec({1, 2, 4}, body->Force, 0);
    ASSERT_EQ(1, list.GetCount());
    EXPECT_FLOAT_EQ(0.75f, list.Forces[0].Duration);
}

TEST_F(TForceListTest, WorldSpaceForcesKeepTheirWorldDirection)
{
    TSceneNode* node = MakeNode({0, 0, 0});
    auto* body = new TTestBody(node);
    node->RotateLocalZ(HalfPi);
    node->UpdateWorld(true);
    TForceList list(body);
    list.AddForce({3, 0, 0}, true, -1);
    list.AddForceAtPoint({0, 1, 0}, {0, 0, 2}, false, -1);
    Step(list, *body, 0.25);

    // The world force turned into body space, the body force as given.
    TVec3 expected = body->VectorToLocal({3, 0, 0});
    expected.z += 2;
    ExpectVec(expected, body->Force);
    EXPECT_NEAR(0, body->VectorToWorld(body->Force).y, 1e-5f);
    // Only the force at the point turns the body: (0, 1, 0) x (0, 0, 2).
    ExpectVec({2, 0, 0}, body->Torque);
}

TEST_F(TForceListTest, WithoutABodyNothingHappens)
{
    TForceList list(nullptr);
    list.AddForce({1, 0, 0}, false, 0);
    list.Apply(0.25);
    EXPECT_EQ(1, list.GetCount());
}

TEST_F(TForceListTest, SolverStepsPushTheBody)
{
    auto* body = new TTestBody(MakeNode({0, 0, 0}), 2);
    body->SleepTestMode = stNone;
    {
        TForceList list(body);
        ASSERT_EQ(1u, Solver.Participants.size());
        list.AddForce({0, 0, 8}, true, -1);
        StepMany(10);
        EXPECT_NEAR(8.0f / 2 * 10 * physics_test::StepTime, body->LinearVelocity.z, 1e-4f);
    }
    // Freed: it left the solver.
    EXPECT_TRUE(Solver.Participants.empty());
}

#include "physics/RigidBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "PhysicsTestSupport.h"
#include "core/EngineError.h"
#include "support/ErrorOf.h"

using namespace physics_test;

namespace {

class TRigidBodyTest : public TPhysicsFixture {
protected:
    TTestBody* MakeBody(const TVec3& position, float mass = 1, float inertia = 1)
    {
        return new TTestBody(MakeNode(position), mass, inertia);
    }
};

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST_F(TRigidBodyTest, CreationNeedsATopLevelNode)
{
    TSceneNode* top = MakeNode({0, 0, 0});
    auto* child = new TSceneNode(top, "child");
    const auto expectRefused = [](TSceneNode* node) {
        EXPECT_EQ("Physical object may be placed only on Top-Level SceneNode",
                  ErrorOf<EEngineError>([&] { TTestBody body(node); }));
    };
    expectRefused(child);
    expectRefused(nullptr);
    EXPECT_TRUE(Solver.Bodies.empty());
    EXPECT_EQ(0, child->GetAttachedCount());

    // Under the scene and without any parent are both top-level.
    TTestBody* body = MakeBody({1, 2, 3});
    TSceneNode loose("loose");
    auto* looseBody = new TTestBody(&loose);
    EXPECT_EQ((std::vector<TRigidBody*>{body, looseBody}), Solver.Bodies);
    ExpectVec({1, 2, 3}, body->Position, 0);
    delete looseBody;
    EXPECT_EQ(std::vector<TRigidBody*>{body}, Solver.Bodies);
}

TEST_F(TRigidBodyTest, AddToAndRemoveFromSolver)
{
    TTestBody* body = MakeBody({0, 0, 0});
    EXPECT_EQ("TRigidBody.AddToSolver: object already in solver", ErrorOf<EEngineError>([&] { body->AddToSolver(); }));
    EXPECT_EQ(1u, Solver.Bodies.size());
    body->RemoveFromSolver();
    body->RemoveFromSolver();
    EXPECT_TRUE(Solver.Bodies.empty());
    body->AddToSolver();
    EXPECT_EQ(std::vector<TRigidBody*>{body}, Solver.Bodies);
}

TEST_F(TRigidBodyTest, FallsUnderGravityAsExplicitEulerGives)
{
    TTestBody* body = MakeBody({10, 20, 100}, 3);
    body->Falls = true;
    body->SleepTestMode = stNone;
    const int steps = 80;
    StepMany(steps);
    // Velocity first, then the position with the new velocity:
    // v_n = -g n dt, z_n = z_0 - g dt^2 n (n + 1) / 2.
    const float n = steps;
    EXPECT_NEAR(-Gravity * n * StepTime, body->LinearVelocity.z, 1e-4f);
    EXPECT_NEAR(100 - Gravity * StepTime * StepTime * n * (n + 1) / 2, body->GetNode()->GetLocalPosition().z, 1e-3f);
    EXPECT_NEAR(Gravity * n * StepTime, body->Speed, 1e-4f);
    ExpectVec({0, 0, -Gravity}, body->LinearAcceleration, 1e-4f);
    EXPECT_FLOAT_EQ(10, body->GetNode()->GetWorldPosition().x);
    EXPECT_EQ(steps, body->ApplyCount);
    // TransformChanged keeps the copy of the position.
    ExpectVec(body->GetNode()->GetLocalPosition(), body->Position, 0);
}

TEST_F(TRigidBodyTest, SlowBodiesAreDampedOnlyBelowHalfAMetrePerSecond)
{
    TTestBody* slow = MakeBody({0, 0, 0});
    TTestBody* fast = MakeBody({0, 0, 0});
    TTestBody* undamped = MakeBody({0, 0, 0});
    slow->SetVelocity({0.3f, 0, 0});
    fast->SetVelocity({0.6f, 0, 0});
    undamped->SetVelocity({0.3f, 0, 0});
    undamped->SlowDamping = false;
    for (TTestBody* body : {slow, fast, undamped}) body->AccumulateForces(StepTime);
    EXPECT_FLOAT_EQ(0.3f * 0.997f, slow->LinearVelocity.x);
    EXPECT_FLOAT_EQ(0.6f, fast->LinearVelocity.x);
    EXPECT_FLOAT_EQ(0.3f, undamped->LinearVelocity.x);
}

TEST_F(TRigidBodyTest, TurnsAboutItsOwnAxes)
{
    // A spin about body Z turns the X axis towards +Y; no gyroscopic term for
    // an even inertia.
    TTestBody* body = MakeBody({0, 0, 0});
    body->AngularVelocity = {0, 0, 1};
    body->SlowDamping = false;
    const int steps = 40;
    for (int i = 0; i < steps; ++i) {
        body->AccumulateForces(StepTime);
        body->Integrate(StepTime);
    }
    const float angle = steps * StepTime;
    ExpectVec({std::cos(angle), std::sin(angle), 0}, body->GetNode()->GetLocalXAxis(), 1e-4f);
    ExpectVec({0, 0, 1}, body->AngularVelocity, 0);
}

TEST_F(TRigidBodyTest, IntegrationIncludesTheGyroscopicTerm)
{
    TTestBody* body = MakeBody({0, 0, 0});
    TMat3 inertia;
    inertia.m[0][0] = 1;
    inertia.m[1][1] = 2;
    inertia.m[2][2] = 3;
    body->SetMassAndInertia(inertia, 2);
    EXPECT_FLOAT_EQ(0.5f, body->InverseMass);
    EXPECT_FLOAT_EQ(1.0f / 3, body->InverseInertia.m[2][2]);
    // w = (1, 1, 0), L = (1, 2, 0), w x L = (0, 0, 1): alpha = -(0, 0, 1/3).
    body->AngularVelocity = {1, 1, 0};
    body->PrepareInertia(StepTime);
    body->Integrate(StepTime);
    ExpectVec({0, 0, -1.0f / 3}, body->AngularAcceleration);
    ExpectVec({1, 1, -StepTime / 3}, body->AngularVelocity);
}

TEST_F(TRigidBodyTest, ClampRepairsHugeInfiniteAndNaNVelocities)
{
    struct TCase {
        TVec3 Linear, Angular, ExpectedLinear, ExpectedAngular;
    };
    const std::vector<TCase> cases = {
        {{600, -700, 0}, {30, -26, 1}, {540, -540, 0}, {25, -25, 1}},
        {{-Inf, Inf, NaN}, {-Inf, Inf, NaN}, {540, 540, 0}, {25, 25, 0}},
        {{539, -540, -NaN}, {24.5f, -25, 0}, {539, -540, 0}, {24.5f, -25, 0}},
    };
    TTestBody* body = MakeBody({0, 0, 0});
    for (const TCase& c : cases) {
        body->LinearVelocity = c.Linear;
        body->AngularVelocity = c.Angular;
        body->ClampVelocities();
        ExpectVec(c.ExpectedLinear, body->LinearVelocity, 0);
        ExpectVec(c.ExpectedAngular, body->AngularVelocity, 0);
    }
}

TEST_F(TRigidBodyTest, RunawayForcesAreRepairedInTheSameStep)
{
    TTestBody* body = MakeBody({0, 0, 5});
    body->PrepareInertia(StepTime);
    body->AddLocalForce({0, 1e30f, 0});
    body->Integrate(StepTime);
    ExpectVec({0, 540, 0}, body->LinearVelocity, 0);
    EXPECT_FLOAT_EQ(540, body->Speed);
    EXPECT_FLOAT_EQ(540 * StepTime, body->GetNode()->GetLocalPosition().y);

    // A NaN force spreads to every component on its way into world space;
    // the clamp zeroes them, so the node stays where it was.
    body->PrepareInertia(StepTime);
    body->AddLocalForce({NaN, 0, 0});
    body->AddForceAtPoint({1, 0, 0}, {0, NaN, 0});
    body->Integrate(StepTime);
    ExpectVec({0, 0, 0}, body->LinearVelocity, 0);
    ExpectVec({0, 0, 0}, body->AngularVelocity, 0);
    EXPECT_FLOAT_EQ(0, body->Speed);
    const TVec3 position = body->GetNode()->GetLocalPosition();
    ExpectVec({0, 540 * StepTime, 5}, position, 0);
    EXPECT_TRUE(std::isfinite(body->GetNode()->GetLocalXAxis().x));
}

TEST_F(TRigidBodyTest, SlowMovementSleepsOnTheFifthPositiveTest)
{
    TTestBody* body = MakeBody({0, 0, 0});
    for (int i = 0; i < 3; ++i) body->SleepTest();
    EXPECT_EQ(3, body->SleepCounter);
    // A moving phase does not reset the count.
    body->SetVelocity({0.2f, 0, 0});
    body->SleepTest();
    EXPECT_EQ(3, body->SleepCounter);
    body->SetVelocity({0.05f, 0, 0});
    body->SleepTest();
    EXPECT_FALSE(body->Asleep);
    body->SleepTest();
    EXPECT_TRUE(body->Asleep);
    EXPECT_EQ(0, body->SleepCounter);

    // Asleep: no forces, no motion; the velocity is kept.
    const TVec3 before = body->GetNode()->GetLocalPosition();
    body->AccumulateForces(StepTime);
    body->Integrate(StepTime);
    EXPECT_EQ(0, body->ApplyCount);
    ExpectVec(before, body->GetNode()->GetLocalPosition(), 0);
    EXPECT_FLOAT_EQ(0.05f, body->LinearVelocity.x);

    body->SleepCounter = 3;
    body->SetSleeping(false);
    EXPECT_EQ(0, body->SleepCounter);

    TTestBody* never = MakeBody({0, 0, 0});
    never->SleepTestMode = stNone;
    for (int i = 0; i < 10; ++i) never->SleepTest();
    EXPECT_FALSE(never->Asleep);
}

TEST_F(TRigidBodyTest, CameraDistanceDecidesCameraFarAndTheWakeUpTest)
{
    TTestBody* body = MakeBody({0, 0, 0});
    body->SleepTestMode = stCameraFar;
    body->SetVelocity({100, 0, 0});
    body->SleepTest();  // no camera: positive
    EXPECT_EQ(1, body->SleepCounter);

    TSceneNode camera("camera");
    camera.SetLocalPosition({150, 0, 0});
    camera.UpdateWorld(true);
    Solver.Camera = &camera;
    body->SleepTest();  // 150 m: within the 200 m limit
    EXPECT_EQ(1, body->SleepCounter);
    camera.SetLocalPosition({250, 0, 0});
    camera.UpdateWorld(true);
    body->SleepTest();
    EXPECT_EQ(2, body->SleepCounter);

    // Wake-up: only when the camera comes closer than the limit.
    body->SetSleeping(true);
    body->AccumulateForces(StepTime);
    EXPECT_TRUE(body->Asleep);
    Solver.Camera = nullptr;
    body->AccumulateForces(StepTime);
    EXPECT_TRUE(body->Asleep);
    camera.SetLocalPosition({199, 0, 0});
    camera.UpdateWorld(true);
    Solver.Camera = &camera;
    body->WakeUpTestMode = wtCollision;
    body->AccumulateForces(StepTime);
    EXPECT_TRUE(body->Asleep);
    body->WakeUpTestMode = wtCollisionOrCameraApproach;
    body->AccumulateForces(StepTime);
    EXPECT_FALSE(body->Asleep);
    EXPECT_EQ(1, body->ApplyCount);  // forces again in the step it woke
    Solver.Camera = nullptr;
}

TEST_F(TRigidBodyTest, ImpulseTurnsTheBodyUnlessAppliedAtTheOrigin)
{
    TTestBody* body = MakeBody({5, 0, 0}, 2, 4);
    body->ApplyImpulse({0, 1, 0}, {0, 0, 0});
    ExpectVec({0, 0.5f, 0}, body->LinearVelocity, 0);
    ExpectVec({0, 0, 0}, body->AngularVelocity, 0);

    // Arm (0, 0, 1): moment (0, 0, 1) x (0, 1, 0) = (-1, 0, 0), over inertia 4.
    body->ApplyImpulse({0, 1, 0}, {5, 0, 1});
    ExpectVec({0, 1, 0}, body->LinearVelocity, 0);
    ExpectVec({-0.25f, 0, 0}, body->AngularVelocity, 1e-6f);
}

TEST_F(TRigidBodyTest, ConvertsBetweenBodyAndWorld)
{
    TSceneNode* node = MakeNode({1, 2, 3});
    node->RotateLocalZ(-1.5707963f);  // body X along world +Y
    node->UpdateWorld(true);
    TTestBody* body = new TTestBody(node);
    ExpectVec({0, 1, 0}, body->VectorToWorld({1, 0, 0}), 1e-6f);
    ExpectVec({1, 0, 0}, body->VectorToLocal({0, 1, 0}), 1e-6f);
    ExpectVec({1, 4, 3}, body->PointToWorld({2, 0, 0}), 1e-6f);
    body->SetVelocity({0, 0, 1});
    body->AngularVelocity = {0, 0, 2};
    // w x p = (0, 0, 2) x (1, 0, 0) = (0, 2, 0) in body space, world (-2, 0, 0).
    ExpectVec({-2, 0, 1}, body->GetPointVelocity({1, 0, 0}), 1e-5f);

    body->AddForceAtPoint({1, 0, 0}, {0, 3, 0});
    body->AddLocalForce({1, 0, 0});
    ExpectVec({1, 3, 0}, body->Force, 0);
    ExpectVec({0, 0, 3}, body->Torque, 0);
    body->PrepareInertia(StepTime);
    ExpectVec({0, 0, 0}, body->Force, 0);
    EXPECT_FLOAT_EQ(StepTime, body->StepTime);
}

TEST_F(TRigidBodyTest, AssignCopiesTheDynamicStateButNotTheCameraLimit)
{
    TTestBody* source = MakeBody({0, 0, 0}, 4, 2);
    source->SetVelocity({1, 2, 3});
    source->AngularVelocity = {0, 1, 0};
    source->SleepTestMode = stCameraFar;
    source->CameraLimit = 5;
    TTestBody* copy = MakeBody({9, 9, 9});
    copy->Assign(*source);
    EXPECT_FLOAT_EQ(4, copy->Mass);
    EXPECT_FLOAT_EQ(0.25f, copy->InverseMass);
    EXPECT_FLOAT_EQ(0.5f, copy->InverseInertia.m[1][1]);
    ExpectVec({1, 2, 3}, copy->LinearVelocity, 0);
    EXPECT_FLOAT_EQ(source->Speed, copy->Speed);
    ExpectVec({0, 1, 0}, copy->AngularVelocity, 0);
    EXPECT_EQ(stCameraFar, copy->SleepTestMode);
    EXPECT_FLOAT_EQ(40000, copy->CameraLimit);

    TTestBody* params = MakeBody({0, 0, 0});
    params->AssignParams(*source);
    EXPECT_FLOAT_EQ(4, params->Mass);
    EXPECT_FLOAT_EQ(0.25f, params->InverseMass);
    EXPECT_FLOAT_EQ(2, params->Inertia.m[0][0]);
    ExpectVec({0, 0, 0}, params->LinearVelocity, 0);
}

TEST_F(TRigidBodyTest, TheVelocityDampingFactorScalesEveryStep)
{
    TTestBody* coasting = MakeBody({0, 0, 0});
    TTestBody* free = MakeBody({0, 0, 0});
    coasting->VelocityDamping = 0.995f;
    for (TTestBody* body : {coasting, free}) {
        body->SlowDamping = false;
        body->SetVelocity({10, 0, 0});
    }
    for (int step = 0; step < 2; ++step)
        for (TTestBody* body : {coasting, free}) body->AccumulateForces(StepTime);
    EXPECT_FLOAT_EQ(10 * 0.995f * 0.995f, coasting->LinearVelocity.x);
    EXPECT_FLOAT_EQ(10 * 0.995f * 0.995f, coasting->Speed);
    EXPECT_FLOAT_EQ(10, free->LinearVelocity.x);
}

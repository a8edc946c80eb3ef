#include "physics/PhysicsSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "core/EngineError.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicalParticipant.h"
#include "support/ErrorOf.h"

using namespace physics_test;

namespace {

class TPhysicsSolverTest : public TPhysicsFixture {
protected:
    // A body with a small sphere approximation in layer 0.
    TCollisionApprox* MakeSphereBody(const TVec3& position, float mass = 1, TTestBody** body = nullptr)
    {
        TSceneNode* node = MakeNode(position, "sphere body");
        auto* rigid = new TTestBody(node, mass, 1);
        auto* approx = new TCollisionApprox(node, rigid, 0);
        approx->AddSphere({0, 0, 0}, 0.5f);
        approx->ComputeBounds();
        if (body) *body = rigid;
        return approx;
    }
};

class TRecordingParticipant : public TPhysicalParticipant {
public:
    explicit TRecordingParticipant(std::vector<std::string>& log, std::string name) : Log(log), Name(std::move(name)) {}
    void Apply(double dt) override
    {
        Log.push_back(Name + " " + std::to_string(dt));
        if (Spawn && !Spawned) Spawned = std::make_unique<TRecordingParticipant>(Log, Name + "'");
    }

    std::vector<std::string>& Log;
    std::string Name;
    bool Spawn = false;
    std::unique_ptr<TRecordingParticipant> Spawned;
};

}  // namespace

TEST(TPhysicsSolver, IsASingleton)
{
    EXPECT_EQ(nullptr, PhysicsSolver);
    {
        TPhysicsSolver solver;
        EXPECT_EQ(&solver, PhysicsSolver);
        EXPECT_EQ(ErrorOf<EEngineError>([] { TPhysicsSolver second; }),
                  "TPhysicsSolver.Create: trying create multiple instances of TPhysicsSolver singleton.");
        EXPECT_EQ(&solver, PhysicsSolver);
        ASSERT_EQ(1, solver.GetCollisionLayerCount());
        EXPECT_TRUE(solver.GetCollisionLayer(0)->IsResponsive());
    }
    EXPECT_EQ(nullptr, PhysicsSolver);
}

TEST_F(TPhysicsSolverTest, EmptyStepOnlyCallsTheCallbacks)
{
    std::vector<std::string> calls;
    Solver.OnBeforeStep = [&](double dt) { calls.push_back("before " + std::to_string(dt)); };
    Solver.OnAfterStep = [&](double dt) { calls.push_back("after " + std::to_string(dt)); };
    Solver.Step(0.0125);
    EXPECT_EQ((std::vector<std::string>{"before 0.012500", "after 0.012500"}), calls);
    EXPECT_EQ(0, Solver.ContactCount);
    EXPECT_EQ(0, Solver.SleepTestCursor);
}

TEST_F(TPhysicsSolverTest, StepWithoutAnyLayerSkipsDetection)
{
    // After Clear no layer is left; the step must not reach for layer 0.
    TTestBody* body = nullptr;
    MakeSphereBody({10, 10, 10}, 1, &body);
    Solver.Clear();
    EXPECT_EQ(0, Solver.GetCollisionLayerCount());
    EXPECT_TRUE(Solver.Bodies.empty());
    int after = 0;
    Solver.OnAfterStep = [&](double) { ++after; };
    body->AddToSolver();
    body->Falls = true;
    EXPECT_NO_THROW(StepMany(3));
    EXPECT_EQ(3, after);
    EXPECT_LT(body->LinearVelocity.z, 0);  // the bodies still move
}

TEST_F(TPhysicsSolverTest, LayersAreCreatedOnDemandAndDroppedWhenEmptyAtTheEnd)
{
    TSceneNode* node = MakeNode({0, 0, 0});
    auto* inThree = new TCollisionApprox(node, nullptr, 3);
    ASSERT_EQ(4, Solver.GetCollisionLayerCount());
    EXPECT_TRUE(Solver.GetCollisionLayer(0)->IsResponsive());
    for (int id = 1; id <= 3; ++id) EXPECT_FALSE(Solver.GetCollisionLayer(id)->IsResponsive());
    // Not responsive: a static approximation goes to the dynamic list.
    EXPECT_EQ(std::vector<TCollisionApprox*>{inThree}, Solver.GetCollisionLayer(3)->DynamicList);
    EXPECT_THROW(Solver.GetCollisionLayer(4), std::out_of_range);
    EXPECT_THROW(Solver.GetCollisionLayer(-1), std::out_of_range);

    TCollisionApprox* inOne = new TCollisionApprox(MakeNode({0, 0, 0}), nullptr, 1);
    delete inThree;  // layers 3 and 2 go; 1 still holds one
    EXPECT_EQ(2, Solver.GetCollisionLayerCount());
    delete inOne;  // down to layer 0 included
    EXPECT_EQ(0, Solver.GetCollisionLayerCount());

    // The next approximation brings back a responsive layer 0.
    new TCollisionApprox(MakeNode({0, 0, 0}), nullptr, 0);
    ASSERT_EQ(1, Solver.GetCollisionLayerCount());
    EXPECT_TRUE(Solver.GetCollisionLayer(0)->IsResponsive());
}

TEST_F(TPhysicsSolverTest, InvalidLayerIdsAreRefused)
{
    TSceneNode* node = MakeNode({0, 0, 0});
    TCollisionApprox prototype(node, nullptr, -1);
    for (int id : {-1, 16})
        EXPECT_EQ(ErrorOf<EEngineError>([&] { Solver.AddToCollisionLayer(&prototype, id); }),
                  "TPhysicsSolver.AddToCollisionLayer: invalid LayerID");
    for (int id : {-1, 1})
        EXPECT_EQ(ErrorOf<EEngineError>([&] { Solver.RemoveFromCollisionLayer(&prototype, id); }),
                  "TPhysicsSolver.RemoveFromCollisionLayer: invalid LayerID");
    EXPECT_EQ(1, Solver.GetCollisionLayerCount());
    EXPECT_EQ(ErrorOf<EEngineError>([&] { TCollisionApprox bad(node, nullptr, 16); }),
              "TPhysicsSolver.AddToCollisionLayer: invalid LayerID");
    Solver.AddToCollisionLayer(&prototype, 15);
    EXPECT_EQ(16, Solver.GetCollisionLayerCount());
    Solver.RemoveFromCollisionLayer(&prototype, 15);
    EXPECT_EQ(0, Solver.GetCollisionLayerCount());  // every layer was empty
}

TEST_F(TPhysicsSolverTest, ContactTableGrowsAndRemovalKeepsOrder)
{
    TCollisionApprox* a = MakeSphereBody({0, 0, 0});
    TCollisionApprox* b = MakeSphereBody({5, 0, 0});
    EXPECT_EQ(size_t(TPhysicsSolver::InitialContactRoom), Solver.Contacts.size());
    for (int i = 0; i < 300; ++i) Solver.AddContact(i % 2 ? a : b, nullptr, {0, 0, 0}, {0, 0, 1}, float(i));
    ASSERT_EQ(300, Solver.ContactCount);
    EXPECT_FLOAT_EQ(299, Solver.Contacts[299].Depth);

    Solver.RemoveContactsOf(b);
    ASSERT_EQ(150, Solver.ContactCount);
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(a, Solver.Contacts[i].A);
        EXPECT_FLOAT_EQ(float(2 * i + 1), Solver.Contacts[i].Depth);
    }
    // The room is kept: refilling it allocates nothing.
    Solver.ContactCount = 0;
    const long before = AllocationCount();
    for (int i = 0; i < 300; ++i) Solver.AddContact(a, nullptr, {0, 0, 0}, {0, 0, 1}, 1);
    EXPECT_EQ(before, AllocationCount());

    // A contact that is not finite anywhere is dropped.
    const float nan = std::nanf("");
    Solver.ContactCount = 0;
    Solver.AddContact(a, b, {0, 0, 0}, {nan, nan, nan}, 1);
    Solver.AddContact(a, b, {0, nan, 0}, {0, 0, 1}, 1);
    Solver.AddContact(a, b, {0, 0, 0}, {0, 0, 1}, INFINITY);
    EXPECT_EQ(0, Solver.ContactCount);

    // Destroying an approximation drops its contacts at once.
    Solver.AddContact(b, a, {0, 0, 0}, {0, 0, 1}, 1);
    delete a;
    EXPECT_EQ(0, Solver.ContactCount);
}

TEST_F(TPhysicsSolverTest, PenetrationCorrectionSharesByMass)
{
    struct TCase {
        float MassA, MassB;
        float MoveA, MoveB;  // along the normal, for depth 1
    };
    const std::vector<TCase> cases = {
        {2, 2, 0, -0.2f},                 // equal: only B moves
        {3, 1, 0.2f / 3, -0.2f * 2 / 3},  // A heavier: A takes the share 1/3
        {1, 4, 0.2f * 3 / 4, -0.2f / 4},  // B heavier: B takes the share 1/4
    };
    for (const TCase& c : cases) {
        TCollisionApprox* a = MakeSphereBody({0, 0, 0}, c.MassA);
        TCollisionApprox* b = MakeSphereBody({0, 0, 0}, c.MassB);
        Solver.ContactCount = 0;
        Solver.AddContact(a, b, {0, 0, 0}, {0, 0, 1}, 1);
        Solver.CorrectPenetrations(0.2f);
        EXPECT_NEAR(c.MoveA, a->GetNode()->GetLocalPosition().z, 1e-6f);
        EXPECT_NEAR(c.MoveB, b->GetNode()->GetLocalPosition().z, 1e-6f);
        // Translate alone leaves the world matrix for the next update.
        EXPECT_FLOAT_EQ(0, b->GetNode()->GetWorldPosition().z);
    }
    // Against the ground or a static approximation A takes it all.
    TCollisionApprox* a = MakeSphereBody({0, 0, 0});
    TCollisionApprox* wall = MakeStaticBox({0, 0, 0}, {1, 1, 1});
    Solver.ContactCount = 0;
    Solver.AddContact(a, nullptr, {0, 0, 0}, {1, 0, 0}, 0.5f);
    Solver.AddContact(a, wall, {0, 0, 0}, {0, 1, 0}, 0.5f);
    Solver.CorrectPenetrations(0.2f);
    ExpectVec({0.1f, 0.1f, 0}, a->GetNode()->GetLocalPosition(), 1e-6f);
    ExpectVec({0, 0, 0}, wall->GetNode()->GetLocalPosition(), 0);
}

TEST_F(TPhysicsSolverTest, SlowApproachesComeToRestAndFastOnesGetThePlainImpulse)
{
    // Ground contacts under the body's centre: no arm, no friction (the
    // velocity is along the normal); e = (0.1 + 0.01) / 2. Below 1 m/s the
    // contact is resting: what is left of the approach is taken out and the
    // ground bears the weight. Faster meetings keep the plain impulse.
    struct TCase {
        float Approach;
        float After;
        float ForceAfter;  // the body's weight is -9.8 x 2
    };
    const float e = (0.1f + 0.01f) / 2;
    const float weight = -Gravity * 2;
    const std::vector<TCase> cases = {
        {0.05f, 0.05f, weight},  // parting
        {0.005f, 0.005f, 0},     // barely parting: held
        {-0.005f, 0, 0},
        {-0.02f, 0, 0},
        {-0.9f, 0, 0},
        {-2, -2 + (1 + e) * 2 * 0.2f, weight},
        {-5, -5 + (1 + e) * 5 * 0.2f, weight},
    };
    for (const TCase& c : cases) {
        TTestBody* body;
        TCollisionApprox* a = MakeSphereBody({3, 3, 3}, 2, &body);
        body->SetVelocity({0, 0, c.Approach});
        body->SlowDamping = false;
        body->Falls = true;
        Solver.ContactCount = 0;
        Solver.AddContact(a, nullptr, {3, 3, 3}, {0, 0, 1}, 0.01f);
        Solver.PrepareBodies(StepTime);
        Solver.ResolveContacts();
        EXPECT_NEAR(c.After, body->LinearVelocity.z, 1e-6f) << c.Approach;
        EXPECT_NEAR(c.ForceAfter, body->Force.z, 1e-5f) << c.Approach;
        delete a;
        delete body;
    }
}

TEST_F(TPhysicsSolverTest, ImpulseWithFrictionAgainstTheGround)
{
    TTestBody* body;
    TCollisionApprox* a = MakeSphereBody({3, 3, 3}, 1, &body);
    body->SetVelocity({1, 0, -2});
    body->SlowDamping = false;
    Solver.AddContact(a, nullptr, {3, 3, 3}, {0, 0, 1}, 0.01f);
    Solver.PrepareBodies(StepTime);
    Solver.ResolveContacts();
    // e = 0.055, mu = (0.5 + 1.0) / 2; j = 0.2 x 1.055 x 2; friction along
    // -(tangential part of normalize(v)) x mu x j.
    const float j = 0.2f * 1.055f * 2;
    const float tx = 1 / std::sqrt(5.0f);
    ExpectVec({1 - tx * 0.75f * j, 0, -2 + j}, body->LinearVelocity, 1e-6f);
    ExpectVec({0, 0, 0}, body->AngularVelocity, 0);

    // The ground map's friction and reflection enter through the mean.
    Environment.MaxFrictionFactor = 0.1f;
    Environment.MaxReflectionFactor = 0.3f;
    body->SetVelocity({1, 0, -2});
    Solver.ResolveContacts();
    const float j2 = 0.2f * 1.2f * 2;
    ExpectVec({1 - tx * 0.3f * j2, 0, -2 + j2}, body->LinearVelocity, 1e-6f);
}

TEST_F(TPhysicsSolverTest, ImpulseBetweenTwoBodiesConservesMomentum)
{
    TTestBody *bodyA, *bodyB;
    TCollisionApprox* a = MakeSphereBody({0, 0, 1}, 1, &bodyA);
    TCollisionApprox* b = MakeSphereBody({0.9f, 0, 1.2f}, 3, &bodyB);
    bodyA->SetVelocity({2, 0, 0.5f});
    bodyB->SetVelocity({-1, 0, 0});
    a->FrictionFactor = 0.4f;
    b->ReflectionFactor = 0.5f;
    Solver.AddContact(a, b, {0.45f, 0, 1.1f}, {-1, 0, 0}, 0.1f);
    Solver.PrepareBodies(StepTime);
    Solver.ResolveContacts();
    // A slowed along x, B pushed; the sum of momenta is kept.
    EXPECT_LT(bodyA->LinearVelocity.x, 2);
    EXPECT_GT(bodyB->LinearVelocity.x, -1);
    const float px = bodyA->LinearVelocity.x * 1 + bodyB->LinearVelocity.x * 3;
    const float pz = bodyA->LinearVelocity.z * 1 + bodyB->LinearVelocity.z * 3;
    EXPECT_NEAR(2 - 3, px, 1e-5f);
    EXPECT_NEAR(0.5f, pz, 1e-5f);
    // Off-centre contacts turn both bodies.
    EXPECT_NE(0, bodyA->AngularVelocity.y);
    EXPECT_NE(0, bodyB->AngularVelocity.y);
}

TEST_F(TPhysicsSolverTest, ContactAtTheWorldOriginChangesOnlyLinearVelocity)
{
    TTestBody* body;
    TCollisionApprox* a = MakeSphereBody({0.5f, 0, 0}, 1, &body);
    body->SetVelocity({-1, 0.3f, 0});
    Solver.AddContact(a, nullptr, {0, 0, 0}, {1, 0, 0}, 0.1f);
    Solver.PrepareBodies(StepTime);
    Solver.ResolveContacts();
    EXPECT_GT(body->LinearVelocity.x, -1);
    ExpectVec({0, 0, 0}, body->AngularVelocity, 0);
}

TEST_F(TPhysicsSolverTest, NegativeImpulseIsAFailedAssertion)
{
    // A negative mass turns the impulse round: a contact the velocity test
    // should never have let through.
    TTestBody* body;
    TCollisionApprox* a = MakeSphereBody({0, 0, 0}, -1, &body);
    body->SetVelocity({0, 0, -1});
    Solver.AddContact(a, nullptr, {0, 0, 0}, {0, 0, 1}, 0.1f);
    Solver.PrepareBodies(StepTime);
    EXPECT_THROW(Solver.ResolveContacts(), EAssertionFailed);
}

TEST_F(TPhysicsSolverTest, SleepTestsVisitBodySlotsCyclically)
{
    std::vector<TTestBody*> bodies;
    for (int i = 0; i < 3; ++i) bodies.push_back(new TTestBody(MakeNode({0, 0, 0})));
    // One slot per step, starting after the cursor: 1, 2, 0, 1, 2, 0, ...
    for (int step = 0; step < 14; ++step) Solver.RunSleepTests();
    EXPECT_TRUE(bodies[1]->Asleep);
    EXPECT_TRUE(bodies[2]->Asleep);
    EXPECT_FALSE(bodies[0]->Asleep);
    EXPECT_EQ(4, bodies[0]->SleepCounter);
    EXPECT_EQ(2, Solver.SleepTestCursor);
    // Sleeping bodies use their turn: two more steps pass body 0 once.
    Solver.RunSleepTests();
    Solver.RunSleepTests();
    EXPECT_TRUE(bodies[0]->Asleep);

    // 160 bodies: three slots per step.
    for (int i = 0; i < 157; ++i) new TTestBody(MakeNode({0, 0, 0}));
    Solver.SleepTestCursor = 0;
    Solver.RunSleepTests();
    EXPECT_EQ(3, Solver.SleepTestCursor);
}

TEST_F(TPhysicsSolverTest, ParticipantsActInOrderAndJoinTheRunningStep)
{
    std::vector<std::string> log;
    {
        TRecordingParticipant first(log, "first");
        TRecordingParticipant second(log, "second");
        first.Spawn = true;
        ASSERT_EQ(2u, Solver.Participants.size());
        Solver.Step(0.5);
        EXPECT_EQ((std::vector<std::string>{"first 0.500000", "second 0.500000", "first' 0.500000"}), log);
        EXPECT_EQ(3u, Solver.Participants.size());
    }
    EXPECT_TRUE(Solver.Participants.empty());

    // After Clear a participant has nothing left to unregister from.
    auto late = std::make_unique<TRecordingParticipant>(log, "late");
    Solver.Clear();
    EXPECT_NO_THROW(late.reset());
}

TEST_F(TPhysicsSolverTest, BoxFallingOntoAStaticBoxComesToRestOnItAndSleeps)
{
    // A wide plate with its top at z = 0.5, a cube of edge 1 dropped from 1.5
    // above it.
    MakeStaticBox({50, 50, 0}, {10, 10, 1});
    TTestBody* body;
    MakeBoxBody({50, 50, 2.5f}, 1, 2, &body);
    body->Falls = true;
    TSceneNode* node = body->GetNode();
    int steps = 0;
    while (!body->Asleep && steps < 800) {  // 10 s
        Solver.Step(StepTime);
        ++steps;
    }
    EXPECT_TRUE(body->Asleep);

    // Resting on the surface, not sunk into it, not bounced off, not tipped.
    StepMany(80);
    const TVec3 at = node->GetLocalPosition();
    EXPECT_NEAR(1, at.z, 0.01f);
    EXPECT_NEAR(50, at.x, 1e-3f);
    EXPECT_NEAR(50, at.y, 1e-3f);
    ExpectVec({1, 0, 0}, node->GetLocalXAxis(), 1e-4f);
    EXPECT_TRUE(body->Asleep);
    EXPECT_EQ(0, Solver.ContactCount);  // a sleeping body against a static one is not tested
}

TEST_F(TPhysicsSolverTest, BoxLandingOnAnEdgeTipsOverOntoAFace)
{
    // Cubes of edge 1 tilted about X (and turned about Z) dropped onto a
    // plate whose top is at z = 0.5: the support at the edge they land on
    // turns them down onto a face instead of holding them balanced.
    MakeStaticBox({50, 50, 0}, {40, 40, 1});
    const float tilts[] = {0.2f, 0.4f, -0.35f};
    std::vector<TTestBody*> bodies;
    for (int i = 0; i < 3; ++i) {
        TTestBody* body;
        TCollisionApprox* cube = MakeBoxBody({40 + 10.0f * static_cast<float>(i), 50, 2.5f}, 1, 1, &body);
        TSceneNode* node = cube->GetNode();
        node->RotateLocalX(tilts[i]);
        node->RotateLocalZ(0.3f * static_cast<float>(i));
        node->UpdateWorld(true);
        body->Falls = true;
        bodies.push_back(body);
    }
    StepMany(480);  // 6 s
    for (TTestBody* body : bodies) {
        const TSceneNode* node = body->GetNode();
        SCOPED_TRACE(testing::Message() << "at x " << node->GetLocalPosition().x);
        EXPECT_NEAR(1, node->GetLocalPosition().z, 0.02f);
        EXPECT_NEAR(1, std::fabs(node->GetLocalZAxis().z), 1e-3f);
    }
}

TEST_F(TPhysicsSolverTest, BoxThrownAtAStaticBoxBouncesOffIt)
{
    // No gravity; a cube at 5 m/s along +X into a static cube: the meeting
    // keeps the plain impulse, which stops it and lets the correction push
    // it back out.
    MakeStaticBox({50, 50, 0.5f}, {1, 1, 1});
    TTestBody* body;
    MakeBoxBody({47, 50, 0.5f}, 1, 1, &body);
    body->SetVelocity({5, 0, 0});
    body->SlowDamping = false;
    while (Solver.ContactCount == 0) Solver.Step(StepTime);
    Solver.Step(StepTime);
    const float e = (0.1f + 0.1f) / 2;
    EXPECT_NEAR(5 - (1 + e) * 5 * 0.2f, body->LinearVelocity.x, 1e-4f);

    float deepest = 0;
    for (int i = 0; i < 160; ++i) {
        Solver.Step(StepTime);
        deepest = std::max(deepest, body->GetNode()->GetLocalPosition().x - 48);
    }
    EXPECT_GT(deepest, 0.05f);  // it did not stop dead on touching
    const TVec3 at = body->GetNode()->GetLocalPosition();
    EXPECT_NEAR(49, at.x, 0.01f);  // pushed back out, against the face
    EXPECT_LE(body->LinearVelocity.x, 0.01f);
    EXPECT_NEAR(50, at.y, 1e-3f);
}

TEST_F(TPhysicsSolverTest, StacksOfTwoAndThreeBoxesStand)
{
    // Square stacks of cubes of edge 1 on a wide plate (top at z = 0.5), far
    // enough apart not to touch, for 60 s.
    MakeStaticBox({50, 50, 0}, {20, 20, 1});
    std::vector<TTestBody*> stacks[2];
    const float xs[2] = {45, 55};
    for (int s = 0; s < 2; ++s) {
        for (int level = 0; level < s + 2; ++level) {
            TTestBody* body;
            MakeBoxBody({xs[s], 50, 1 + static_cast<float>(level)}, 1, 1, &body);
            body->Falls = true;
            stacks[s].push_back(body);
        }
    }
    StepMany(4800);
    for (int s = 0; s < 2; ++s) {
        for (size_t level = 0; level < stacks[s].size(); ++level) {
            SCOPED_TRACE(testing::Message() << "stack of " << stacks[s].size() << ", level " << level);
            const TSceneNode* node = stacks[s][level]->GetNode();
            const TVec3 at = node->GetLocalPosition();
            EXPECT_NEAR(xs[s], at.x, 0.01f);
            EXPECT_NEAR(50, at.y, 0.01f);
            EXPECT_NEAR(1 + static_cast<float>(level), at.z, 0.05f * static_cast<float>(level + 1));
            EXPECT_NEAR(1, node->GetLocalZAxis().z, 1e-4f);  // upright
        }
    }
}

TEST_F(TPhysicsSolverTest, TwoHundredBoxesDroppedOnAGroundBoxAllRestOnIt)
{
    // More contacts than the table starts with: none may be lost, or boxes
    // fall through the ground box.
    MakeStaticBox({50, 50, 0}, {40, 40, 1});
    std::vector<TTestBody*> bodies;
    for (int i = 0; i < 200; ++i) {
        TTestBody* body;
        MakeBoxBody({35.0f + 2.0f * static_cast<float>(i % 15), 35.0f + 2.0f * static_cast<float>(i / 15), 2.0f}, 1, 1,
                    &body);
        body->Falls = true;
        bodies.push_back(body);
    }
    StepMany(800);
    int resting = 0, asleep = 0;
    for (TTestBody* body : bodies) {
        resting += std::fabs(body->GetNode()->GetLocalPosition().z - 1) < 0.01f;
        asleep += body->Asleep;
    }
    EXPECT_EQ(200, resting);
    EXPECT_EQ(200, asleep);
}

TEST_F(TPhysicsSolverTest, DegenerateContactsLeaveEveryNodeFinite)
{
    // Each case met unguarded gives a contact with a NaN normal, and the
    // penetration correction moves the nodes by NaN for good.
    enum TKind { Spheres, SphereOnBox, BoxInScaledBox };
    struct TCase {
        const char* Name;
        TKind Kind;
        TVec3 Offset;  // of the moving shape from the other's centre
    };
    const std::vector<TCase> cases = {
        {"coincident spheres", Spheres, {0, 0, 0}},
        {"sphere centre on a box face", SphereOnBox, {1, 0.25f, -0.5f}},
        {"sphere centre on a box edge", SphereOnBox, {1, -1, 0.5f}},
        {"sphere centre on a box corner", SphereOnBox, {-1, 1, 1}},
        {"boxes without a clipping point", BoxInScaledBox, {1.5f, 0, 0}},
    };
    const auto finite = [](const TMat4& m) {
        for (const auto& row : m.m)
            for (float value : row)
                if (!std::isfinite(value)) return false;
        return true;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TVec3 centre{20, 20, 20};
        TVec3 moving;
        Vec3Add(centre, c.Offset, moving);
        TSceneNode* other = nullptr;
        TTestBody* body;
        TCollisionApprox* mover = nullptr;
        switch (c.Kind) {
        case Spheres:
            other = MakeSphereBody(centre)->GetNode();
            mover = MakeSphereBody(moving, 1, &body);
            break;
        case SphereOnBox:
            other = MakeStaticBox(centre, {2, 2, 2})->GetNode();
            mover = MakeSphereBody(moving, 1, &body);
            break;
        case BoxInScaledBox: {
            other = MakeNode(centre, "scaled");
            other->ScaleLocal({2, 2, 2});
            other->UpdateWorld(true);
            auto* scaled = new TCollisionApprox(other, nullptr, 0);
            scaled->AddBox(TMat4{}, {2, 2, 2});
            scaled->ComputeBounds();
            mover = MakeBoxBody(moving, 0.5f, 1, &body);
            break;
        }
        }
        int contacts = 0;
        for (int i = 0; i < 100; ++i) {
            Solver.Step(StepTime);
            contacts += Solver.ContactCount;
        }
        EXPECT_GT(contacts, 0);
        EXPECT_TRUE(finite(other->LocalMatrix()));
        EXPECT_TRUE(finite(mover->GetNode()->LocalMatrix()));
        EXPECT_TRUE(finite(mover->GetNode()->WorldMatrix()));
        delete other;
        delete mover->GetNode();
    }
}

TEST_F(TPhysicsSolverTest, StepsAllocateNothing)
{
    TFlatGround ground;
    ground.Height = 0;
    Environment.Ground = &ground;
    MakeStaticBox({50, 50, 0}, {10, 10, 1});
    TTestBody *falling, *other;
    TCollisionApprox* cube = MakeBoxBody({50, 50, 1.2f}, 1, 1, &falling);
    cube->AddSphere({0.4f, 0, 0}, 0.4f);
    cube->AddHardpoint({0, 0, -0.5f}, ZAxis);
    cube->ComputeBounds();
    cube->SetGroundCollision(true);
    MakeBoxBody({50.6f, 50, 1.3f}, 1, 1, &other);
    falling->Falls = other->Falls = true;
    struct TCounting : TPhysicalParticipant {
        void Apply(double) override { ++Calls; }
        int Calls = 0;
    } participant;
    int callbacks = 0;
    Solver.OnBeforeStep = [&](double) { ++callbacks; };
    Solver.OnAfterStep = [&](double) { ++callbacks; };

    const long before = AllocationCount();
    EXPECT_GT(before, 0);  // the counter sees the set-up
    StepMany(30);
    EXPECT_EQ(before, AllocationCount());
    EXPECT_GT(Solver.ContactCount, 0);
    EXPECT_EQ(30, participant.Calls);
    EXPECT_EQ(60, callbacks);
    Environment.Ground = nullptr;
}

namespace {

struct TSlope {
    TTestBody* Body;
    TVec3 Downhill;  // unit, along the face
};

}  // namespace

class TPhysicsSolverSlopeTest : public TPhysicsSolverTest {
protected:
    // A static plate of 20 x 20 x 1 tilted about X, and a cube of edge 1 just
    // above its top face, turned with it; both have the friction factor 0.5.
    TSlope MakeSlope(float degrees)
    {
        const float angle = degrees * 3.14159265f / 180;
        const TVec3 centre{50, 50, 20};
        TSceneNode* plateNode = MakeNode(centre, "slope");
        plateNode->RotateLocalX(angle);
        plateNode->UpdateWorld(true);
        auto* plate = new TCollisionApprox(plateNode, nullptr, 0);
        plate->AddBox(TMat4{}, {20, 20, 1});
        plate->ComputeBounds();
        plate->UpdateWorldCentre();
        TSlope slope;
        const TVec3 y = plateNode->GetLocalYAxis();
        slope.Downhill = y.z < 0 ? y : TVec3{-y.x, -y.y, -y.z};

        TVec3 at;
        Vec3Scale(plateNode->GetLocalZAxis(), 1.01f, at);
        Vec3AddInPlace(at, centre);
        TCollisionApprox* cube = MakeBoxBody(at, 1, 1, &slope.Body);
        cube->GetNode()->RotateLocalX(angle);
        cube->GetNode()->UpdateWorld(true);
        slope.Body->TransformChanged();
        slope.Body->Falls = true;
        return slope;
    }

    float Downhill(const TSlope& slope, const TVec3& from) const
    {
        TVec3 moved;
        Vec3Subtract(slope.Body->GetNode()->GetLocalPosition(), from, moved);
        return Vec3Dot(moved, slope.Downhill);
    }
};

TEST_F(TPhysicsSolverSlopeTest, ABoxRestingOnAGentleSlopeStaysPut)
{
    // tan 4 degrees lies far below the friction 0.5: once settled the box
    // must not creep downhill, over 20 s.
    const TSlope slope = MakeSlope(4);
    StepMany(80);
    const TVec3 settled = slope.Body->GetNode()->GetLocalPosition();
    StepMany(1600);
    EXPECT_NEAR(0, Vec3Distance(settled, slope.Body->GetNode()->GetLocalPosition()), 0.01f);
    EXPECT_NEAR(1, Vec3Dot(slope.Body->GetNode()->GetLocalZAxis(), TVec3{0, 0, 1}) / std::cos(4 * 3.14159265f / 180),
                1e-3f);  // lying on its face
}

TEST_F(TPhysicsSolverSlopeTest, ABoxOnASteepSlopeSlidesHeldBackByFriction)
{
    // At 40 degrees the pull along the face beats the friction 0.5: the box
    // slides at g (sin 40 - 0.5 cos 40) = 2.55 m/s^2, 1.27 m in its first
    // second; without friction it would go 3.15 m.
    const TSlope slope = MakeSlope(40);
    const TVec3 start = slope.Body->GetNode()->GetLocalPosition();
    StepMany(80);
    const float travelled = Downhill(slope, start);
    EXPECT_GT(travelled, 1.0f);
    EXPECT_LT(travelled, 1.8f);
}

TEST_F(TPhysicsSolverTest, ABoxPushedAlongLevelGroundSlidesToAStop)
{
    // A cube resting on a plate, pushed at 2 m/s along X: friction 0.5 stops
    // it within v^2 / (2 mu g) = 0.41 m, and it stays stopped.
    MakeStaticBox({50, 50, 0}, {40, 40, 1});
    TTestBody* body;
    MakeBoxBody({40, 50, 1}, 1, 1, &body);
    body->Falls = true;
    StepMany(80);
    body->SetSleeping(false);
    body->SetVelocity({2, 0, 0});
    StepMany(160);
    const TVec3 stopped = body->GetNode()->GetLocalPosition();
    EXPECT_NEAR(40.41f, stopped.x, 0.05f);
    EXPECT_NEAR(50, stopped.y, 1e-3f);
    StepMany(160);
    EXPECT_NEAR(0, Vec3Distance(stopped, body->GetNode()->GetLocalPosition()), 0.005f);
    EXPECT_NEAR(1, body->GetNode()->GetLocalZAxis().z, 1e-4f);
}

// Wake trails on the CPU (the memory store): when points are laid, how they
// age and fade, and an abandoned trail that frees itself while the water
// level steps its list.
#include "environment/WaterTrail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "core/EngineError.h"
#include "core/Scene.h"
#include "core/SceneNode.h"
#include "environment/Water.h"
#include "physics/PhysicsSolver.h"
#include "physics/RigidBody.h"

namespace {

// A body that the test moves by hand.
class THandBody : public TRigidBody {
public:
    explicit THandBody(TSceneNode* node) : TRigidBody(node)
    {
        TMat3 inertia;
        for (int i = 0; i < 3; ++i) inertia.m[i][i] = 1;
        SetMassAndInertia(inertia, 1000);
    }
    void ApplyForces() override {}
};

class TWaterTrailTest : public testing::Test {
protected:
    TWaterTrailTest()
    {
        auto* node = new TSceneNode(&Scene, "boat");
        node->UpdateWorld(true);
        Body = new THandBody(node);
    }

    // Moves the source by its velocity over dt, as the physics would.
    void Move(float dt)
    {
        TSceneNode& node = *Body->GetNode();
        TVec3 p = node.GetLocalPosition();
        Vec3AddScaled(p, Body->LinearVelocity, dt);
        node.SetLocalPosition(p);
        node.UpdateWorld(true);
    }

    std::unique_ptr<TWaterTrailEmitor> MakeTrail(float lifetime = 10)
    {
        auto trail = std::make_unique<TWaterTrailEmitor>(nullptr, Body);
        trail->Lifetime = lifetime;
        trail->SpreadSpeed = 0.5f;
        trail->DriftSpeed = 0.2f;
        trail->SetEmitPoints(TVec3{-1, 1, 0}, TVec3{-1, -1, 0});
        return trail;
    }

    TPhysicsSolver Solver;
    TWaterLevel Water;  // the current water level of the test
    TScene Scene{"scene"};
    THandBody* Body = nullptr;
};

bool Finite(const TWaterTrailEmitor::TVertex& v)
{
    for (const float f : {v.S, v.T, v.R, v.G, v.B, v.A, v.X, v.Y, v.Z})
        if (!std::isfinite(f)) return false;
    return true;
}

}  // namespace

TEST_F(TWaterTrailTest, ASourceMovingAFractionOfTheSpacingLaysAPointEveryFewSteps)
{
    struct TCase {
        float Spacing, PerStep;
        int StepsPerPoint;
    } cases[] = {{1.0f, 0.4f, 3}, {1.0f, 0.5f, 2}, {2.0f, 0.25f, 8}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.PerStep);
        Body->GetNode()->SetLocalPosition(TVec3{0, 0, 0});
        Body->GetNode()->UpdateWorld(true);
        Body->LinearVelocity = TVec3{c.PerStep / 0.025f, 0, 0};
        auto trail = MakeTrail();
        trail->Spacing = c.Spacing;
        trail->Emitting = true;
        trail->Update(0.025f);  // the start cap
        ASSERT_EQ(trail->GetPointCount(), 1);
        ASSERT_FALSE(trail->IsStopped());
        for (int point = 1; point <= 3; ++point) {
            for (int step = 1; step < c.StepsPerPoint; ++step) {
                Move(0.025f);
                trail->Update(0.025f);
            }
            EXPECT_EQ(trail->GetPointCount(), point);
            Move(0.025f);
            trail->Update(0.025f);
            EXPECT_EQ(trail->GetPointCount(), point + 1);
        }
    }
}

TEST_F(TWaterTrailTest, ASourceAtRestWhenTheTrailStartsMakesNoCapButStarts)
{
    auto trail = MakeTrail();
    trail->Emitting = true;
    trail->Update(0.025f);
    EXPECT_EQ(trail->GetPointCount(), 0);
    EXPECT_FALSE(trail->IsStopped());
}

TEST_F(TWaterTrailTest, AStoppedTrailIsGoneALifetimeAfterItsLastPoint)
{
    Body->LinearVelocity = TVec3{10, 0, 0};
    auto trail = MakeTrail(3);
    trail->Emitting = true;
    trail->Update(0.25f);
    Move(0.25f);  // 2.5 m: a point at the next step
    trail->Update(0.25f);
    ASSERT_EQ(trail->GetPointCount(), 2);
    trail->Emitting = false;
    trail->Update(0.25f);  // the end cap is the last point
    EXPECT_TRUE(trail->IsStopped());
    ASSERT_EQ(trail->GetPointCount(), 3);
    for (int step = 1; step < 12; ++step) trail->Update(0.25f);
    EXPECT_EQ(trail->GetPointCount(), 1) << "the end cap lives 3 s";
    trail->Update(0.25f);
    EXPECT_EQ(trail->GetPointCount(), 0);
}

TEST_F(TWaterTrailTest, TheStripFadesInFromTheEmitterAndKeepsItsCapsClear)
{
    Body->LinearVelocity = TVec3{10, 0, 0};
    auto trail = MakeTrail(4);
    trail->Spacing = 0.2f;
    trail->Emitting = true;
    trail->Update(0.025f);  // start cap
    for (int i = 0; i < 2; ++i) {
        Move(0.025f);
        trail->Update(0.025f);
    }
    ASSERT_EQ(trail->GetPointCount(), 3);
    trail->Update(0.025f);  // rebuild with the three points
    const auto v = trail->ReadVertices();
    ASSERT_EQ(v.size(), 8u);
    // The head pair at the emitter and the start cap are clear.
    EXPECT_EQ(v[0].A, 0);
    EXPECT_EQ(v[1].A, 0);
    EXPECT_EQ(v[6].A, 0);
    // alpha = min(1, 0.037 x 10 x max(1, 1000 / 5000)) = 0.37; the newest
    // point weighs 0.25, the older one 0.5.
    const auto fade = [](float remaining, float k) {
        return (1 + std::sin(std::numbers::pi_v<float> * (remaining / 4 - 0.5f))) * 0.37f * k;
    };
    EXPECT_NEAR(v[2].A, fade(4 - 0.025f, 0.25f), 1e-5f);
    EXPECT_NEAR(v[4].A, fade(4 - 0.05f, 0.5f), 1e-5f);
    EXPECT_EQ(v[2].A, v[3].A);
    // Right edge first; the spread moves the edges apart from the 2 m
    // between the emission points.
    EXPECT_LT(v[4].Y, -1);
    EXPECT_GT(v[5].Y, 1);
}

TEST_F(TWaterTrailTest, ASourceWithoutHorizontalSpeedLaysNoPointAndNoNaN)
{
    for (const TVec3 velocity : {TVec3{0, 0, 5}, TVec3{0, 0, -3}, TVec3{1e-7f, -1e-7f, 4}}) {
        SCOPED_TRACE(velocity.z);
        Body->LinearVelocity = TVec3{10, 0, 0};
        auto trail = MakeTrail();
        trail->Spacing = 0.1f;
        trail->Emitting = true;
        trail->Update(0.025f);
        Move(0.025f);
        trail->Update(0.025f);
        const int32_t before = trail->GetPointCount();
        Body->LinearVelocity = velocity;
        Body->GetNode()->SetLocalPosition(TVec3{Body->GetNode()->GetLocalPosition().x + 1, 0, 0});
        Body->GetNode()->UpdateWorld(true);
        trail->Update(0.025f);  // travelled 1 m, yet no heading
        trail->Emitting = false;
        trail->Update(0.025f);  // no end cap either
        EXPECT_EQ(trail->GetPointCount(), before);
        for (const auto& v : trail->ReadVertices()) EXPECT_TRUE(Finite(v));
    }
}

TEST_F(TWaterTrailTest, AnAbandonedTrailFreesItselfWhenItsLastPointDiesWithoutBreakingTheWalk)
{
    Body->LinearVelocity = TVec3{10, 0, 0};
    auto first = MakeTrail(1);
    auto second = MakeTrail(2);
    for (auto* trail : {first.get(), second.get()}) {
        trail->Emitting = true;
        Water.Animate(-1, 0.25f);
    }
    ASSERT_EQ(Water.GetTrails().size(), 2u);
    ASSERT_GT(first->GetPointCount(), 0);
    TWaterTrailEmitor::Abandon(std::move(first));
    EXPECT_EQ(Water.GetTrails().size(), 2u) << "it waits for its points";
    // The abandoned trail's cap (0.75 s left) dies in the third walk; the
    // trail after it is stepped in every walk, that one too, so its own cap
    // (2 s) dies at its eighth step, in the eighth walk.
    for (int step = 0; step < 3; ++step) Water.Animate(-1, 0.25f);
    ASSERT_EQ(Water.GetTrails().size(), 1u);
    EXPECT_EQ(Water.GetTrails()[0], second.get());
    for (int step = 0; step < 4; ++step) Water.Animate(-1, 0.25f);
    EXPECT_EQ(second->GetPointCount(), 1);
    Water.Animate(-1, 0.25f);
    EXPECT_EQ(second->GetPointCount(), 0);
}

TEST_F(TWaterTrailTest, ATrailNeedsASourceAndLeavesTheWaterWhenFreed)
{
    EXPECT_THROW(TWaterTrailEmitor(nullptr, nullptr), EAssertionFailed);
    {
        auto trail = MakeTrail();
        EXPECT_EQ(Water.GetTrails().size(), 1u);
    }
    EXPECT_TRUE(Water.GetTrails().empty());
}

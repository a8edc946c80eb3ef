#include "physics/CollisionLayer.h"

#include <gtest/gtest.h>

#include <vector>

#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

class TCollisionLayerTest : public TPhysicsFixture {
protected:
    TCollisionLayer& Layer() { return *Solver.GetCollisionLayer(0); }
};

}  // namespace

TEST_F(TCollisionLayerTest, DetectionFindsDynamicAndStaticPairsAndCallsBack)
{
    TTestBody *bodyA, *bodyB;
    TCollisionApprox* a = MakeBoxBody({0, 0, 0.9f}, 1, 1, &bodyA);
    TCollisionApprox* b = MakeBoxBody({0.8f, 0, 0.95f}, 1, 1, &bodyB);
    TCollisionApprox* plate = MakeStaticBox({0, 0, 0}, {4, 4, 1});
    std::vector<std::pair<TCollisionApprox*, TCollisionApprox*>> pairs;
    Layer().OnCollision = [&](TCollisionLayer* sender, TCollisionApprox* first, TCollisionApprox* second,
                              const TVec3&, const TVec3&, float) {
        EXPECT_EQ(&Layer(), sender);
        pairs.emplace_back(first, second);
    };
    Layer().DetectCollisions();
    using TPair = std::pair<TCollisionApprox*, TCollisionApprox*>;
    EXPECT_EQ((std::vector<TPair>{{a, b}, {a, plate}, {b, plate}}), pairs);
    EXPECT_EQ(3, Solver.ContactCount);

    // Sleeping pairs are skipped before any shape test, a sleeping body
    // against a static approximation too.
    pairs.clear();
    Solver.ContactCount = 0;
    bodyA->SetSleeping(true);
    bodyB->SetSleeping(true);
    Layer().DetectCollisions();
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(bodyA->Asleep);

    // One awake partner is enough, and its contact wakes the other, which
    // is then tested against the plate as well.
    bodyB->SetSleeping(false);
    Layer().DetectCollisions();
    EXPECT_EQ((std::vector<TPair>{{a, b}, {a, plate}, {b, plate}}), pairs);
    EXPECT_FALSE(bodyA->Asleep);
}

TEST_F(TCollisionLayerTest, GroundListRunsTheTerrainTest)
{
    TFlatGround ground;
    Environment.Ground = &ground;
    TTestBody* body;
    TCollisionApprox* a = MakeBoxBody({10, 10, 2.2f}, 1, 1, &body);
    a->AddHardpoint({0, 0, -0.5f}, ZAxis);
    a->SetGroundCollision(true);
    EXPECT_EQ(std::vector<TCollisionApprox*>{a}, Layer().GroundList);
    int terrainHits = 0;
    Layer().OnCollision = [&](TCollisionLayer*, TCollisionApprox* first, TCollisionApprox* second, const TVec3&,
                              const TVec3&, float depth) {
        EXPECT_EQ(a, first);
        EXPECT_EQ(nullptr, second);
        EXPECT_NEAR(0.3f, depth, 1e-5f);
        ++terrainHits;
    };
    Solver.Step(StepTime);
    EXPECT_EQ(1, terrainHits);
    ASSERT_EQ(1, Solver.ContactCount);
    EXPECT_EQ(nullptr, Solver.Contacts[0].B);

    a->SetGroundCollision(false);
    EXPECT_TRUE(Layer().GroundList.empty());
    Solver.Step(StepTime);
    EXPECT_EQ(1, terrainHits);
    Environment.Ground = nullptr;
}

TEST_F(TCollisionLayerTest, ResponsiveLayerSeparatesStaticFromDynamic)
{
    TCollisionApprox* plate = MakeStaticBox({0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(Layer().StaticDirty);
    EXPECT_EQ(std::vector<TCollisionApprox*>{plate}, Layer().StaticList);
    TCollisionLayer other(false);
    other.Add(plate);
    EXPECT_EQ(std::vector<TCollisionApprox*>{plate}, other.DynamicList);
    EXPECT_TRUE(other.StaticList.empty());
    other.Remove(plate);
    EXPECT_TRUE(other.IsEmpty());
}

#include "physics/CollisionLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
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
    Layer().OnCollision = [&](TCollisionLayer* sender, TCollisionApprox* first, TCollisionApprox* second, const TVec3&,
                              const TVec3&, float) {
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

namespace {

using TPairSet = std::set<std::pair<TCollisionApprox*, TCollisionApprox*>>;

std::pair<TCollisionApprox*, TCollisionApprox*> Unordered(TCollisionApprox* a, TCollisionApprox* b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// A random scene of spheres and boxes over the terrain square, a quarter of
// them static.
class TClusteredSceneTest : public TCollisionLayerTest {
protected:
    TClusteredSceneTest()
    {
        Ground.Side = 100;
        Environment.Ground = &Ground;
    }
    ~TClusteredSceneTest() override { Environment.Ground = nullptr; }

    void Populate(int count, unsigned seed)
    {
        Random.seed(seed);
        for (int i = 0; i < count; ++i) {
            const bool isStatic = i % 4 == 3;
            TSceneNode* node = MakeNode(RandomPoint(), isStatic ? "static" : "dynamic");
            TTestBody* body = isStatic ? nullptr : new TTestBody(node);
            auto* approx = new TCollisionApprox(node, body, 0);
            if (i % 2) {
                approx->AddSphere({0, 0, 0}, Uniform(0.5f, 3));
            } else {
                TMat4 matrix;
                Mat4Rotation({0, 0, 1}, matrix, Uniform(0, 3));
                approx->AddBox(matrix, {Uniform(1, 6), Uniform(1, 6), Uniform(1, 6)});
            }
            approx->ComputeBounds();
            (isStatic ? Statics : Dynamics).push_back(approx);
        }
    }

    TVec3 RandomPoint() { return {Uniform(0, 100), Uniform(0, 100), Uniform(0, 2)}; }
    float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(Random); }

    // Every pair that collides, as the narrow phase alone sees it.
    TPairSet BruteForce() const
    {
        for (TCollisionApprox* approx : Dynamics) approx->UpdateWorldCentre();
        for (TCollisionApprox* approx : Statics) approx->UpdateWorldCentre();
        TPairSet pairs;
        for (size_t i = 0; i < Dynamics.size(); ++i) {
            for (size_t j = i + 1; j < Dynamics.size(); ++j)
                if (Dynamics[i]->Intersects(*Dynamics[j])) pairs.insert(Unordered(Dynamics[i], Dynamics[j]));
            for (TCollisionApprox* other : Statics)
                if (Dynamics[i]->Intersects(*other)) pairs.insert(Unordered(Dynamics[i], other));
        }
        return pairs;
    }

    TPairSet Detect()
    {
        TPairSet pairs;
        Layer().OnCollision = [&](TCollisionLayer*, TCollisionApprox* a, TCollisionApprox* b, const TVec3&,
                                  const TVec3&, float) {
            if (b) {
                EXPECT_TRUE(pairs.insert(Unordered(a, b)).second) << "a pair tested twice";
            }
        };
        Solver.ContactCount = 0;
        Layer().DetectCollisions();
        Layer().OnCollision = nullptr;
        return pairs;
    }

    TFlatGround Ground;
    std::mt19937 Random;
    std::vector<TCollisionApprox*> Dynamics, Statics;
};

}  // namespace

TEST_F(TClusteredSceneTest, DetectsEveryOverlappingPairThroughTheClusters)
{
    Populate(200, 7);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const TPairSet expected = BruteForce();
        EXPECT_EQ(expected, Detect());
        EXPECT_GT(expected.size(), 10u);
        // Move every dynamic approximation, some a long way, before the
        // next detection.
        for (size_t i = 0; i < Dynamics.size(); ++i) {
            TSceneNode* node = Dynamics[i]->GetNode();
            TVec3 position = node->GetLocalPosition();
            if (i % 7 == static_cast<size_t>(round % 7)) {
                position = RandomPoint();
            } else {
                position.x += Uniform(-2, 2);
                position.y += Uniform(-2, 2);
            }
            node->SetLocalPosition(position);
            node->UpdateWorld(true);
        }
    }

    // The pairs are limited to cluster neighbourhoods: the approximations are
    // spread over several clusters of each kind, each in exactly one.
    int dynamicClusters = 0, staticClusters = 0;
    size_t dynamicMembers = 0, staticMembers = 0;
    for (int i = 0; i < TCollisionLayer::DynamicClusterCount; ++i) {
        const TCollisionCluster& cluster = Layer().GetDynamicCluster(i);
        dynamicClusters += !cluster.IsEmpty();
        dynamicMembers += cluster.Members.size();
        for (TCollisionApprox* member : cluster.Members) EXPECT_EQ(&cluster, member->Cluster);
    }
    for (int i = 0; i < TCollisionLayer::StaticClusterCount; ++i) {
        const TCollisionCluster& cluster = Layer().GetStaticCluster(i);
        staticClusters += !cluster.IsEmpty();
        staticMembers += cluster.Members.size();
        for (TCollisionApprox* member : cluster.Members) EXPECT_EQ(&cluster, member->Cluster);
    }
    EXPECT_EQ(Dynamics.size(), dynamicMembers);
    EXPECT_EQ(Statics.size(), staticMembers);
    EXPECT_GE(dynamicClusters, 6);
    EXPECT_GE(staticClusters, 6);
}

TEST_F(TClusteredSceneTest, OverlappingClustersAreTestedWhetherTheyMeetOrOneHoldsTheOther)
{
    // Two clusters whose rectangles only partly overlap, or of which one lies
    // inside the other, must both be paired.
    TCollisionCluster left, right;
    TCollisionApprox* a = MakeBoxBody({10, 10, 0}, 2, 1);
    TCollisionApprox* b = MakeBoxBody({13, 10, 0}, 2, 1);
    a->Cluster->Leave(a);
    b->Cluster->Leave(b);
    left.Join(a);
    right.Join(b);
    std::minstd_rand random;
    struct TCase {
        float AX, ARadius, BX, BRadius;
        bool Overlap;
    };
    const TCase cases[] = {
        {10, 2, 13, 2, true},                              // partly
        {10, 1.5f, 13, 1.5f, true},                        // touching
        {10, 1, 13, 1, false},      {10, 5, 12, 1, true},  // b's rectangle inside a's
        {12, 1, 10, 5, true},                              // a's inside b's
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.AX << " +- " << c.ARadius << " against " << c.BX << " +- " << c.BRadius);
        a->WorldBoundingCentre = {c.AX, 10, 0};
        a->BoundingRadius = c.ARadius;
        b->WorldBoundingCentre = {c.BX, 10, 0};
        b->BoundingRadius = c.BRadius;
        left.UpdateBounds(random, 100);
        right.UpdateBounds(random, 100);
        EXPECT_EQ(c.Overlap, left.Overlaps(right));
        EXPECT_EQ(c.Overlap, right.Overlaps(left));
    }
    TCollisionCluster empty;
    EXPECT_FALSE(empty.Overlaps(left));
    left.Leave(a);
    right.Leave(b);
    EXPECT_EQ(nullptr, a->Cluster);
}

TEST_F(TCollisionLayerTest, NewDynamicApproximationsTakePartInTheirFirstDetection)
{
    MakeStaticBox({10, 10, 0}, {4, 4, 1});
    MakeStaticBox({30, 10, 0}, {4, 4, 1});
    TCollisionApprox* first = MakeBoxBody({10, 10, 0.9f}, 1, 1);
    TCollisionApprox* second = MakeBoxBody({30, 10, 0.9f}, 1, 1);
    EXPECT_NE(nullptr, first->Cluster);
    EXPECT_NE(nullptr, second->Cluster);
    int hits = 0;
    Layer().OnCollision = [&](TCollisionLayer*, TCollisionApprox*, TCollisionApprox*, const TVec3&, const TVec3&,
                              float) { ++hits; };
    Layer().DetectCollisions();
    EXPECT_EQ(2, hits);
}

TEST_F(TCollisionLayerTest, SingleApproximationTestsNoPair)
{
    // In a queried layer an approximation would hit itself if it were ever
    // paired with itself.
    TSceneNode* node = MakeNode({10, 10, 2.2f});
    auto* approx = new TCollisionApprox(node, new TTestBody(node), 1);
    approx->AddSphere({0, 0, 0}, 1);
    approx->AddHardpoint({0, 0, -0.5f}, ZAxis);
    approx->ComputeBounds();
    TCollisionLayer& queried = *Solver.GetCollisionLayer(1);
    EXPECT_FALSE(queried.IsResponsive());
    int pairHits = 0;
    queried.OnCollision = [&](TCollisionLayer*, TCollisionApprox*, TCollisionApprox* b, const TVec3&, const TVec3&,
                              float) { pairHits += b != nullptr; };
    queried.DetectCollisions();
    EXPECT_EQ(0, pairHits);

    // The same in layer 0 with terrain under the hardpoint: only the
    // terrain hit is reported.
    TFlatGround ground;
    Environment.Ground = &ground;
    TCollisionApprox* single = MakeBoxBody({20, 20, 2.2f}, 1, 1);
    single->AddHardpoint({0, 0, -0.5f}, ZAxis);
    single->SetGroundCollision(true);
    std::vector<TCollisionApprox*> partners;
    Layer().OnCollision = [&](TCollisionLayer*, TCollisionApprox*, TCollisionApprox* b, const TVec3&, const TVec3&,
                              float) { partners.push_back(b); };
    Layer().DetectCollisions();
    EXPECT_EQ(std::vector<TCollisionApprox*>{nullptr}, partners);
    Environment.Ground = nullptr;
}

TEST_F(TCollisionLayerTest, DisabledApproximationStaysInItsClusterUntilTheCursorReachesIt)
{
    TCollisionApprox* approxes[3];
    for (int i = 0; i < 3; ++i) approxes[i] = MakeBoxBody({10.0f * static_cast<float>(i + 1), 10, 0}, 1, 1);
    TCollisionApprox* disabled = approxes[0];
    ASSERT_EQ(0, Layer().DynamicCursor);
    disabled->SetDisableObjectCollision(true);
    EXPECT_NE(nullptr, disabled->Cluster);
    Layer().DetectCollisions();  // the cursor visits 1
    Layer().DetectCollisions();  // and 2
    EXPECT_NE(nullptr, disabled->Cluster);
    Layer().DetectCollisions();  // and 0
    EXPECT_EQ(nullptr, disabled->Cluster);
    EXPECT_EQ(0, Layer().DynamicCursor);

    // Enabled again, it is assigned at once.
    disabled->SetDisableObjectCollision(false);
    EXPECT_NE(nullptr, disabled->Cluster);
    // Removal leaves the cluster too.
    TCollisionCluster* cluster = approxes[1]->Cluster;
    delete approxes[1];
    EXPECT_EQ(cluster->Members.end(), std::find(cluster->Members.begin(), cluster->Members.end(), approxes[1]));
}

TEST_F(TCollisionLayerTest, DynamicApproximationsLeaveAQueriedLayerWhateverTheirState)
{
    // Three bodies side by side in the queried layer 1 and a probe of layer
    // 0 over them. Every query walks the members of the clusters around the
    // probe: a member left behind by a removal would be read there.
    const auto make = [this](float x) {
        TSceneNode* node = MakeNode({x, 20, 0}, "gate body");
        auto* approx = new TCollisionApprox(node, new TTestBody(node, 1, 1.0f / 6), 1);
        approx->AddBox(TMat4{}, TVec3{1, 1, 1});
        approx->ComputeBounds();
        approx->UpdateWorldCentre();
        return approx;
    };
    TCollisionApprox* a = make(20);
    TCollisionApprox* b = make(20.5f);
    TCollisionApprox* c = make(21);
    TCollisionApprox* probe = MakeBoxBody({20.5f, 20, 0}, 2, 1);
    TCollisionLayer& queried = *Solver.GetCollisionLayer(1);
    const auto listed = [&queried](const TCollisionApprox* approx) {
        for (int i = 0; i < TCollisionLayer::DynamicClusterCount; ++i) {
            const auto& members = queried.GetDynamicCluster(i).Members;
            if (std::find(members.begin(), members.end(), approx) != members.end()) return true;
        }
        return std::find(queried.DynamicList.begin(), queried.DynamicList.end(), approx) != queried.DynamicList.end();
    };
    TVec3 point, normal;
    float depth;

    // Disabled, b stays in its cluster (no detection moves a queried
    // layer's cursor); removed, it leaves it all the same.
    b->SetDisableObjectCollision(true);
    ASSERT_NE(nullptr, b->Cluster);
    delete b;
    EXPECT_FALSE(listed(b));
    EXPECT_TRUE(queried.FindCollision(probe, point, normal, depth));
    delete a;
    EXPECT_FALSE(listed(a));
    EXPECT_TRUE(queried.FindCollision(probe, point, normal, depth));
    // The last one: the empty top layer goes.
    delete c;
    EXPECT_EQ(1, Solver.GetCollisionLayerCount());
}

TEST_F(TCollisionLayerTest, StaticApproximationsAreReclusteredWhenTheirSetChanges)
{
    TFlatGround ground;
    Environment.Ground = &ground;
    std::vector<TCollisionApprox*> plates;
    for (int i = 0; i < 5; ++i)
        plates.push_back(MakeStaticBox({10.0f + 20.0f * static_cast<float>(i), 50, 0}, {2, 2, 1}));
    // Fewer than 12: a static cluster stays empty, so it runs every time.
    Layer().DetectCollisions();
    EXPECT_TRUE(Layer().StaticDirty);
    for (TCollisionApprox* plate : plates) EXPECT_NE(nullptr, plate->Cluster);

    // A grid of 60 fills every cluster and settles.
    for (int i = 0; i < 55; ++i)
        plates.push_back(MakeStaticBox(
            {5.0f + 10.0f * static_cast<float>(i % 10), 5.0f + 15.0f * static_cast<float>(i / 10), 0}, {2, 2, 1}));
    EXPECT_TRUE(Layer().StaticDirty);
    for (int i = 0; i < 10 && Layer().StaticDirty; ++i) Layer().DetectCollisions();
    EXPECT_FALSE(Layer().StaticDirty);

    // A disabled static approximation leaves its cluster at once.
    plates[0]->SetDisableObjectCollision(true);
    EXPECT_EQ(nullptr, plates[0]->Cluster);
    delete plates[1];
    EXPECT_TRUE(Layer().StaticDirty);
    Environment.Ground = nullptr;
}

TEST_F(TCollisionLayerTest, FindCollisionAnswersWithTheFirstHit)
{
    TFlatGround ground;
    ground.Height = 0;
    Environment.Ground = &ground;
    TCollisionApprox* plate = MakeStaticBox({50, 50, 0}, {10, 10, 1});
    TCollisionApprox* probe = MakeBoxBody({50, 50, 0.9f}, 1, 1);
    probe->AddHardpoint({0, 0, -0.5f}, ZAxis);
    int layerCalls = 0, ownCalls = 0;
    Layer().OnCollision = [&](TCollisionLayer*, TCollisionApprox*, TCollisionApprox*, const TVec3&, const TVec3&,
                              float) { ++layerCalls; };
    probe->OnCollision = [&](TCollisionApprox*, TCollisionApprox*, const TVec3&, const TVec3&, float) { ++ownCalls; };
    Layer().DetectCollisions();  // the plate joins its cluster
    layerCalls = ownCalls = 0;
    Solver.ContactCount = 0;

    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(Layer().FindCollision(probe, point, normal, depth));
    ExpectVec({0, 0, 1}, normal);
    EXPECT_NEAR(0.1f, depth, 1e-5f);
    EXPECT_EQ(0, layerCalls);
    EXPECT_EQ(1, ownCalls);
    EXPECT_EQ(0, Solver.ContactCount);  // a query stores no contact

    // With GroundCollision and the hardpoint below the terrain, the terrain
    // answers although the plate overlaps too.
    probe->SetGroundCollision(true);
    ground.Height = 1;
    ASSERT_TRUE(Layer().FindCollision(probe, point, normal, depth));
    ExpectVec({50, 50, 1}, point);
    EXPECT_NEAR(0.6f, depth, 1e-5f);

    probe->SetGroundCollision(false);
    probe->SetDisableObjectCollision(true);
    EXPECT_FALSE(Layer().FindCollision(probe, point, normal, depth));
    probe->SetDisableObjectCollision(false);

    // Far from everything: nothing.
    probe->GetNode()->SetLocalPosition({90, 90, 0.9f});
    probe->GetNode()->UpdateWorld(true);
    EXPECT_FALSE(Layer().FindCollision(probe, point, normal, depth));
    EXPECT_EQ(0, layerCalls);
    (void)plate;
    Environment.Ground = nullptr;
}

TEST_F(TCollisionLayerTest, QueriedLayerFindsItsMembersWhereTheyAreNow)
{
    // A gate in layer 2 whose shape was added after it joined the layer, and
    // a gate that moved since: a query is not fooled by where they were
    // when they were clustered.
    TSceneNode* gateNode = MakeNode({40, 40, 0}, "gate");
    auto* gate = new TCollisionApprox(gateNode, nullptr, 2);
    gate->AddBox(TMat4{}, {20, 2, 4});
    gate->ComputeBounds();
    TSceneNode* movingNode = MakeNode({10, 10, 0}, "moving gate");
    auto* moving = new TCollisionApprox(movingNode, nullptr, 2);
    moving->AddSphere({0, 0, 0}, 1);
    moving->ComputeBounds();
    TCollisionLayer& gates = *Solver.GetCollisionLayer(2);
    EXPECT_EQ(2u, gates.DynamicList.size());

    // The probe belongs to layer 0; near the gate's end, 9 m from its centre.
    TCollisionApprox* probe = MakeBoxBody({49, 40, 0}, 1, 1);
    TVec3 point, normal;
    float depth;
    EXPECT_TRUE(gates.FindCollision(probe, point, normal, depth));

    movingNode->SetLocalPosition({70, 70, 0});
    movingNode->UpdateWorld(true);
    probe->GetNode()->SetLocalPosition({70.5f, 70, 0});
    probe->GetNode()->UpdateWorld(true);
    ASSERT_TRUE(gates.FindCollision(probe, point, normal, depth));
    probe->GetNode()->SetLocalPosition({10, 10, 0});  // where it was
    probe->GetNode()->UpdateWorld(true);
    EXPECT_FALSE(gates.FindCollision(probe, point, normal, depth));
}

TEST_F(TClusteredSceneTest, DroppedBoxesComeToRestOnStaticBoxes)
{
    // A 3 x 3 grid of plates over the map with their tops at z = 0.5, and a
    // cube of edge 1 dropped onto each from its own height.
    std::vector<TTestBody*> bodies;
    std::vector<TVec3> plates;
    for (int i = 0; i < 9; ++i) {
        const TVec3 centre{20.0f + 30.0f * static_cast<float>(i % 3), 20.0f + 30.0f * static_cast<float>(i / 3), 0};
        MakeStaticBox(centre, {6, 6, 1});
        TTestBody* body;
        MakeBoxBody({centre.x + 0.5f, centre.y - 0.5f, 2.0f + 0.5f * static_cast<float>(i)}, 1, 2, &body);
        body->Falls = true;
        bodies.push_back(body);
        plates.push_back(centre);
    }
    StepMany(400);

    std::vector<TVec3> before;
    for (TTestBody* body : bodies) before.push_back(body->GetNode()->GetLocalPosition());
    StepMany(40);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "cube " << i);
        const TVec3 after = bodies[i]->GetNode()->GetLocalPosition();
        EXPECT_LT(Vec3Distance(before[i], after) / (40 * StepTime), 0.01f);
        EXPECT_NEAR(plates[i].x + 0.5f, after.x, 1e-3f);
        EXPECT_NEAR(plates[i].y - 0.5f, after.y, 1e-3f);
        // On the surface, at rest and asleep: not sinking into the plate.
        EXPECT_NEAR(1, after.z, 0.01f);
        EXPECT_FLOAT_EQ(0, bodies[i]->LinearVelocity.z);
        EXPECT_TRUE(bodies[i]->Asleep);
    }
    EXPECT_EQ(0, Solver.ContactCount);
}

TEST_F(TCollisionLayerTest, AnApproximationMovedFarIsFoundAtItsNewPlaceInTheNextDetection)
{
    // b is moved next to a; the cursor re-clusters a, not b, so b's cluster
    // rectangle must follow b for the pair to be tested.
    TCollisionApprox* b = MakeBoxBody({90, 90, 0}, 1, 1);
    TCollisionApprox* a = MakeBoxBody({10, 10, 0}, 1, 1);
    ASSERT_NE(a->Cluster, b->Cluster);
    Layer().DetectCollisions();
    Layer().DetectCollisions();
    b->GetNode()->SetLocalPosition({10.5f, 10, 0});
    b->GetNode()->UpdateWorld(true);
    ASSERT_EQ(0, Layer().DynamicCursor);  // next: index 1, a
    int hits = 0;
    Layer().OnCollision = [&](TCollisionLayer*, TCollisionApprox*, TCollisionApprox*, const TVec3&, const TVec3&,
                              float) { ++hits; };
    Layer().DetectCollisions();
    EXPECT_NE(a->Cluster, b->Cluster);
    EXPECT_EQ(1, hits);
}

namespace {

// A scene of 200 approximations replayed from one seed: boxes and spheres
// thrown over plates and a flat terrain, colliding and crossing clusters.
struct TReplayWorld {
    explicit TReplayWorld(bool sweep)
    {
        Ground.Height = 0;
        Environment.Ground = &Ground;
        Solver.GetCollisionLayer(0)->SweepPairs = sweep;
        std::mt19937 random(2024);
        const auto uniform = [&](float low, float high) {
            return std::uniform_real_distribution<float>(low, high)(random);
        };
        for (int i = 0; i < 200; ++i) {
            const bool isStatic = i % 5 == 4;
            auto* node = new TSceneNode(&Scene, "replayed");
            node->SetLocalPosition(isStatic ? TVec3{uniform(10, 90), uniform(10, 90), uniform(0, 1)}
                                            : TVec3{uniform(20, 80), uniform(20, 80), uniform(1, 8)});
            node->UpdateWorld(true);
            TTestBody* body = nullptr;
            if (!isStatic) {
                body = new TTestBody(node, uniform(0.5f, 4), uniform(0.5f, 2));
                body->Falls = true;
                body->SetVelocity({uniform(-6, 6), uniform(-6, 6), uniform(-2, 2)});
            }
            auto* approx = new TCollisionApprox(node, body, 0);
            if (isStatic) {
                approx->AddBox(TMat4{}, {uniform(3, 12), uniform(3, 12), uniform(0.5f, 2)});
            } else if (i % 2) {
                approx->AddSphere({0, 0, 0}, uniform(0.3f, 1.5f));
                approx->AddHardpoint({0, 0, -0.3f}, ZAxis);
            } else {
                TMat4 matrix;
                Mat4Rotation({0, 0, 1}, matrix, uniform(0, 3));
                approx->AddBox(matrix, {uniform(0.5f, 3), uniform(0.5f, 3), uniform(0.5f, 2)});
                approx->AddHardpoint({0, 0, -0.25f}, ZAxis);
            }
            approx->ComputeBounds();
            approx->ReflectionFactor = uniform(0, 0.5f);
            if (!isStatic) approx->SetGroundCollision(true);
            Nodes.push_back(node);
        }
        Solver.GetCollisionLayer(0)->OnCollision = [this](TCollisionLayer*, TCollisionApprox*, TCollisionApprox*,
                                                          const TVec3&, const TVec3&, float) { ++Hits; };
    }
    ~TReplayWorld() { Environment.Ground = nullptr; }

    // Steps once and appends every node's matrix.
    void Step(std::vector<TMat4>& record)
    {
        Solver.Step(StepTime);
        for (const TSceneNode* node : Nodes) record.push_back(node->LocalMatrix());
    }

    TPhysicsSolver Solver;
    TPhysicalEnvironment Environment;
    TFlatGround Ground;
    TScene Scene{"replay"};
    std::vector<TSceneNode*> Nodes;
    long Hits = 0;
};

}  // namespace

TEST(TCollisionLayerSweep, ReplaysAClusteredSceneBitForBitLikeTheAllPairsLoop)
{
    constexpr int Steps = 1000;
    std::vector<TMat4> swept, allPairs;
    long sweptHits = 0, allPairsHits = 0;
    for (bool sweep : {true, false}) {
        std::vector<TMat4>& record = sweep ? swept : allPairs;
        record.reserve(200 * Steps);
        TReplayWorld world(sweep);
        for (int i = 0; i < Steps; ++i) world.Step(record);
        (sweep ? sweptHits : allPairsHits) = world.Hits;
    }
    // The scene is busy: pairs meet all along.
    EXPECT_GT(sweptHits, 5000);
    EXPECT_EQ(allPairsHits, sweptHits);
    ASSERT_EQ(allPairs.size(), swept.size());
    for (size_t i = 0; i < swept.size(); ++i) {
        if (std::memcmp(&swept[i], &allPairs[i], sizeof(TMat4)) != 0) {
            ADD_FAILURE() << "node " << i % 200 << " differs after step " << i / 200 + 1;
            break;
        }
    }
}

TEST_F(TClusteredSceneTest, SweepAllocatesNothingInASteadyScene)
{
    Populate(200, 11);
    for (int i = 0; i < 5; ++i) Detect();  // the sweep's tables grow to the scene
    const long before = AllocationCount();
    for (int i = 0; i < 20; ++i) {
        Solver.ContactCount = 0;
        Layer().DetectCollisions();
    }
    EXPECT_EQ(before, AllocationCount());
}

#include "physics/CollisionApprox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "PhysicsTestSupport.h"
#include "core/SyncedRandom.h"
#include "physics/CollisionLayer.h"

using namespace physics_test;

namespace {

struct THit {
    TCollisionApprox* Sender;
    TCollisionApprox* Other;
    TVec3 Point, Normal;
    float Depth;
};

class TCollisionApproxTest : public TPhysicsFixture {
protected:
    TCollisionApprox* MakeApprox(const TVec3& position, TRigidBody* body = nullptr, int layer = 0)
    {
        return new TCollisionApprox(body ? body->GetNode() : MakeNode(position), body, layer);
    }

    static void Record(TCollisionApprox* approx, std::vector<THit>& hits)
    {
        approx->OnCollision = [&hits](TCollisionApprox* sender, TCollisionApprox* other, const TVec3& point,
                                      const TVec3& normal, float depth) {
            hits.push_back({sender, other, point, normal, depth});
        };
    }
};

}  // namespace

TEST_F(TCollisionApproxTest, BoundingSphereTakesTheTighterOfMeanAndMiddle)
{
    struct TCase {
        const char* Name;
        std::vector<TVec3> Spheres;  // centres of radius-0 spheres
        TVec3 Centre;
        float Radius;
    };
    const std::vector<TCase> cases = {
        {"symmetric: middle", {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}}, {5, 0, 0}, 5},
        {"lopsided: mean", {{0, 0, 0}, {10, 0, 0}, {5, 8, 0}}, {5, 8.0f / 3, 0}, std::sqrt(25 + 64.0f / 9)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCollisionApprox* approx = MakeApprox({0, 0, 0}, nullptr, -1);
        for (const TVec3& centre : c.Spheres) approx->AddSphere(centre, 0);
        approx->ComputeBounds();
        ExpectVec(c.Centre, approx->BoundingCentre, 1e-5f);
        EXPECT_NEAR(c.Radius, approx->BoundingRadius, 1e-5f);
    }

    // A box counts its eight corners; a sphere its extent.
    TCollisionApprox* box = MakeApprox({0, 0, 0}, nullptr, -1);
    TMat4 local;
    local.m[3][0] = 1;
    local.m[3][1] = 2;
    local.m[3][2] = 3;
    box->AddBox(local, {2, 4, 6});
    box->ComputeBounds();
    ExpectVec({1, 2, 3}, box->BoundingCentre, 1e-6f);
    EXPECT_NEAR(std::sqrt(14.0f), box->BoundingRadius, 1e-5f);
    box->AddSphere({1, 2, 10}, 1);
    box->ComputeBounds();
    for (const TVec3& corner : {TVec3{0, 0, 0}, TVec3{2, 4, 0}, TVec3{1, 2, 11}})
        EXPECT_LE(Vec3Distance(corner, box->BoundingCentre), box->BoundingRadius + 1e-5f);

    // Hardpoints do not count.
    TCollisionApprox* points = MakeApprox({0, 0, 0}, nullptr, -1);
    points->AddHardpoint({5, 5, 5}, ZAxis);
    points->ComputeBounds();
    ExpectVec({0, 0, 0}, points->BoundingCentre, 0);
    EXPECT_FLOAT_EQ(0, points->BoundingRadius);
}

TEST_F(TCollisionApproxTest, WorldCentreFollowsTheNode)
{
    TCollisionApprox* approx = MakeApprox({10, 0, 0}, nullptr, -1);
    approx->AddSphere({0, 1, 0}, 1);
    approx->ComputeBounds();
    // A quarter turn: (0, 1, 0) x R(Z, a) = (sin a, cos a, 0), so the node's
    // Y axis runs along world +X.
    approx->GetNode()->RotateLocalZ(1.5707963f);
    approx->GetNode()->UpdateWorld(true);
    approx->UpdateWorldCentre();
    ExpectVec({11, 0, 0}, approx->WorldBoundingCentre, 1e-5f);
}

TEST_F(TCollisionApproxTest, JoinsItsLayerAndLeavesItWithItsContacts)
{
    TTestBody body(MakeNode({0, 0, 0}));
    TCollisionApprox* dynamic = MakeApprox({}, &body);
    TCollisionApprox* fixed = MakeApprox({0, 0, 0});
    TCollisionLayer* layer = Solver.GetCollisionLayer(0);
    EXPECT_EQ(std::vector<TCollisionApprox*>{dynamic}, layer->DynamicList);
    EXPECT_EQ(std::vector<TCollisionApprox*>{fixed}, layer->StaticList);
    EXPECT_TRUE(fixed->Static);
    EXPECT_FALSE(dynamic->Static);

    Solver.AddContact(dynamic, fixed, {}, ZAxis, 0.1f);
    delete fixed;
    EXPECT_TRUE(layer->StaticList.empty());
    EXPECT_EQ(0, Solver.ContactCount);
    delete dynamic;
    EXPECT_EQ(0, Solver.GetCollisionLayerCount());
}

TEST_F(TCollisionApproxTest, ApproximationsOfOneBodyCollideOnlyInQueries)
{
    TTestBody* body = new TTestBody(MakeNode({0, 0, 0}));
    TCollisionApprox* a = MakeApprox({}, body);
    TCollisionApprox* b = MakeApprox({}, body);
    for (TCollisionApprox* approx : {a, b}) {
        approx->AddSphere({0, 0, 0}, 1);
        approx->ComputeBounds();
        approx->UpdateWorldCentre();
    }
    TVec3 point, normal;
    float depth;
    EXPECT_FALSE(CollideApproximations(*a, *b, true, point, normal, depth));
    EXPECT_TRUE(CollideApproximations(*a, *b, false, point, normal, depth));
    EXPECT_TRUE(a->Intersects(*b));
    EXPECT_EQ(0, Solver.ContactCount);

    // Two static approximations count as one body too.
    TCollisionApprox* s1 = MakeApprox({0, 0, 0});
    TCollisionApprox* s2 = MakeApprox({0, 0, 0});
    for (TCollisionApprox* approx : {s1, s2}) {
        approx->AddSphere({0, 0, 0}, 1);
        approx->ComputeBounds();
        approx->UpdateWorldCentre();
    }
    EXPECT_FALSE(CollideApproximations(*s1, *s2, true, point, normal, depth));
    EXPECT_TRUE(s1->CollideWith(*s2, false, point, normal, depth));
}

TEST_F(TCollisionApproxTest, EveryHittingShapePairStoresAContactButTheDeepestIsReported)
{
    // A body with a box and a sphere, both hitting a static box below.
    TTestBody* body;
    TCollisionApprox* a = MakeBoxBody({0, 0, 0.9f}, 1, 1, &body);  // bottom 0.1 into the plate
    a->AddSphere({0.3f, 0, -0.2f}, 0.5f);                          // 0.3 into the plate
    a->ComputeBounds();
    a->UpdateWorldCentre();
    TCollisionApprox* plate = MakeStaticBox({0, 0, 0}, {4, 4, 1});
    std::vector<THit> hitsA, hitsPlate;
    Record(a, hitsA);
    Record(plate, hitsPlate);
    body->SetSleeping(true);

    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(a->CollideWith(*plate, true, point, normal, depth));
    EXPECT_NEAR(0.3f, depth, 1e-5f);
    ExpectVec({0, 0, 1}, normal, 1e-5f);
    ASSERT_EQ(2, Solver.ContactCount);
    EXPECT_NEAR(0.1f, Solver.Contacts[0].Depth, 1e-5f);
    EXPECT_NEAR(0.3f, Solver.Contacts[1].Depth, 1e-5f);
    EXPECT_EQ(a, Solver.Contacts[0].A);
    EXPECT_EQ(plate, Solver.Contacts[0].B);
    EXPECT_FALSE(body->Asleep);  // a stored contact wakes the body

    ASSERT_EQ(1u, hitsA.size());
    EXPECT_EQ(plate, hitsA[0].Other);
    EXPECT_NEAR(0.3f, hitsA[0].Depth, 1e-5f);
    ASSERT_EQ(1u, hitsPlate.size());
    EXPECT_EQ(plate, hitsPlate[0].Sender);
    EXPECT_EQ(a, hitsPlate[0].Other);
    ExpectVec(hitsA[0].Normal, hitsPlate[0].Normal, 0);  // the same normal

    // NoContacts: the callbacks still come, nothing is stored.
    Solver.ContactCount = 0;
    a->NoContacts = true;
    EXPECT_TRUE(a->CollideWith(*plate, true, point, normal, depth));
    EXPECT_EQ(0, Solver.ContactCount);
    EXPECT_EQ(2u, hitsA.size());

    // Bounding spheres apart: no shape is tested.
    plate->GetNode()->SetLocalPosition({0, 0, -20});
    plate->GetNode()->UpdateWorld(true);
    EXPECT_FALSE(a->CollideWith(*plate, false, point, normal, depth));
}

TEST_F(TCollisionApproxTest, StaticFirstPartnerSwapsRolesAndTurnsTheNormal)
{
    TCollisionApprox* plate = MakeStaticBox({0, 0, 0}, {4, 4, 1});
    TCollisionApprox* cube = MakeBoxBody({0, 0, 0.9f}, 1, 1);
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(plate->CollideWith(*cube, true, point, normal, depth));
    ExpectVec({0, 0, -1}, normal, 1e-5f);  // the plate would have to move down
    ASSERT_EQ(1, Solver.ContactCount);
    EXPECT_EQ(cube, Solver.Contacts[0].A);
    EXPECT_EQ(plate, Solver.Contacts[0].B);
    ExpectVec({0, 0, 1}, Solver.Contacts[0].Normal, 1e-5f);  // the cube moves up
}

TEST_F(TCollisionApproxTest, DisabledObjectCollisionTakesPartInNoPair)
{
    TCollisionApprox* plate = MakeStaticBox({0, 0, 0}, {4, 4, 1});
    TCollisionApprox* cube = MakeBoxBody({0, 0, 0.9f}, 1, 1);
    cube->SetDisableObjectCollision(true);
    EXPECT_TRUE(cube->GetDisableObjectCollision());
    EXPECT_FALSE(cube->Intersects(*plate));
    cube->SetDisableObjectCollision(false);
    EXPECT_TRUE(cube->Intersects(*plate));

    // A prototype in no layer must not be given a new flag.
    TCollisionApprox* prototype = MakeApprox({0, 0, 0}, nullptr, -1);
    EXPECT_THROW(prototype->SetDisableObjectCollision(true), std::out_of_range);
    EXPECT_FALSE(prototype->GetDisableObjectCollision());
    prototype->SetGroundCollision(true);  // static: stored only
    EXPECT_TRUE(prototype->GetGroundCollision());
    TTestBody* body = new TTestBody(MakeNode({0, 0, 0}));
    TCollisionApprox* dynamicPrototype = MakeApprox({}, body, -1);
    EXPECT_THROW(dynamicPrototype->SetGroundCollision(true), std::out_of_range);
}

TEST_F(TCollisionApproxTest, MovedNodeMarksItsBoxesDirty)
{
    TCollisionApprox* plate = MakeStaticBox({0, 0, 0}, {4, 4, 1});
    TCollisionApprox* cube = MakeBoxBody({0, 0, 3}, 1, 1);
    EXPECT_FALSE(cube->Intersects(*plate));
    EXPECT_FALSE(static_cast<TCollisionBox&>(cube->GetShape(0)).Dirty);
    cube->GetNode()->SetLocalPosition({0, 0, 0.9f});
    cube->GetNode()->UpdateWorld(true);
    EXPECT_TRUE(static_cast<TCollisionBox&>(cube->GetShape(0)).Dirty);
    cube->UpdateWorldCentre();
    EXPECT_TRUE(cube->Intersects(*plate));
}

TEST_F(TCollisionApproxTest, AssignCopiesAPrototype)
{
    TCollisionApprox* prototype = MakeApprox({0, 0, 0}, nullptr, -1);
    TMat4 local;
    local.m[3][2] = 1;
    prototype->AddBox(local, {2, 3, 4});
    prototype->AddSphere({0, 0, 2}, 0.5f);
    prototype->AddHardpoint({1, 1, -1}, ZAxis);
    prototype->ComputeBounds();
    prototype->DisableGroundCollision = true;
    prototype->NoContacts = true;
    prototype->ReflectionFactor = 0.7f;
    prototype->FrictionFactor = 0.2f;
    prototype->OnCollision = [](TCollisionApprox*, TCollisionApprox*, const TVec3&, const TVec3&, float) {};

    TTestBody* body = new TTestBody(MakeNode({0, 0, 0}));
    TCollisionApprox* copy = MakeApprox({}, body);
    copy->Assign(*prototype);
    ASSERT_EQ(2, copy->GetShapeCount());
    const auto& box = static_cast<const TCollisionBox&>(copy->GetShape(0));
    EXPECT_EQ(ckBox, box.Kind);
    ExpectVec({1, 1.5f, 2}, box.HalfSize, 0);
    EXPECT_FLOAT_EQ(1, box.LocalMatrix.m[3][2]);
    const auto& sphere = static_cast<const TCollisionSphere&>(copy->GetShape(1));
    EXPECT_FLOAT_EQ(0.5f, sphere.Radius);
    ASSERT_EQ(1, copy->GetHardpointCount());
    ExpectVec({1, 1, -1}, copy->GetHardpoint(0).Point, 0);
    EXPECT_FLOAT_EQ(prototype->BoundingRadius, copy->BoundingRadius);
    EXPECT_TRUE(copy->DisableGroundCollision);
    EXPECT_TRUE(copy->NoContacts);
    EXPECT_FLOAT_EQ(0.7f, copy->ReflectionFactor);
    EXPECT_FLOAT_EQ(0.2f, copy->FrictionFactor);
    EXPECT_FALSE(copy->OnCollision);
}

TEST_F(TCollisionApproxTest, HardpointsAgainstTheTerrain)
{
    TFlatGround ground;  // height 2
    Environment.Ground = &ground;
    TTestBody* body = new TTestBody(MakeNode({10, 10, 2.5f}));
    TCollisionApprox* approx = MakeApprox({}, body);
    approx->AddHardpoint({0, 0, -0.5f}, ZAxis);   // exactly on the terrain
    approx->AddHardpoint({1, 0, -0.7f}, ZAxis);   // 0.2 below
    approx->AddHardpoint({0, 1, 0}, ZAxis);       // above
    approx->AddHardpoint({-1, 0, -0.6f}, ZAxis);  // 0.1 below
    std::vector<THit> hits;
    Record(approx, hits);

    // A query answers with the first hardpoint at or below the terrain.
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(approx->CollideWithGround(false, point, normal, depth));
    EXPECT_FLOAT_EQ(0, depth);
    ExpectVec({10, 10, 2}, point, 0);
    ExpectVec(ZAxis, normal, 0);
    EXPECT_EQ(1u, hits.size());
    EXPECT_EQ(nullptr, hits[0].Other);
    EXPECT_EQ(0, Solver.ContactCount);

    // Detection stores every hardpoint below; the result is the last hit.
    body->SetSleeping(true);
    hits.clear();
    ASSERT_TRUE(approx->CollideWithGround(true, point, normal, depth));
    EXPECT_NEAR(0.1f, depth, 1e-5f);
    ExpectVec({9, 10, 2}, point, 0);
    ASSERT_EQ(3, Solver.ContactCount);
    EXPECT_NEAR(0.2f, Solver.Contacts[1].Depth, 1e-5f);
    EXPECT_EQ(nullptr, Solver.Contacts[1].B);
    EXPECT_EQ(3u, hits.size());
    EXPECT_FALSE(body->Asleep);
    ExpectVec({10, 11, 2.5f}, approx->GetWorldHardpoint(2), 0);

    approx->DisableGroundCollision = true;
    EXPECT_FALSE(approx->CollideWithGround(true, point, normal, depth));
    Environment.Ground = nullptr;
}

TEST_F(TCollisionApproxTest, BushesBrakeHorizontalMotion)
{
    TFlatGround ground;
    ground.Height = 0;
    Environment.Ground = &ground;
    // One pixel over the whole terrain: bushes 3 m high, density 255 / 255 x 0.5.
    Environment.BushMap = std::make_unique<TImageFileData>();
    Environment.BushMap->Format = ImageFormatBGR;
    Environment.BushMap->Width = Environment.BushMap->Height = 1;
    Environment.BushMap->Pixels = {0, 3, 255};
    Environment.PhysicalBushMapDensityMult = 0.5f;

    TTestBody* body = new TTestBody(MakeNode({50, 50, 1}), 2);
    TCollisionApprox* approx = MakeApprox({}, body);
    approx->AddHardpoint({0, 0, 0}, ZAxis);
    std::vector<float> densities;
    approx->OnBush = [&](TCollisionApprox*, const TVec3&, float density) { densities.push_back(density); };
    TVec3 point, normal;
    float depth, density;
    approx->CollideWithGround(true, point, normal, depth);  // refreshes the world hardpoints

    // J = -u x mass x density x (1 - |u . z| / |u|): half the horizontal speed goes.
    body->SetVelocity({4, 0, 0});
    ASSERT_TRUE(approx->CollideWithBushes(true, point, density));
    EXPECT_FLOAT_EQ(0.5f, density);
    ExpectVec({50, 50, 1}, point, 0);
    ExpectVec({2, 0, 0}, body->LinearVelocity, 1e-5f);
    EXPECT_EQ(std::vector<float>{0.5f}, densities);

    // Straight down: not braked. A query changes nothing and calls nothing.
    body->SetVelocity({0, 0, -4});
    ASSERT_TRUE(approx->CollideWithBushes(true, point, density));
    ExpectVec({0, 0, -4}, body->LinearVelocity, 0);
    body->SetVelocity({4, 0, 0});
    ASSERT_TRUE(approx->CollideWithBushes(false, point, density));
    ExpectVec({4, 0, 0}, body->LinearVelocity, 0);
    EXPECT_EQ(2u, densities.size());

    // Above the bush tops: none.
    body->GetNode()->SetLocalPosition({50, 50, 3.5f});
    body->GetNode()->UpdateWorld(true);
    approx->CollideWithGround(true, point, normal, depth);
    EXPECT_FALSE(approx->CollideWithBushes(true, point, density));
    Environment.Ground = nullptr;
}

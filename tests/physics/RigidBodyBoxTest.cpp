#include "physics/RigidBodyBox.h"

#include <gtest/gtest.h>

#include "PhysicsTestSupport.h"

using physics_test::ExpectVec;

namespace {

class TRigidBodyBoxTest : public physics_test::TPhysicsFixture {};

}  // namespace

TEST_F(TRigidBodyBoxTest, InertiaPairsTheExtentsAsTheItemsExpect)
{
    struct TCase {
        TVec3 Size;
        float Mass;
        TVec3 Diagonal;
    } cases[] = {
        {{2, 4, 6}, 12, {20, 40, 52}},
        {{1, 1, 1}, 6, {1, 1, 1}},
        {{1, 2, 2}, 12, {5, 5, 8}},
    };
    for (const TCase& c : cases) {
        TRigidBodyBox box(MakeNode({0, 0, 0}), c.Size, c.Mass);
        EXPECT_FLOAT_EQ(c.Mass, box.Mass);
        ExpectVec(c.Diagonal, {box.Inertia.m[0][0], box.Inertia.m[1][1], box.Inertia.m[2][2]});
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                if (r != col) EXPECT_EQ(0, box.Inertia.m[r][col]);
    }
}

TEST_F(TRigidBodyBoxTest, FeelsOnlyGravityHoweverItIsTurned)
{
    TSceneNode* node = MakeNode({0, 0, 50});
    node->RotateLocalX(0.7f);
    node->RotateLocalZ(0.4f);
    node->UpdateWorld(true);
    auto* box = new TRigidBodyBox(node, {1, 2, 3}, 5);
    box->SleepTestMode = stNone;
    StepMany(80);
    const float t = 80 * physics_test::StepTime;
    ExpectVec({0, 0, -physics_test::Gravity * t}, box->LinearVelocity, 1e-3f);
    ExpectVec({0, 0, 0}, box->AngularVelocity, 1e-6f);
}

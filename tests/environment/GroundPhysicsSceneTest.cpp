// The physics against the real terrain: the demo island handed to the
// physical environment as its ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GroundTestSupport.h"
#include "environment/Ground.h"
#include "physics/PhysicsTestSupport.h"

using namespace physics_test;

namespace {

class TGroundPhysicsSceneTest : public TPhysicsFixture {
protected:
    void SetUp() override { Environment.Ground = Island.get(); }
    void TearDown() override { Environment.Ground = nullptr; }

    // The first land point of a coarse scan where the island is nearly level.
    TVec3 GentleLand() const
    {
        for (float y = 600; y < 1500; y += 16)
            for (float x = 600; x < 1500; x += 16) {
                const float h = Island->GetHeight(true, x, y);
                bool gentle = h > 25;
                for (float dx = -4; dx <= 4 && gentle; dx += 4)
                    for (float dy = -4; dy <= 4 && gentle; dy += 4)
                        gentle = Island->GetNormal(x + dx, y + dy, 0.2f).z > 0.995f;
                if (gentle) return TVec3{x, y, h};
            }
        ADD_FAILURE() << "no gentle land on the island";
        return TVec3{1024, 1024, 0};
    }

    std::unique_ptr<TGround> Island = ground_test::MakeIsland();
};

}  // namespace

TEST_F(TGroundPhysicsSceneTest, ABoxDroppedOnTheIslandStaysOnItsSurface)
{
    const TVec3 land = GentleLand();
    TTestBody* body;
    TCollisionApprox* box = MakeBoxBody({land.x, land.y, land.z + 1.5f}, 1, 10, &body);
    for (const float x : {-0.5f, 0.5f})
        for (const float y : {-0.5f, 0.5f}) box->AddHardpoint({x, y, -0.5f}, ZAxis);
    box->ComputeBounds();
    box->SetGroundCollision(true);
    body->Falls = true;

    // The contacts push a hardpoint out in the step after it went in: at
    // the impact (4.4 m/s) it is about one step's travel deep, afterwards
    // the solver's slack of a couple of centimetres, as on level ground.
    // Once settled, friction holds it on the gentle slope: over 20 s it
    // creeps by a few centimetres at most.
    float deepest = 0, deepestLater = 0;
    float closest = 1e9f;
    TVec3 settled;
    constexpr int Steps = 1920, LaterFrom = 320;
    for (int step = 0; step < Steps; ++step) {
        if (step == LaterFrom) settled = box->GetNode()->GetWorldPosition();
        Solver.Step(StepTime);
        for (int i = 0; i < box->GetHardpointCount(); ++i) {
            const TVec3 p = box->GetNode()->LocalToParentPoint(box->GetHardpoint(i).Point);
            const float depth = Island->GetHeight(true, p.x, p.y) - p.z;
            deepest = std::max(deepest, depth);
            if (step >= LaterFrom) deepestLater = std::max(deepestLater, depth);
            closest = std::min(closest, -depth);
        }
    }
    EXPECT_LT(deepest, 0.1f);
    EXPECT_LT(deepestLater, 0.03f);
    EXPECT_LT(closest, 0.0f);  // it did come down onto the ground
    const TVec3 centre = box->GetNode()->GetWorldPosition();
    EXPECT_NEAR(Island->GetHeight(true, centre.x, centre.y) + 0.5f, centre.z, 0.03f);
    EXPECT_NEAR(0, Vec3Distance(settled, centre), 0.08f);
}

TEST_F(TGroundPhysicsSceneTest, AProbeOverTheSeaFloorReportsTheFloor)
{
    EXPECT_FLOAT_EQ(2048, PhysicalEnvironment->GetSideLength());
    const float floor = Island->GetHeight(true, 150.5f, 210.25f);
    ASSERT_GT(floor, 5);
    ASSERT_LT(floor, 20);  // under the still water

    TCollisionApprox* probe = new TCollisionApprox(MakeNode({150.5f, 210.25f, floor - 0.25f}, "probe"), nullptr, 0);
    probe->AddHardpoint({0, 0, 0}, ZAxis);
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(probe->CollideWithGround(false, point, normal, depth));
    EXPECT_NEAR(floor, point.z, 1e-4f);
    EXPECT_NEAR(0.25f * normal.z, depth, 1e-4f);
    EXPECT_GT(normal.z, 0.99f);  // the sea floor is nearly level

    probe->GetNode()->SetLocalPosition({150.5f, 210.25f, floor + 0.25f});
    probe->GetNode()->UpdateWorld(true);
    EXPECT_FALSE(probe->CollideWithGround(false, point, normal, depth));
}

// The buoy swash on the CPU (the memory store) with the demo boat's body:
// when planes are thrown, how they fall onto the water, and the slot range.
#include "environment/BuoySwash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "FloatingEffectsTestSupport.h"
#include "physics/Buoy.h"

namespace {

class TBuoySwashTest : public TFloatingEffectsTest {
protected:
    // The boat dropped 10 cm above its calm height, so that its hull moves
    // in the water, going at speed along +X after one physics step.
    void Launch(float speed)
    {
        Boat = LoadDemoBoat(100, 100);
        TSceneNode& node = *Boat->GetNode();
        TVec3 p = node.GetLocalPosition();
        p.z += 0.1f;
        node.SetLocalPosition(p);
        node.UpdateWorld(true);
        Boat->TransformChanged();
        Boat->SetVelocity(TVec3{speed, 0, 0});
        StepPhysics(2);
        ASSERT_GE(std::fabs(Boat->GetSubmergedVolume() - Boat->GetPreviousSubmergedVolume()), 0.001f);
    }

    // The emission interval's rule for the body as it is now.
    float ExpectedEmitTimer() const
    {
        float triangles = 0;
        for (int i = 0; i < Boat->GetBuoyCount(); ++i) triangles += float(Boat->GetBuoy(i)->GetTriangleCount());
        const float mean = triangles / float(Boat->GetBuoyCount());
        float m = Boat->Speed;
        if (Vec3Length(Boat->AngularVelocity) != 0)
            m += Vec3Length(Boat->AngularVelocity) * Vec3Length(Boat->ProbeBoundsSize) * 0.25f;
        return std::min(Boat->ProbeBoundsSize.x / mean / m, 0.3f);
    }

    void Start(TBuoySwash& swash, int32_t planes = 256)
    {
        swash.Initialize(nullptr, planes);
        swash.Body = Boat;
        swash.Random = [](int n) { return n / 2; };
    }

    TPowerBoat* Boat = nullptr;
};

}  // namespace

TEST_F(TBuoySwashTest, PlanesAreThrownOnlyAboveTheSpeedLimitButTheTimerIsAlwaysRetuned)
{
    struct TCase {
        float Speed;
        bool Throws;
    } cases[] = {{1.0f, false}, {10.0f, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Speed);
        Launch(c.Speed);
        TBuoySwash swash;
        Start(swash);
        ASSERT_FALSE(swash.UsesBuffer());
        EXPECT_EQ(Water.GetSwashes().size(), 1u);
        swash.Update(0.025f);
        EXPECT_EQ(swash.GetLiveCount() > 0, c.Throws);
        EXPECT_NEAR(swash.GetEmitTimer(), ExpectedEmitTimer(), 1e-6f);
        delete Boat->GetNode();
    }
}

TEST_F(TBuoySwashTest, PlanesStandOnTheWaterLineAndFallBackOntoIt)
{
    Launch(10);
    TBuoySwash swash;
    Start(swash);
    swash.Update(0.025f);
    ASSERT_GT(swash.GetLiveCount(), 0);
    swash.Body = nullptr;  // no new planes from here on
    const auto store = swash.ReadStore();
    const int32_t slot = swash.GetCapacity() - 1;  // the first plane's
    const TBuoySwash::TVertex* v = &store[size_t(slot) * 4];
    EXPECT_EQ(v[0].Z, WaterHeight);
    EXPECT_EQ(v[1].Z, WaterHeight);
    EXPECT_GT(v[2].Z, WaterHeight);
    EXPECT_EQ(v[2].Z, v[3].Z);

    // Once its top edge lies on the water it stays there, and the plane
    // slows by 0.999 x 0.97 a step instead of 0.999.
    float lastX = v[2].X, lastStep = 0;
    int onWater = 0;
    for (int step = 0; step < 200 && onWater < 3 && swash.GetLiveCount() > 0; ++step) {
        swash.Update(0.025f);
        const TBuoySwash::TVertex top = swash.ReadStore()[size_t(slot) * 4 + 2];
        if (top.Fade < 0) break;
        EXPECT_GE(top.Z, WaterHeight);
        const float moved = top.X - lastX;
        if (top.Z == WaterHeight) {
            if (onWater > 0 && lastStep != 0) EXPECT_NEAR(moved / lastStep, 0.999f * 0.97f, 1e-4f);
            ++onWater;
        }
        lastStep = moved;
        lastX = top.X;
    }
    EXPECT_EQ(onWater, 3) << "the plane came down before it died";
}

TEST_F(TBuoySwashTest, WhenEveryPlaneHasDiedTheRangeIsEmptyAndEverySlotFree)
{
    Launch(10);
    TBuoySwash swash;
    Start(swash, 64);
    swash.Update(0.025f);
    ASSERT_GT(swash.GetLiveCount(), 1);
    EXPECT_LE(swash.GetLowestSlot(), swash.GetHighestSlot());
    swash.Body = nullptr;
    swash.Update(30);
    EXPECT_EQ(swash.GetLiveCount(), 0);
    EXPECT_EQ(swash.GetLowestSlot(), 63);
    EXPECT_EQ(swash.GetHighestSlot(), 0);
    for (const TBuoySwash::TVertex& v : swash.ReadStore()) ASSERT_EQ(v.Fade, -1);
    swash.Finalize();
    EXPECT_TRUE(Water.GetSwashes().empty());
    EXPECT_FALSE(swash.IsInitialized());
}

TEST_F(TBuoySwashTest, AFullPoolThrowsNoMoreAndSoftClipDistancesHaveAFloor)
{
    Launch(10);
    TBuoySwash swash;
    TClipBox box;
    box.HalfSize = TVec3{2, 1, 1};
    box.SoftClip = TVec3{0, 0.5f, 0.001f};
    swash.Initialize(&box, 2);
    swash.Body = Boat;
    swash.Update(0.025f);
    EXPECT_EQ(swash.GetLiveCount(), 2);
    ASSERT_TRUE(swash.GetClipBox());
    EXPECT_EQ(swash.GetClipBox()->SoftClip.x, 0.01f);
    EXPECT_EQ(swash.GetClipBox()->SoftClip.y, 0.5f);
    EXPECT_EQ(swash.GetClipBox()->SoftClip.z, 0.01f);
}

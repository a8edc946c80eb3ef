// Camera lifters easing a top-level camera towards the edges of their height
// band.
#include "scene/CameraLifter.h"

#include "core/EngineError.h"
#include "core/Scene.h"
#include "render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Band 0 to 20 above a lifter at the origin (middle 10), range 100.
class TCameraLifterTest : public testing::Test {
protected:
    TCameraLifter* MakeLifter(uint8_t smoothing, const TVec3& size = {0, 0, 0})
    {
        auto* lifter = new TCameraLifter(&Scene, size);
        lifter->MinHeight = 0;
        lifter->MaxHeight = 20;
        lifter->StartDistance = 100;
        lifter->Smoothing = smoothing;
        lifter->UpdateWorld(true);
        return lifter;
    }

    // A camera at distance d from the origin and height z.
    void PlaceCamera(float d, float z)
    {
        Camera->SetLocalPosition({std::sqrt(d * d - z * z), 0, z});
        Camera->UpdateWorld(true);
    }
    float CameraZ() const { return Camera->GetWorldPosition().z; }

    TScene Scene{"scene"};
    TCamera* Camera = new TCamera(&Scene, "camera");
};

}  // namespace

TEST_F(TCameraLifterTest, LinearEasingRaisesTowardsTheTopButNeverLowersInTheUpperHalf)
{
    TCameraLifter* lifter = MakeLifter(TCameraLifter::Linear);
    PlaceCamera(99.9f, 10);  // comes into range at 10
    lifter->Calc(Camera);
    ASSERT_FLOAT_EQ(10, lifter->GetEntryHeight());

    // t = 0.5: 20 + (10 - 20) * 0.5 = 15.
    PlaceCamera(50, 12);
    lifter->Calc(Camera);
    EXPECT_NEAR(15, CameraZ(), 1e-4f);
    PlaceCamera(50, 16);
    lifter->Calc(Camera);
    EXPECT_FLOAT_EQ(16, CameraZ());
}

TEST_F(TCameraLifterTest, ACameraAlreadyInRangeEasesFromItsOwnHeight)
{
    TCameraLifter* lifter = MakeLifter(TCameraLifter::Linear);
    PlaceCamera(50, 12);
    lifter->Calc(Camera);
    // From 12: 20 + (12 - 20) * 0.5 = 16 (from 0 it would have stayed at 12).
    EXPECT_FLOAT_EQ(12, lifter->GetEntryHeight());
    EXPECT_NEAR(16, CameraZ(), 1e-4f);
}

TEST_F(TCameraLifterTest, TheBandsEdgesAndTheStartDistanceAreOutOfRange)
{
    struct TCase {
        const char* Where;
        float MinHeight, MaxHeight;
        TVec3 Position;
    } cases[] = {
        {"at the bottom", 0, 20, {50, 0, 0}},
        {"at the top", 0, 20, {50, 0, 20}},
        {"at the start distance", -50, 150, {60, 0, 80}},
    };
    TCameraLifter* lifter = MakeLifter(TCameraLifter::Linear);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        lifter->MinHeight = c.MinHeight;
        lifter->MaxHeight = c.MaxHeight;
        PlaceCamera(30, 5);
        lifter->Calc(Camera);
        ASSERT_FALSE(std::isnan(lifter->GetEntryHeight()));

        Camera->SetLocalPosition(c.Position);
        Camera->UpdateWorld(true);
        lifter->Calc(Camera);
        EXPECT_TRUE(std::isnan(lifter->GetEntryHeight()));
        EXPECT_FLOAT_EQ(c.Position.z, CameraZ());
    }
}

TEST_F(TCameraLifterTest, TheMiddleCountsAsTheLowerHalf)
{
    TCameraLifter* lifter = MakeLifter(TCameraLifter::Linear);
    PlaceCamera(50, 10);
    lifter->Calc(Camera);
    // Lowered towards the bottom: 0 + (10 - 0) * 0.5.
    EXPECT_NEAR(5, CameraZ(), 1e-4f);
}

TEST_F(TCameraLifterTest, CosineEasingAtHalfDistanceMatchesLinear)
{
    TCameraLifter* linear = MakeLifter(TCameraLifter::Linear);
    PlaceCamera(50, 12);
    linear->Calc(Camera);
    const float linearZ = CameraZ();
    delete linear;

    TCameraLifter* cosine = MakeLifter(TCameraLifter::Cosine);
    PlaceCamera(50, 12);
    cosine->Calc(Camera);
    EXPECT_NEAR(linearZ, CameraZ(), 1e-4f);
    // Nearer, the cosine eases closer to the edge than the line does.
    PlaceCamera(20, 12);
    cosine->Calc(Camera);
    EXPECT_GT(CameraZ(), 20 + (12 - 20) * 0.2f);
}

TEST_F(TCameraLifterTest, ABoxMeasuresFromItsNearestPointAndListsFollowCreation)
{
    // A box 200 m long along X measures from its end, 100 m out.
    TCameraLifter* lifter = MakeLifter(TCameraLifter::Linear, {200, 10, 0});
    TCameraLifter* second = MakeLifter(TCameraLifter::Linear);
    Camera->SetLocalPosition({105, 0, 15});
    Camera->UpdateWorld(true);
    UpdateCameraLifters(Camera);
    EXPECT_FALSE(std::isnan(lifter->GetEntryHeight()));
    EXPECT_TRUE(std::isnan(second->GetEntryHeight()));  // 106 m from its origin
    ASSERT_EQ(2u, CameraLifters().size());
    EXPECT_EQ(lifter, CameraLifters()[0]);
    delete lifter;
    EXPECT_EQ(second, CameraLifters()[0]);
    delete second;
    EXPECT_TRUE(CameraLifters().empty());
}

TEST_F(TCameraLifterTest, ACameraBelowAnotherNodeIsABrokenInvariant)
{
    TCameraLifter* lifter = MakeLifter(TCameraLifter::Linear);
    auto* holder = new TSceneNode(&Scene, "holder");
    Camera->SetParent(holder);
    EXPECT_THROW(lifter->Calc(Camera), EAssertionFailed);
    lifter->Calc(nullptr);  // no camera: nothing
}

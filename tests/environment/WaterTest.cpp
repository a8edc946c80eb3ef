#include "environment/Water.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/IniFile.h"
#include "environment/Ground.h"
#include "support/TempFolder.h"

namespace {

class TStillTexture : public ITexture {
public:
    int32_t AddRef() override { return ++Count; }
    int32_t Release() override { return --Count; }
    void Bind() override {}
    void Unbind() override {}
    int32_t GetWidth() const override { return 1; }
    int32_t GetHeight() const override { return 1; }

    int32_t Count = 1;
};

// A texture that animates its frames: the water level must drive its timer.
class TAnimatedTexture final : public TStillTexture, public IAnimable {
public:
    void Animate(int, float) override {}
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    TAnimableReserved* Reserved = nullptr;
};

TVec3 Row(const TMat4& m, int i) { return TVec3{m.m[i][0], m.m[i][1], m.m[i][2]}; }

float Dot(const TVec3& a, const TVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A camera frame (right, up, backward, position) looking along -backward.
TMat4 CameraFrame(const TVec3& backward, const TVec3& position)
{
    TVec3 right{};
    Vec3Cross(TVec3{0, 0, 1}, backward, right);
    const float length = std::sqrt(Dot(right, right));
    right = TVec3{right.x / length, right.y / length, right.z / length};
    TVec3 up{};
    Vec3Cross(backward, right, up);
    TMat4 m;
    const TVec3 rows[4] = {right, up, backward, position};
    for (int i = 0; i < 4; ++i) {
        m.m[i][0] = rows[i].x;
        m.m[i][1] = rows[i].y;
        m.m[i][2] = rows[i].z;
        m.m[i][3] = i == 3 ? 1.0f : 0.0f;
    }
    return m;
}

// The point's coordinates in the frame.
TVec3 InFrame(const TMat4& frame, const TVec3& p)
{
    const TVec3 d{p.x - frame.m[3][0], p.y - frame.m[3][1], p.z - frame.m[3][2]};
    return TVec3{Dot(d, Row(frame, 0)), Dot(d, Row(frame, 1)), Dot(d, Row(frame, 2))};
}

}  // namespace

TEST(WaterSettingsTest, TargetSizesAreClampedToTheWindowsSmallerSidePowerOfTwo)
{
    struct {
        int32_t size, width, height, expected;
    } cases[] = {
        {1024, 1024, 768, 512}, {1024, 800, 600, 512}, {256, 1024, 768, 256}, {512, 300, 1000, 256}, {64, 64, 64, 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampWaterTargetSize(c.size, c.width, c.height), c.expected)
            << c.size << " in " << c.width << "x" << c.height;
}

TEST(WaterSettingsTest, LoadSettingsReadsTheWaterSectionAndKeepsDefaults)
{
    TTempFolder folder("water");
    folder.Write("Engine.ini",
                 "[Water]\nreflectiontexturesize=1024\nReflections=1\nBeachBlending=0\n"
                 "ObjectReflectionsDistance=42.5\nGroundReflectionQualityDecrease=2\n");
    TIniFile ini(folder.Path("Engine.ini"));
    TWaterLevel water;
    water.LoadSettings(ini, 1024, 768);
    EXPECT_EQ(water.ReflectionTextureSize, 512);
    EXPECT_EQ(water.RefractionTextureSize, 256);
    EXPECT_TRUE(water.Reflections);
    EXPECT_FALSE(water.BeachBlending);
    EXPECT_TRUE(water.RenderObjectRefraction);
    EXPECT_FALSE(water.UseNewTrails);
    EXPECT_FLOAT_EQ(water.ObjectReflectionsDistance, 42.5f);
    EXPECT_FLOAT_EQ(water.GroundReflectionsDistance, 1000.0f);
    EXPECT_FLOAT_EQ(water.ObjectReflectionsLodQuality, 0.5f);
    EXPECT_EQ(water.GroundReflectionQualityDecrease, 2);
}

TEST(WaterSettingsTest, SetLevelLowersTheShadowPlane)
{
    TWaterLevel water;
    water.SetLevel(300, 200, 20);
    EXPECT_FLOAT_EQ(water.ExtentX, 300);
    EXPECT_FLOAT_EQ(water.ExtentY, 200);
    EXPECT_FLOAT_EQ(water.Height, 20);
    EXPECT_FLOAT_EQ(water.LoweredHeight, 18);
}

TEST(WaterRulesTest, MirroredCameraSeesTheReflectedWorldAsTheCameraSeesTheWorld)
{
    struct {
        TVec3 backward, position;
        float height;
    } cases[] = {
        {{0.6f, 0, 0.8f}, {10, 20, 50}, 5},
        {{0, -0.8f, 0.6f}, {-3, 4, 12}, 12},  // the camera at the water height
        {{0.48f, 0.64f, -0.6f}, {0, 0, -7}, -2},
    };
    for (const auto& c : cases) {
        const TMat4 camera = CameraFrame(c.backward, c.position);
        const TMat4 mirrored = MirroredCameraMatrix(camera, c.height);
        EXPECT_FLOAT_EQ(mirrored.m[3][2], 2 * c.height - c.position.z);
        TVec3 cross{};
        Vec3Cross(Row(mirrored, 2), Row(mirrored, 1), cross);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR((&cross.x)[k], mirrored.m[0][k], 1e-6f);
        EXPECT_EQ(mirrored.m[0][3], 0.0f);
        for (const TVec3& p : {TVec3{1, 2, 3}, TVec3{-40, 7, 0.5f}, TVec3{5, -5, 30}}) {
            const TVec3 seen = InFrame(camera, p);
            const TVec3 reflected = InFrame(mirrored, TVec3{p.x, p.y, 2 * c.height - p.z});
            EXPECT_NEAR(seen.x, reflected.x, 1e-4f);
            EXPECT_NEAR(seen.y, reflected.y, 1e-4f);
            EXPECT_NEAR(seen.z, reflected.z, 1e-4f);
        }
    }
    // At the water height the mirrored camera stands where the real one does.
    const TMat4 level = MirroredCameraMatrix(CameraFrame({0, -0.8f, 0.6f}, {-3, 4, 12}), 12);
    EXPECT_FLOAT_EQ(level.m[3][0], -3);
    EXPECT_FLOAT_EQ(level.m[3][1], 4);
    EXPECT_FLOAT_EQ(level.m[3][2], 12);
}

TEST(WaterRulesTest, OnlyObjectsWithABoxCornerBelowTheWaterAreSubmerged)
{
    const std::array<TVec3, 3> identity{TVec3{1, 0, 0}, TVec3{0, 1, 0}, TVec3{0, 0, 1}};
    // Turned a quarter about x: the box's y side stands upright.
    const std::array<TVec3, 3> upright{TVec3{1, 0, 0}, TVec3{0, 0, 1}, TVec3{0, -1, 0}};
    struct {
        const char* name;
        TVec3 centre;
        float radius;
        std::array<TVec3, 3> axes;
        TVec3 halfSizes;
        bool expected;
    } cases[] = {
        {"sphere above the water", {0, 0, 20}, 5, identity, {1, 1, 1}, false},
        {"sphere touching the surface from above", {0, 0, 13}, 5, identity, {1, 1, 8}, false},
        {"sphere below, all corners above", {0, 0, 10}, 5, identity, {1, 3, 1}, false},
        {"tall side turned upright reaches below", {0, 0, 10}, 5, upright, {1, 3, 1}, true},
        {"corner exactly at the height stays above", {0, 0, 10}, 5, identity, {1, 1, 2}, false},
        {"lower corners below", {0, 0, 8.5f}, 5, identity, {1, 1, 1}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReachesBelowWater(c.centre, c.radius, c.axes, c.halfSizes, 8), c.expected) << c.name;
}

TEST(WaterRulesTest, SubmergedObjectsAreLookedForWithinTheDepthDependentReach)
{
    struct {
        float cameraZ, height, multiplier, constant, maximum, expected;
    } cases[] = {
        {200, 0, 0.5f, 20, 60, 70},   // min(110, 60) + 10
        {30, 10, 0.5f, 20, 60, 40},   // (20 x 0.5 + 20) + 10
        {200, 0, -1, 20, 10000, 30},  // the default: MaxDepth + 10
        {200, 0, 0, 15, 60, 25},      // a zero multiplier is off too
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(SubmergedObjectReach(c.cameraZ, c.height, c.multiplier, c.constant, c.maximum), c.expected);
}

TEST(WaterAnimationTest, OffsetAdvancesBySpeedOverRepeatsAndWraps)
{
    TWaterLevel water;
    water.SetupNormalMap(nullptr, 0, 2, 0);
    water.Animate(-1, 1);
    EXPECT_EQ(water.AnimationOffset, 0.0f) << "no repeats keep the offset fixed";

    water.SetupNormalMap(nullptr, 0, 2, 4);
    water.Animate(-1, 0.5f);
    EXPECT_FLOAT_EQ(water.AnimationOffset, 0.25f);
    water.AnimationOffset = 9999.9f;
    water.Animate(-1, 1);
    EXPECT_EQ(water.AnimationOffset, 0.0f);

    water.SetPaused(true);
    water.Animate(-1, 1);
    EXPECT_EQ(water.AnimationOffset, 0.0f);
    water.SetPaused(false);
    water.Animate(-1, 1);
    EXPECT_FLOAT_EQ(water.AnimationOffset, 0.5f);
}

TEST(WaterAnimationTest, PausingTwiceThenResumingAddsTheNormalMapTimerBackOnce)
{
    TAnimatedTexture texture;  // outlives the manager that holds it
    TTimeManager time;
    {
        TWaterLevel water;
        water.SetTimeManager(&time);
        EXPECT_TRUE(time.IsRegistered(&water));
        EXPECT_EQ(water.GetReserved()->Zone, 1);
        water.SetupNormalMap(&texture, 10, 1, 1);
        ASSERT_TRUE(time.IsRegistered(&texture));
        EXPECT_EQ(texture.Reserved->Zone, 0);
        ASSERT_EQ(texture.Reserved->TimerCount(), 1);
        EXPECT_FLOAT_EQ(texture.Reserved->Timers[0].Interval, 0.1f);
        EXPECT_EQ(texture.Count, 2);

        water.SetPaused(true);
        water.SetPaused(true);
        EXPECT_EQ(texture.Reserved->TimerCount(), 0);
        water.SetPaused(false);
        EXPECT_EQ(texture.Reserved->TimerCount(), 1);

        water.Clear();
        EXPECT_EQ(texture.Count, 1) << "Clear releases the normal map";
    }
}

TEST(WaterAnimationTest, ASingleFrameNormalMapOnlyStopsAnimate)
{
    TTimeManager time;
    TStillTexture texture;
    TWaterLevel water;
    water.SetTimeManager(&time);
    water.SetupNormalMap(&texture, 10, 1, 1);
    water.SetPaused(true);
    water.Animate(-1, 1);
    EXPECT_EQ(water.AnimationOffset, 0.0f);
    water.SetPaused(false);
    water.Animate(-1, 1);
    EXPECT_FLOAT_EQ(water.AnimationOffset, 1.0f);
    EXPECT_TRUE(time.IsRegistered(&water));
}

TEST(WaterOffingTest, TablesHoldFiveRecordsOfBothBordersPerTile)
{
    TWaterLevel water;
    water.SetOffing(true, 4);
    for (const auto* edges : {&water.OffingColumnEdges, &water.OffingRowEdges}) {
        ASSERT_EQ(edges->size(), 5u);
        for (const auto& record : *edges) {
            ASSERT_EQ(record.size(), 2u);
            EXPECT_EQ(record[0].size(), 4u);
            EXPECT_EQ(record[1].size(), 4u);
        }
    }
    water.SetOffing(false, 4);
    EXPECT_TRUE(water.OffingColumnEdges.empty());
    EXPECT_TRUE(water.OffingRowEdges.empty());
}

TEST(WaterOffingTest, CopiesTakeOverTheBorderLevelsOfTheGridNextToThem)
{
    constexpr int32_t n = 4;
    std::vector<std::unique_ptr<TGroundTile>> owned;
    std::vector<TGroundTile*> map;
    std::vector<TGroundTile*> copy;
    for (int32_t x = 0; x < n; ++x)
        for (int32_t y = 0; y < n; ++y) {
            owned.push_back(std::make_unique<TGroundTile>(nullptr, x, y));
            owned.back()->Level = 10 * x + y;
            map.push_back(owned.back().get());
            owned.push_back(std::make_unique<TGroundTile>(nullptr, x, y));
            owned.back()->Level = 99;
            copy.push_back(owned.back().get());
        }
    // The map's selection leaves tile (3, 1) out: its border entries stay unset.
    map.erase(std::find_if(map.begin(), map.end(), [](auto* t) { return t->XIndex == 3 && t->YIndex == 1; }));

    TWaterLevel water;
    water.SetOffing(true, n);
    water.RecordOffingEdges(0, map);
    const auto& columns = water.OffingColumnEdges[0];
    const auto& rows = water.OffingRowEdges[0];
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_TRUE(columns[0][size_t(i)].Set);
        EXPECT_EQ(columns[0][size_t(i)].Level, i) << "left border, row " << i;
        EXPECT_EQ(columns[1][size_t(i)].Set, i != 1);
        if (i != 1) EXPECT_EQ(columns[1][size_t(i)].Level, 30 + i) << "right border, row " << i;
        EXPECT_EQ(rows[0][size_t(i)].Level, 10 * i) << "bottom border, column " << i;
        EXPECT_EQ(rows[1][size_t(i)].Level, 10 * i + 3) << "top border, column " << i;
    }

    // A copy on the right: its left column follows the map's right one, its
    // other tiles keep their own levels.
    water.MatchOffingEdges(1, 0, 0, 0, copy);
    for (const TGroundTile* tile : copy) {
        int32_t expected = 99;
        if (tile->XIndex == 0 && tile->YIndex != 1) expected = 30 + tile->YIndex;
        EXPECT_EQ(tile->Level, expected) << tile->XIndex << "," << tile->YIndex;
    }
    // Below and to the left: the top row follows the map's bottom one, the
    // right column the map's left one.
    for (TGroundTile* tile : copy) tile->Level = 99;
    water.MatchOffingEdges(-1, -1, 0, 0, copy);
    for (const TGroundTile* tile : copy) {
        int32_t expected = 99;
        if (tile->XIndex == n - 1) expected = tile->YIndex;
        if (tile->YIndex == n - 1) expected = 10 * tile->XIndex;
        EXPECT_EQ(tile->Level, expected) << tile->XIndex << "," << tile->YIndex;
    }

    water.Clear();
    EXPECT_TRUE(water.OffingColumnEdges.empty());
}

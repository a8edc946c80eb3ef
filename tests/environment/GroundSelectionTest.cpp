#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/Frustum.h"
#include "environment/Ground.h"
#include "environment/GroundTestSupport.h"

namespace {

using ground_test::MakeGround;
using ground_test::MetresHeightmap;

class TFixedGroundHost : public IGroundHost {
public:
    bool HasCamera = true;
    TVec3 CameraPosition{};
    float LodFactor = 1.0f;
    float WaterHeight = 0;

    bool GetCamera(TVec3& position, float& lodFactor) const override
    {
        position = CameraPosition;
        lodFactor = LodFactor;
        return HasCamera;
    }
    float GetWaterLevelHeight() const override { return WaterHeight; }
    bool UseVertexBuffers() const override { return false; }
    bool UseCompiledVertexArrays() const override { return false; }
    int BeginMemoryRender(int) override { return 0; }
    void EndMemoryRender(int) override {}
};

// Every box passes.
TFrustum OpenFrustum()
{
    TFrustum frustum;
    for (TPlane& plane : frustum.Planes) plane = TPlane{0, 0, 0, 1};
    return frustum;
}

// Only x < limit is in view.
TFrustum FrustumBelowX(float limit)
{
    TFrustum frustum = OpenFrustum();
    frustum.Planes[TFrustum::Right] = TPlane{-1, 0, 0, limit};
    return frustum;
}

std::vector<std::pair<int, int>> Listed(const TGround& ground)
{
    std::vector<std::pair<int, int>> tiles;
    for (int i = 0; i < ground.GetVisibleCount(); ++i)
        tiles.emplace_back(ground.GetVisibleTile(i)->XIndex, ground.GetVisibleTile(i)->YIndex);
    return tiles;
}

// tiles x tiles tiles of T = 8, spacing 1, bumpy so the levels have errors.
std::unique_ptr<TGround> BumpyGround(int tiles, int tileSize = 8, float spacing = 1)
{
    return MakeGround(
        MetresHeightmap(tiles * tileSize + 1, [](int p, int q) { return 5.0f + float((p * 7 + q * 3) % 5); }), tileSize,
        spacing);
}

TEST(TGroundSelectionTest, WalksTheGridAsAQuadTree)
{
    using Order = std::vector<std::pair<int, int>>;
    const std::pair<int, Order> cases[] = {
        {2, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {4,
         {{0, 0},
          {1, 0},
          {0, 1},
          {1, 1},
          {2, 0},
          {3, 0},
          {2, 1},
          {3, 1},
          {2, 2},
          {3, 2},
          {2, 3},
          {3, 3},
          {0, 2},
          {1, 2},
          {0, 3},
          {1, 3}}},
        {1, {{0, 0}}},  // one tile: the walk must not step outside the grid
    };
    for (const auto& [n, order] : cases) {
        auto ground = BumpyGround(n);
        ground->SelectVisibleTiles(TVec3{1, 1, 50}, OpenFrustum(), false, false);
        EXPECT_EQ(Listed(*ground), order) << "N " << n;
        for (const auto& tile : ground->Tiles) EXPECT_TRUE(tile->Visible);
    }
}

TEST(TGroundSelectionTest, FrustumCullsTilesAndANewSelectionClearsTheOldFlags)
{
    auto ground = BumpyGround(4);
    ground->SelectVisibleTiles(TVec3{}, OpenFrustum(), false, false);
    // Tiles span 8 m: x < 12 sees the first two columns.
    ground->SelectVisibleTiles(TVec3{}, FrustumBelowX(12), false, false);
    EXPECT_EQ(ground->GetVisibleCount(), 8);
    for (const auto& tile : ground->Tiles) EXPECT_EQ(tile->Visible, tile->XIndex < 2) << tile->XIndex;
}

TEST(TGroundSelectionTest, DistanceLevelsRoundHalvesToEven)
{
    // T = 64, spacing 2: tile world size 128, Lmax 5, LodDistance 150.
    auto ground = BumpyGround(2, 64, 2);
    TFixedGroundHost host;
    ground->Host = &host;
    TGroundTile& tile = *ground->GetTile(0, 0);
    const struct {
        float distance;
        int level;
    } cases[] = {{203, 2}, {128, 0}, {20, 0}, {278, 5}, {500, 5}, {188, 2}, {218, 3}};
    for (const auto& c : cases) {
        tile.Level = -1;
        ground->ChooseLodByDistance(tile, TVec3{tile.Centre.x + c.distance, tile.Centre.y, tile.Centre.z});
        EXPECT_EQ(tile.Level, c.level) << c.distance;
    }
    host.HasCamera = false;
    ground->ChooseLodByDistance(tile, TVec3{tile.Centre.x + 400, tile.Centre.y, tile.Centre.z});
    EXPECT_EQ(tile.Level, 0);
}

TEST(TGroundSelectionTest, ErrorLevelsFollowTheThresholdAndKeepTheirLevelsWithoutSelectLod)
{
    auto ground = BumpyGround(4);
    TFixedGroundHost host;
    ground->Host = &host;
    host.CameraPosition = TVec3{1, 1, 40};

    ground->LodErrorThreshold = -1;
    ground->SelectVisibleTiles(host.CameraPosition, OpenFrustum(), true, false);
    for (const auto& tile : ground->Tiles) EXPECT_EQ(tile->Level, ground->MaxLevel);

    // Far away and with a lax threshold the coarsest level fits; close by
    // only full detail does.
    ground->LodErrorThreshold = 0.1f;
    host.CameraPosition = TVec3{16, 16, 10000};
    ground->SelectVisibleTiles(host.CameraPosition, OpenFrustum(), true, false);
    for (const auto& tile : ground->Tiles) EXPECT_EQ(tile->Level, ground->MaxLevel);
    host.CameraPosition = TVec3{4, 4, 6};  // on tile (0, 0): d becomes 1
    ground->SelectVisibleTiles(host.CameraPosition, OpenFrustum(), true, false);
    EXPECT_EQ(ground->GetTile(0, 0)->Level, 0);
    EXPECT_NEAR(ground->GetTile(0, 0)->CameraDistance,
                std::sqrt(std::pow(6.0f - ground->GetTile(0, 0)->Centre.z, 2.0f)), 1e-4);

    for (const auto& tile : ground->Tiles) tile->Level = 1;
    ground->SelectVisibleTiles(host.CameraPosition, OpenFrustum(), false, false);
    for (const auto& tile : ground->Tiles) EXPECT_EQ(tile->Level, 1);

    host.HasCamera = false;
    ground->SelectVisibleTiles(host.CameraPosition, OpenFrustum(), true, false);
    for (const auto& tile : ground->Tiles) EXPECT_EQ(tile->Level, 0);
}

TEST(TGroundSelectionTest, CameraHeightPicksTheVisibilityLevel)
{
    auto ground = BumpyGround(4);
    ground->AllocatePvs(3);
    ground->PvsMaxHeight = 300;
    ground->PvsLevelHeight = 100;
    // From tile (0, 0): level k sees only tile (k + 1, 0).
    for (int k = 0; k < 3; ++k) {
        const int n = 0 * 4 + (k + 1);
        ground->GetPvs(0, 0, k)[n / 8] |= uint8_t(1u << (n % 8));
    }
    const struct {
        float height;
        int level;  // -1: no sets used, every tile listed
    } cases[] = {{100, 0}, {100.5f, 1}, {200, 1}, {300, 2}, {0, -1}, {-5, -1}, {301, -1}};
    for (const auto& c : cases) {
        ground->SelectVisibleTiles(TVec3{2, 2, c.height}, OpenFrustum(), false, false);
        EXPECT_EQ(ground->CurrentPvsLevel, c.level) << c.height;
        if (c.level < 0)
            EXPECT_EQ(ground->GetVisibleCount(), 16) << c.height;
        else
            EXPECT_EQ(Listed(*ground), (std::vector<std::pair<int, int>>{{c.level + 1, 0}})) << c.height;
    }
}

TEST(TGroundSelectionTest, WaterModeListsDryTilesWithTheirFlagClearedUnlessForced)
{
    // Tile (1, 1) stands 20 m high; the rest lies at 2 m, water at 10 m.
    auto ground = MakeGround(MetresHeightmap(17, [](int p, int q) { return p >= 8 && q >= 8 ? 20.0f : 2.0f; }), 8, 1);
    TFixedGroundHost host;
    host.WaterHeight = 10;
    ground->Host = &host;
    ground->SelectVisibleTiles(TVec3{}, OpenFrustum(), false, true);
    EXPECT_EQ(ground->GetVisibleCount(), 4);
    for (const auto& tile : ground->Tiles)
        EXPECT_EQ(tile->Visible, !(tile->XIndex == 1 && tile->YIndex == 1)) << tile->XIndex << tile->YIndex;
    ground->SelectTiles(TVec3{}, OpenFrustum(), false, true, true);
    for (const auto& tile : ground->Tiles) EXPECT_TRUE(tile->Visible);

    // The boxes are flat at the water: a view that ends below it sees none.
    TFrustum below = OpenFrustum();
    below.Planes[TFrustum::Top] = TPlane{0, 0, -1, 8};  // z < 8
    ground->SelectVisibleTiles(TVec3{}, below, false, true);
    EXPECT_EQ(ground->GetVisibleCount(), 0);
    // The real boxes: only the high tile lies above that view.
    ground->SelectVisibleTiles(TVec3{}, below, false, false);
    EXPECT_EQ(ground->GetVisibleCount(), 3);
}

}  // namespace

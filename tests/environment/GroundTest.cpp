#include "environment/Ground.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GroundTestSupport.h"
#include "support/ErrorOf.h"

using namespace ground_test;

namespace {

const std::string BitDepthError = "Can't create ground from heightmap, only 24 bit RGB images are accepted. ";
const std::string SizeError = "Size of Heightmap must be ((2^n)+1) X ((2^n)+1) pixels !";
const std::string TileSizeError = "Tile size must be 2^n and less than heightmap size.";
const std::string IndexError = "TileSize to large (vertices can't be indexed by TGroundInteger) ";

TImageFileData Flat(int side)
{
    return Heightmap(side, [](int, int) { return 0u; });
}

// z = 10 + x + 2y on a 9 x 9 map with spacing 1 and tiles of 4: 2 x 2 tiles.
float PlaneHeight(float x, float y) { return 10 + x + 2 * y; }

class TGroundQueryTest : public testing::Test {
protected:
    std::unique_ptr<TGround> Ground =
        MakeGround(MetresHeightmap(9, [](int p, int q) { return PlaneHeight(float(p), float(q)); }), 4, 1);
};

}  // namespace

TEST(TGroundTest, BuildChecksRunInOrder)
{
    struct TCase {
        int Side;
        int TileSize;
        std::string Error;  // empty: builds
        int TileCount;
    };
    const TCase cases[] = {
        {65, 64, "", 1},
        {65, 32, "", 2},
        {64, 64, SizeError, 0},
        {65, 48, TileSizeError, 0},
        {65, 65, TileSizeError, 0},
        {65, 0, TileSizeError, 0},
        {1025, 256, IndexError, 0},
        {1025, 128, "", 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Side) + "/" + std::to_string(c.TileSize));
        TGround ground;
        const std::string error = ErrorOf([&] { CreateGroundFromHeightmap(ground, Flat(c.Side), c.TileSize, 1, 1); });
        EXPECT_EQ(c.Error.empty() ? "(no error)" : c.Error, error);
        EXPECT_EQ(c.TileCount, ground.TileCount);
        EXPECT_EQ(size_t(c.TileCount * c.TileCount), ground.Tiles.size());
    }

    // The bit depth is checked first, even on a map of the wrong size; a
    // failed build leaves no tiles of an earlier one.
    TGround ground;
    CreateGroundFromHeightmap(ground, Flat(65), 32, 1, 1);
    TImageFileData rgba = Flat(64);
    rgba.Format = ImageFormatBGRA;
    rgba.Pixels.resize(64 * 64 * 4);
    EXPECT_EQ(BitDepthError, ErrorOf([&] { CreateGroundFromHeightmap(ground, rgba, 64, 1, 1); }));
    EXPECT_EQ(0, ground.TileCount);
    EXPECT_TRUE(ground.Tiles.empty());
}

TEST(TGroundTest, PixelBytesAndVertexLayout)
{
    // The three bytes of a pixel, first least significant, over 16777215.
    struct TCase {
        uint32_t Value;
        double Fraction;
    };
    const TCase cases[] = {{0xFFFFFF, 1.0}, {0, 0.0}, {0x010000, 65536.0 / 16777215.0}, {0x000001, 1.0 / 16777215.0}};
    for (const TCase& c : cases) {
        TGround ground;
        CreateGroundFromHeightmap(ground, Heightmap(3, [&](int, int) { return c.Value; }), 2, 1, 250);
        EXPECT_FLOAT_EQ(float(c.Fraction * 250), ground.GetTile(0, 0)->Vertex(1, 1).z) << c.Value;
        EXPECT_FLOAT_EQ(float(c.Fraction * 250), ground.MaxHeight);
    }

    // Pixel (p, q) is grid point (p, q) at (p, q) x spacing; vertex (i, j) of
    // tile (a, b) is grid point (a T + i, b T + j) at index j (T + 1) + i.
    TGround ground;
    CreateGroundFromHeightmap(ground, MetresHeightmap(65, [](int p, int q) { return float(p) + 100.0f * float(q); }),
                              32, 2, MilliScale);
    EXPECT_EQ(2, ground.TileCount);
    EXPECT_EQ(4, ground.MaxLevel);
    EXPECT_FLOAT_EQ(128, ground.WorldSize);
    EXPECT_FLOAT_EQ(64, ground.TileWorldSize);
    const TGroundTile& tile = *ground.GetTile(1, 0);
    EXPECT_EQ(33 * 33, tile.VertexCount);
    const TVec3& v = tile.Vertices[size_t(5 * 33 + 3)];
    EXPECT_FLOAT_EQ((32 + 3) * 2, v.x);
    EXPECT_FLOAT_EQ(5 * 2, v.y);
    EXPECT_NEAR(35 + 500, v.z, 1e-3);
    EXPECT_NEAR(64 + 6400, ground.MaxHeight, 1e-2);
    // Neighbouring tiles repeat their shared border.
    EXPECT_FLOAT_EQ(ground.GetTile(0, 0)->Vertex(32, 7).z, ground.GetTile(1, 0)->Vertex(0, 7).z);
}

TEST_F(TGroundQueryTest, HeightsOutsideOnBordersAndInside)
{
    struct TCase {
        bool Interpolate;
        float X, Y;
        float Expected;
    };
    const TCase cases[] = {
        {true, 0, 3, -1},  // x = 0 lies outside
        {true, 3, 0, -1},
        {false, 0, 0, -1},
        {true, 8.0001f, 4, -1},  // just past the world size
        {true, 4, 8.0001f, -1},
        {true, -2, 4, -1},
        {true, NAN, 4, -1},
        {false, 1, 1, PlaneHeight(0, 0)},  // a border belongs to the lower cell
        {false, 1.5f, 2.5f, PlaneHeight(1, 2)},
        {false, 4, 4, PlaneHeight(3, 3)},  // tile border: the lower tile's last cell
        {true, 3, 2, PlaneHeight(3, 2)},   // on a grid point: its height
        {true, 8, 8, PlaneHeight(8, 8)},   // the far corner
        {true, 2.5f, 3.25f, PlaneHeight(2.5f, 3.25f)},
        {true, 5.75f, 0.5f, PlaneHeight(5.75f, 0.5f)},
    };
    for (const TCase& c : cases)
        EXPECT_NEAR(c.Expected, Ground->GetHeight(c.Interpolate, c.X, c.Y), 1e-3f)
            << c.Interpolate << " " << c.X << " " << c.Y;

    EXPECT_EQ(Ground->GetTile(0, 0), Ground->GetTileAt(4, 4));
    EXPECT_EQ(Ground->GetTile(1, 0), Ground->GetTileAt(4.01f, 0.5f));
    EXPECT_EQ(nullptr, Ground->GetTileAt(0, 4));
    EXPECT_EQ(nullptr, Ground->GetTileAt(4, 9));
}

TEST_F(TGroundQueryTest, HeightIfBelowAnswersOnlyOnOrUnderTheSurface)
{
    const TGroundTile& tile = *Ground->GetTileAt(2.5f, 1.5f);
    const float surface = Ground->GetHeight(true, 2.5f, 1.5f);
    EXPECT_NEAR(surface, Ground->GetHeightIfBelow({2.5f, 1.5f, surface}), 0);
    EXPECT_NEAR(surface, Ground->GetHeightIfBelow({2.5f, 1.5f, surface - 3}), 0);
    EXPECT_EQ(-1, Ground->GetHeightIfBelow({2.5f, 1.5f, surface + 0.01f}));  // above the surface, under the top
    EXPECT_LT(surface + 0.01f, tile.Top);
    EXPECT_EQ(-1, Ground->GetHeightIfBelow({2.5f, 1.5f, tile.Top}));
    EXPECT_EQ(-1, Ground->GetHeightIfBelow({0, 1.5f, 0}));
}

TEST_F(TGroundQueryTest, NormalsPointUpFromTheSlope)
{
    // z = 10 + x + 2y: the normal is (-1, -2, 1) / sqrt 6, with any step.
    const float r = 1 / std::sqrt(6.0f);
    for (const float step : {0.0f, 0.2f, 1.0f}) {
        const TVec3 n = Ground->GetNormal(3.3f, 4.6f, step);
        EXPECT_NEAR(-r, n.x, 1e-4f) << step;
        EXPECT_NEAR(-2 * r, n.y, 1e-4f) << step;
        EXPECT_NEAR(r, n.z, 1e-4f) << step;
    }

    // Flat ground: straight up, also at the border where the neighbour
    // heights outside are taken at the centre's.
    const auto flat = MakeGround(Heightmap(9, [](int, int) { return 5000u; }), 4, 1);
    for (const TVec2& p : {TVec2{4.3f, 2.2f}, TVec2{8, 8}, TVec2{0.1f, 4}, TVec2{0.1f, 0.1f}}) {
        const TVec3 n = flat->GetNormal(p.x, p.y, 0);
        EXPECT_EQ(0, n.x);
        EXPECT_EQ(0, n.y);
        EXPECT_EQ(1, n.z);
    }
}

TEST_F(TGroundQueryTest, BoundsNeighboursAndLevelMeshes)
{
    const TGroundTile& tile = *Ground->GetTile(1, 0);
    // Heights from 10 + 4 (x 4, y 0) to 10 + 8 + 8 (x 8, y 4).
    EXPECT_FLOAT_EQ(4, tile.Size);
    EXPECT_NEAR(12, tile.HeightRange, 1e-3f);
    EXPECT_NEAR(6, tile.Centre.x, 0);
    EXPECT_NEAR(2, tile.Centre.y, 0);
    EXPECT_NEAR(20, tile.Centre.z, 1e-3f);
    EXPECT_NEAR(26, tile.Top, 1e-3f);
    EXPECT_NEAR(6, tile.HalfHeight, 1e-3f);
    EXPECT_FLOAT_EQ(2, tile.HalfSize);
    EXPECT_EQ(Ground->GetTile(0, 0), tile.Neighbours[TGroundTile::NeighbourLeft]);
    EXPECT_EQ(nullptr, tile.Neighbours[TGroundTile::NeighbourRight]);
    EXPECT_EQ(Ground->GetTile(1, 1), tile.Neighbours[TGroundTile::NeighbourUp]);
    EXPECT_EQ(nullptr, tile.Neighbours[TGroundTile::NeighbourDown]);
    EXPECT_EQ(150.0f, Ground->LodDistance);
    EXPECT_EQ(0.1f, Ground->LodErrorThreshold);

    // A plane is reproduced by every level's mesh, so its errors are 0.
    EXPECT_NEAR(PlaneHeight(5.5f, 1.25f), Ground->GetHeightAtLod(1, 5.5f, 1.25f), 1e-3f);
    EXPECT_EQ(-1, Ground->GetHeightAtLod(1, 0, 2));
    for (const auto& t : Ground->Tiles)
        for (const float error : t->LevelErrors) EXPECT_NEAR(0, error, 1e-3f);

    TGroundTile& changing = *Ground->GetTile(0, 0);
    changing.SetLod(1);
    changing.SetLod(2);  // past Lmax = 1
    changing.SetLod(-1);
    EXPECT_EQ(1, changing.Level);
}

TEST(TGroundTest, LevelErrorsCountEveryVertexOffTheLevelGrid)
{
    // One 17 x 17 map with tiles of 8 (Lmax 2): flat but for a spike of 4 m
    // at grid (3, 3), which neither the level-1 nor the level-2 mesh holds.
    const auto ground =
        MakeGround(MetresHeightmap(17, [](int p, int q) { return p == 3 && q == 3 ? 4.0f : 0.0f; }), 8, 1);
    const std::vector<float> spiked = ground->GetTile(0, 0)->LevelErrors;
    ASSERT_EQ(3u, spiked.size());
    EXPECT_EQ(0, spiked[0]);
    EXPECT_NEAR(4, spiked[1], 1e-3f);
    EXPECT_NEAR(4, spiked[2], 1e-3f);  // measured, not doubled from level 1
    for (const float error : ground->GetTile(1, 1)->LevelErrors) EXPECT_EQ(0, error);
    EXPECT_NEAR(2, ground->GetHeightAtLod(0, 2.5f, 3), 1e-3f);  // halfway up the spike
    EXPECT_NEAR(0, ground->GetHeightAtLod(1, 3, 3), 1e-3f);     // the level-1 mesh misses it
}

TEST(TGroundTest, IslandErrorsNeverDecreaseFromLevelToLevel)
{
    const auto island = MakeIsland();
    ASSERT_EQ(8, island->TileCount);
    EXPECT_FLOAT_EQ(2048, island->WorldSize);
    EXPECT_GT(island->MaxHeight, 60);
    EXPECT_LE(island->MaxHeight, 100);
    float largest = 0;
    for (const auto& tile : island->Tiles) {
        ASSERT_EQ(5u, tile->LevelErrors.size());
        for (size_t level = 1; level < tile->LevelErrors.size(); ++level)
            EXPECT_GE(tile->LevelErrors[level], tile->LevelErrors[level - 1]);
        largest = std::max(largest, tile->LevelErrors.back());
    }
    EXPECT_GT(largest, 0.5f);  // the hills are not flat
}

TEST(TGroundTest, VisibleListKeepsWhatItIsGiven)
{
    const auto ground = MakeGround(Flat(9), 4, 1);
    ground->SetVisibleCount(2);
    ground->SetVisibleTile(0, ground->GetTile(1, 1));
    ground->SetVisibleTile(1, ground->GetTile(0, 1));
    EXPECT_EQ(2, ground->GetVisibleCount());
    EXPECT_EQ(ground->GetTile(0, 1), ground->GetVisibleTile(1));
    ground->Clear();
    EXPECT_EQ(0, ground->GetVisibleCount());
    EXPECT_EQ(0, ground->TileCount);
}

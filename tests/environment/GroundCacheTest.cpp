#include "environment/GroundCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GroundTestSupport.h"
#include "environment/Ground.h"
#include "support/TempFolder.h"

using namespace ground_test;

namespace {

// Rolling hills on 1025 x 1025 pixels, for tiles of 64: 16 x 16 tiles.
const TImageFileData& Hills()
{
    static const TImageFileData image = MetresHeightmap(1025, [](int p, int q) {
        return 50 + 20 * std::sin(float(p) * 0.05f) * std::cos(float(q) * 0.03f) + float((p * 7 + q * 13) % 5);
    });
    return image;
}

std::unique_ptr<TGround> Build(const TImageFileData& image, int32_t tileSize, float spacing, bool useCache,
                               const std::string& cache, std::vector<std::string>* log = nullptr)
{
    auto ground = std::make_unique<TGround>();
    if (log) ground->Log = [log](const std::string& text) { log->push_back(text); };
    CreateGroundFromHeightmap(*ground, image, tileSize, spacing, MilliScale);
    ground->PrepareGround(useCache, cache);
    return ground;
}

void ExpectSameTiles(const TGround& expected, const TGround& actual)
{
    ASSERT_EQ(expected.TileCount, actual.TileCount);
    for (size_t n = 0; n < expected.Tiles.size(); ++n) {
        const TGroundTile& a = *expected.Tiles[n];
        const TGroundTile& b = *actual.Tiles[n];
        SCOPED_TRACE(std::to_string(a.XIndex) + ", " + std::to_string(a.YIndex));
        EXPECT_EQ(a.LevelErrors, b.LevelErrors);
        EXPECT_EQ(a.Centre.x, b.Centre.x);
        EXPECT_EQ(a.Centre.y, b.Centre.y);
        EXPECT_EQ(a.Centre.z, b.Centre.z);
        EXPECT_EQ(a.Size, b.Size);
        EXPECT_EQ(a.HeightRange, b.HeightRange);
        EXPECT_EQ(a.Top, b.Top);
        EXPECT_EQ(a.Neighbours[TGroundTile::NeighbourUp] != nullptr, b.Neighbours[TGroundTile::NeighbourUp] != nullptr);
    }
}

// The single at the offset of the file.
float FloatAt(const std::string& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

}  // namespace

TEST(TGroundCacheTest, WritesEveryTileAndReadsThemBack)
{
    TTempFolder folder("ground-cache");
    const std::string cache = folder.Root + "Island.dat";
    const auto computed = Build(Hills(), 64, 2, true, cache);
    // T = 64: Lmax 5, records of 44 bytes, 256 of them after the header.
    EXPECT_EQ(11276, GroundCacheLength(*computed));
    const std::string bytes = folder.Read("Island.dat");
    ASSERT_EQ(11276u, bytes.size());
    int32_t tileSize;
    std::memcpy(&tileSize, bytes.data(), 4);
    EXPECT_EQ(64, tileSize);
    EXPECT_EQ(2.0f, FloatAt(bytes, 4));
    EXPECT_EQ(MilliScale, FloatAt(bytes, 8));
    // Tile (0, 1) is the second record; its level-1 error comes second.
    EXPECT_EQ(computed->GetTile(0, 1)->LevelErrors[1], FloatAt(bytes, 12 + 44 + 4));
    EXPECT_GT(computed->GetTile(0, 1)->LevelErrors[1], 0);

    EXPECT_TRUE(CacheHeaderMatches(*computed, cache));
    const auto cached = Build(Hills(), 64, 2, true, cache);
    ExpectSameTiles(*computed, *cached);

    // The values do come from the file.
    std::string changed = bytes;
    const float marker = 1234.5f;
    std::memcpy(changed.data() + 12 + 44 + 4, &marker, 4);
    folder.Write("Island.dat", changed);
    EXPECT_EQ(marker, Build(Hills(), 64, 2, true, cache)->GetTile(0, 1)->LevelErrors[1]);
}

TEST(TGroundCacheTest, StaleOrShortCachesAreRecomputedAndRewritten)
{
    const TImageFileData small = MetresHeightmap(65, [](int p, int q) { return float((p * q) % 17); });
    TTempFolder folder("ground-cache");
    const std::string cache = folder.Root + "Map.dat";
    const auto reference = Build(small, 16, 2.5f, false, "");

    // Written for spacing 2.0, built with 2.5: ignored, then rewritten.
    Build(small, 16, 2.0f, true, cache);
    EXPECT_EQ(2.0f, FloatAt(folder.Read("Map.dat"), 4));
    ExpectSameTiles(*reference, *Build(small, 16, 2.5f, true, cache));
    EXPECT_EQ(2.5f, FloatAt(folder.Read("Map.dat"), 4));

    // Cut short, or with a record too many: the right header alone does not
    // make it valid.
    const std::string whole = folder.Read("Map.dat");
    for (const std::string& damaged : {whole.substr(0, whole.size() - 4), whole.substr(0, 12), whole + "xxxx"}) {
        folder.Write("Map.dat", damaged);
        EXPECT_FALSE(CacheHeaderMatches(*reference, cache)) << damaged.size();
        ExpectSameTiles(*reference, *Build(small, 16, 2.5f, true, cache));
        EXPECT_EQ(whole, folder.Read("Map.dat"));
    }

    // Without the cache nothing is read or written.
    folder.Write("Map.dat", "not a cache");
    ExpectSameTiles(*reference, *Build(small, 16, 2.5f, false, cache));
    EXPECT_EQ("not a cache", folder.Read("Map.dat"));
    EXPECT_FALSE(folder.Exists("Other.dat"));
    Build(small, 16, 2.5f, false, folder.Root + "Other.dat");
    EXPECT_FALSE(folder.Exists("Other.dat"));
}

TEST(TGroundCacheTest, AnUnwritableFolderIsLoggedAndTheGroundStillLoads)
{
    const TImageFileData small = MetresHeightmap(65, [](int p, int q) { return float(p + q); });
    TTempFolder folder("ground-cache");
    folder.Write("Precomputed", "a file where the folder should be");
    const std::string cache = folder.Root + "Precomputed/Map.dat";
    std::vector<std::string> log;
    const auto ground = Build(small, 32, 1, true, cache, &log);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("WriteGroundCache: can't write " + cache, log[0]);
    ExpectSameTiles(*Build(small, 32, 1, false, ""), *ground);
    EXPECT_GT(ground->GetTile(1, 1)->Top, 0);
}

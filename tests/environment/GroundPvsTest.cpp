#include "environment/GroundPvs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GroundTestSupport.h"
#include "environment/Ground.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

using namespace ground_test;

namespace {

// 17 x 17 pixels, tiles of 4, spacing 1: 4 x 4 tiles. Tile (1, 2) and the
// grid points just below it stand 100 m high, everything else is at 0.
TImageFileData Plateau()
{
    return MetresHeightmap(17, [](int p, int q) { return p >= 3 && p <= 9 && q >= 7 && q <= 13 ? 100.0f : 0.0f; });
}

// 33 x 33 pixels, tiles of 8, spacing 1: a 60 m ridge across the map
// between x = 10 and x = 22, level ground on both sides.
TImageFileData Ridge()
{
    return MetresHeightmap(33, [](int p, int) { return p >= 10 && p <= 22 ? 60.0f : 0.0f; });
}

std::vector<uint8_t> SetBytes(const TGround& ground, int i, int j, int k)
{
    const uint8_t* set = ground.GetPvs(i, j, k);
    return std::vector<uint8_t>(set, set + ground.PvsBytesPerSet);
}

}  // namespace

TEST(TGroundPvsTest, SetsHoldOneBitPerTileInRowOrder)
{
    const auto ground = MakeGround(Plateau(), 4, 1);
    std::vector<std::string> log;
    ground->Log = [&](const std::string& text) { log.push_back(text); };
    ground->GeneratePvs(2, 3, 100, 4);
    EXPECT_EQ(2, ground->PvsLevels);
    EXPECT_EQ(2, ground->PvsBytesPerSet);
    EXPECT_EQ(50, ground->PvsLevelHeight);
    ASSERT_EQ(2u + 16u, log.size());
    EXPECT_EQ(0u, log.front().rfind("StartGeneratingPVS @", 0));
    EXPECT_EQ("GeneratingPVS: Tile[0, 1]", log[2]);
    EXPECT_EQ(0u, log.back().rfind("EndGeneratingPVS @", 0));

    // Every eye sample of the plateau tile lies under its ground at level 0
    // (eyes at 50 m): it sees only itself, tile (1, 2), bit 9 = byte 1, bit 1.
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x02}), SetBytes(*ground, 1, 2, 0));
    EXPECT_TRUE(ground->PvsContains(ground->GetPvs(1, 2, 0), 1, 2));
    EXPECT_FALSE(ground->PvsContains(ground->GetPvs(1, 2, 0), 2, 1));
    // At 100 m its eyes are free again; a far corner tile sees the plateau.
    EXPECT_TRUE(ground->PvsContains(ground->GetPvs(1, 2, 1), 3, 0));
    EXPECT_TRUE(ground->PvsContains(ground->GetPvs(3, 0, 0), 1, 2));

    // Grids under 4 x 4 still get a byte per set.
    const auto small = MakeGround(Plateau(), 8, 1);
    small->GeneratePvs(1, 3, 100, 4);
    EXPECT_EQ(1, small->PvsBytesPerSet);
    EXPECT_EQ((std::vector<uint8_t>{0x0F}), SetBytes(*small, 0, 0, 0));
}

TEST(TGroundPvsTest, ARidgeHidesATileFromALowEyeOnly)
{
    const auto ground = MakeGround(Ridge(), 8, 1);
    ground->PvsSamples = 3;
    ground->PvsRayStep = 4;
    const TGroundTile& west = *ground->GetTile(0, 1);
    const TGroundTile& east = *ground->GetTile(3, 1);
    EXPECT_FALSE(ground->TileSeesTile(west, east, 10));
    EXPECT_TRUE(ground->TileSeesTile(west, east, 1000));
    EXPECT_TRUE(ground->TileSeesTile(west, *ground->GetTile(0, 3), 10));  // along the valley

    // A ray is clear at once when its eye already lies in the target's tile,
    // and blocked where the ridge stands above it.
    EXPECT_TRUE(ground->IsRayClear({28, 4, 1}, {30, 20, 0}));
    EXPECT_FALSE(ground->IsRayClear({2, 12, 10}, {30, 12, 0}));
    EXPECT_TRUE(ground->IsRayClear({2, 12, 500}, {30, 12, 0}));
}

TEST(TGroundPvsTest, FilesRoundTripAndBadOnesAreRefused)
{
    TTempFolder folder("ground-pvs");
    const std::string file = folder.Root + "Map.pvs";
    const auto ground = MakeGround(Plateau(), 4, 1);
    ground->GeneratePvs(2, 3, 100, 4);
    SavePvsFile(*ground, file);
    const std::string bytes = folder.Read("Map.pvs");
    ASSERT_EQ(16u + 16u * 2u * 2u, bytes.size());

    const auto loaded = MakeGround(Plateau(), 4, 1);
    LoadPvsFile(*loaded, file);
    EXPECT_EQ(ground->PvsData, loaded->PvsData);
    EXPECT_EQ(2, loaded->PvsLevels);
    EXPECT_EQ(100, loaded->PvsMaxHeight);
    EXPECT_EQ(50, loaded->PvsLevelHeight);

    // Every refusal names the file and leaves the loaded sets alone.
    std::string noLevels = bytes;
    std::memset(noLevels.data() + 4, 0, 4);
    struct TCase {
        std::string Content;
        std::string Error;
    };
    const TCase cases[] = {
        {bytes.substr(0, bytes.size() - 1), "LoadPvsFile: truncated pvs file "},
        {bytes.substr(0, 10), "LoadPvsFile: truncated pvs file "},
        {bytes + "x", "LoadPvsFile: truncated pvs file "},
        {noLevels, "LoadPvsFile: pvs file without camera levels "},
    };
    for (const TCase& c : cases) {
        folder.Write("Bad.pvs", c.Content);
        EXPECT_EQ(c.Error + folder.Root + "Bad.pvs", ErrorOf([&] { LoadPvsFile(*loaded, folder.Root + "Bad.pvs"); }));
        EXPECT_EQ(ground->PvsData, loaded->PvsData);
    }
    const auto other = MakeGround(Plateau(), 8, 1);
    EXPECT_EQ("incompatible pvs file (different grid size): " + file, ErrorOf([&] { LoadPvsFile(*other, file); }));
    EXPECT_EQ(0, other->PvsLevels);
    EXPECT_EQ("LoadPvsFile: can't read " + folder.Root + "None.pvs",
              ErrorOf([&] { LoadPvsFile(*other, folder.Root + "None.pvs"); }));
}

TEST(TGroundPvsTest, TheLoadReadsGeneratesOrGoesWithout)
{
    TTempFolder folder("ground-pvs");
    EXPECT_EQ(folder.Root + "Precomputed\\Map.pvs", PvsFileName(folder.Root + "Precomputed\\Map.dat"));
    const std::string file = folder.Root + "Map.pvs";
    const auto ground = MakeGround(Plateau(), 4, 1);
    std::vector<std::string> log;
    ground->Log = [&](const std::string& text) { log.push_back(text); };

    // Switched off, or "load only" without a file: no sets, no generation.
    for (const int disable : {1, 2, 7}) {
        LoadOrGeneratePvs(*ground, disable, file);
        EXPECT_EQ(0, ground->PvsLevels) << disable;
    }
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(folder.Exists("Map.pvs"));

    // 0 without a file generates 4 levels up to the height scale and saves.
    LoadOrGeneratePvs(*ground, 0, file);
    EXPECT_EQ(4, ground->PvsLevels);
    EXPECT_EQ(MilliScale, ground->PvsMaxHeight);
    EXPECT_EQ(MilliScale / 4, ground->PvsLevelHeight);
    EXPECT_EQ(4, ground->PvsRayStep);  // 4 x spacing
    EXPECT_EQ(16u + 16u * 4u * 2u, folder.Read("Map.pvs").size());
    const std::vector<uint8_t> generated = ground->PvsData;

    // With a file, 0 and 2 read it without generating.
    for (const int disable : {0, 2}) {
        log.clear();
        const auto fresh = MakeGround(Plateau(), 4, 1);
        LoadOrGeneratePvs(*fresh, disable, file);
        EXPECT_EQ(generated, fresh->PvsData) << disable;
    }
    EXPECT_TRUE(log.empty());

    // A file that cannot be written is logged; the sets stay.
    folder.Write("Precomputed", "a file where the folder should be");
    log.clear();
    LoadOrGeneratePvs(*ground, 0, folder.Root + "Precomputed/Map.pvs");
    EXPECT_EQ(generated, ground->PvsData);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ("SavePvsFile: can't write " + folder.Root + "Precomputed/Map.pvs", log.back());
}

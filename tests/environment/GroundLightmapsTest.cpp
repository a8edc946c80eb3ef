// The ground lightmap baker: its rules in tables, then bakes and cache reads
// on an engine with a small flat ground of 2 x 2 tiles of 32 m and a box on
// the first tile.
#include "environment/GroundLightmaps.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/Console.h"
#include "core/Scene.h"
#include "core/StopRequest.h"
#include "engine/IslandFrameRig.h"
#include "engine/WaterSceneCubes.h"
#include "environment/Environment.h"
#include "environment/GroundTestSupport.h"
#include "physics/RigidBodyBox.h"
#include "platform/GLExtensions.h"
#include "support/ErrorOf.h"

namespace {

constexpr const char* Corrupted = "TShadowRenderer.LoadLightMaps: file corrupted";

// The lines the console writes while it lives; optionally a stop is asked
// for when a line holds the text.
class TLightmapLog : public IConsoleOutListener {
public:
    TLightmapLog() : Own(Console == nullptr ? std::make_unique<TConsole>(false) : nullptr)
    {
        Console->SetOutputListener(this);
    }
    ~TLightmapLog() { Console->SetOutputListener(nullptr); }
    void OutputLine(const std::string& text) override
    {
        Lines.push_back(text);
        if (!StopAt.empty() && text.find(StopAt) != std::string::npos) RequestStop();
    }
    int Count(const std::string& part) const
    {
        int count = 0;
        for (const std::string& line : Lines) count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
    std::string Last(const std::string& part) const
    {
        for (auto line = Lines.rbegin(); line != Lines.rend(); ++line)
            if (line->find(part) != std::string::npos) return *line;
        return "";
    }

    std::vector<std::string> Lines;
    std::string StopAt;

private:
    std::unique_ptr<TConsole> Own;
};

std::string Bytes(const std::vector<int32_t>& header, size_t lightmapBytes = 0, uint8_t value = 100)
{
    std::string bytes(header.size() * 4, '\0');
    std::memcpy(bytes.data(), header.data(), bytes.size());
    return bytes + std::string(lightmapBytes, char(value));
}

TEST(TGroundLightmapRulesTest, TheShadowMapIsLoweredToTheLargestTextureSize)
{
    const struct {
        int32_t Size, Max, Expected;
    } cases[] = {{4096, 2048, 2048}, {1024, 2048, 1024}, {2048, 2048, 2048}, {4096, 0, 4096}};
    for (const auto& c : cases) EXPECT_EQ(LimitShadowMapSize(c.Size, c.Max), c.Expected) << c.Size << " " << c.Max;
}

TEST(TGroundLightmapRulesTest, HighTilesGetSmallerLightmaps)
{
    // The water at 20; a tile spans 10 m of height around its centre.
    const struct {
        float Lowest;
        int32_t Side;
    } cases[] = {{27.5f, 128}, {32.0f, 64}, {15.0f, 256}, {25.0f, 256}, {30.0f, 128}, {20.0f, 256}};
    for (const auto& c : cases) {
        TGroundTile tile(nullptr, 0, 0);
        tile.HeightRange = 10;
        tile.Centre.z = c.Lowest + 5;
        EXPECT_EQ(256 >> LightmapResolutionShift(tile, 20.0f), c.Side) << c.Lowest;
    }
}

// The engine's rig with the demo materials and a small ground of its own.
class TGroundLightmapsTest : public TIslandFrameTest {
protected:
    static constexpr float GroundHeight = 2;
    static constexpr int32_t TileCount = 2;

    TGroundLightmapsTest() : TIslandFrameTest("ground-lightmaps") {}
    void ConfigureEngine(TIniFile& ini) override
    {
        ini.WriteString("Misc", "MaterialPath", "Data\\");
        ini.WriteString("Misc", "MaterialFile", "Materials\\Materials.xml");
        ini.WriteString("QuadtreeScene", "SceneWidth", "64");
        ini.WriteString("QuadtreeScene", "SceneHeight", "64");
        ini.WriteString("QuadtreeScene", "SegmentsWidth", "4");
    }
    void SetUp() override
    {
        StartEngine(true, TVec3{32, -100, 60});
        TEnvironment& environment = *EngineObject->Environment;
        environment.Ground =
            ground_test::MakeGround(ground_test::MetresHeightmap(33, [](int, int) { return GroundHeight; }), 16, 2);
        environment.WaterLevel.Height = 0;
        // A high sun a little to the north-east: the box's shadow falls
        // close by, on its own tile.
        environment.SetSunDirection(TVec3{0.3f, 0.2f, 1.0f});
        EngineObject->Quadtree->Initialize(*EngineObject->EngineIni);
        SceneRoot = std::make_unique<TScene>("scene");
        EngineObject->RootNode = SceneRoot.get();
        Cube = PlaceWaterSceneBox(*EngineObject, "box", BoxPoint, TVec3{2, 2, 2});
        EngineObject->RootNode->UpdateWorld(true);
    }
    void TearDown() override
    {
        ClearStopRequest();
        TIslandFrameTest::TearDown();
    }

    TGround& Ground() const { return *EngineObject->Environment->Ground; }
    void Run(const TIniFile* ini = nullptr)
    {
        TGroundLightmapper lightmapper(*EngineObject->Environment, ini);
        lightmapper.Run(CacheFile, 0.5f);
    }
    int LightmapCount() const
    {
        int count = 0;
        for (const auto& tile : Ground().Tiles) count += tile->Lightmap ? 1 : 0;
        return count;
    }
    void ForgetLightmaps() const
    {
        for (const auto& tile : Ground().Tiles) tile->Lightmap.Reset();
    }
    // The cache's bytes as the bake wrote them.
    std::vector<uint8_t> CacheBytes() const
    {
        const std::string text = Folder.Read("Precomputed/Test.lightmaps");
        return std::vector<uint8_t>(text.begin(), text.end());
    }
    static int32_t IntAt(const std::vector<uint8_t>& bytes, size_t at)
    {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }

    const TVec3 BoxPoint{16, 16, GroundHeight + 1};
    TLightmapLog Log;
    TGraphicObjectAbstract* Cube = nullptr;  // owned by its node
    std::string CacheFile = Folder.Root + "Precomputed\\Test.lightmaps";
};

TEST_F(TGroundLightmapsTest, OnlyObjectsWithoutARigidBodyAndWithoutTheirOwnStencilShadowAreBaked)
{
    TSceneNode* scene = EngineObject->RootNode;
    auto* boat = new TSceneNode(scene, "boat");
    new TRigidBodyBox(boat, TVec3{4, 2, 1}, 500);  // attached: the node owns it
    auto* deck = new TSceneNode(boat, "deck");
    auto* beacon = new TSceneNode(scene, "beacon");
    beacon->SetParameter("SuppressShadows", true);
    auto* lamp = new TSceneNode(beacon, "lamp");
    auto* shed = new TSceneNode(scene, "shed");
    const struct {
        const TSceneNode* Node;
        bool CastsStencilShadow, Baked;
    } cases[] = {{shed, false, true}, {shed, true, false},  {beacon, true, true}, {lamp, true, true},
                 {lamp, false, true}, {boat, false, false}, {deck, false, false}, {deck, true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsBakedShadowCaster(c.Node, c.CastsStencilShadow), c.Baked)
            << c.Node->GetName() << " " << c.CastsStencilShadow;
    EXPECT_FALSE(CastsStencilShadow(*Cube->GetGraphicObject(0)));
    delete boat;  // its body leaves the solver while the solver is there
}

TEST_F(TGroundLightmapsTest, ABakeDarkensTheGroundUnderTheBoxOnlyAndTheCacheGivesItBack)
{
    // The ground 7.5 above the water: lightmaps of half the size.
    EngineObject->Environment->WaterLevel.Height = GroundHeight - 7.5f;
    while (glGetError() != GL_NO_ERROR) {
    }
    Run();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(Log.Count("=== Ground Lightmapping begins "), 1);
    EXPECT_EQ(Log.Count("=== Ground Lightmapping ends "), 1);
    EXPECT_EQ(Log.Count("TGroundLightmapper: ShadowMapSize: 1024"), 1);
    EXPECT_EQ(Log.Count("TGroundLightmapper: MaxLightMapSize: 256"), 1);
    EXPECT_EQ(Log.Count("TGroundLightmapper: RenderGroundTileShadowMap (tile: 1 0)"), 1);
    EXPECT_EQ(Log.Count("TGroundLightmapper: Checking LightMap  (tile: 1 0)"), 1);
    EXPECT_EQ(Log.Count("TGroundLightmapper: StoreLightMap"), 1);
    ASSERT_TRUE(Ground().GetTile(0, 0)->Lightmap);
    EXPECT_EQ(LightmapCount(), 1);  // the other tiles came out all 255
    EXPECT_FALSE(Folder.Exists("Precomputed/Test.lightmaps.tmp"));

    const std::vector<uint8_t> bytes = CacheBytes();
    ASSERT_EQ(bytes.size(), size_t(4 + 16 + 128 * 128));
    EXPECT_EQ(IntAt(bytes, 0), TileCount);
    EXPECT_EQ(IntAt(bytes, 4), 0);
    EXPECT_EQ(IntAt(bytes, 8), 0);
    EXPECT_EQ(IntAt(bytes, 12), 128);
    EXPECT_EQ(IntAt(bytes, 16), 128);
    const auto texel = [&](float x, float y) { return int(bytes[20 + size_t(y * 4) * 128 + size_t(x * 4)]); };
    // Under the box and just beside it away from the sun the ground is
    // darkened by the intensity; the far corner and the sun's side are lit.
    EXPECT_NEAR(texel(16, 16), 128, 3);
    EXPECT_NEAR(texel(15, 15.5f), 128, 3);
    EXPECT_EQ(texel(30, 30), 255);
    EXPECT_EQ(texel(2, 30), 255);
    EXPECT_EQ(texel(19.5f, 19.5f), 255);
    // The box's foot, 1 m into the ground, stays hidden by the ground: on
    // the sun's side of the box the ground is lit.
    EXPECT_EQ(texel(18.5f, 18.5f), 255);
    EXPECT_EQ(texel(18.5f, 16), 255);
    EXPECT_NEAR(texel(13.5f, 15), 128, 3);
    const std::string vram = Log.Last("Ground lightmaps VRAM size: ");
    EXPECT_EQ(vram.rfind("GroundLightmapper: ", 0), 0u) << vram;

    ForgetLightmaps();
    Log.Lines.clear();
    Run();
    EXPECT_EQ(Log.Count("Lightmapping begins"), 0);
    EXPECT_EQ(Log.Count("RenderGroundTile"), 0);
    EXPECT_TRUE(Ground().GetTile(0, 0)->Lightmap);
    EXPECT_EQ(LightmapCount(), 1);
    EXPECT_EQ(Log.Last("Ground lightmaps VRAM size: "), vram);
}

TEST_F(TGroundLightmapsTest, AnObjectShadesOnlyTheGroundBehindItFromTheSun)
{
    // The ground rises to the north, 11.3 degrees; the sun in the north, 13
    // degrees up, just grazes it. A box at its foot shades the ground
    // below it, never the slope above, which lies between it and the sun.
    EngineObject->Environment->Ground = ground_test::MakeGround(
        ground_test::MetresHeightmap(33, [](int, int q) { return GroundHeight + float(q) * 2 * 0.2f; }), 16, 2);
    EngineObject->Environment->SetSunDirection(TVec3{0, 1, 0.23f});
    Cube->GetNode()->SetLocalPosition(TVec3{16, 10, GroundHeight + 10 * 0.2f + 1});
    Cube->GetNode()->UpdateWorld(true);
    Run();
    const std::vector<uint8_t> bytes = CacheBytes();
    ASSERT_EQ(bytes.size(), size_t(4 + 16 + 256 * 256));
    EXPECT_EQ(IntAt(bytes, 4) * 10 + IntAt(bytes, 8), 0);
    const auto texel = [&](float x, float y) { return int(bytes[20 + size_t(y * 8) * 256 + size_t(x * 8)]); };
    for (const float y : {12.5f, 16.0f, 20.0f, 26.0f, 31.0f}) EXPECT_EQ(texel(16, y), 255) << y;
    for (const float y : {7.5f, 4.0f}) EXPECT_NEAR(texel(16, y), 128, 3) << y;
    EXPECT_EQ(texel(12, 4), 255);
}

TEST_F(TGroundLightmapsTest, TilesWithoutCastersGetNothingAndTheCacheHoldsOnlyTheTileCount)
{
    delete Cube->GetNode();
    Run();
    EXPECT_EQ(Log.Count("RenderGroundTileShadowMap"), 4);
    EXPECT_EQ(Log.Count("RenderGroundTileLightMap"), 0);
    EXPECT_EQ(LightmapCount(), 0);
    EXPECT_EQ(CacheBytes(), (std::vector<uint8_t>{TileCount, 0, 0, 0}));
    EXPECT_EQ(Log.Last("VRAM size"), "GroundLightmapper: Ground lightmaps VRAM size: 0");

    // Read back, even so nothing is baked.
    Log.Lines.clear();
    Run();
    EXPECT_EQ(Log.Count("RenderGroundTile"), 0);
    EXPECT_EQ(Log.Last("VRAM size"), "GroundLightmapper: Ground lightmaps VRAM size: 0");
}

TEST_F(TGroundLightmapsTest, ABrokenCacheIsRefusedWholeAndMakesNoTexture)
{
    const std::string whole = Bytes({0, 1, 4, 4}, 16);
    const struct {
        const char* What;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"another tile count", Bytes({3})},
        {"a cut header", Bytes({TileCount}) + whole + Bytes({1, 1})},
        {"a cut record", Bytes({TileCount}) + whole + Bytes({1, 1, 4, 4}, 15)},
        {"x past the tiles", Bytes({TileCount}) + whole + Bytes({2, 0, 4, 4}, 16)},
        {"negative y", Bytes({TileCount}) + whole + Bytes({0, -1, 4, 4}, 16)},
        {"no width", Bytes({TileCount}) + whole + Bytes({1, 1, 0, 4})},
        {"a negative height", Bytes({TileCount}) + whole + Bytes({1, 1, 4, -4})},
        {"larger than a lightmap", Bytes({TileCount}) + whole + Bytes({1, 1, 512, 1}, 512)},
        {"a side no texture has", Bytes({TileCount}) + whole + Bytes({1, 1, 3, 4}, 12)},
    };
    for (const auto& c : cases) {
        Folder.Write("Precomputed/Test.lightmaps", c.Bytes);
        EXPECT_EQ(ErrorOf([&] { Run(); }), Corrupted) << c.What;
        EXPECT_EQ(LightmapCount(), 0) << c.What;
        EXPECT_EQ(Log.Count("Lightmapping begins"), 0) << c.What;
    }

    Folder.Write("Precomputed/Test.lightmaps", Bytes({TileCount}) + whole + Bytes({1, 1, 2, 8}, 16, 30));
    Run();
    EXPECT_EQ(LightmapCount(), 2);
    ASSERT_TRUE(Ground().GetTile(1, 1)->Lightmap);
    EXPECT_EQ(Ground().GetTile(1, 1)->Lightmap->GetWidth(), 2);
    EXPECT_EQ(Ground().GetTile(1, 1)->Lightmap->GetHeight(), 8);
}

TEST_F(TGroundLightmapsTest, SizesThatAreNoPowersOfTwoStopTheBakeBeforeTheCacheIsMade)
{
    const struct {
        const char* Key;
        const char* Value;
        std::string Error;
    } cases[] = {
        {"GroundLightMapsSize", "300", "GroundLightMapsSize must be power of 2 (Engine.ini)"},
        {"GroundLightmapperShadowMapSize", "1000", "GroundLightmapperShadowMapSize must be power of 2 (Engine.ini)"},
        {"GroundLightmapperShadowMapSize", "0", "GroundLightmapperShadowMapSize must be power of 2 (Engine.ini)"},
    };
    for (const auto& c : cases) {
        TIniFile ini("");
        ini.WriteString("Environment", c.Key, c.Value);
        EXPECT_EQ(ErrorOf([&] { Run(&ini); }), c.Error) << c.Key << " " << c.Value;
        EXPECT_FALSE(Folder.Exists("Precomputed/Test.lightmaps")) << c.Key;
        EXPECT_FALSE(Folder.Exists("Precomputed/Test.lightmaps.tmp")) << c.Key;
        EXPECT_EQ(Log.Count("Lightmapping begins"), 0) << c.Key;
    }

    EngineObject->TextureManager->MaxTextureSize = 512;
    TIniFile ini("");
    ini.WriteString("Environment", "GroundLightmapperShadowMapSize", "4096");
    Run(&ini);
    EXPECT_EQ(Log.Count("TGroundLightmapper: ShadowMapSize: 512"), 1);
}

TEST_F(TGroundLightmapsTest, ABakeStoppedPartWayLeavesNoCache)
{
    Log.StopAt = "StoreLightMap";
    bool stopped = false;
    try {
        Run();
    } catch (const EStopRequested&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(Log.Count("=== Ground Lightmapping ends "), 1);
    EXPECT_FALSE(Folder.Exists("Precomputed/Test.lightmaps"));
    EXPECT_FALSE(Folder.Exists("Precomputed/Test.lightmaps.tmp"));

    // The next load bakes anew rather than trusting a part.
    ClearStopRequest();
    Log.StopAt.clear();
    ForgetLightmaps();
    Run();
    EXPECT_EQ(Log.Count("=== Ground Lightmapping begins "), 2);
    EXPECT_TRUE(Folder.Exists("Precomputed/Test.lightmaps"));
}

TEST_F(TGroundLightmapsTest, DrawingTheGroundModulatesByEachTilesLightmapAndLeavesTheOthersUntextured)
{
    Run();
    ASSERT_EQ(LightmapCount(), 1);
    TGround& ground = Ground();
    ground.SetVisibleCount(TileCount * TileCount);
    for (int32_t k = 0; k < TileCount * TileCount; ++k) {
        TGroundTile* tile = ground.Tiles[size_t(k)].get();
        tile->Visible = true;
        tile->Level = 0;
        ground.SetVisibleTile(k, tile);
    }
    // A black texture on the lightmaps' unit: a tile drawn with it
    // enabled would come out black.
    GLuint black = 0;
    glGenTextures(1, &black);
    glBindTexture(GL_TEXTURE_2D, black);
    const uint8_t pixel[3] = {0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    ASSERT_TRUE(GLExt.ARB_multitexture);
    GL.ActiveTextureARB(GL_TEXTURE2_ARB);
    glBindTexture(GL_TEXTURE_2D, black);
    glEnable(GL_TEXTURE_2D);
    GL.ActiveTextureARB(GL_TEXTURE0_ARB);

    glViewport(0, 0, 64, 64);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 0, 64, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    ground.DrawVisibleTilesOnUnit(true, 2);
    std::vector<uint8_t> frame(64 * 64 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 64, 64, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
    const auto red = [&](int x, int y) { return int(frame[3 * (size_t(y) * 64 + size_t(x))]); };

    EXPECT_NEAR(red(16, 16), 128, 4);  // in the box's shadow
    EXPECT_EQ(red(28, 28), 255);       // the lit part of the same tile
    EXPECT_EQ(red(48, 48), 255);       // the tiles without a lightmap, not black
    EXPECT_EQ(red(48, 16), 255);
    GL.ActiveTextureARB(GL_TEXTURE2_ARB);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));  // the caller's state is back
    glDisable(GL_TEXTURE_2D);
    GL.ActiveTextureARB(GL_TEXTURE0_ARB);
    glDeleteTextures(1, &black);
}

}  // namespace

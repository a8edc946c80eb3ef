#include "physics/PhysicalEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "core/EngineError.h"
#include "core/TimeManager.h"
#include "physics/WaveMaker.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

using namespace physics_test;

namespace {

// Map images in a folder of their own, removed with its contents.
class TMapFolder {
public:
    // A map of the given format; pixels as (blue, green, red) per pixel,
    // bottom row first, further channels 255.
    std::string Write(const std::string& name, int width, int height, int32_t format,
                      const std::vector<std::array<uint8_t, 3>>& pixels = {}) const
    {
        TImageFileData image;
        image.Format = format;
        image.Width = width;
        image.Height = height;
        const size_t bpp = static_cast<size_t>(image.BytesPerPixel());
        image.Pixels.assign(static_cast<size_t>(width * height) * bpp, 255);
        for (size_t i = 0; i < pixels.size(); ++i)
            for (size_t c = 0; c < std::min<size_t>(3, bpp); ++c) image.Pixels[i * bpp + c] = pixels[i][c];
        const std::string file = Path + "/" + name;
        image.SaveTGA(file);
        return file;
    }

    TTempFolder Folder{"maps"};
    std::string Path = Folder.Root.substr(0, Folder.Root.size() - 1);  // without the closing "/"
};

class TPhysicalEnvironmentTest : public testing::Test {
protected:
    TPhysicalEnvironmentTest() { Environment.Ground = &Ground; }

    TWaterSurface& Water() { return *Environment.WaterSurface; }

    TMapFolder Maps;
    TFlatGround Ground;  // 100 m square at height 2
    TTimeManager TimeManager;
    TPhysicsSolver Solver;
    TPhysicalEnvironment Environment{&TimeManager};
    TScene Scene{"scene"};
};

// Four columns, two rows; the stored bytes say which pixel was read.
std::vector<std::array<uint8_t, 3>> NumberedPixels()
{
    std::vector<std::array<uint8_t, 3>> pixels;
    for (uint8_t i = 0; i < 8; ++i)
        pixels.push_back({0, static_cast<uint8_t>(10 * i + 5), static_cast<uint8_t>(10 * i)});
    return pixels;
}

}  // namespace

TEST_F(TPhysicalEnvironmentTest, GroundMapIndexingAtTheEdges)
{
    Environment.MaxFrictionFactor = 2;
    Environment.MaxReflectionFactor = 0.5f;
    float reflection, friction;
    Environment.GetGroundFrictionReflection(50, 50, reflection, friction);
    EXPECT_EQ(2, friction);  // no map yet: the maxima
    EXPECT_EQ(0.5f, reflection);

    Environment.LoadGroundFirctionReflectionMap(Maps.Write("ground.tga", 4, 2, ImageFormatBGR, NumberedPixels()));
    struct TCase {
        float X, Y;
        int Pixel;  // -1: outside, the maxima
    };
    const TCase cases[] = {
        {100, 100, 7},                                         // x = E: the last column, inside
        {0, 50, -1},                                           // x = 0: column -1, outside
        {50, 0, -1},                                           // y = 0 likewise
        {25, 50, 0},                                           // exactly on a pixel edge: the pixel below it
        {25.01f, 50, 1}, {75.5f, 50.5f, 7}, {100.1f, 50, -1},  // past E
        {-3, 20, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.X << ", " << c.Y << ")");
        Environment.GetGroundFrictionReflection(c.X, c.Y, reflection, friction);
        if (c.Pixel < 0) {
            EXPECT_EQ(2, friction);
            EXPECT_EQ(0.5f, reflection);
        } else {
            EXPECT_FLOAT_EQ(10.0f * static_cast<float>(c.Pixel) / 255 * 2, friction);
            EXPECT_FLOAT_EQ((10.0f * static_cast<float>(c.Pixel) + 5) / 255 * 0.5f, reflection);
        }
    }
}

TEST_F(TPhysicalEnvironmentTest, BushDensityOnlyBelowTheBushTops)
{
    EXPECT_EQ(-1, Environment.GetBushDensity({50, 50, 0}));  // no map
    // Left half: no height; right half: 2 m high; red 128 everywhere.
    Environment.LoadBushMap(Maps.Write("bush.tga", 2, 1, ImageFormatBGR, {{0, 0, 128}, {0, 2, 128}}));
    Environment.PhysicalBushMapDensityMult = 3;
    ASSERT_TRUE(Environment.HasBushMap());
    struct TCase {
        TVec3 Point;
        float Density;
    };
    const float inside = 128.0f / 255 * 3;
    const TCase cases[] = {
        {{20, 50, 2.5f}, -1},                          // green 0, 0.5 m above the terrain: above the bushes
        {{70, 50, 2.5f}, inside},                      // green 2: inside
        {{70, 50, 3.99f}, inside}, {{70, 50, 4}, -1},  // exactly at the top is not inside
        {{0, 50, 0}, -1},                              // outside the map
        {{70, 101, 0}, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.Point.x << ", " << c.Point.y << ", " << c.Point.z << ")");
        EXPECT_FLOAT_EQ(c.Density, Environment.GetBushDensity(c.Point));
    }
}

TEST_F(TPhysicalEnvironmentTest, MapsThatAreNotRgbAreRefusedAndDropped)
{
    const std::string good = Maps.Write("good.tga", 2, 2, ImageFormatBGR);
    struct TCase {
        const char* Name;
        int32_t Format;
    };
    const TCase formats[] = {{"grey.tga", ImageFormatLuminance}, {"alpha.tga", ImageFormatBGRA}};
    for (const TCase& format : formats) {
        const std::string bad = Maps.Write(format.Name, 2, 2, format.Format);
        SCOPED_TRACE(bad);

        Environment.LoadGroundFirctionReflectionMap(good);
        EXPECT_EQ("TPhysicalEnvironment.LoadGroundFirctionReflectionMap: " + bad + " must be RGB",
                  ErrorOf<EEngineError>([&] { Environment.LoadGroundFirctionReflectionMap(bad); }));
        // Neither the old map nor the refused one is read afterwards.
        EXPECT_EQ(nullptr, Environment.GroundMap);
        float reflection, friction;
        Environment.GetGroundFrictionReflection(50, 50, reflection, friction);
        EXPECT_EQ(Environment.MaxFrictionFactor, friction);

        Environment.LoadBushMap(good);
        EXPECT_EQ("TPhysicalEnvironment.LoadBushMap: " + bad + " must be RGB",
                  ErrorOf<EEngineError>([&] { Environment.LoadBushMap(bad); }));
        EXPECT_FALSE(Environment.HasBushMap());
        EXPECT_EQ(-1, Environment.GetBushDensity({50, 50, 0}));

        Water().LoadFlowMap(good);
        Water().FlowSpeed = 1;
        EXPECT_EQ("TWaterSurface.LoadFlowMap: " + bad + " must be RGB",
                  ErrorOf<EEngineError>([&] { Water().LoadFlowMap(bad); }));
        EXPECT_FALSE(Water().HasFlowMap());
        EXPECT_EQ(nullptr, Water().GetFlowMap());
        ExpectVec({0, 0, 0}, Water().GetFlow({50, 50, 0}));
    }

    // A missing file is the loader's "File not found" and leaves no map.
    Environment.LoadBushMap(good);
    EXPECT_THROW(Environment.LoadBushMap(Maps.Path + "/missing.tga"), std::runtime_error);
    EXPECT_FALSE(Environment.HasBushMap());
}

TEST_F(TPhysicalEnvironmentTest, TruncatedMapsAreRefusedNamingTheFile)
{
    // A 4 x 4 map cut off inside its pixels.
    const std::string good = Maps.Write("good.tga", 2, 2, ImageFormatBGR);
    const std::string cut = Maps.Write("cut.tga", 4, 4, ImageFormatBGR);
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 20);

    Environment.LoadGroundFirctionReflectionMap(good);
    const std::string ground = ErrorOf([&] { Environment.LoadGroundFirctionReflectionMap(cut); });
    EXPECT_NE(std::string::npos, ground.find("unexpected end of file")) << ground;
    EXPECT_NE(std::string::npos, ground.find(cut)) << ground;
    EXPECT_EQ(nullptr, Environment.GroundMap);

    Environment.LoadBushMap(good);
    const std::string bush = ErrorOf([&] { Environment.LoadBushMap(cut); });
    EXPECT_NE(std::string::npos, bush.find(cut)) << bush;
    EXPECT_FALSE(Environment.HasBushMap());

    Water().LoadFlowMap(good);
    const std::string flow = ErrorOf([&] { Water().LoadFlowMap(cut); });
    EXPECT_NE(std::string::npos, flow.find(cut)) << flow;
    EXPECT_FALSE(Water().HasFlowMap());
    EXPECT_EQ(nullptr, Water().GetFlowMap());
}

TEST_F(TPhysicalEnvironmentTest, FlowFromAMapPixel)
{
    ExpectVec({0, 0, 0}, Water().GetFlow({50, 50, 0}));  // no flow map
    // Bottom row: (R 64, G 0, B 255), (R 0, G 0, B 255); top row: (R 128,
    // G 0, B 51), (R 255, G 255, B 0).
    Water().LoadFlowMap(
        Maps.Write("flow.tga", 2, 2, ImageFormatBGR, {{255, 0, 64}, {255, 0, 0}, {51, 0, 128}, {0, 255, 255}}));
    Water().FlowSpeed = 2;
    EXPECT_TRUE(Water().HasFlowMap());
    const float quarter = 16384.0f / 65535 * 6.28318531f;  // just over a quarter turn
    const float half = 32768.0f / 65535 * 6.28318531f;
    struct TCase {
        TVec3 Point;
        TVec3 Flow;
    };
    const TCase cases[] = {
        {{0, 0, 5}, {2 * std::sin(quarter), -2 * std::cos(quarter), 0}},  // about (2, 0, 0)
        {{24, 24, 0}, {2 * std::sin(quarter), -2 * std::cos(quarter), 0}},
        {{26, 24, 0}, {0, -2, 0}},  // rounds to column 1: angle 0 flows towards -Y
        {{26, 26, 0}, {0, 0, 0}},   // blue 0: no strength
        {{24, 26, 0}, {0.4f * std::sin(half), -0.4f * std::cos(half), 0}},
        {{75, 25, 0}, {0, 0, 0}},  // rounds to column 2: outside (no -1 here)
        {{-26, 25, 0}, {0, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.Point.x << ", " << c.Point.y << ")");
        ExpectVec(c.Flow, Water().GetFlow(c.Point));
    }
    EXPECT_NEAR(2, Water().GetFlow({0, 0, 0}).x, 1e-3f);

    // A second map replaces the first.
    Water().LoadFlowMap(Maps.Write("still.tga", 1, 1, ImageFormatBGR, {{0, 0, 0}}));
    ExpectVec({0, 0, 0}, Water().GetFlow({0, 0, 0}));
    EXPECT_EQ(1, Water().GetFlowMap()->Width);
}

TEST_F(TPhysicalEnvironmentTest, ClearFreesTheMapsButKeepsTheWaveSettings)
{
    const std::string map = Maps.Write("map.tga", 2, 2, ImageFormatBGR);
    Environment.LoadGroundFirctionReflectionMap(map);
    Environment.LoadBushMap(map);
    Water().LoadFlowMap(map);
    Water().WaterLevel = 1.5f;
    Water().WaveLength = 12;
    Environment.Clear();
    EXPECT_EQ(nullptr, Environment.GroundMap);
    EXPECT_FALSE(Environment.HasBushMap());
    EXPECT_FALSE(Water().HasFlowMap());
    EXPECT_EQ(1.5f, Water().WaterLevel);
    EXPECT_EQ(12, Water().WaveLength);
}

TEST(TPhysicalEnvironment, WaterSurfaceIsAnimatedInTheUpdateStepsWhileItLives)
{
    TTimeManager timeManager;
    {
        TPhysicalEnvironment environment(&timeManager);
        TWaterSurface& water = *environment.WaterSurface;
        EXPECT_TRUE(timeManager.IsRegistered(&water));
        EXPECT_EQ(1, water.GetReserved()->Zone);
        EXPECT_EQ(0, water.WaterLevel);
        EXPECT_FLOAT_EQ(0.877f, water.TrailThreshold);
        EXPECT_EQ(70, water.TrailFalloffDistance);

        water.AnimSpeed = 2;
        timeManager.UpdateTimers(1, 0.025f);
        EXPECT_FLOAT_EQ(0.05f, water.Phase);
        timeManager.UpdateTimers(0, 0.025f);  // the frame zone does not move it
        EXPECT_FLOAT_EQ(0.05f, water.Phase);
    }
    EXPECT_NO_THROW(timeManager.UpdateTimers(1, 0.025f));  // nothing left registered
    EXPECT_THROW(TPhysicalEnvironment second(&timeManager); TPhysicalEnvironment third(&timeManager), EEngineError);
}

TEST_F(TPhysicalEnvironmentTest, PhaseWrapsToZero)
{
    struct TCase {
        float Start, Speed, Dt, Phase;
    };
    const TCase cases[] = {
        {6.2f, 4, 0.025f, 0},       // reaches 6.3: 0, not 0.0168
        {6.2f, 3, 0.025f, 6.275f},  // still below a full turn
        {6.28f, 1, 0.0125f, 0},     // just over 6.28318531
        {1, -4, 0.025f, 0.9f},      // going backwards is not wrapped
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.Start << " at " << c.Speed);
        Water().Phase = c.Start;
        Water().AnimSpeed = c.Speed;
        Water().Animate(-1, c.Dt);
        EXPECT_NEAR(c.Phase, Water().Phase, 1e-6f);
    }
}

TEST_F(TPhysicalEnvironmentTest, WaveWithoutWaveMakers)
{
    Water().WaveLength = 10;
    Water().WaveHalfHeight = 0.4f;
    Water().WaterLevel = 1;
    struct TCase {
        float X, Phase, K;
    };
    const TCase cases[] = {{0, 0, 1}, {5, 0, 2}, {-7.5f, 1.2f, 0.8f}, {31.4159265f, 3, 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.X << ", phase " << c.Phase << ", k " << c.K);
        Water().Phase = c.Phase;
        float height;
        TVec3 normal;
        Water().GetWave(c.X, 123, c.K, nullptr, height, normal);
        const float theta = c.X / 10 + c.Phase;
        const float s = std::cos(theta) * 0.4f / c.K;
        ExpectVec({s, 0, -std::sqrt(1 - s * s)}, normal);
        EXPECT_NEAR(-(std::sin(theta) + 1) * 0.4f / 2 / c.K + 1, height, 1e-5f);
    }

    // A small probe divides the slope by a small k: clamped to the vertical
    // instead of a NaN normal.
    Water().Phase = 0;
    float height;
    TVec3 normal;
    Water().GetWave(0, 0, 0.01f, nullptr, height, normal);
    ExpectVec({1, 0, 0}, normal);
    Water().GetWave(31.4159265f, 0, 0.01f, nullptr, height, normal);
    ExpectVec({-1, 0, 0}, normal, 1e-4f);
    EXPECT_FALSE(std::isnan(height));
}

namespace {

// A probe as far as the water surface sees it.
class TFakeWaveMaker : public IWaveMaker {
public:
    explicit TFakeWaveMaker(TRigidBody& body) : Body(body) {}
    float GetSize() const override { return Size; }
    int GetTriangleCount() const override { return Triangles; }
    int GetCutTriangleCount() const override { return Cut; }
    const TRigidBody& GetRigidBody() const override { return Body; }

    float Size = 2;
    int Triangles = 12;
    int Cut = 6;
    TRigidBody& Body;
};

class TWaveMakerTest : public TPhysicalEnvironmentTest {
protected:
    TWaveMakerTest()
    {
        TSceneNode* node = new TSceneNode(&Scene, "boat");
        node->SetLocalPosition({50, 50, 0});
        node->UpdateWorld(true);
        Boat = new TTestBody(node, 1000);
        Boat->SetVelocity({20, 0, 0});  // trail reaches 20 x 2 = 40 m
        Water().WaveLength = 10;
        Water().WaveHalfHeight = 0.4f;
        Water().TrailWaveHalfHeight = 0.5f;
        Water().TrailWaveCount = 2;
        Water().Phase = 1.5707963f;
    }

    float BaseHeight(float x) const { return -(std::sin(x / 10 + 1.5707963f) + 1) * 0.2f; }

    TTestBody* Boat;
};

}  // namespace

TEST_F(TWaveMakerTest, OnlyFastLargePartlySubmergedBuoysMakeWaves)
{
    struct TCase {
        float Size, Speed;
        int Triangles, Cut;
        bool Makes;
    };
    const TCase cases[] = {
        {2, 20, 12, 6, true},  {1, 20, 12, 6, false},  {2, 10, 12, 6, false},
        {2, 20, 12, 0, false}, {2, 20, 12, 12, false}, {1.01f, 10.01f, 2, 1, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Size << " m, " << c.Speed << " m/s, " << c.Cut << " of " << c.Triangles);
        TFakeWaveMaker buoy(*Boat);
        buoy.Size = c.Size;
        buoy.Triangles = c.Triangles;
        buoy.Cut = c.Cut;
        Boat->SetVelocity({c.Speed, 0, 0});
        Water().RegisterBuoy(&buoy);
        Water().Animate(-1, 0);
        EXPECT_EQ(c.Makes, Water().GetWaveMakers().size() == 1);
        Water().UnregisterBuoy(&buoy);
        EXPECT_TRUE(Water().GetCandidates().empty());
    }
}

TEST_F(TWaveMakerTest, TrailWavesOnlyBehindTheWaveMaker)
{
    TFakeWaveMaker buoy(*Boat);
    Water().RegisterBuoy(&buoy);
    Water().Animate(-1, 0);
    ASSERT_EQ(1u, Water().GetWaveMakers().size());

    struct TCase {
        float X, Y;
        bool Trail;
    };
    const TCase cases[] = {
        {40, 50, true},   // straight behind
        {40, 52, true},   // a little to the side
        {15, 50, true},   // 35 m behind, within speed x size
        {5, 50, false},   // 45 m behind: beyond the trail
        {60, 50, false},  // ahead
        {40, 60, false},  // 45 degrees off the backward course: outside the trail angle
        {50, 40, false},  // beside the boat
        {50, 50, false},  // at the boat itself
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.X << ", " << c.Y << ")");
        float height, alone;
        TVec3 normal, plain;
        Water().GetWave(c.X, c.Y, 1, nullptr, height, normal);
        Water().GetWave(c.X, c.Y, 1, &buoy, alone, plain);  // the asker's own trail is left out
        EXPECT_NEAR(BaseHeight(c.X), alone, 1e-5f);
        if (c.Trail) {
            // The normal is the mean of two (not normalised) and the
            // height the mean of the base wave and the trail.
            EXPECT_LT(std::fabs(normal.z), 0.99f);
            EXPECT_NE(alone, height);
        } else {
            EXPECT_EQ(alone, height);
            ExpectVec(plain, normal, 0);
        }
    }

    // Straight behind there is no lateral part: a = 0, the trail adds its
    // crest sin(phase) x fade x 2 x half height.
    float height;
    TVec3 normal;
    Water().GetWave(40, 50, 1, nullptr, height, normal);
    const float fade = 1 - 10.0f / 70;
    EXPECT_NEAR((BaseHeight(40) + fade * 0.5f * 2) / 2, height, 1e-5f);
    const float s = std::cos(4 + 1.5707963f) * 0.4f;
    ExpectVec({s / 2, 0, (-std::sqrt(1 - s * s) - 1) / 2}, normal);

    // A wider trail angle takes in points further off the course.
    Water().SetTrailAngle(90);
    EXPECT_NEAR(std::cos(3.14159265f / 4), Water().TrailThreshold, 1e-6f);
    float wide;
    Water().GetWave(40, 59, 1, nullptr, wide, normal);
    EXPECT_NE(BaseHeight(40), wide);
}

TEST_F(TWaveMakerTest, AnUnregisteredOrDestroyedBuoyLeavesTheWaveMakersAtOnce)
{
    auto buoy = std::make_unique<TFakeWaveMaker>(*Boat);
    TFakeWaveMaker other(*Boat);
    Water().RegisterBuoy(buoy.get());
    Water().RegisterBuoy(&other);
    Water().Animate(-1, 0);
    ASSERT_EQ(2u, Water().GetWaveMakers().size());

    // The buoy's destructor unregisters it; GetWave before the next update
    // must not read it (the sanitizer build would report the freed object).
    Water().UnregisterBuoy(buoy.get());
    buoy.reset();
    EXPECT_EQ(std::vector<IWaveMaker*>{&other}, Water().GetWaveMakers());
    EXPECT_EQ(std::vector<IWaveMaker*>{&other}, Water().GetCandidates());
    float height;
    TVec3 normal;
    Water().GetWave(40, 50, 1, &other, height, normal);
    EXPECT_NEAR(BaseHeight(40), height, 1e-5f);

    // Clearing the wave makers keeps the candidates for the next update.
    Water().ClearWaveBuoys();
    EXPECT_TRUE(Water().GetWaveMakers().empty());
    Water().Animate(-1, 0);
    EXPECT_EQ(1u, Water().GetWaveMakers().size());
    Water().UnregisterBuoy(&other);
    Water().UnregisterBuoy(&other);  // a second time changes nothing
    EXPECT_TRUE(Water().GetWaveMakers().empty());
}

TEST_F(TWaveMakerTest, GetWaveAndAnimateAllocateNothing)
{
    TFakeWaveMaker first(*Boat), second(*Boat);
    Water().RegisterBuoy(&first);
    Water().RegisterBuoy(&second);
    const long before = AllocationCount();
    float height;
    TVec3 normal;
    for (int i = 0; i < 10; ++i) {
        Water().Animate(-1, 0.025f);
        Water().GetWave(40, 50, 1, &first, height, normal);
    }
    EXPECT_EQ(before, AllocationCount());
    Water().UnregisterBuoy(&first);
    Water().UnregisterBuoy(&second);
}

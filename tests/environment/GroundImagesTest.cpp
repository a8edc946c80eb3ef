// The two developer images: the sun image on the CPU, the water mask drawn
// offscreen through the engine's memory rendering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "engine/OffscreenRender.h"
#include "environment/Ground.h"
#include "environment/GroundTestSupport.h"
#include "support/ErrorOf.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

namespace {

using ground_test::MakeGround;
using ground_test::MetresHeightmap;

// 65 x 65 pixels, spacing 1: flat at 2 m with a 30 m wall over x 30 .. 34.
std::unique_ptr<TGround> WallGround()
{
    return MakeGround(MetresHeightmap(65, [](int p, int) { return p >= 30 && p <= 34 ? 30.0f : 2.0f; }), 32, 1);
}

uint8_t Pixel(const std::vector<uint8_t>& image, int size, int u, int v) { return image[size_t(v * size + u)]; }

TEST(TGroundImagesTest, SunImageIsAmbientInShadowAndFacingAwayAndLitElsewhere)
{
    auto ground = WallGround();
    const int size = 64;
    // Low sun in the east: the wall shades the flat ground west of it.
    const TVec3 sun{1, 0, 0.25f};
    const auto image = ground->GenerateLightmapImage(size, sun, 128, 0.8f, 0, "");
    const float l = std::sqrt(1 + 0.25f * 0.25f);
    const uint8_t lit = uint8_t(std::min(255, 128 + int(std::nearbyint(255 * (0.25f / l) * 0.8f))));
    // u maps to x = u / 63 x 64: u 20 lies west of the wall (shadow), u 50
    // east of it (lit, flat).
    EXPECT_EQ(Pixel(image, size, 20, 30), 128);
    EXPECT_EQ(Pixel(image, size, 50, 30), lit);
    // The wall's western face looks away from the sun.
    const int westFace = int(std::floor(29.5f / 64 * 63));
    EXPECT_EQ(Pixel(image, size, westFace, 30), 128);

    // A sun overhead makes no shadow test: nothing is ambient.
    const auto overhead = ground->GenerateLightmapImage(size, TVec3{0, 0, 1}, 128, 0.4f, 0, "");
    EXPECT_EQ(Pixel(overhead, size, 20, 30), 128 + 102);
    for (uint8_t value : overhead) EXPECT_GT(value, 128);
}

TEST(TGroundImagesTest, SunImageIsWrittenAsAGreyTgaAndAOnePixelImageSamplesTheCorner)
{
    auto ground = WallGround();
    TTempFolder folder("groundimages");
    const std::string file = folder.Path("lightmap.tga");
    const auto image = ground->GenerateLightmapImage(16, TVec3{1, 1, 1}, 100, 0.8f, 0, file);
    const auto loaded = LoadImageFile(file);
    ASSERT_EQ(loaded->Format, ImageFormatLuminance);
    ASSERT_EQ(loaded->Width, 16);
    EXPECT_EQ(loaded->Pixels, image);

    // One pixel: the corner of flat ground, lit by a sun overhead.
    const auto single = ground->GenerateLightmapImage(1, TVec3{0, 0, 1}, 100, 0.4f, 0, "");
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0], 100 + 102);
}

TEST(TGroundImagesTest, SizesThatAreNotPowersOfTwoRaise)
{
    auto ground = WallGround();
    for (int size : {0, -4, 3, 100}) {
        EXPECT_EQ(ErrorOf<EEngineError>([&] {
                      ground->GenerateLightmapImage(size, TVec3{0, 0, 1}, 1, 1, 0, "");
                  }),
                  "LightmapSize must be power of 2")
            << size;
        EXPECT_EQ(ErrorOf<EEngineError>([&] { ground->GenerateWaterMask(size, "", 10); }),
                  "WaterMaskSize must be power of 2")
            << size;
    }
}

class TOffscreenGroundHost : public IGroundHost {
public:
    int Begun = 0, Ended = 0;
    bool GetCamera(TVec3&, float&) const override { return false; }
    float GetWaterLevelHeight() const override { return 0; }
    bool UseVertexBuffers() const override { return false; }
    bool UseCompiledVertexArrays() const override { return false; }
    int BeginMemoryRender(int size) override
    {
        ++Begun;
        return ::BeginMemoryRender(size, 0, 32, 24, 0, 0, 0, 0);
    }
    void EndMemoryRender(int record) override
    {
        ++Ended;
        ::EndMemoryRender(record);
    }
};

class TGroundWaterMaskTest : public TGLContextTest {
protected:
    TGroundWaterMaskTest() : TGLContextTest("GroundWaterMask", 64, 64) {}
};

TEST_F(TGroundWaterMaskTest, LandAboveTheWaterStaysWhiteAndDeepWaterDarkens)
{
    // West half 20 m high, east half 2 m deep under a 10 m water level.
    auto ground = MakeGround(MetresHeightmap(65, [](int p, int) { return p <= 32 ? 20.0f : 2.0f; }), 32, 1);
    TOffscreenGroundHost host;
    ground->Host = &host;
    TTempFolder folder("watermask");
    const std::string file = folder.Path("watermask.tga");
    const auto mask = ground->GenerateWaterMask(64, file, 10);
    EXPECT_EQ(host.Begun, 1);
    EXPECT_EQ(host.Ended, 1);
    EXPECT_EQ(MemoryRenderCount(), 0);
    // Covered by all eight drawings: 255 x 0.875^8, about 87.
    const int deep = int(std::lround(255 * std::pow(0.875, 8)));
    for (int v : {5, 32, 58}) {
        EXPECT_EQ(Pixel(mask, 64, 10, v), 255) << v;
        EXPECT_NEAR(Pixel(mask, 64, 50, v), deep, 3) << v;
    }
    const auto loaded = LoadImageFile(file);
    EXPECT_EQ(loaded->Pixels, mask);
}

}  // namespace

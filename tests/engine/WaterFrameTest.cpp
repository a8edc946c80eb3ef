// The demo island drawn through the engine's frame with the sea on: both
// water passes, the offing on, seen from low over the water. With
// SEAWAY_SAVE_IMAGES set, the frame is kept there as "WaterIslandSea.tga".
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "engine/IslandFrameRig.h"
#include "environment/Environment.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "render/TextureManager.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

namespace {

constexpr int Width = 320, Height = 240;

struct TPixel {
    int B, G, R;
};

TPixel PixelAt(const TImageFileData& image, int x, int y)
{
    const uint8_t* p = &image.Pixels[3 * (size_t(y) * size_t(image.Width) + size_t(x))];
    return TPixel{p[0], p[1], p[2]};
}

bool IsClearColour(const TPixel& p) { return p.R > 200 && p.G < 60 && p.B > 200; }

class TWaterFrameTest : public TIslandFrameTest {
protected:
    TWaterFrameTest() : TIslandFrameTest("water-frame") {}
    void ConfigureEngine(TIniFile& ini) override
    {
        ini.WriteString("Misc", "MaterialPath", "Data\\");
        ini.WriteString("Water", "Reflections", "1");
        ini.WriteString("Water", "ReflectionTextureSize", "256");
        ini.WriteString("Water", "RefractionTextureSize", "256");
    }
    void SetUp() override
    {
        StartEngine(true, TVec3{1024, 250, 26});
        LoadIsland();
        TEnvironment& environment = *EngineObject->Environment;
        TTextureManager& textures = *EngineObject->TextureManager;
        const float size = environment.Ground->WorldSize;
        environment.WaterLevel.SetLevel(size, size, 20);
        environment.UpdateTileWaterTable();
        environment.LensFlare.SetSunPosition(SunPoint);
        environment.LensFlare.Disabled = true;
        environment.WaterLevel.SetOffing(true, environment.Ground->TileCount);
        environment.WaterLevel.SetupShaders("water.vs", "water.fs", 1, 16,
                                            textures.FindOrLoadTexture("WaterNormal.tga").Get(), 0, {150, 180, 210},
                                            {size, environment.DetailSize});
    }
};

}  // namespace

TEST_F(TWaterFrameTest, TheSeaCoversTheViewBelowTheHorizonWithBothPasses)
{
    TWaterLevel& water = EngineObject->Environment->WaterLevel;
    ASSERT_NE(water.ReflectionTarget, nullptr);
    const std::unique_ptr<TImageFileData> frame = EngineObject->GrabFrame();
    const std::string picture = PictureFileName("WaterIslandSea.tga");
    if (!picture.empty()) frame->SaveTGA(picture);
    ASSERT_EQ(size_t(Width) * Height * 3, frame->Pixels.size());

    int clear = 0;
    for (int y = 0; y < Height / 2; ++y)
        for (int x = 0; x < Width; ++x)
            if (IsClearColour(PixelAt(*frame, x, y))) ++clear;
    EXPECT_EQ(clear, 0);

    // Without the water program the surface is not drawn: the sea's pixels
    // near the bottom of the view change with it.
    water.WaterProgram.reset();
    const std::unique_ptr<TImageFileData> dry = EngineObject->GrabFrame();
    int changed = 0;
    for (int x = 0; x < Width; ++x) {
        const TPixel a = PixelAt(*frame, x, 10), b = PixelAt(*dry, x, 10);
        if (std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B) > 30) ++changed;
    }
    EXPECT_GT(changed, Width / 2);
}

// The demo island and its sky drawn through the engine's frame from the sea
// towards a low sun, with the lens flare. With SEAWAY_SAVE_IMAGES set, the
// frame is kept there as "EnvironmentIslandSunFlare.tga".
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

int Brightness(const TPixel& p) { return p.R + p.G + p.B; }

class TEnvironmentFrameTest : public TIslandFrameTest {
protected:
    TEnvironmentFrameTest() : TIslandFrameTest("environment-frame") {}
    void SetUp() override
    {
        StartEngine(false, TVec3{1024, 150, 30});
        LoadIsland();
        TEnvironment& environment = *EngineObject->Environment;
        environment.WaterLevel.SetLevel(environment.WaterLevel.ExtentX, environment.WaterLevel.ExtentY, 20);
        environment.UpdateTileWaterTable();
        environment.SecondDetailTexture = EngineObject->TextureManager->FindOrLoadTexture("Detail2.tga");
        environment.SecondDetailSize = 64;
        environment.LensFlare.LoadTexture("Flare.tga", 64, 64, true);
        const float elements[][2] = {{0, 0.15f},     {-0.3f, 0.04f}, {-0.6f, 0.06f}, {-0.9f, 0.03f},
                                     {-1.2f, 0.05f}, {-1.5f, 0.04f}, {-1.8f, 0.08f}, {-2.1f, 0.1f}};
        for (const auto& element : elements) environment.LensFlare.AddElement(element[0], element[1]);
        environment.LensFlare.SetSunPosition(SunPoint);
        // One frame brings the flare in fully.
        EngineObject->FrameTime = 0.2;
    }
};

}  // namespace

TEST_F(TEnvironmentFrameTest, IslandSkyAndFlareSeenFromTheSeaTowardsTheSun)
{
    TEnvironment& environment = *EngineObject->Environment;
    const std::unique_ptr<TImageFileData> frame = EngineObject->GrabFrame();
    const std::string picture = PictureFileName("EnvironmentIslandSunFlare.tga");
    if (!picture.empty()) frame->SaveTGA(picture);
    ASSERT_EQ(size_t(Width) * Height * 3, frame->Pixels.size());

    // The sky fills the top of the view: bluish, never the clear colour.
    const TPixel sky = PixelAt(*frame, 20, Height - 10);
    EXPECT_GT(sky.B, sky.R);
    EXPECT_FALSE(sky.R > 200 && sky.G < 60 && sky.B > 200);

    // Ahead the island stands on the horizon, drawn with its textures: no
    // clear colour anywhere in the lower half of the view.
    int magenta = 0;
    for (int y = 0; y < Height / 2; ++y)
        for (int x = 0; x < Width; ++x) {
            const TPixel p = PixelAt(*frame, x, y);
            if (p.R > 200 && p.G < 60 && p.B > 200) ++magenta;
        }
    EXPECT_EQ(0, magenta);

    // Tiles that stay under the water were selected but not drawn.
    int submerged = 0, drawn = 0;
    for (int32_t i = 0; i < environment.Ground->GetVisibleCount(); ++i) {
        const TGroundTile& tile = *environment.Ground->GetVisibleTile(i);
        EXPECT_EQ(environment.TileAboveWater(tile.XIndex, tile.YIndex) != 0, tile.Visible);
        (tile.Visible ? drawn : submerged)++;
    }
    EXPECT_GT(drawn, 0);
    EXPECT_GT(submerged, 0);
    EXPECT_GT(environment.LensFlare.Fade, 1.0f);

    // The flare brightens the view along the line from the sun through the
    // centre, and nowhere far from it.
    environment.LensFlare.Disabled = true;
    const std::unique_ptr<TImageFileData> plain = EngineObject->GrabFrame();
    int brighterOnLine = 0;
    for (int x = 0; x < Width; x += 4) {
        // The sun sits up and to the right of the centre; the line runs on
        // to the lower left.
        long sum = 0;
        for (int y = 0; y < Height; ++y) sum += Brightness(PixelAt(*frame, x, y)) - Brightness(PixelAt(*plain, x, y));
        if (sum > 200) ++brighterOnLine;
    }
    EXPECT_GT(brighterOnLine, Width / 8);
    EXPECT_EQ(Brightness(PixelAt(*frame, Width - 5, 5)), Brightness(PixelAt(*plain, Width - 5, 5)));
}

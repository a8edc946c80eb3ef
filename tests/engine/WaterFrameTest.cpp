// The demo island drawn through the engine's frame with the sea on: both
// water passes and the offing, seen from low over the water near the map's
// west edge. A tall box stands on the shore and a box floats half under
// water (the demo material "Cube", Reflective and Underwater). With
// SEAWAY_SAVE_IMAGES set, the frame is kept there as "WaterIslandSea.tga".
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "core/Scene.h"
#include "engine/Engine.h"
#include "engine/IslandFrameRig.h"
#include "engine/WaterSceneCubes.h"
#include "environment/Environment.h"
#include "environment/Ground.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/TextureManager.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

namespace {

constexpr int Width = 320, Height = 240;
constexpr float Water = 20;

struct TPixel {
    int B, G, R;
};

TPixel PixelAt(const TImageFileData& image, int x, int y)
{
    const uint8_t* p = &image.Pixels[3 * (size_t(y) * size_t(image.Width) + size_t(x))];
    return TPixel{p[0], p[1], p[2]};
}

int Difference(const TPixel& a, const TPixel& b)
{
    return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B);
}

bool IsClearColour(const TPixel& p) { return p.R > 200 && p.G < 60 && p.B > 200; }

// The most pixels of a small window around (x, y) that differ between two
// pictures: the boxes are a few pixels wide at this distance.
int ChangedAround(const TImageFileData& a, const TImageFileData& b, int x, int y)
{
    int changed = 0;
    for (int j = std::max(0, y - 2); j <= std::min(Height - 1, y + 2); ++j)
        for (int i = std::max(0, x - 2); i <= std::min(Width - 1, x + 2); ++i)
            if (Difference(PixelAt(a, i, j), PixelAt(b, i, j)) > 30) ++changed;
    return changed;
}

class TWaterFrameTest : public TIslandFrameTest {
protected:
    TWaterFrameTest() : TIslandFrameTest("water-frame") {}
    void ConfigureEngine(TIniFile& ini) override
    {
        ConfigureSeaPasses(ini);
        // The boxes stand far out: the reflection reaches them.
        ini.WriteString("Water", "ObjectReflectionsDistance", "1500");
    }
    void SetUp() override
    {
        StartEngine(true, CameraPoint);
        LoadIsland();
        TEnvironment& environment = *EngineObject->Environment;
        TTextureManager& textures = *EngineObject->TextureManager;
        const float size = environment.Ground->WorldSize;
        environment.WaterLevel.SetLevel(size, size, Water);
        environment.UpdateTileWaterTable();
        // The sun behind the camera lights the faces the camera sees.
        environment.SetSunDirection(SunBehind);
        environment.LensFlare.SetSunPosition(SunBehind);
        environment.LensFlare.Disabled = true;
        environment.WaterLevel.SetOffing(true, environment.Ground->TileCount);
        // The waves stand still, so frames differ only by what a test
        // changes.
        environment.WaterLevel.SetupShaders("water.vs", "water.fs", 0, 16,
                                            textures.FindOrLoadTexture("WaterNormal.tga").Get(), 0, {150, 180, 210},
                                            {size, environment.DetailSize});
        // As an environment file's "MaxDepth": the refraction looks for
        // submerged objects this far.
        environment.WaterLevel.DepthConstant = 1000;

        EngineObject->Quadtree->Initialize(*EngineObject->EngineIni);
        SceneRoot = std::make_unique<TScene>("scene");
        EngineObject->RootNode = SceneRoot.get();
        // The tall box stands just inland of the west shore, the other floats
        // in the water in front of it.
        const TGround& ground = *environment.Ground;
        const float shore = ShoreAlong(ground, Shore.y);
        TallPoint = TVec3{shore + 12, Shore.y, ground.GetHeight(true, shore + 12, Shore.y) + TallHalf.z - 1};
        Tall = PlaceWaterSceneBox(*EngineObject, "tall", TallPoint, TallHalf);
        Half = PlaceWaterSceneBox(*EngineObject, "half", HalfPoint, HalfHalf);
        auto* target = new TSceneNode(EngineObject->RootNode, "target");
        target->SetLocalPosition(TargetPoint);
        EngineObject->RootNode->UpdateWorld(true);
        Camera.Target = target;
        Camera.SetFovy(60);
    }

    // The first x from the west where the ground at y rises above the water.
    static float ShoreAlong(const TGround& ground, float y)
    {
        float x = 0;
        while (x < ground.WorldSize && ground.GetHeight(true, x, y) <= Water) x += 1;
        return x;
    }

    // Where a world point lands in the last frame's picture (bottom-left
    // origin, as the grabbed frame's rows).
    std::array<int, 2> Project(const TVec3& p) const
    {
        GLdouble model[16], projection[16];
        for (int i = 0; i < 16; ++i) {
            model[i] = Camera.ModelViewMatrix.m[i / 4][i % 4];
            projection[i] = Camera.ProjectionMatrix.m[i / 4][i % 4];
        }
        const GLint viewport[4] = {0, 0, Width, Height};
        GLdouble x = 0, y = 0, z = 0;
        gluProject(p.x, p.y, p.z, model, projection, viewport, &x, &y, &z);
        return {static_cast<int>(x), static_cast<int>(y)};
    }

    std::unique_ptr<TImageFileData> Frame()
    {
        bool done = false;
        EngineObject->Idle(done);
        return EngineObject->GrabFrame();
    }

    void ShowBoxes(bool visible)
    {
        Tall->GetGraphicObject(0)->Visible = visible;
        Half->GetGraphicObject(0)->Visible = visible;
    }

    // The camera looks north past the west edge (x = 0) on its left, the
    // shore on its right.
    const TVec3 SunBehind{-40000, -60000, 50000};
    const TVec3 CameraPoint{60, 380, Water + 10};
    const TVec3 TargetPoint{214.5f, 855.5f, Water};
    const TVec2 Shore{0, 900};
    const TVec3 TallHalf{8, 8, 30};
    const TVec3 HalfHalf{6, 6, 6};
    const TVec3 HalfPoint{110, 466.6f, Water};
    TVec3 TallPoint{};
    TGraphicObjectAbstract* Tall = nullptr;
    TGraphicObjectAbstract* Half = nullptr;
};

}  // namespace

TEST_F(TWaterFrameTest, TheSeaMirrorsTheShoreShowsWhatIsUnderItAndGoesOnPastTheMapsEdge)
{
    TWaterLevel& water = EngineObject->Environment->WaterLevel;
    ASSERT_NE(water.ReflectionTarget, nullptr);
    const std::unique_ptr<TImageFileData> frame = Frame();
    if (const std::string picture = PictureFileName("WaterIslandSea.tga"); !picture.empty()) frame->SaveTGA(picture);
    ASSERT_EQ(size_t(Width) * Height * 3, frame->Pixels.size());

    // Below the horizon the sea covers everything, the half of the view
    // that lies past the map's west edge too.
    int clear = 0;
    for (int y = 0; y < Height / 2; ++y)
        for (int x = 0; x < Width; ++x)
            if (IsClearColour(PixelAt(*frame, x, y))) ++clear;
    EXPECT_EQ(clear, 0);
    const auto beyond = Project(TVec3{-15, 620, Water});
    ASSERT_GE(beyond[0], 0);
    ASSERT_LT(beyond[1], Height / 2);

    // The boxes, their mirror images and the box's submerged half: each
    // shows as a change against the same frame without them.
    ShowBoxes(false);
    const std::unique_ptr<TImageFileData> bare = Frame();
    const auto tall = Project(TallPoint);
    const auto tallMirror = Project(TVec3{TallPoint.x, TallPoint.y, 2 * Water - TallPoint.z});
    const auto half = Project(TVec3{HalfPoint.x, HalfPoint.y, Water + 3});
    const auto halfUnder = Project(TVec3{HalfPoint.x, HalfPoint.y, Water - 3});
    EXPECT_GT(ChangedAround(*frame, *bare, tall[0], tall[1]), 12) << "the tall box";
    EXPECT_GT(ChangedAround(*frame, *bare, tallMirror[0], tallMirror[1]), 12) << "its mirror image";
    EXPECT_GT(ChangedAround(*frame, *bare, half[0], half[1]), 12) << "the floating box";
    EXPECT_GT(ChangedAround(*frame, *bare, halfUnder[0], halfUnder[1]), 6) << "its half under water";

    // The submerged half is the refraction's: without the objects under
    // water, the place below the box's waterline changes.
    ShowBoxes(true);
    water.RenderObjectRefraction = false;
    const std::unique_ptr<TImageFileData> unrefracted = Frame();
    water.RenderObjectRefraction = true;
    if (const std::string picture = PictureFileName("WaterIslandSeaUnrefracted.tga"); !picture.empty())
        unrefracted->SaveTGA(picture);
    EXPECT_GT(ChangedAround(*frame, *unrefracted, halfUnder[0], halfUnder[1]), 6) << "seen through the water";

    // Without the offing the sea ends at the map's edge.
    water.Offing = false;
    const std::unique_ptr<TImageFileData> edged = Frame();
    EXPECT_GT(Difference(PixelAt(*frame, beyond[0], beyond[1]), PixelAt(*edged, beyond[0], beyond[1])), 30);
    water.Offing = true;

    // Without the water program the surface is not drawn: the sea's pixels
    // near the bottom of the view change with it.
    water.WaterProgram.reset();
    const std::unique_ptr<TImageFileData> dry = Frame();
    int changed = 0;
    for (int x = 0; x < Width; ++x)
        if (Difference(PixelAt(*frame, x, 10), PixelAt(*dry, x, 10)) > 30) ++changed;
    EXPECT_GT(changed, Width / 2);
}

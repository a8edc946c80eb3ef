// End to end: the real root on a copy of the demo world loads the map
// "Island" with its free ride, and the frame is drawn through the scene's
// game camera. With SEAWAY_SAVE_IMAGES set the frame is kept there as
// "IslandFreeRide.tga".
#include "world/GameScene.h"

#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "render/Camera.h"
#include "render/StencilShadows.h"
#include "world/GameCamera.h"
#include "world/Location.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/TempFolder.h"

#include <memory>
#include <string>

namespace {

struct TRgb {
    int R, G, B;
};

TRgb PixelAt(const TImageFileData& image, int x, int y)  // y from the bottom
{
    const uint8_t* p = &image.Pixels[(size_t(y) * size_t(image.Width) + size_t(x)) * 3];
    return TRgb{p[2], p[1], p[0]};
}

int Brightness(const TRgb& c) { return c.R + c.G + c.B; }

// Where a world point lands in the last frame of the camera, in pixels from
// the bottom left.
struct TPixelPosition {
    int X, Y;
};
TPixelPosition Project(const TCamera& camera, const TVec3& p, int width, int height)
{
    const TVec4 world{p.x, p.y, p.z, 1};
    TVec4 eye, clip;
    Vec4Transform(world, camera.ModelViewMatrix, eye);
    Vec4Transform(eye, camera.ProjectionMatrix, clip);
    return TPixelPosition{int((clip.x / clip.w + 1) * 0.5f * float(width)),
                          int((clip.y / clip.w + 1) * 0.5f * float(height))};
}

TVec3 Raised(TVec3 p, float by)
{
    p.z += by;
    return p;
}

// How many pixels of the square of half size r around the point pass.
template <class TTest>
int CountAround(const TImageFileData& image, TPixelPosition at, int r, TTest test)
{
    int count = 0;
    for (int y = std::max(0, at.Y - r); y <= std::min(image.Height - 1, at.Y + r); ++y)
        for (int x = std::max(0, at.X - r); x <= std::min(image.Width - 1, at.X + r); ++x)
            if (test(PixelAt(image, x, y))) ++count;
    return count;
}

}  // namespace

TEST(TGameSceneFrame, TheFreeRideSeenThroughItsGameCamera)
{
    TDemoWorldCopy world("island-frame");
    TRoot root(world.RootPath());
    root.Startup();
    // Freed before the root's engine, which only borrows it.
    const auto owned = std::make_unique<TGameScene>();
    TGameScene* scene = owned.get();
    Engine->RootNode = scene;
    scene->Load("Island", "free");
    auto* camera = dynamic_cast<TGameCamera*>(scene->FindChild("FreeRideCamera", false));
    ASSERT_NE(nullptr, camera);
    Engine->GuiOnly = false;
    Engine->HideGui = true;
    Engine->SetCamera(camera);
    Engine->FrameTime = 0.2;  // the flare fades in within one frame

    const std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("IslandFreeRide.tga"); !picture.empty()) frame->SaveTGA(picture);
    const int width = frame->Width, height = frame->Height;
    ASSERT_EQ(1280, width);
    ASSERT_EQ(720, height);

    const auto isSky = [](const TRgb& c) { return c.B > 150 && c.B > c.R + 40; };
    const auto isWater = [](const TRgb& c) { return c.B > c.R + 10 && Brightness(c) < 600; };
    const auto isGreen = [](const TRgb& c) { return c.G > c.R + 15 && c.G > c.B + 15; };
    const auto isPale = [](const TRgb& c) { return c.R > 110 && std::abs(c.R - c.B) < 40 && std::abs(c.R - c.G) < 40; };
    const auto isWhite = [](const TRgb& c) { return Brightness(c) > 700; };

    // Sky at the top corners, sea along the bottom.
    EXPECT_TRUE(isSky(PixelAt(*frame, 10, height - 10)));
    EXPECT_GT(CountAround(*frame, {width / 2, 20}, 15, isWater), 31 * 31 / 2);
    // The island's grass above the bay.
    int grass = 0;
    for (int y = height - 220; y < height - 120; ++y)
        for (int x = 0; x < width; ++x)
            if (isGreen(PixelAt(*frame, x, y))) ++grass;
    EXPECT_GT(grass, width * 100 / 4);
    // The lighthouse's tower on the slope.
    const TEnvironment& environment = *Engine->Environment;
    const float lighthouseFoot = environment.Ground->GetHeight(true, 1060, 680);
    EXPECT_GT(CountAround(*frame, Project(*camera, {1060, 680, lighthouseFoot + 9}, width, height), 3, isPale), 20);
    // The boat by the jetty is no water colour.
    const TPixelPosition boat =
        Project(*camera, scene->FindChild("DemoBoat", false)->GetWorldPosition(), width, height);
    EXPECT_LT(CountAround(*frame, {boat.X, boat.Y + 6}, 4, isWater), 81 / 2);
    // The sun's flare: a white glare about the sun.
    EXPECT_GT(CountAround(*frame, Project(*camera, {25000, 100000, 24000}, width, height), 10, isWhite), 100);

    EXPECT_NE(std::string::npos, world.Log().find("GameScene: Billboard billboard_s01 skined by ad type 2"));

    // The boat's shadow darkens the water beside it: without shadows those
    // pixels are brighter.
    StencilShadows->ShadowsDisabled = true;
    const std::unique_ptr<TImageFileData> plain = Engine->GrabFrame();
    int darker = 0;
    for (int y = std::max(0, boat.Y - 60); y < std::min(height, boat.Y + 60); ++y)
        for (int x = std::max(0, boat.X - 120); x < std::min(width, boat.X + 120); ++x)
            if (Brightness(PixelAt(*plain, x, y)) - Brightness(PixelAt(*frame, x, y)) > 30) ++darker;
    EXPECT_GT(darker, 50);
}

// The bay seen from the south: the markers of the harbour, the hotel and the
// boat shop stand at their spots in their amber skin and turn with the
// frames. With SEAWAY_SAVE_IMAGES set the frame is kept as
// "IslandLocations.tga".
TEST(TGameSceneFrame, TheLocationMarkersTurnAtTheirSpots)
{
    TDemoWorldCopy world("island-locations");
    TRoot root(world.RootPath());
    root.Startup();
    // Freed before the root's engine, which only borrows it.
    const auto owned = std::make_unique<TGameScene>();
    TGameScene* scene = owned.get();
    Engine->RootNode = scene;
    scene->Load("Island", "free");
    TCamera camera(nullptr, "bay");
    camera.SetFovy(50);
    camera.SetFarClip(3000);
    camera.SetLocalPosition({1024, 330, 45});
    camera.Target = scene->FindChild("Bay Harbour", false);
    camera.UpdateWorld(true);
    Engine->GuiOnly = false;
    Engine->HideGui = true;
    Engine->SetCamera(&camera);

    TLocation& harbour = *scene->FindLocationByName("Bay Harbour");
    const TVec3 before = harbour.MarkerNode->GetWorldXAxis();
    Engine->FrameTime = 0.5;
    Engine->RenderFrame(false);
    const TVec3 after = harbour.MarkerNode->GetWorldXAxis();
    EXPECT_NEAR(0.2f, std::acos(std::clamp(Vec3Dot(before, after), -1.0f, 1.0f)), 1e-3);  // 0.4 rad a second

    Engine->FrameTime = 0.2;
    const std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("IslandLocations.tga"); !picture.empty()) frame->SaveTGA(picture);
    const auto isMarker = [](const TRgb& c) { return c.R > 150 && c.R > c.B + 80; };
    for (const char* name : {"Bay Harbour", "Harbour Hotel", "Boat Shop"}) {
        SCOPED_TRACE(name);
        const TLocation& location = *scene->FindLocationByName(name);
        const TPixelPosition at =
            Project(camera, Raised(location.MarkerNode->GetWorldPosition(), 3), frame->Width, frame->Height);
        ASSERT_TRUE(at.X > 3 && at.Y > 3 && at.X < frame->Width - 3 && at.Y < frame->Height - 3);
        EXPECT_GT(CountAround(*frame, at, 2, isMarker), 5);
    }
    Engine->SetCamera(nullptr);
}

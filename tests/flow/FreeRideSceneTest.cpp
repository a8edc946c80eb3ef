// End to end: the real root on a copy of the demo world loads the island's
// free ride through the game manager with a test session looking at the
// bay, and the frame shows the locations' markers standing at their spots
// in their amber skin, turning with the frames. With SEAWAY_SAVE_IMAGES set
// the frame is kept there as "FreeRideLocations.tga".
#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameSession.h"
#include "flow/SessionFeatures.h"
#include "render/Camera.h"
#include "support/DemoWorldCopy.h"
#include "support/TempFolder.h"
#include "world/GameScene.h"
#include "world/Location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

// Looks at the harbour's marker from the bay's mouth, the hotel's and the boat
// shop's in sight.
class TBayViewSession final : public TGameSession {
public:
    explicit TBayViewSession(const TSessionFeatures& features) : TGameSession(features), View(nullptr, "bay")
    {
        IsRace = false;
        View.SetFovy(55);
        View.SetFarClip(3000);
        View.SetLocalPosition({1000, 350, 30});  // 10 m above the water
        View.Target = GameScene->FindChild("Bay Harbour", false);
        View.UpdateWorld(true);
    }
    ~TBayViewSession() override
    {
        if (Engine != nullptr && Engine->GetCamera() == &View) Engine->SetCamera(nullptr);
    }
    void Start() override
    {
        TGameSession::Start();
        Engine->SetCamera(&View);
    }

    TCamera View;
};

struct TRgb {
    int R, G, B;
};

TRgb PixelAt(const TImageFileData& image, int x, int y)  // y from the bottom
{
    const uint8_t* p = &image.Pixels[(static_cast<size_t>(y) * image.Width + x) * 3];
    return {p[2], p[1], p[0]};
}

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

}  // namespace

TEST(TGameManagerFreeRide, TheFreeRidesLocationMarkersTurnAtTheirSpots)
{
    TDemoWorldCopy world("flow-free-ride");
    TRoot root(world.RootPath());
    root.Startup();
    GameManager->SessionMaker = [](TSessionFeatures& features) { return std::make_unique<TBayViewSession>(features); };
    GameManager->ReturnToMenu();
    auto features = std::make_unique<TSingleFreeRideFeatures>();
    features->MapName = "Island";
    features->BackToMenu = true;
    GameManager->StartFreeRide(std::move(features));
    bool done = false;
    Engine->RunLoadEvent(done);
    auto* session = dynamic_cast<TBayViewSession*>(GameManager->Session());
    ASSERT_NE(nullptr, session);
    ASSERT_NE(nullptr, GameScene);
    EXPECT_EQ("free", GameScene->RaceName);
    ASSERT_EQ(&session->View, Engine->GetCamera());

    TLocation& harbour = *GameScene->FindLocationByName("Bay Harbour");
    const TVec3 before = harbour.MarkerNode->GetWorldXAxis();
    Engine->FrameTime = 0.5;
    Engine->RenderFrame(false);
    const TVec3 after = harbour.MarkerNode->GetWorldXAxis();
    EXPECT_NEAR(0.2f, std::acos(std::clamp(Vec3Dot(before, after), -1.0f, 1.0f)), 1e-3) << "0.4 rad a second";

    Engine->FrameTime = 0.2;
    const std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("FreeRideLocations.tga"); !picture.empty()) frame->SaveTGA(picture);
    const auto isMarker = [](const TRgb& c) { return c.R > 150 && c.R > c.B + 80; };
    for (const char* name : {"Bay Harbour", "Harbour Hotel", "Boat Shop"}) {
        SCOPED_TRACE(name);
        const TLocation& location = *GameScene->FindLocationByName(name);
        TVec3 at = location.MarkerNode->GetWorldPosition();
        at.z += 3;
        const TPixelPosition pixel = Project(session->View, at, frame->Width, frame->Height);
        ASSERT_TRUE(pixel.X > 3 && pixel.Y > 3 && pixel.X < frame->Width - 3 && pixel.Y < frame->Height - 3);
        int marker = 0;
        for (int y = pixel.Y - 2; y <= pixel.Y + 2; ++y)
            for (int x = pixel.X - 2; x <= pixel.X + 2; ++x)
                if (isMarker(PixelAt(*frame, x, y))) ++marker;
        EXPECT_GT(marker, 5);
    }

    GameManager->ReturnToMenu();
    EXPECT_EQ(nullptr, GameScene);
}

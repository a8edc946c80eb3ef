// End to end: the real root on a copy of the demo world loads the island's
// race, a demo boat lies at the first start slot running ahead, and the
// frame is drawn through each of the demo's boat cameras and with the nitro
// blur. With SEAWAY_SAVE_IMAGES set the frames are kept there as
// "Camera<name>.tga".
#include "world/CameraManager.h"

#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "render/PostProductionEffect.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameCamera.h"
#include "world/GameScene.h"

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

// Where a world point lands in the last frame of the camera, in pixels from
// the bottom left; false behind the camera.
bool Project(const TCamera& camera, const TVec3& p, int width, int height, int& x, int& y)
{
    const TVec4 world{p.x, p.y, p.z, 1};
    TVec4 eye, clip;
    Vec4Transform(world, camera.ModelViewMatrix, eye);
    Vec4Transform(eye, camera.ProjectionMatrix, clip);
    if (clip.w <= 0) return false;
    x = int((clip.x / clip.w + 1) * 0.5f * float(width));
    y = int((clip.y / clip.w + 1) * 0.5f * float(height));
    return true;
}

// The boat's white and grey hull, deck and glass: neither sea nor sky.
bool IsSeaOrSky(const TRgb& c) { return c.B > c.R + 25; }

int BoatPixelsAround(const TImageFileData& image, int x, int y, int r)
{
    int count = 0;
    for (int py = std::max(0, y - r); py <= std::min(image.Height - 1, y + r); ++py)
        for (int px = std::max(0, x - r); px <= std::min(image.Width - 1, x + r); ++px)
            if (!IsSeaOrSky(PixelAt(image, px, py))) ++count;
    return count;
}

std::unique_ptr<TImageFileData> Frame(const std::string& name)
{
    Engine->FrameTime = 0.2;
    std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("Camera" + name + ".tga"); !picture.empty())
        frame->SaveTGA(picture);
    return frame;
}

}  // namespace

TEST(TCameraFrame, EachBoatCameraShowsTheBoatWhereItsModePutsIt)
{
    TDemoWorldCopy world("camera-frame");
    TRoot root(world.RootPath());
    root.Startup();
    const auto owned = std::make_unique<TGameScene>();  // freed before the root's engine
    TGameScene* scene = owned.get();
    Engine->RootNode = scene;
    scene->Load("Island", "race1");
    Engine->GuiOnly = false;
    Engine->HideGui = true;

    TBoatOrder order;
    order.Assembly = 2;
    order.Name = "Skua";
    order.Seats = 2;
    TBoat* boat = scene->CreateBoat(order, 0);
    boat->LocalMatrix() = scene->GetBoatSlot(0);
    boat->UpdateWorld(true);
    for (int i = 0; i < 80; ++i) Engine->PhysicsSolver->Step(TEngine::PhysicsStep);
    TPowerBoat& body = *boat->GetPowerBoat();
    const TVec3 x = boat->GetWorldXAxis();
    const TVec3 ahead{x.x * 10, x.y * 10, 0};

    const auto manager = std::make_unique<TCameraManager>(scene);
    manager->SetVehicle(boat);
    const TVec3 centre = boat->GetCenter();
    struct TCase {
        const char* Camera;
        bool SeesTheBoat;  // the hull in the middle of the frame
    };
    for (const TCase& c : {TCase{"Chase", true}, TCase{"Side", true}, TCase{"SideRight", true},
                           TCase{"SideFront", true}, TCase{"Bow", false}, TCase{"Helm", false}}) {
        SCOPED_TRACE(c.Camera);
        ASSERT_TRUE(manager->SelectCameraByName(c.Camera));
        for (int i = 0; i < 40; ++i) {
            body.LinearVelocity = ahead;
            manager->Update(0.025f);
        }
        const std::unique_ptr<TImageFileData> frame = Frame(c.Camera);
        const TGameCamera& camera = *manager->GetCurrent();
        int px = 0, py = 0;
        const bool inFront = Project(camera, centre, frame->Width, frame->Height, px, py);
        if (c.SeesTheBoat) {
            ASSERT_TRUE(inFront);
            EXPECT_GT(px, frame->Width / 4);
            EXPECT_LT(px, frame->Width * 3 / 4);
            EXPECT_GT(py, frame->Height / 5);
            EXPECT_LT(py, frame->Height * 4 / 5);
            EXPECT_GT(BoatPixelsAround(*frame, px, py, 6), 13 * 13 / 2);
        } else {
            // Aboard, looking ahead over the bow: the deck fills the bottom
            // middle of the frame.
            EXPECT_GT(Vec3Dot(camera.GetWorldYAxis(), x), 0.95f);
            EXPECT_GT(BoatPixelsAround(*frame, frame->Width / 2, 20, 15), 31 * 31 / 2);
        }
    }

    // The nitro at speed: wider and blurred at the edges.
    ASSERT_TRUE(manager->SelectCameraByName("Chase"));
    const std::unique_ptr<TImageFileData> before = Frame("ChaseBeforeNitro");
    body.LinearVelocity = TVec3{x.x * 8, x.y * 8, 0};
    manager->StartNitroEffect();
    for (int i = 0; i < 80; ++i) {
        body.LinearVelocity = TVec3{x.x * 40, x.y * 40, 0};
        manager->Update(0.025f);
    }
    EXPECT_TRUE(manager->NitroPassEnabled());
    EXPECT_GT(manager->GetCurrent()->Fovy, manager->GetCurrent()->FovPair.Normal + 10);
    const std::unique_ptr<TImageFileData> nitro = Frame("ChaseNitro");
    int changed = 0;
    for (size_t i = 0; i < nitro->Pixels.size(); ++i)
        if (std::abs(int(nitro->Pixels[i]) - int(before->Pixels[i])) > 20) ++changed;
    EXPECT_GT(changed, int(nitro->Pixels.size() / 20));
}

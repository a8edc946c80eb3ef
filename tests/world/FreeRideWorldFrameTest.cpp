// End to end: the real root on a copy of the demo world loads the free ride
// of "Island", and the camera looks at what the locations, the traffic and
// the dolphins put into it: the shop's and the port's boats, the airfield's
// plane, a fare at the jetty's taxi stand, a civil boat and a dolphin. With
// SEAWAY_SAVE_IMAGES set each frame is kept there ("FreeRide<what>.tga").
#include "world/GameScene.h"

#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "render/Camera.h"
#include "world/Boat.h"
#include "world/Civilian.h"
#include "world/Dolphin.h"
#include "world/DolphinSpace.h"
#include "world/Location.h"
#include "world/Seaplane.h"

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

bool IsWater(const TRgb& c) { return c.B > c.R + 10 && c.R + c.G + c.B < 600; }
bool IsSky(const TRgb& c) { return c.B > 150 && c.B > c.R + 40; }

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

// Of the square of half size r about the point, how many pixels are neither
// sea nor sky: something stands there.
int SolidAround(const TImageFileData& image, TPixelPosition at, int r)
{
    int count = 0;
    for (int y = std::max(0, at.Y - r); y <= std::min(image.Height - 1, at.Y + r); ++y)
        for (int x = std::max(0, at.X - r); x <= std::min(image.Width - 1, at.X + r); ++x) {
            const TRgb c = PixelAt(image, x, y);
            if (!IsWater(c) && !IsSky(c)) ++count;
        }
    return count;
}

class TFreeRideWorldFrame : public testing::Test {
protected:
    void SetUp() override
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        SceneObject = std::make_unique<TGameScene>();
        Scene = SceneObject.get();
        Engine->RootNode = Scene;
        Scene->Load("Island", "free");
        Scene->Settle();
        Engine->GuiOnly = false;
        Engine->HideGui = true;
        Camera.SetFovy(50);
        Camera.SetFarClip(3000);
        Engine->SetCamera(&Camera);
    }

    void TearDown() override
    {
        Engine->SetCamera(nullptr);
        if (DolphinSpace != nullptr) DolphinSpace->Clear();
        SceneObject.reset();
        RootObject.reset();
    }

    // The frame from the point towards the node, kept under the name.
    std::unique_ptr<TImageFileData> Look(const TVec3& from, TSceneNode* at, const std::string& name)
    {
        Camera.SetLocalPosition(from);
        Camera.Target = at;
        Camera.UpdateWorld(true);
        Engine->FrameTime = 0.2;
        std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
        if (const std::string picture = PictureFileName("FreeRide" + name + ".tga"); !picture.empty())
            frame->SaveTGA(picture);
        return frame;
    }

    int Solid(const TImageFileData& frame, const TVec3& point, int r) const
    {
        return SolidAround(frame, Project(Camera, point, frame.Width, frame.Height), r);
    }

    TDemoWorldCopy World{"free-ride-frame"};
    std::unique_ptr<TRoot> RootObject;
    std::unique_ptr<TGameScene> SceneObject;  // freed before the root's engine, which only borrows it
    TGameScene* Scene = nullptr;
    TCamera Camera{nullptr, "look"};
};

TEST_F(TFreeRideWorldFrame, TheHarbourShowsTheShopsAndThePortsBoats)
{
    auto& shop = dynamic_cast<TBoatShop&>(*Scene->FindLocationByName("Boat Shop"));
    auto& port = dynamic_cast<TPort&>(*Scene->FindLocationByName("Bay Harbour"));
    ASSERT_EQ(3u, shop.Boats.size());
    ASSERT_NE(nullptr, port.CivBoat);
    // Each seen from the north-east, the sun behind.
    const float water = Engine->GetWaterHeight();
    const auto shopFrame = Look({975, 515, water + 8}, Scene->FindChild("shop_boat1", true), "Shop");
    for (const TBoat* boat : shop.Boats) {
        SCOPED_TRACE(boat->GetName());
        EXPECT_GT(Solid(*shopFrame, boat->GetCenter(), 3), 49 / 2);
    }
    const auto portFrame = Look({1040, 640, water + 8}, Scene->FindChild("port_civ", true), "Port");
    for (const TBoat* boat : {port.CivBoat, port.RescueBoat}) {
        SCOPED_TRACE(boat->GetName());
        EXPECT_GT(Solid(*portFrame, boat->GetCenter(), 3), 49 / 2);
    }
}

TEST_F(TFreeRideWorldFrame, ThePlaneWaitsAtTheAirfieldAndAFareAtTheJetty)
{
    auto& airport = dynamic_cast<TAirport&>(*Scene->FindLocationByName("Island Airfield"));
    ASSERT_NE(nullptr, airport.Seaplane);
    const TVec3 plane = airport.Seaplane->GetWorldPosition();
    const auto planeFrame = Look({plane.x - 14, plane.y - 12, plane.z + 4}, airport.Seaplane, "Plane");
    EXPECT_GT(Solid(*planeFrame, airport.Seaplane->GetCenter(), 6), 169 / 2);

    auto& taxi = dynamic_cast<TTaxiSpot&>(*Scene->FindLocationByName("Jetty Taxi"));
    ASSERT_NE(nullptr, taxi.Passenger);
    const TVec3 stand = taxi.Stand->GetWorldPosition();
    const auto fareFrame = Look({stand.x - 6, stand.y - 5, stand.z + 1.5f}, taxi.Stand, "Fare");
    // The figure from its knees to its chest.
    EXPECT_GT(Solid(*fareFrame, {stand.x, stand.y, stand.z + 1.1f}, 4), 81 / 2);
}

TEST_F(TFreeRideWorldFrame, ACivilBoatAndADolphinInTheBay)
{
    const TCivilianProxy* ferry = Scene->Traffic->FindProxy("_ferry");
    ASSERT_NE(nullptr, ferry);
    ASSERT_NE(nullptr, ferry->Civilian);
    const TBoat& boat = *ferry->Civilian->Boat;
    const TVec3 at = boat.GetWorldPosition();
    const auto boatFrame = Look({at.x - 20, at.y - 20, at.z + 8}, const_cast<TBoat*>(&boat), "Ferry");
    EXPECT_GT(Solid(*boatFrame, boat.GetCenter(), 6), 169 / 2);

    ASSERT_NE(nullptr, DolphinSpace);
    DolphinSpace->Populate();
    ASSERT_FALSE(DolphinSpace->Pods.empty());
    TDolphin& dolphin = *DolphinSpace->Pods[0]->Dolphins.at(0);
    const TVec3 d = dolphin.GetWorldPosition();
    const auto dolphinFrame = Look({d.x - 4, d.y - 3, d.z + 1.5f}, &dolphin, "Dolphin");
    // Its back above the water line.
    EXPECT_GT(Solid(*dolphinFrame, {d.x, d.y, d.z + 0.1f}, 4), 81 / 3);
}

}  // namespace

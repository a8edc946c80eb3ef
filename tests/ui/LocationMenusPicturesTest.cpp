// The location menus as the player sees them on the Island through the
// real root: the boat is put at each location's spot, the free ride opens
// its window, and the frame must differ clearly from the ride before it
// (SEAWAY_SAVE_IMAGES keeps the pictures).
#include "FreeRideMenuRig.h"
#include "core/ImageFileData.h"
#include "support/TempFolder.h"
#include "ui/BoatshopMenu.h"
#include "ui/BuyResidenceDialog.h"
#include "ui/DrydockMenu.h"
#include "ui/SponsorDialog.h"
#include "world/Boat.h"

#include <cstdlib>

using namespace FreeRideMenus;

namespace {

std::unique_ptr<TImageFileData> Picture(const std::string& name)
{
    Engine->FrameTime = 0.2;
    Engine->RenderFrame(false);
    std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    if (const std::string file = PictureFileName(name); !file.empty()) frame->SaveTGA(file);
    return frame;
}

// The share of the pixels (3 bytes each) that differ clearly.
double Changed(const TImageFileData& a, const TImageFileData& b)
{
    int changed = 0;
    const int total = a.Width * a.Height;
    for (int i = 0; i < total; ++i) {
        int difference = 0;
        for (int c = 0; c < 3; ++c)
            difference += std::abs(int(a.Pixels[size_t(i) * 3 + c]) - int(b.Pixels[size_t(i) * 3 + c]));
        changed += difference > 60 ? 1 : 0;
    }
    return total > 0 ? double(changed) / total : 0;
}

class TLocationPictures : public TFreeRideMenuScene {
protected:
    // The boat at the location's spot until its window is on top.
    template <class T>
    static T* Arrive(const std::string& name)
    {
        TLocation* location = Place(name);
        if (location == nullptr) return nullptr;
        TBoat* boat = SingleFreeRide->HumanBoat();
        boat->SetLocalPosition(TVec3{location->Position.x, location->Position.y, boat->GetLocalPosition().z});
        boat->UpdateWorld(true);
        for (int i = 0; i < 10 && dynamic_cast<T*>(WindowManager->GetTopWindow()) == nullptr; ++i) Step();
        Step(8);  // the camera turns to what it shows
        return Top<T>();
    }
    // Back on the water by the window's way out.
    static void Leave()
    {
        Press(CodeSelect);
        Step(2);
        EXPECT_EQ(WindowManager->GetTopWindow(), nullptr);
    }
};

}  // namespace

TEST_F(TLocationPictures, TheShopDrydockSponsorOfficeAndResidenceOnTheIsland)
{
    Start();
    SetCash(30000);
    GameState->AddPopularity(60);
    Step(4);
    const auto ride = Picture("LocationMenus-ride.tga");

    auto* shop = Arrive<TBoatshopMenu>("Boat Shop");
    ASSERT_NE(shop, nullptr);
    Press(CodeRight);
    Step(8);
    EXPECT_GT(Changed(*ride, *Picture("LocationMenus-shop.tga")), 0.2);
    Press(CodeNext);
    Leave();

    auto* dock = Arrive<TDrydockMenu>("Drydock");
    ASSERT_NE(dock, nullptr);
    EXPECT_GT(Changed(*ride, *Picture("LocationMenus-drydock.tga")), 0.2);
    Leave();

    auto* office = Arrive<TSponsorDialog>("Saltline Office");
    ASSERT_NE(office, nullptr);
    EXPECT_TRUE(office->FindControl("Yes")->IsEnabled());
    EXPECT_GT(Changed(*ride, *Picture("LocationMenus-sponsor.tga")), 0.05);
    Press(CodeNext);
    Leave();

    auto* villa = Arrive<TBuyResidenceDialog>("Harbour Villa");
    ASSERT_NE(villa, nullptr);
    EXPECT_GT(Changed(*ride, *Picture("LocationMenus-residence.tga")), 0.05);
    Press(CodeSelect);  // bought: the home menu at the residence
    Step(8);
    EXPECT_NE(dynamic_cast<THomeMenu*>(WindowManager->GetTopWindow()), nullptr);
    EXPECT_GT(Changed(*ride, *Picture("LocationMenus-residence-home.tga")), 0.2);
}

// The boat shop and the drydock on the Island through the real root: the
// buy state of every offer (owned, too dear even with the trade-in, the
// trade-in, enough cash, a full garage, no boat in use), buying with and
// without trading in, and the drydock's upgrades, nitro slots, horns and
// skins paid once each.
#include "ui/BoatshopMenu.h"

#include "FreeRideMenuRig.h"
#include "render/GraphicObject.h"
#include "sound/HornSound.h"
#include "ui/DrydockMenu.h"
#include "world/Boat.h"

#include <filesystem>

using namespace FreeRideMenus;

namespace {

class TBoatshopScene : public TFreeRideMenuScene {
protected:
    // A fourth boat in the catalogue, built like the first, that the shop
    // does not offer: a garage of three boats beside the offers.
    void AddFourthBoat()
    {
        Edit("Data/Catalogue.xml", "    </List>\n    <List Attrib=\"Horns\">", R"(      <Entity Instance="Tern II">
        <Int Attrib="Assembly" Val="4"/>
        <Int Attrib="Category" Val="1"/>
        <Str Attrib="Name" Val="Tern II"/>
        <Int Attrib="Seats" Val="2"/>
        <Int Attrib="Nitros" Val="2"/>
        <Int Attrib="Skins" Val="2"/>
        <Int Attrib="BuyPrice" Val="4000"/>
        <Int Attrib="SellPrice" Val="2000"/>
      </Entity>
    </List>
    <List Attrib="Horns">)");
        namespace fs = std::filesystem;
        const fs::path data = World.RootPath() + "Data";
        fs::copy_file(data / "boat1assembly.xml", data / "boat4assembly.xml");
        for (const char* skin : {"1", "2"})
            fs::copy_file(data / "Textures" / (std::string("boat1_skin") + skin + ".jpg"),
                          data / "Textures" / (std::string("boat4_skin") + skin + ".jpg"));
    }
    static TScrollControl* BoatList(const TBoatshopMenu& shop)
    {
        return dynamic_cast<TScrollControl*>(shop.FindControl("BoatList"));
    }
};

}  // namespace

TEST_F(TBoatshopScene, TheBuyStateFollowsOwnershipCashTradeInAndTheGarage)
{
    AddFourthBoat();
    Start();
    auto* shop = Open<TBoatshopMenu>(2, Place("Boat Shop"));
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->OfferCount(), 3);
    EXPECT_EQ(shop->FocusedControl()->Name, "BoatList");
    struct TCase {
        const char* What;
        std::vector<int> Garage;  // the first is in use unless NoBoatInUse
        bool NoBoatInUse;
        int Offer;  // 0 Tern 4000, 1 Skua 12000, 2 Eider 9000; the Tern sells for 2400
        int Cash;
        bool Enabled, TradeIn;
        int Hint;
    };
    const TCase cases[] = {
        {"owned", {1}, false, 0, 50000, false, false, 302},
        {"short even with the trade-in", {1}, false, 1, 9000, false, false, 301},
        {"the trade-in makes up the rest", {1}, false, 1, 9600, true, true, 303},
        {"enough", {1}, false, 2, 9000, true, false, 299},
        {"a full garage trades in", {1, 4, 3}, false, 1, 50000, true, true, 304},
        {"no boat in use: cash alone, short", {1}, true, 1, 9600, false, false, 301},
        {"no boat in use: cash alone, enough", {1}, true, 1, 12000, true, false, 299},
        {"no boat in use: a full garage", {1, 4, 3}, true, 1, 50000, false, false, 304},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        for (const TBoatFeatures& boat : std::vector<TBoatFeatures>(GameState->Garage()))
            if (boat.Assembly != 1) GameState->RemoveFromGarage(boat.Assembly);
        for (int assembly : c.Garage)
            if (!GameState->IsInGarage(assembly)) GameState->AddToGarage(assembly);
        GameState->SetCurrentBoat(c.NoBoatInUse ? -1 : 0);
        SetCash(c.Cash);
        while (shop->GetSelectedOffer() > c.Offer) Press(CodeLeft);
        while (shop->GetSelectedOffer() < c.Offer) Press(CodeRight);
        shop->Refresh();
        EXPECT_EQ(BoatList(*shop)->ActionButton->IsEnabled(), c.Enabled);
        EXPECT_EQ(shop->GetTradeIn(), c.TradeIn);
        EXPECT_EQ(Lines(*shop, "Hint"), LanguageLines(c.Hint));
        EXPECT_EQ(Line(*shop, "Money"), FormatMoney(c.Cash, true, false));
    }
    // The figures of the shown boat; past the last offer it stays.
    Press(CodeRight);
    Press(CodeRight);
    EXPECT_EQ(shop->GetSelectedOffer(), 2);
    EXPECT_EQ(Line(*shop, "BoatName"), "Eider");
    EXPECT_EQ(Line(*shop, "Price"), "$ 9 000");
    EXPECT_EQ(Line(*shop, "MaxSpeed"), "70 km/h");
    EXPECT_EQ(Line(*shop, "Weight"), "2.1 tonnes");
    EXPECT_EQ(Line(*shop, "Nitros"), "2 nitros");
    EXPECT_EQ(Line(*shop, "Seats"), "2 seats");
    EXPECT_EQ(Line(*shop, "Accel"), "Gentle");
    // "Exit" focused: its own hint whatever the buy state.
    Press(CodeNext);
    EXPECT_EQ(shop->FocusedControl()->Name, "Exit");
    EXPECT_EQ(Lines(*shop, "Hint"), LanguageLines(300));
}

TEST_F(TBoatshopScene, BuyingWithAFullGarageTradesInTheBoatInUseAndLeavesInTheNewOne)
{
    AddFourthBoat();
    Start();
    GameState->AddToGarage(4);
    GameState->AddToGarage(3);
    SetCash(50000);
    TBoat* before = SingleFreeRide->HumanBoat();
    const TMat4 matrix = before->LocalMatrix();
    auto* shop = Open<TBoatshopMenu>(2, Place("Boat Shop"));
    ASSERT_NE(shop, nullptr);
    Press(CodeRight);  // the Skua
    ASSERT_TRUE(shop->GetTradeIn());
    Press(CodeSelect);
    Step();
    EXPECT_FALSE(WindowManager->IsKindOpen(2));
    // Cash alone would have sufficed: the Tern went all the same.
    EXPECT_EQ(GameState->Cash(), 50000 + 2400 - 12000);
    EXPECT_EQ(GarageAssemblies(), (std::vector<int>{4, 3, 2}));
    ASSERT_NE(GameState->UsedBoat(), nullptr);
    EXPECT_EQ(GameState->UsedBoat()->Assembly, 2);
    TBoat* after = SingleFreeRide->HumanBoat();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetGraphic() != nullptr, true);
    // Back where it came in, turned about.
    EXPECT_NEAR(after->LocalMatrix().m[3][0], matrix.m[3][0], 0.01);
    EXPECT_NEAR(after->LocalMatrix().m[3][1], matrix.m[3][1], 0.01);
    EXPECT_NEAR(after->LocalMatrix().m[0][0], -matrix.m[0][0], 0.01);
    EXPECT_NEAR(after->LocalMatrix().m[0][1], -matrix.m[0][1], 0.01);
}

TEST_F(TBoatshopScene, BuyingWithRoomInTheGarageKeepsTheOldBoatAndExitBuysNothing)
{
    Start();
    SetCash(10000);
    auto* shop = Open<TBoatshopMenu>(2, Place("Boat Shop"));
    ASSERT_NE(shop, nullptr);
    Press(CodeNext);
    Press(CodeSelect);  // "Exit"
    Step();
    EXPECT_EQ(GameState->Cash(), 10000);
    EXPECT_EQ(SingleFreeRide->ParkedBoat, nullptr);

    shop = Open<TBoatshopMenu>(2, Place("Boat Shop"));
    ASSERT_NE(shop, nullptr);
    Press(CodeRight);
    Press(CodeRight);  // the Eider
    Press(CodeSelect);
    Step();
    EXPECT_EQ(GameState->Cash(), 1000);
    EXPECT_EQ(GarageAssemblies(), (std::vector<int>{1, 3}));
    EXPECT_EQ(GameState->UsedBoat()->Assembly, 3);
    EXPECT_NE(SingleFreeRide->HumanBoat(), nullptr);
}

TEST_F(TBoatshopScene, TheDrydockSellsEachUpgradeOnceNitroSlotsToTheMostHornsAndSkins)
{
    Start();
    SetCash(5000);  // the Tern: motor 1500, rudder 900, nitro 600, painting 400
    auto* dock = Open<TDrydockMenu>(3, Place("Drydock"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->FocusedControl()->Name, "Exit");
    EXPECT_EQ(Lines(*dock, "Hint"), LanguageLines(228));
    ASSERT_NE(dock->GetDisplayBoat(), nullptr);
    EXPECT_EQ(dock->GetDisplayBoat()->GetNode()->GetParent()->GetName(), "drydock");
    ASSERT_EQ(dock->HornCount(), 3);
    const TBoatFeatures& boat = *GameState->UsedBoat();
    const auto select = [&](const char* name) {
        dock->SetFocusedControl(dock->FindControl(name));
        Press(CodeSelect);
    };

    select("BuyMotorUpg");
    EXPECT_TRUE(boat.MotorUpgrade);
    EXPECT_EQ(Line(*dock, "MotorUpgState"), LanguageLines(238).front());
    EXPECT_FALSE(dock->FindControl("BuyMotorUpg")->IsEnabled());
    select("BuyMotorUpg");  // disabled: nothing more paid
    EXPECT_EQ(GameState->Cash(), 3500);
    EXPECT_EQ(Line(*dock, "RudderUpgState"), LanguageLines(235).front());

    EXPECT_EQ(Line(*dock, "NitroUpgState"), "0 (2 max)");
    select("BuyNitroUpg");
    select("BuyNitroUpg");
    select("BuyNitroUpg");
    EXPECT_EQ(boat.NitroSlots, 2);
    EXPECT_EQ(Line(*dock, "NitroUpgState"), "2 (2 max)");
    EXPECT_FALSE(dock->FindControl("BuyNitroUpg")->IsEnabled());
    EXPECT_EQ(GameState->Cash(), 3500 - 1200);

    // The horns: each heard as it is chosen, bounded at both ends.
    dock->SetFocusedControl(dock->FindControl("HornList"));
    Press(CodeLeft);
    EXPECT_EQ(dock->GetSelectedHorn(), 0);
    Press(CodeRight);
    EXPECT_EQ(Line(*dock, "HornName"), "Tune");
    EXPECT_EQ(Line(*dock, "HornPrice"), "$ 350");
    EXPECT_TRUE(dock->GetHorn(1)->IsPlaying());
    Press(CodeRight);
    Press(CodeRight);
    EXPECT_EQ(dock->GetSelectedHorn(), 2);
    EXPECT_FALSE(dock->GetHorn(1)->IsPlaying());
    Press(CodeSelect);
    EXPECT_EQ(boat.Horn, 2);
    Press(CodeSelect);  // the boat's horn already: not bought twice
    EXPECT_EQ(GameState->Cash(), 2300 - 200);

    // The skins: shown on the display boat, bought when it differs.
    dock->SetFocusedControl(dock->FindControl("SkinList"));
    Press(CodeRight);
    Press(CodeRight);
    EXPECT_EQ(dock->GetSelectedSkin(), 2);
    EXPECT_EQ(Line(*dock, "SkinNumber"), "2/2");
    TGraphicSubObject* part = nullptr;
    bool shown = false;
    while (dock->GetDisplayBoat()->NextSubObject(part)) shown = shown || part->GetTexture(0) == dock->GetSkinTexture(2);
    EXPECT_TRUE(shown);
    Press(CodeSelect);
    EXPECT_EQ(boat.Skin, 2);
    EXPECT_EQ(GameState->Cash(), 2100 - 400);
    Press(CodeLeft);
    Press(CodeLeft);
    EXPECT_EQ(dock->GetSelectedSkin(), 1);

    // Too little cash for the rudder now disables it.
    SetCash(800);
    dock->Refresh();
    EXPECT_FALSE(dock->FindControl("BuyRudderUpg")->IsEnabled());
    dock->SetFocusedControl(dock->FindControl("Exit"));
    Press(CodeSelect);
    Step();
    EXPECT_FALSE(WindowManager->IsKindOpen(3));
    EXPECT_NE(SingleFreeRide->HumanBoat(), nullptr);
}

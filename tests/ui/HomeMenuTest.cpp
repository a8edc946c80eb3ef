// The home menu, the sponsors list and dialog, the travelling window and
// the residence purchase on the Island through the real root: the hotel at
// the free ride's start with its first-time note, selling and saving,
// the sponsors' rows and offers, the destinations one may travel to, and
// the residence bought with and without enough cash.
#include "ui/HomeMenu.h"

#include "FreeRideMenuRig.h"
#include "engine/Engine.h"
#include "flow/SponsorsLogic.h"
#include "gui/FrameSprite.h"
#include "gui/Sprite.h"
#include "ui/BuyResidenceDialog.h"
#include "ui/DialogueWindow.h"
#include "ui/SponsorDialog.h"
#include "ui/SponsorMenu.h"
#include "ui/TravellingMenu.h"
#include "ui/WindowTexts.h"
#include "world/Boat.h"
#include "world/VideoCamera.h"

using namespace FreeRideMenus;

namespace {

class THomeScene : public TFreeRideMenuScene {
protected:
    // The home menu under the first-time note, once it is acknowledged.
    static THomeMenu* Home()
    {
        if (dynamic_cast<TDialogueWindow*>(WindowManager->GetTopWindow()) != nullptr) {
            Press(CodeSelect);
            Step();
        }
        return Top<THomeMenu>();
    }
    static void Focus(TGeneralWindow& window, const char* name) { window.SetFocusedControl(window.FindControl(name)); }
};

}  // namespace

TEST_F(THomeScene, TheFreeRideStartsAtTheHotelsHomeMenuWithItsNoteOnce)
{
    Start(false);
    EXPECT_EQ(SingleFreeRide->HumanBoat(), nullptr);
    auto* note = Top<TDialogueWindow>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetTitle()->GetLines(), LanguageLines(611));
    EXPECT_TRUE(GameState->TutorialSent(1));
    THomeMenu* home = Home();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->IsResidence());
    EXPECT_EQ(home->GetSlotOffset(), 3);
    EXPECT_EQ(dynamic_cast<TFrameSprite*>(home->FindSprite("HomeIcon"))->GetActiveFrame(), 0);
    EXPECT_EQ(Line(*home, "HomeCaption"), "Island");
    EXPECT_EQ(Line(*home, "Money"), "$ 5 000");
    EXPECT_EQ(Line(*home, "BoatName"), "Tern");
    EXPECT_EQ(Line(*home, "SleepPrice"), "$ 120");
    EXPECT_FALSE(home->FindSprite("CurrentSponsor")->Visible);
    EXPECT_EQ(home->FocusedControl()->Name, "BoatList");
    EXPECT_EQ(Lines(*home, "Hint"), LanguageLines(244));
    // The hotel's camera, and the figure on its node.
    ASSERT_NE(Engine->Camera, nullptr);
    EXPECT_EQ(Engine->Camera->GetName(), "location/hotel");
    const TSceneNode* stand = GameScene->FindChild("hotel_character", true);
    ASSERT_NE(stand, nullptr);
    EXPECT_NE(stand->FindChild("LocationCharacter", false), nullptr);

    // Riding: the garage's boat at the hotel's first slot.
    Press(CodeSelect);
    Step();
    EXPECT_FALSE(WindowManager->IsKindOpen(7));
    TBoat* boat = SingleFreeRide->HumanBoat();
    ASSERT_NE(boat, nullptr);
    EXPECT_NEAR(boat->GetWorldPosition().x, GameScene->GetBoatSlot(3).m[3][0], 0.5f);
    EXPECT_EQ(stand->FindChild("LocationCharacter", false), nullptr);

    // At the hotel again: no note the second time.
    SingleFreeRide->EnterLocation(Place("Harbour Hotel"));
    EXPECT_NE(dynamic_cast<THomeMenu*>(WindowManager->GetTopWindow()), nullptr);
    EXPECT_EQ(SingleFreeRide->HumanBoat(), nullptr);
}

TEST_F(THomeScene, SellingStepsTheSelectionBackAndSavingPaysTheHotel)
{
    Start(false);
    GameState->AddToGarage(3);
    THomeMenu* home = Home();
    ASSERT_NE(home, nullptr);
    home->Refresh();
    EXPECT_TRUE(home->FindControl("SellBoat")->IsEnabled());
    Press(CodeRight);
    EXPECT_EQ(home->GetSelectedBoat(), 1);
    EXPECT_EQ(Line(*home, "BoatName"), "Eider");
    Focus(*home, "SellBoat");
    home->Refresh();
    EXPECT_EQ(Line(*home, "Hint"), LanguageLines(246).front() + " ($ 5 400)");
    Press(CodeSelect);
    auto* question = Top<TDialogueWindow>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetText()->GetLines(), std::vector<std::string>{"Eider = $ 5 400"});
    Press(CodeSelect);  // "Yes": 701 to the home menu
    Step();
    EXPECT_EQ(GameState->Cash(), 5000 + 5400);
    EXPECT_EQ(GarageAssemblies(), std::vector<int>{1});
    EXPECT_EQ(GameState->UsedBoat(), nullptr);
    EXPECT_EQ(home->GetSelectedBoat(), 0);
    EXPECT_EQ(Line(*home, "BoatName"), "Tern");
    // One boat left: it cannot be sold.
    EXPECT_FALSE(home->FindControl("SellBoat")->IsEnabled());

    // Sleeping at the hotel pays its price and saves the whole profile.
    Focus(*home, "Save");
    Press(CodeSelect);
    auto* saved = Top<TDialogueWindow>();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetTitle()->GetLines(), LanguageLines(253));
    EXPECT_EQ(GameState->Cash(), 10400 - 120);
    EXPECT_FALSE(GameState->Modified);
    const std::string profiles = World.UserRead("Game/Profiles.xml");
    EXPECT_NE(profiles.find("<Money>10280</Money>"), std::string::npos);
    // Too little for a night: "Save" is off.
    Press(CodeSelect);
    Step();
    SetCash(100);
    home->Refresh();
    EXPECT_FALSE(home->FindControl("Save")->IsEnabled());
}

TEST_F(THomeScene, TheSponsorsListShowsEachRowByThresholdAndVisitAndSigns)
{
    Start();
    GameState->AddPopularity(120);
    GameState->SponsorsLogic().Notify(1, 1);  // Saltline (40) visited
    auto* list = dynamic_cast<TSponsorMenu*>(WindowManager->OpenWindow(4, nullptr, true));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->ListedCount(), 11);
    struct TRow {
        int Sponsor;
        const char *Threshold, *Pop, *Pay, *Mascot;  // nullptr: empty
        bool Enabled, Logo;
        const char* LogoFile;
    };
    const std::string yes = LanguageLines(76).front();
    const TRow rows[] = {
        {1, "40", "1.05x", "1.1x", yes.c_str(), true, true, "logo_sponsor_1.tga"},  // offered
        {2, "100", "?", "?", "?", false, true, "logo_sponsor_0.tga"},               // reached, not visited
        {3, "180", "", "", "", false, true, "logo_sponsor_0.tga"},                  // the previous reached
        {4, "", "", "", "", false, false, "logo_sponsor_0.tga"},                    // the previous not
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Sponsor);
        const std::string n = std::to_string(row.Sponsor);
        EXPECT_EQ(Line(*list, "Sponsor" + n + "Threshold"), row.Threshold);
        EXPECT_EQ(Line(*list, "Sponsor" + n + "Pop"), row.Pop);
        EXPECT_EQ(Line(*list, "Sponsor" + n + "Pay"), row.Pay);
        EXPECT_EQ(Line(*list, "Sponsor" + n + "Mascot"), row.Mascot);
        EXPECT_EQ(list->FindControl("Sponsor" + n)->IsEnabled(), row.Enabled);
        const auto* logo = dynamic_cast<const TSprite*>(list->FindSprite("Sponsor" + n + "Logo"));
        EXPECT_EQ(logo->Visible, row.Logo);
        EXPECT_NE(logo->GetFilename().find(row.LogoFile), std::string::npos) << logo->GetFilename();
    }
    EXPECT_EQ(Line(*list, "Popularity"), "120 (" + FormatPercent(GameState->PopularityPercent()) + ")");
    EXPECT_EQ(Lines(*list, "SponsorName"), LanguageLines(580));
    // The first offered sponsor is focused; choosing it signs and closes.
    EXPECT_EQ(list->FocusedControl()->Name, "Sponsor1");
    EXPECT_EQ(Line(*list, "Hint"), "Sign with Saltline");
    Press(CodeSelect);
    Step();
    EXPECT_EQ(GameState->Sponsor(), 1);
    EXPECT_FALSE(WindowManager->IsKindOpen(4));
    // The current sponsor's row is marked.
    list = dynamic_cast<TSponsorMenu*>(WindowManager->OpenWindow(4, nullptr, true));
    ASSERT_NE(list, nullptr);
    const auto* background = dynamic_cast<const TSprite*>(list->FindSprite("Sponsor1BG"));
    EXPECT_EQ(background->Color.x, TSponsorMenu::CurrentColor.x);
    EXPECT_EQ(background->Color.w, TSponsorMenu::CurrentColor.w);
    EXPECT_NE(dynamic_cast<const TSprite*>(list->FindSprite("Sponsor2BG"))->Color.w, TSponsorMenu::CurrentColor.w);
}

TEST_F(THomeScene, TheSponsorDialogOffersTellsWhatIsMissingAndEndsTheContract)
{
    Start();
    TLocation* office = Place("Saltline Office");
    ASSERT_NE(office, nullptr);
    struct TCase {
        int Popularity;  // Saltline's threshold is 40
        int Current;
        bool Yes;
        int YesCaption, NoCaption;
        std::string Hint;
        std::vector<std::string> Offer;
    };
    const TCase cases[] = {
        {10,
         0,
         false,
         311,
         241,
         "Ride without a sponsor",
         {"We sponsor skippers from 40 popularity.", "You have 10. Come back later."}},
        {50,
         0,
         true,
         311,
         317,
         "Sign with Saltline",
         {"Player, your sponsor pays 1x and 1x now.", "We pay 1.1x and 1.05x."}},
        // The current sponsor's own words, with its multipliers.
        {50,
         1,
         true,
         312,
         310,
         "Stay with Saltline",
         {"Player, you ride for us: we pay 1.1x and 1.05x.", "Keep the contract?"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Current * 1000 + c.Popularity);
        GameState->AddPopularity(c.Popularity - GameState->Popularity());
        GameState->SetSponsor(c.Current);
        auto* dialog = Open<TSponsorDialog>(5, office);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(GameState->SponsorsLogic().SponsorVisited(1));
        EXPECT_EQ(dialog->GetSponsor(), 1);
        EXPECT_EQ(Line(*dialog, "SponsorName"), "Saltline");
        EXPECT_EQ(dialog->FindControl("Yes")->IsEnabled(), c.Yes);
        EXPECT_EQ(dialog->FindSprite("Yes")->Visible, c.Yes);
        EXPECT_EQ(Lines(*dialog, "YesCapt"), LanguageLines(c.YesCaption));
        EXPECT_EQ(Lines(*dialog, "NoCapt"), LanguageLines(c.NoCaption));
        EXPECT_EQ(Line(*dialog, "Hint"), c.Hint);
        const auto* picture = dynamic_cast<const TSprite*>(dialog->FindSprite("Picture"));
        EXPECT_NE(picture->GetFilename().find("th_sponsor1.jpg"), std::string::npos);
        EXPECT_EQ(Lines(*dialog, "Offer"), c.Offer);
        dialog->SetState(WindowClosing);
        Step();
    }
    // "Yes" signs; "No" with the current sponsor leaves none.
    GameState->SetSponsor(0);
    Open<TSponsorDialog>(5, office);
    Press(CodeSelect);
    Step();
    EXPECT_EQ(GameState->Sponsor(), 1);
    auto* dialog = Open<TSponsorDialog>(5, office);
    ASSERT_NE(dialog, nullptr);
    Press(CodeNext);
    EXPECT_EQ(dialog->FocusedControl()->Name, "No");
    EXPECT_EQ(Line(*dialog, "Hint"), "Ride without a sponsor");
    Press(CodeSelect);
    Step();
    EXPECT_EQ(GameState->Sponsor(), 0);
    EXPECT_FALSE(WindowManager->IsKindOpen(5));
}

TEST_F(THomeScene, TravellingShowsTheNextDestinationLockedWithTheWinsItNeeds)
{
    Edit("Data/GameWorld.xml", R"(<Int Attrib="russia_map3" Val="0"/>)", R"(<Int Attrib="russia_map3" Val="2"/>)");
    Start(false);
    THomeMenu* home = Home();
    ASSERT_NE(home, nullptr);
    Focus(*home, "Travel");
    Press(CodeSelect);
    auto* travel = Top<TTravellingMenu>();
    ASSERT_NE(travel, nullptr);
    // Only the locked map within reach: the current one is not offered.
    EXPECT_EQ(GameState->Destinations()[static_cast<size_t>(travel->GetSelected())].Scene, "russia_map3");
    for (int code : {CodeLeft, CodeRight, CodeRight}) {
        Press(code);
        EXPECT_EQ(GameState->Destinations()[static_cast<size_t>(travel->GetSelected())].Scene, "russia_map3");
    }
    EXPECT_EQ(Line(*travel, "Destination"), "Pine Bay");
    EXPECT_EQ(Lines(*travel, "Info"), (std::vector<std::string>{"Opens after 2 won races.", "You have won 0."}));
    EXPECT_FALSE(dynamic_cast<TScrollControl*>(travel->FindControl("DestinationList"))->ActionButton->IsEnabled());
    EXPECT_EQ(Lines(*travel, "Hint"), LanguageLines(243));
    EXPECT_FALSE(travel->FindSprite("BoatshopClass")->Visible);
    const auto* image = dynamic_cast<const TFrameSprite*>(travel->FindSprite("DestinationImage"));
    EXPECT_NE(image->GetFilename().find("travel_russia2.tga"), std::string::npos);
    EXPECT_EQ(image->GetActiveFrame(), 0);
    // Open, it may be flown to, and it tells what is there.
    GameState->Destination("russia_map3").Unlocked = true;
    travel->Refresh();
    EXPECT_TRUE(dynamic_cast<TScrollControl*>(travel->FindControl("DestinationList"))->ActionButton->IsEnabled());
    EXPECT_EQ(Lines(*travel, "Info"),
              (std::vector<std::string>{"Pine forests down to the water,", "a long race through the narrows."}));
    EXPECT_EQ(Lines(*travel, "Hint"), LanguageLines(242));
    Press(CodeNext);
    Press(CodeSelect);  // "Exit"
    Step();
    EXPECT_FALSE(WindowManager->IsKindOpen(10));
    EXPECT_NE(dynamic_cast<THomeMenu*>(WindowManager->GetTopWindow()), nullptr);
}

TEST_F(THomeScene, TheResidenceIsBoughtOnlyWithTheCashAndThenIsHome)
{
    Start();
    TLocation* villa = Place("Harbour Villa");
    ASSERT_NE(villa, nullptr);
    EXPECT_EQ(SingleFreeRide->LocationWindow(*villa), 16);
    auto* offer = Open<TBuyResidenceDialog>(16, villa);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->GetPrice(), 25000);
    EXPECT_EQ(Lines(*offer, "Text"),
              (std::vector<std::string>{"This residence costs $ 25 000.", "You cannot afford it yet."}));
    EXPECT_FALSE(offer->FindControl("Yes")->IsEnabled());
    EXPECT_EQ(offer->FocusedControl()->Name, "No");
    EXPECT_EQ(Line(*offer, "Hint"), "Not now");
    Press(CodeSelect);
    Step();
    EXPECT_FALSE(GameState->CurrentDestinationEntry().OwnsResidence);
    EXPECT_NE(SingleFreeRide->HumanBoat(), nullptr);

    SetCash(30000);
    const int popularity = GameState->Popularity();
    offer = Open<TBuyResidenceDialog>(16, villa);
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(Lines(*offer, "Text"), (std::vector<std::string>{"This residence costs $ 25 000.", "Buy it?"}));
    EXPECT_EQ(offer->FocusedControl()->Name, "Yes");
    Press(CodeSelect);
    EXPECT_TRUE(GameState->CurrentDestinationEntry().OwnsResidence);
    EXPECT_EQ(GameState->Cash(), 5000);
    EXPECT_EQ(GameState->Popularity(), popularity + 50);
    auto* home = dynamic_cast<THomeMenu*>(WindowManager->GetTopWindow());
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->IsResidence());
    EXPECT_EQ(home->GetSlotOffset(), 0);
    EXPECT_TRUE(home->FindControl("Save")->IsEnabled());
    EXPECT_FALSE(home->FindSprite("SleepPrice")->Visible);
    EXPECT_EQ(Engine->Camera->GetName(), "location/residence");
    Step();
    // Sleeping at home is free.
    Focus(*home, "Save");
    Press(CodeSelect);
    EXPECT_EQ(GameState->Cash(), 5000);
}

#include "ui/HomeMenu.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "flow/GameState.h"
#include "flow/SessionFeatures.h"
#include "flow/SingleFreeRide.h"
#include "gui/FrameSprite.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/DialogueWindow.h"
#include "ui/LocationCharacter.h"
#include "ui/WindowManager.h"
#include "ui/WindowTexts.h"
#include "world/Boat.h"
#include "world/CameraManager.h"
#include "world/GameScene.h"
#include "world/Location.h"

#include <algorithm>
#include <cstdio>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextBoatListHint = 244;
constexpr int TextSaveHint = 245;
constexpr int TextSellHint = 246;
constexpr int TextSponsorsHint = 247;
constexpr int TextTravelHint = 249;
constexpr int TextSavedText = 252;
constexpr int TextSavedCaption = 253;
constexpr int TextSellCaption = 254;
constexpr int TextTutorialCaption = 611;
constexpr int TextTutorialText = 612;
constexpr int TutorialHome = 1;
constexpr uint8_t KindTravelling = 10;
constexpr uint8_t KindSponsors = 4;
constexpr int HotelSlots = 3;  // the hotel's boats park after the residence's

std::string StringOf(const TDataEntity* entity, const char* name)
{
    return entity != nullptr && entity->HasAttrib(name) ? entity->GetAttrib(name).AsString() : std::string();
}

int IntOf(const TDataEntity* entity, const char* name)
{
    return entity != nullptr && entity->HasAttrib(name) ? entity->GetAttrib(name).AsInt() : 0;
}

}  // namespace

THomeMenu::THomeMenu(IInputEventListener* owner) : TLocationMenu("Home", true)
{
    Listener = owner;
    AddControl("Sponsors", ControlButton)->SetEnabled(true);
    for (const auto& [button, caption] : {std::pair{"Save", "SleepCaption"}, std::pair{"Travel", "TravelCaption"},
                                          std::pair{"SellBoat", "SellboatCaption"}}) {
        auto* control = dynamic_cast<TButtonControl*>(AddControl(button, ControlButton));
        control->Caption = TextOf(*this, caption);
    }
    FindControl("Travel")->SetEnabled(true);
    TextOf(*this, "SleepPrice");
    auto* list = dynamic_cast<TScrollControl*>(AddControl("BoatList", ControlScroll));
    list->ValueText = TextOf(*this, "BoatName");
    list->ActionButton.reset(dynamic_cast<TButtonControl*>(MakeControl("Ride", ControlButton).release()));
    list->SetEnabled(true);
    HomeIcon = dynamic_cast<TFrameSprite*>(FindSprite("HomeIcon"));
    if (HomeIcon == nullptr) AssertionFailed("Component HomeIcon is no frame sprite", __FILE__, __LINE__);
    for (const char* name : {"HomeCaption", "Money", "Hint"}) AddControl(name, ControlLabel);
    SelectedBoat = GameState != nullptr ? std::max(GameState->CurrentBoatIndex(), 0) : 0;
    auto* logo = dynamic_cast<TSprite*>(FindSprite("CurrentSponsor"));
    const int sponsor = GameState != nullptr ? GameState->Sponsor() : 0;
    logo->Visible = sponsor != 0;
    if (sponsor != 0) logo->SetFilename("logo_sponsor_" + std::to_string(sponsor) + ".tga");
}

THomeMenu::~THomeMenu() { FreeLocationCharacter(Character); }

void THomeMenu::Enter(const TDataEntity* location)
{
    const bool given = location != nullptr;
    if (given) {
        Residence = StringOf(location, "Facility") == "residence";
    } else {
        Residence = GameState != nullptr && GameState->CurrentDestinationEntry().OwnsResidence;
        const TLocation* home = GameScene != nullptr ? GameScene->FindLocationByType(Residence ? TLocation::ftResidence
                                                                                               : TLocation::ftHotel)
                                                     : nullptr;
        location = home != nullptr ? home->Entity : nullptr;
    }
    TLocationMenu::Enter(location);

    // The player walks ashore: the boat goes until one is chosen.
    if (SingleFreeRide != nullptr) {
        if (SingleFreeRide->CameraManager != nullptr) SingleFreeRide->CameraManager->SetVehicle(nullptr);
        if (TBoat* boat = SingleFreeRide->HumanBoat()) {
            if (SingleFreeRide->ParkedBoat == boat) SingleFreeRide->ParkedBoat = nullptr;
            SingleFreeRide->HumanPlayer->Boat = nullptr;
            delete boat;
        }
    }
    if (given && GameScene != nullptr) GameScene->ShowGarageBoats(true);
    const std::string facility = StringOf(location, "Facility");
    if (TVideoCamera* camera = UseCamera(facility)) camera->TurnSpeed = 0.2f;

    SlotOffset = Residence ? 0 : HotelSlots;
    FindControl("Save")->SetEnabled(Residence);
    FindSprite("SleepPrice")->Visible = !Residence;
    HomeIcon->SetActiveFrame(Residence ? 1 : 0);
    TextOf(*this, "HomeCaption")
        ->SetText(GameState != nullptr ? GameState->CurrentDestinationEntry().DisplayName : std::string());
    if (GameScene != nullptr && Character == nullptr && !facility.empty())
        Character = CreateLocationCharacter(GameScene->FindChild(facility + "_character", true));
    SetFocusedControl(FindControl("BoatList"));
    Refresh();
    ShowBoat();
}

void THomeMenu::SetState(uint8_t state)
{
    TLocationMenu::SetState(state);
    if (state == WindowClosing || state == WindowKept) ReleaseCamera();
}

int THomeMenu::SellPrice() const
{
    const TBoatFeatures* boat = GameState != nullptr ? GameState->GarageBoat(SelectedBoat) : nullptr;
    return boat != nullptr ? IntOf(boat->Entity, "SellPrice") : 0;
}

void THomeMenu::ShowBoat()
{
    const TBoatFeatures* boat = GameState != nullptr ? GameState->GarageBoat(SelectedBoat) : nullptr;
    TextOf(*this, "BoatName")->SetText(boat != nullptr ? boat->Name : std::string());
    if (GameScene == nullptr) return;
    const int slot = SlotOffset + SelectedBoat;
    if (slot < 0 || slot >= static_cast<int>(GameScene->HarbourSlots.size())) return;
    const TMat4& matrix = GameScene->GetBoatSlot(slot);
    ShowPoint(TVec3{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]});
}

void THomeMenu::Refresh()
{
    if (GameState == nullptr) return;
    const int cash = GameState->Cash();
    TextOf(*this, "Money")->SetText(Money(cash));
    if (!Residence) {
        const int price = IntOf(Location, "Price");
        FindControl("Save")->SetEnabled(cash >= price);
        TextOf(*this, "SleepPrice")->SetText(Money(price));
    }
    FindControl("SellBoat")->SetEnabled(GameState->GarageCount() > 1);
    FocusFirstEnabled();
    SetHint();
    auto* logo = dynamic_cast<TSprite*>(FindSprite("CurrentSponsor"));
    const int sponsor = GameState->Sponsor();
    logo->Visible = sponsor != 0;
    if (sponsor != 0) logo->SetFilename("logo_sponsor_" + std::to_string(sponsor) + ".tga");
    if (!GameState->TutorialSent(TutorialHome)) {
        GameState->SendTutorialMail(TutorialHome, true);
        if (WindowManager != nullptr) {
            TDialogueWindow* dialog = WindowManager->ShowDialog(nullptr, TDialogueWindow::KindInformation);
            dialog->SetCaption(Text(TextTutorialCaption));
            dialog->SetText(Text(TextTutorialText));
        }
    }
}

void THomeMenu::SetHint()
{
    const TWindowControl* focused = FocusedControl();
    const std::string name = focused != nullptr ? focused->Name : std::string();
    std::string hint;
    if (name == "Save")
        hint = Text(TextSaveHint);
    else if (name == "BoatList")
        hint = Text(TextBoatListHint);
    else if (name == "Travel")
        hint = Text(TextTravelHint);
    else if (name == "Sponsors")
        hint = Text(TextSponsorsHint);
    else if (name == "SellBoat")
        hint = Text(TextSellHint) + " (" + Money(SellPrice()) + ")";
    TextOf(*this, "Hint")->SetLines(Split(hint));
}

void THomeMenu::HandleInput(const TInputReader& reader, uint8_t event)
{
    if (event == InputEventMessage) {
        if (reader.Index == AnswerYes) Sell();
        Refresh();
        return;
    }
    TLocationMenu::HandleInput(reader, event);
    const TWindowControl* focused = FocusedControl();
    const std::string name = focused != nullptr ? focused->Name : std::string();
    const bool select = reader.Index == CodeSelect;
    if (GameState == nullptr) return;
    if (name == "BoatList" && (reader.Index == CodeLeft || reader.Index == CodeRight)) {
        const int last = std::max(GameState->GarageCount() - 1, 0);
        SelectedBoat = std::clamp(SelectedBoat + (reader.Index == CodeLeft ? -1 : 1), 0, last);
        ShowBoat();
    } else if (name == "BoatList" && select && GameState->GarageBoat(SelectedBoat) != nullptr) {
        GameState->SetCurrentBoat(SelectedBoat);
        if (SingleFreeRide != nullptr) SingleFreeRide->UseGarageBoat();
        SetState(WindowClosing);
        return;
    } else if (name == "Save" && select && focused->IsEnabled()) {
        if (WindowManager != nullptr) {
            TDialogueWindow* dialog = WindowManager->ShowDialog(nullptr, TDialogueWindow::KindInformation);
            dialog->SetCaption(Text(TextSavedCaption));
            dialog->SetText(Text(TextSavedText));
        }
        GameState->SaveAtHome();
        PlaySound("menu_saved");
    } else if (name == "Travel" && select) {
        if (WindowManager != nullptr) WindowManager->OpenWindow(KindTravelling, this, true);
    } else if (name == "SellBoat" && select && focused->IsEnabled()) {
        if (WindowManager != nullptr) {
            const TBoatFeatures* boat = GameState->GarageBoat(SelectedBoat);
            TDialogueWindow* dialog = WindowManager->ShowDialog(this, TDialogueWindow::KindQuestion);
            dialog->SetCaption(Text(TextSellCaption));
            dialog->SetText((boat != nullptr ? boat->Name : std::string()) + " = " + Money(SellPrice()));
        }
    } else if (name == "Sponsors" && select) {
        if (WindowManager != nullptr) WindowManager->OpenWindow(KindSponsors, this, true);
    }
    Refresh();
}

void THomeMenu::Sell()
{
    const TBoatFeatures* boat = GameState != nullptr ? GameState->GarageBoat(SelectedBoat) : nullptr;
    if (boat == nullptr || GameState->GarageCount() < 2) return;
    PlaySound("menu_cash");
    const int price = SellPrice();
    const int assembly = boat->Assembly;
    GameState->AddIncome(price);
    GameState->RemoveFromGarage(assembly);
    GameState->SetCurrentBoat(-1);
    if (GameScene != nullptr) GameScene->ShowGarageBoats(true);
    if (SelectedBoat >= GameState->GarageCount()) SelectedBoat = std::max(GameState->GarageCount() - 1, 0);
    ShowBoat();
}

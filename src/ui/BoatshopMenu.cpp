#include "ui/BoatshopMenu.h"

#include "app/GameDataBase.h"
#include "flow/GameState.h"
#include "flow/ProfileSettings.h"
#include "flow/SingleFreeRide.h"
#include "gui/TextSprite.h"
#include "ui/LocationCharacter.h"
#include "ui/WindowTexts.h"
#include "world/Boat.h"
#include "world/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextEnough = 299;
constexpr int TextExitHint = 300;
constexpr int TextTooExpensive = 301;
constexpr int TextOwned = 302;
constexpr int TextTradeIn = 303;
constexpr int TextGarageFull = 304;
constexpr int TextNitros = 306;
constexpr int TextSeats = 307;
constexpr int TextWeight = 308;
constexpr int FullGarage = 2;  // more boats than this trade one in

int IntOf(const TDataEntity& entity, const char* name)
{
    return entity.HasAttrib(name) ? entity.GetAttrib(name).AsInt() : 0;
}

double FloatOf(const TDataEntity& entity, const char* name)
{
    return entity.HasAttrib(name) ? entity.GetAttrib(name).AsFloat() : 0;
}

std::string StringOf(const TDataEntity& entity, const char* name)
{
    return entity.HasAttrib(name) ? entity.GetAttrib(name).AsString() : std::string();
}

std::string Counted(int count, int text)
{
    char line[96];
    std::snprintf(line, sizeof line, "%d %s", count, Text(text).c_str());
    return line;
}

}  // namespace

TBoatshopMenu::TBoatshopMenu(IInputEventListener* owner) : TLocationMenu("Boatshop", true)
{
    Listener = owner;
    for (const char* name : {"Money", "Price", "BoatName", "MaxSpeed", "Weight", "Nitros", "Seats", "Accel", "Hint"})
        AddControl(name, ControlLabel);
    auto* list = dynamic_cast<TScrollControl*>(AddControl("BoatList", ControlScroll));
    list->ValueText = TextOf(*this, "BoatName");
    list->ActionButton.reset(dynamic_cast<TButtonControl*>(MakeControl("Buy", ControlButton).release()));
    list->ActionButton->KeepLookWhenDisabled = true;
    list->SetEnabled(true);
    list->ActionButton->SetEnabled(true);
    AddControl("Exit", ControlButton)->SetEnabled(true);
}

TBoatshopMenu::~TBoatshopMenu() { FreeLocationCharacter(Character); }

void TBoatshopMenu::Enter(const TDataEntity* location)
{
    TLocationMenu::Enter(location);
    Offer.clear();
    if (location != nullptr && location->HasAttrib("Offer")) {
        const TDataAttrib& list = location->GetAttrib("Offer");
        for (int i = 0; i < list.GetCount(); ++i) {
            const TDataAttrib& item = list.GetItem(i);
            Offer.push_back({item.AsInt(), GameScene != nullptr ? GameScene->FindChild(item.Name, true) : nullptr});
        }
    }
    if (GameScene != nullptr && Character == nullptr)
        Character = CreateLocationCharacter(GameScene->FindChild("boatshop_character", true));
    SetFocusedControl(FindControl("BoatList"));
    Refresh();
}

void TBoatshopMenu::SetState(uint8_t state)
{
    TLocationMenu::SetState(state);
    if (state == WindowShown) {
        UseCamera("boatshop");
        if (TBoat* boat = SingleFreeRide != nullptr ? SingleFreeRide->HumanBoat() : nullptr) boat->ResetMotion();
    } else if (state == WindowClosing || state == WindowKept) {
        ReleaseCamera();
    }
}

void TBoatshopMenu::Refresh()
{
    if (GameState == nullptr) return;
    const int cash = GameState->Cash();
    TextOf(*this, "Money")->SetText(Money(cash));
    auto* list = dynamic_cast<TScrollControl*>(FindControl("BoatList"));
    TButtonControl& buy = *list->ActionButton;
    if (Offer.empty()) {
        buy.SetEnabled(false);
        BuyHint = TextOwned;
        SetHint();
        return;
    }
    const TOffer& offer = Offer[static_cast<size_t>(SelectedOffer)];
    if (offer.Assembly != ShownAssembly && GameDataBase != nullptr) {
        ShownAssembly = offer.Assembly;
        if (offer.Node != nullptr) ShowPoint(offer.Node->GetWorldPosition());
        const TDataEntity& boat = GameDataBase->FindBoatByAssembly(offer.Assembly);
        Price = IntOf(boat, "BuyPrice");
        TextOf(*this, "BoatName")->SetText(StringOf(boat, "Name"));
        TextOf(*this, "Price")->SetText(Money(Price));
        const TProfileSettings& settings = GameState->Settings();
        char line[96];
        std::snprintf(
            line, sizeof line, "%d %s",
            static_cast<int>(std::lround(settings.ToSpeedUnit(static_cast<float>(FloatOf(boat, "MaxSpeed"))))),
            settings.SpeedUnit().c_str());
        TextOf(*this, "MaxSpeed")->SetText(line);
        std::snprintf(line, sizeof line, "%.1f %s", FloatOf(boat, "Weight"), Text(TextWeight).c_str());
        TextOf(*this, "Weight")->SetText(line);
        TextOf(*this, "Nitros")->SetText(Counted(IntOf(boat, "Nitros"), TextNitros));
        TextOf(*this, "Seats")->SetText(Counted(IntOf(boat, "Seats"), TextSeats));
        TextOf(*this, "Accel")->SetText(Translation("loci_shop_acc_" + StringOf(boat, "Accel")));
    }

    // What the boat in use would bring in; nothing without one.
    const TBoatFeatures* used = GameState->UsedBoat();
    const bool canTradeIn = used != nullptr && used->Entity != nullptr;
    const int tradeInPrice = canTradeIn ? IntOf(*used->Entity, "SellPrice") : 0;
    TradeIn = false;
    bool enabled = false;
    if (GameState->IsInGarage(offer.Assembly)) {
        BuyHint = TextOwned;
    } else if (cash < Price) {
        if (!canTradeIn || cash + tradeInPrice < Price) {
            BuyHint = TextTooExpensive;
        } else {
            enabled = true;
            TradeIn = true;
            BuyHint = TextTradeIn;
        }
    } else {
        enabled = true;
        BuyHint = TextEnough;
    }
    if (GameState->GarageCount() > FullGarage && enabled) {
        if (canTradeIn) {
            TradeIn = true;
            BuyHint = TextGarageFull;
        } else {
            enabled = false;
            BuyHint = TextGarageFull;
        }
    }
    buy.SetEnabled(enabled);
    SetHint();
}

void TBoatshopMenu::SetHint()
{
    const TWindowControl* focused = FocusedControl();
    const bool onList = focused != nullptr && focused->Name == "BoatList";
    TextOf(*this, "Hint")->SetLines(Lines(onList ? BuyHint : TextExitHint));
}

void TBoatshopMenu::HandleInput(const TInputReader& reader, uint8_t event)
{
    TLocationMenu::HandleInput(reader, event);
    if (event == InputEventMessage) return;
    const TWindowControl* focused = FocusedControl();
    const std::string name = focused != nullptr ? focused->Name : std::string();
    if (name == "BoatList" && (reader.Index == CodeLeft || reader.Index == CodeRight)) {
        const int last = std::max(OfferCount() - 1, 0);
        SelectedOffer = std::clamp(SelectedOffer + (reader.Index == CodeLeft ? -1 : 1), 0, last);
    } else if (name == "BoatList" && reader.Index == CodeSelect) {
        if (dynamic_cast<const TScrollControl*>(focused)->ActionButton->IsEnabled()) {
            Buy();
            Leave();
            return;
        }
    } else if (name == "Exit" && reader.Index == CodeSelect) {
        Leave();
        return;
    }
    Refresh();
}

void TBoatshopMenu::Buy()
{
    if (GameState == nullptr || Offer.empty()) return;
    const int assembly = Offer[static_cast<size_t>(SelectedOffer)].Assembly;
    if (TradeIn) {
        const TBoatFeatures* used = GameState->UsedBoat();
        if (used == nullptr || used->Entity == nullptr) return;
        const int tradedIn = used->Assembly;
        GameState->AddIncome(IntOf(*used->Entity, "SellPrice"));
        GameState->RemoveFromGarage(tradedIn);
    }
    if (!GameState->Pay(Price)) return;
    GameState->AddToGarage(assembly);
    Bought = assembly;
    PlaySound("menu_cash");
}

void TBoatshopMenu::Leave()
{
    if (Bought != 0 && GameState != nullptr) {
        GameState->SetCurrentBoat(GameState->GarageIndexOf(Bought));
        if (SingleFreeRide != nullptr) SingleFreeRide->ReplaceBoat();
        if (GameScene != nullptr) GameScene->ShowGarageBoats(false);
    } else if (SingleFreeRide != nullptr) {
        SingleFreeRide->ReturnToBoat();
    }
    SetState(WindowClosing);
}

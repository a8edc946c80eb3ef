#include "ui/TravellingMenu.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "flow/GameState.h"
#include "gui/FrameSprite.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/WindowTexts.h"
#include "world/Location.h"

#include <cstdio>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextFlyHint = 242;
constexpr int TextLockedHint = 243;
constexpr int TextExitHint = 248;
constexpr int TextLocked = 250;
constexpr int TextWinsNeeded = 251;
constexpr float DimAlpha = 0.3f;

TFrameSprite* FrameSprite(const TGeneralWindow& window, const std::string& name)
{
    auto* sprite = dynamic_cast<TFrameSprite*>(window.FindSprite(name));
    if (sprite == nullptr) AssertionFailed("Component " + name + " is no frame sprite", __FILE__, __LINE__);
    return sprite;
}

std::string StringOf(const TDataEntity& entity, const char* name)
{
    return entity.HasAttrib(name) ? entity.GetAttrib(name).AsString() : std::string();
}

}  // namespace

TTravellingMenu::TTravellingMenu(IInputEventListener* owner) : TGeneralWindow("Travelling", true, "HUD_location")
{
    Listener = owner;
    Image = FrameSprite(*this, "DestinationImage");
    Logo = FrameSprite(*this, "DestinationLogo");
    TextOf(*this, "Info");
    TextOf(*this, "BoatshopClass");
    if (auto* grey = dynamic_cast<TSprite*>(FindSprite("TravellingGreyBg"));
        grey != nullptr && Engine != nullptr && Engine->GuiFramework != nullptr) {
        grey->SetSizeCoord(0, Engine->GuiFramework->Width);
        grey->SetPivotCoord(0, Engine->GuiFramework->Width);
    }
    for (int i = 0; i < IconCount; ++i)
        Icons[static_cast<size_t>(i)] = FrameSprite(*this, "Location" + std::to_string(i));
    auto* list = dynamic_cast<TScrollControl*>(AddControl("DestinationList", ControlScroll));
    list->ValueText = TextOf(*this, "Destination");
    list->ActionButton.reset(dynamic_cast<TButtonControl*>(MakeControl("Fly", ControlButton).release()));
    list->ActionButton->KeepLookWhenDisabled = true;
    list->SetEnabled(true);
    AddControl("Exit", ControlButton)->SetEnabled(true);
    AddControl("Hint", ControlLabel);
}

bool TTravellingMenu::Accepted(const TDestination& destination)
{
    if (GameState == nullptr) return false;
    if (destination.Unlocked) return destination.Scene != GameState->CurrentDestination();
    return destination.UnlockIndex() <= GameState->UnlockedStage() + 1;
}

void TTravellingMenu::Step(int d)
{
    if (GameState == nullptr || d == 0) return;
    const int count = static_cast<int>(GameState->Destinations().size());
    for (int i = Selected + d; i >= 0 && i < count; i += d)
        if (Accepted(GameState->Destinations()[static_cast<size_t>(i)])) {
            Selected = i;
            return;
        }
}

void TTravellingMenu::SetState(uint8_t state)
{
    TGeneralWindow::SetState(state);
    if (state != WindowShown) return;
    Selected = -1;
    Step(1);
    FocusFirstEnabled();
    Refresh();
}

void TTravellingMenu::Refresh()
{
    auto* list = dynamic_cast<TScrollControl*>(FindControl("DestinationList"));
    TextOf(*this, "BoatshopClass")->Visible = false;
    for (TFrameSprite* icon : Icons) icon->SetAlpha(DimAlpha);
    if (GameState == nullptr || Selected < 0) {
        list->ActionButton->SetEnabled(false);
        TextOf(*this, "Destination")->SetText("");
        TextOf(*this, "Info")->SetLines({});
        SetHint();
        return;
    }
    const TDestination& destination = GameState->Destinations()[static_cast<size_t>(Selected)];
    const int number = destination.MapNumber;
    char symbol[96];
    std::snprintf(symbol, sizeof symbol, "map_%s%d", destination.Region.c_str(), number);
    TextOf(*this, "Destination")->SetText(number <= 0 ? destination.Scene : Translation(symbol));
    list->ActionButton->SetEnabled(destination.Unlocked);
    char atlas[96];
    std::snprintf(atlas, sizeof atlas, number > 2 ? "travel_%s2.tga" : "travel_%s.tga", destination.Region.c_str());
    Image->SetFilename(atlas);
    Image->SetActiveFrame(std::max(number > 2 ? number - 3 : number - 1, 0));
    const TDataEntity* data = destination.DataEntity;
    if (data != nullptr && data->HasAttrib("Logo")) Logo->SetActiveFrame(data->GetAttrib("Logo").AsInt());
    std::vector<std::string> info;
    if (number <= 0) {
        info = {"developer map"};
    } else if (destination.Unlocked) {
        info = TranslatedLines(std::string(symbol) + "_ad");
    } else if (destination.UnlockRequirement() > 0) {
        const std::string text =
            Replace(Text(TextWinsNeeded), "@wins", std::to_string(destination.UnlockRequirement()));
        info = Split(Replace(text, "@now", std::to_string(GameState->WonRaceCount())));
    } else {
        info = Lines(TextLocked);
    }
    TextOf(*this, "Info")->SetLines(info);
    if (data != nullptr && data->HasAttrib("Locations")) {
        const TDataAttrib& locations = data->GetAttrib("Locations");
        for (int i = 0; i < locations.GetCount(); ++i) {
            const auto* entry = dynamic_cast<const TDataEntity*>(&locations.GetItem(i));
            if (entry == nullptr) continue;
            const uint8_t type = LocationTypeFromName(StringOf(*entry, "Facility"));
            if (type == TLocation::ftResidence && !destination.OwnsResidence) continue;
            if (type == TLocation::ftHotel && destination.OwnsResidence) continue;
            for (TFrameSprite* icon : Icons)
                if (icon->GetActiveFrame() == type + 1) icon->SetAlpha(1.0f);
            if (type == TLocation::ftShop) {
                TTextSprite* shopClass = TextOf(*this, "BoatshopClass");
                shopClass->Visible = true;
                shopClass->SetText(StringOf(*entry, "Class"));
            }
        }
    }
    SetHint();
}

void TTravellingMenu::SetHint()
{
    const TWindowControl* focused = FocusedControl();
    const auto* list = dynamic_cast<const TScrollControl*>(FindControl("DestinationList"));
    int text = TextExitHint;
    if (focused == list) text = list->ActionButton->IsEnabled() ? TextFlyHint : TextLockedHint;
    TextOf(*this, "Hint")->SetLines(Lines(text));
}

void TTravellingMenu::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
    if (event == InputEventMessage) return;
    const TWindowControl* focused = FocusedControl();
    const std::string name = focused != nullptr ? focused->Name : std::string();
    if (name == "DestinationList") {
        if (reader.Index == CodeRight) Step(1);
        if (reader.Index == CodeLeft) Step(-1);
        const auto* list = dynamic_cast<const TScrollControl*>(focused);
        if (reader.Index == CodeSelect && list->ActionButton->IsEnabled() && Selected >= 0 && GameState != nullptr) {
            const std::string scene = GameState->Destinations()[static_cast<size_t>(Selected)].Scene;
            SetState(WindowClosing);
            GameState->TravelTo(scene);
            return;
        }
    } else if (name == "Exit" && reader.Index == CodeSelect) {
        SetState(WindowClosing);
        return;
    }
    Refresh();
}

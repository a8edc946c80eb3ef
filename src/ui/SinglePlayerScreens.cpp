#include "ui/SinglePlayerScreens.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "app/Root.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "gui/FrameSprite.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/MainMenu.h"
#include "world/Location.h"

#include <algorithm>

namespace {

constexpr int LineSelect = 359, LineExit = 360, LineBack = 355, LineMove = 361, LineChange = 358;
constexpr int LineExitSubject = 352, LineExitText = 353;
constexpr int KeySelect = 1, KeyMove = 3, KeyChange = 9;

constexpr float LocationUnlit = 0.15f;

std::string FocusedName(const TGeneralWindow& window)
{
    const TWindowControl* focused = window.FocusedControl();
    return focused != nullptr ? focused->Name : std::string();
}

// The game data's root entity of that name; nullptr when there is none.
const TDataEntity* DataEntity(const std::string& name)
{
    if (GameDataBase == nullptr) return nullptr;
    for (const auto& entry : GameDataBase->GetRoot())
        if (entry.second->Name == name) return entry.second.get();
    return nullptr;
}

}  // namespace

void TravelToDestination(const std::string& scene)
{
    ENGINE_ASSERT(GameState != nullptr && GameManager != nullptr, "TravelToDestination: no profile selected");
    // The game state starts the destination's free ride.
    GameState->TravelTo(scene);
}

// Centre --------------------------------------------------------------------------------

TCenterScreen::TCenterScreen() : TMenuScreen("CenterWin")
{
    for (const char* name : {"Single", "Multi", "Profiles", "Options", "Bonus", "Exit"})
        AddControl(name, ControlButton);
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
}

void TCenterScreen::ShowHints()
{
    if (!IsCurrent()) return;
    MainMenu->HideHints();
    MainMenu->AddHint(LineSelect, KeySelect);
    MainMenu->AddHint(LineExit, HintKeyEsc);
    MainMenu->AddHint(LineMove, KeyMove);
}

void TCenterScreen::Open()
{
    TMenuScreen::Open();
    ShowHints();
}

void TCenterScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    if (reader.Index == CodeSelect) {
        const std::string name = FocusedName(*this);
        if (name == "Single")
            MainMenu->SwitchScreen(ScreenSingle);
        else if (name == "Multi")
            MainMenu->SwitchScreen(ScreenMultiMode);
        else if (name == "Profiles")
            MainMenu->SwitchScreen(ScreenProfiles);
        else if (name == "Options")
            MainMenu->SwitchScreen(ScreenOptions);
        else if (name == "Bonus")
            MainMenu->SwitchScreen(ScreenBonus);
        else if (name == "Exit")
            MainMenu->ShowDialog(LineExitSubject, LineExitText);
    } else if (reader.Index == CodeBack) {
        MainMenu->ShowDialog(LineExitSubject, LineExitText);
    }
    ShowHints();
}

void TCenterScreen::DialogResult(bool yes)
{
    if (yes && Root != nullptr) Root->Shutdown();
}

// Single player ---------------------------------------------------------------------------

TSinglePlayerScreen::TSinglePlayerScreen() : TMenuScreen("SingleWin")
{
    AddControl("Continue", ControlButton);
    AddControl("QuickRace", ControlButton);
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
}

void TSinglePlayerScreen::Open()
{
    TMenuScreen::Open();
    MainMenu->HideHints();
    MainMenu->AddHint(LineSelect, KeySelect);
    MainMenu->AddHint(LineBack, HintKeyEsc);
    MainMenu->AddHint(LineMove, KeyMove);
}

void TSinglePlayerScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    if (reader.Index == CodeSelect) {
        const std::string name = FocusedName(*this);
        if (name == "Continue" && GameState != nullptr)
            MainMenu->SwitchScreen(GameState->UnlockedDestinationCount() < 2 ? ScreenStartCareer : ScreenMapSelection);
        else if (name == "QuickRace" && GameManager != nullptr)
            GameManager->StartQuickRace();
    } else if (reader.Index == CodeBack) {
        MainMenu->SwitchScreen(ScreenCenter);
    }
}

// Start of the career ----------------------------------------------------------------------

TStartCareerScreen::TStartCareerScreen() : TMenuScreen("StartCareerWin")
{
    AddControl("Start", ControlButton);
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
}

void TStartCareerScreen::Open()
{
    TMenuScreen::Open();
    MainMenu->HideHints();
    MainMenu->AddHint(LineSelect, KeySelect);
    MainMenu->AddHint(LineBack, HintKeyEsc);
}

void TStartCareerScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    if (reader.Index == CodeSelect && GameState != nullptr)
        TravelToDestination(GameState->CurrentDestination());
    else if (reader.Index == CodeBack)
        MainMenu->SwitchScreen(ScreenSingle);
}

// Map selection ---------------------------------------------------------------------------

TMapSelectionScreen::TMapSelectionScreen()
    : TMenuScreen("MapSelectionWin"),
      Preview(dynamic_cast<TSprite*>(FindSprite("Preview"))),
      MapLogo(dynamic_cast<TFrameSprite*>(FindSprite("MapLogo"))),
      MapDescription(dynamic_cast<TTextSprite*>(FindSprite("MapDescription")))
{
    ENGINE_ASSERT(Preview != nullptr && MapLogo != nullptr && MapDescription != nullptr,
                  "Menu: MapSelectionWin has no Preview, MapLogo or MapDescription");
    for (int k = 0; k < LocationIcons; ++k) {
        Locations[k] = dynamic_cast<TFrameSprite*>(FindSprite("Location" + std::to_string(k + 1)));
        ENGINE_ASSERT(Locations[k] != nullptr, "Menu: MapSelectionWin Location icons are not frame sprites");
    }
    auto* list = dynamic_cast<TScrollControl*>(AddControl("MapList", ControlScroll));
    list->ActionButton.reset(dynamic_cast<TButtonControl*>(MakeControl("SelectMap", ControlButton).release()));
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
}

std::string TMapSelectionScreen::RegionOf(const std::string& scene)
{
    const char first = scene.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(scene[0])));
    switch (first) {
    case 'r': return "russia";
    case 'g': return "greece";
    case 'c': return "caribbean";
    default: return "unknown";
    }
}

int TMapSelectionScreen::MapNumberOf(const std::string& scene)
{
    std::string rest = scene;
    const std::string marker = RegionOf(scene) + "_map";
    if (const size_t at = rest.find(marker); at != std::string::npos) rest.erase(at, marker.size());
    if (rest.size() != 1) return 0;
    return StrToIntDef(rest, 0);
}

void TMapSelectionScreen::Open()
{
    TMenuScreen::Open();
    Selected = 0;
    if (GameState != nullptr) {
        const auto& destinations = GameState->Destinations();
        for (size_t i = 0; i < destinations.size(); ++i)
            if (destinations[i].Scene == GameState->CurrentDestination()) Selected = static_cast<int>(i);
    }
    Refresh();
}

void TMapSelectionScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    if (GameState == nullptr) return;
    const auto& destinations = GameState->Destinations();
    const int count = static_cast<int>(destinations.size());
    if (FocusedName(*this) == "MapList") {
        if (reader.Index == CodeLeft || reader.Index == CodeRight) {
            const int direction = reader.Index == CodeLeft ? -1 : 1;
            for (int i = Selected + direction; i >= 0 && i < count; i += direction)
                if (destinations[static_cast<size_t>(i)].Unlocked) {
                    Selected = i;
                    break;
                }
        } else if (reader.Index == CodeSelect && Selected < count) {
            TravelToDestination(destinations[static_cast<size_t>(Selected)].Scene);
            return;
        }
    }
    if (reader.Index == CodeBack) MainMenu->SwitchScreen(ScreenSingle);
    Refresh();
}

void TMapSelectionScreen::Refresh()
{
    if (!IsCurrent() || GameState == nullptr) return;
    const auto& destinations = GameState->Destinations();
    if (Selected < static_cast<int>(destinations.size())) {
        const TDestinationRecord& destination = destinations[static_cast<size_t>(Selected)];
        const std::string region = RegionOf(destination.Scene);
        const int number = MapNumberOf(destination.Scene);
        const TDataEntity* entity = DataEntity(destination.Scene);
        if (number > 0) Preview->SetFilename(Format("menu_maps_%s%d.tga", region.c_str(), number));
        if (entity != nullptr && entity->HasAttrib("Logo")) MapLogo->SetActiveFrame(entity->GetAttrib("Logo").AsInt());
        if (number < 1) {
            MapDescription->SetText(destination.Scene);
        } else if (Language != nullptr) {
            std::vector<std::string> lines;
            Language->TranslateLines(Format("map_%s%d_ad", region.c_str(), number), lines);
            MapDescription->SetLines(lines);
        }
        for (TFrameSprite* icon : Locations) {
            icon->SetAlpha(LocationUnlit);
            if (entity == nullptr || !entity->HasAttrib("Locations")) continue;
            const TDataAttrib& locations = entity->GetAttrib("Locations");
            for (int i = 0; i < locations.GetCount(); ++i) {
                const TDataAttrib& location = locations.GetItem(i);
                if (!dynamic_cast<const TDataEntity&>(location).HasAttrib("Facility")) continue;
                const int type = LocationTypeFromName(location.GetAttrib("Facility").AsString());
                if (type + 1 != icon->GetActiveFrame()) continue;
                if (type == TLocation::ftResidence && !destination.OwnsResidence) continue;
                if (type == TLocation::ftHotel && destination.OwnsResidence) continue;
                icon->SetAlpha(1.0f);
            }
        }
    }
    MainMenu->HideHints();
    MainMenu->AddHint(LineSelect, KeySelect);
    MainMenu->AddHint(LineBack, HintKeyEsc);
    MainMenu->AddHint(LineChange, KeyChange);
}

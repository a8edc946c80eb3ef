#include "ui/MultiPlayerScreens.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "flow/GameManager.h"
#include "flow/NetPlay.h"
#include "flow/NetPlayService.h"
#include "gui/FrameSprite.h"
#include "gui/GuiButton.h"
#include "gui/GuiModelViewer.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "render/TextureManager.h"
#include "ui/MainMenu.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int LineSelect = 359, LineBack = 355, LineMove = 361, LineChange = 358;
constexpr int LineReady = 389, LineStartClient = 390, LineStartHost = 396, LineLaps = 430;
constexpr int KeySelect = 1, KeyMove = 3, KeyChange = 9;

constexpr float ScrollRangeMinimum = 10.0f;
constexpr float ScrollRangeMaximum = 160.0f;
constexpr float RowSelectedAlpha = 1.0f;
constexpr float RowAlpha = 0.4f;

constexpr int MinPlayers = 2, MaxPlayers = 9;
constexpr int MaxBoatClass = 3;
constexpr int MaxUpgrades = 2;
constexpr int MinLaps = 1, MaxLaps = 6;

// The preview's pose: a quarter turn from the bow, seen a little from above.
constexpr float PreviewTurnZ = 0.7853982f;
constexpr float PreviewTurnX = -0.3926991f;

constexpr const char* UnknownRacePicture = "menu_races_unknown.tga";

std::string Text(int line) { return Language != nullptr ? Language->GetTextByIndex(line) : std::string(); }

std::string Translated(const std::string& symbol) { return Language != nullptr ? Language->Translate(symbol) : symbol; }

std::string FocusedName(const TGeneralWindow& window)
{
    const TWindowControl* focused = window.FocusedControl();
    return focused != nullptr ? focused->Name : std::string();
}

void SetValueText(const TScrollControl& scroll, const std::string& text)
{
    if (scroll.ValueText != nullptr) scroll.ValueText->SetText(text);
}

// A scroll control with the action button between its arrows and the value
// text of its own name.
TScrollControl* AddScroll(TGeneralWindow& window, const std::string& name, const std::string& action)
{
    auto* scroll = dynamic_cast<TScrollControl*>(window.AddControl(name, ControlScroll));
    scroll->ActionButton.reset(dynamic_cast<TButtonControl*>(window.MakeControl(action, ControlButton).release()));
    scroll->ValueText = dynamic_cast<TTextSprite*>(window.FindSprite(name));
    ENGINE_ASSERT(scroll->ValueText != nullptr, "Menu: " + name + " has no value text");
    return scroll;
}

TTextSprite* TextOf(const TGeneralWindow& window, const std::string& name)
{
    auto* text = dynamic_cast<TTextSprite*>(window.FindSprite(name));
    ENGINE_ASSERT(text != nullptr, "Menu: " + name + " is not a text sprite");
    return text;
}

// The picture, unless it is shown already; one that does not load gives the
// unknown race's.
void ShowPicture(TSprite& sprite, const std::string& fileName)
{
    if (sprite.GetFilename() == fileName) return;
    try {
        sprite.SetFilename(fileName);
    } catch (const std::exception& e) {
        if (Console != nullptr) Console->Log("@#! Menu", e.what());
        if (sprite.GetFilename() != UnknownRacePicture) sprite.SetFilename(UnknownRacePicture);
    }
}

const TDataEntity* RootEntity(const std::string& name)
{
    if (GameDataBase == nullptr) return nullptr;
    for (const auto& [file, entity] : GameDataBase->GetRoot())
        if (SameText(entity->Name, name)) return entity.get();
    return nullptr;
}

const TDataAttrib* ListOf(const std::string& entity, const std::string& list)
{
    const TDataEntity* found = RootEntity(entity);
    return found != nullptr && found->HasAttrib(list) ? &found->GetAttrib(list) : nullptr;
}

int CountOf(const TDataAttrib* list) { return list != nullptr ? list->GetCount() : 0; }

const TDataAttrib* NetworkMaps() { return ListOf("World", "MapsMP"); }

const TDataAttrib* RacesOf(const std::string& map) { return ListOf(map, "Races"); }

// The "Name" of the map's race at that index; empty outside the list.
std::string RaceTitle(const std::string& map, int race)
{
    const TDataAttrib* races = RacesOf(map);
    if (race < 0 || race >= CountOf(races)) return {};
    const auto& entry = dynamic_cast<const TDataEntity&>(races->GetItem(race));
    return entry.HasAttrib("Name") ? entry.GetAttrib("Name").AsString() : entry.Name;
}

// The display name of a network map by its index; empty outside the list.
std::string NetworkMapText(int index)
{
    const TDataAttrib* maps = NetworkMaps();
    if (index < 0 || index >= CountOf(maps)) return {};
    return maps->GetItem(index).AsString();
}

// The career's display name of a map scene, else the network maps', else the
// scene's own name.
std::string MapDisplayName(const std::string& scene)
{
    for (const char* list : {"Maps", "MapsMP"}) {
        const TDataAttrib* maps = ListOf("World", list);
        for (int i = 0; i < CountOf(maps); ++i)
            if (SameText(maps->GetItem(i).Name, scene)) return maps->GetItem(i).AsString();
    }
    return scene;
}

int CatalogueBoatCount() { return GameDataBase != nullptr ? GameDataBase->GetBoats().GetCount() : 0; }

const TDataEntity& CatalogueBoat(int index)
{
    return dynamic_cast<const TDataEntity&>(GameDataBase->GetBoats().GetItem(index));
}

int BoatValue(int index, const char* attrib)
{
    const TDataEntity& boat = CatalogueBoat(index);
    return boat.HasAttrib(attrib) ? boat.GetAttrib(attrib).AsInt() : 0;
}

// The catalogue index of the first boat of that assembly, -1 without one.
int BoatOfAssembly(int assembly)
{
    for (int i = 0; i < CatalogueBoatCount(); ++i)
        if (BoatValue(i, "Assembly") == assembly) return i;
    return -1;
}

void MakeNetworkService()
{
    if (NetPlayService == nullptr && GameManager != nullptr) GameManager->NetService();
}

void ShowStandardHints()
{
    MainMenu->HideHints();
    MainMenu->AddHint(LineSelect, KeySelect);
    MainMenu->AddHint(LineBack, HintKeyEsc);
    MainMenu->AddHint(LineMove, KeyMove);
}

// The hints of a screen of values: select only on its button.
void ShowValueHints(const TGeneralWindow& window, const std::string& button)
{
    MainMenu->HideHints();
    MainMenu->AddHint(LineBack, HintKeyEsc);
    MainMenu->AddHint(LineMove, KeyMove);
    if (FocusedName(window) == button)
        MainMenu->AddHint(LineSelect, KeySelect);
    else
        MainMenu->AddHint(LineChange, KeyChange);
}

// A left or right press on that scroll control steps the value within its
// range.
void StepValue(const TInputReader& reader, int& value, int minimum, int maximum)
{
    if (reader.Index == CodeLeft)
        value = std::max(minimum, value - 1);
    else if (reader.Index == CodeRight)
        value = std::min(maximum, value + 1);
}

bool Pressed(int32_t code) { return InputManager != nullptr && InputManager->IsPressed(code); }

}  // namespace

std::string RacePreviewName(const std::string& mapName, const std::string& raceName)
{
    std::string map = mapName;
    for (size_t at = map.find("_map"); at != std::string::npos; at = map.find("_map")) map.erase(at, 4);
    return Format("menu_races_%s_%s.tga", map.c_str(), raceName.c_str());
}

// Network kind -------------------------------------------------------------------------

TMultiPlayerScreen::TMultiPlayerScreen() : TMenuScreen("MultiWin")
{
    AddControl("Online", ControlButton);
    AddControl("Lan", ControlButton);
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
}

void TMultiPlayerScreen::Open()
{
    TMenuScreen::Open();
    MakeNetworkService();
    ShowStandardHints();
}

void TMultiPlayerScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    if (reader.Index == CodeSelect) {
        const std::string name = FocusedName(*this);
        if (NetPlayManager != nullptr && (name == "Online" || name == "Lan"))
            NetPlayManager->NetworkKind = name == "Online" ? TNetPlayManager::KindOnline : TNetPlayManager::KindLan;
        if (name == "Online" || name == "Lan") MainMenu->SwitchScreen(ScreenMultiMode);
    } else if (reader.Index == CodeBack) {
        MainMenu->SwitchScreen(ScreenCenter);
    }
}

// Host or join -----------------------------------------------------------------------

TMultiModeScreen::TMultiModeScreen() : TMenuScreen("LanWin")
{
    AddControl("Create", ControlButton);
    AddControl("Join", ControlButton);
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
}

void TMultiModeScreen::Open()
{
    TMenuScreen::Open();
    // The hints stay as the screen before left them.
    MakeNetworkService();
}

void TMultiModeScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    if (reader.Index == CodeSelect) {
        const std::string name = FocusedName(*this);
        if (name == "Create")
            MainMenu->SwitchScreen(ScreenMultiCreate);
        else if (name == "Join")
            MainMenu->SwitchScreen(ScreenMultiList);
    } else if (reader.Index == CodeBack) {
        MainMenu->SwitchScreen(ScreenCenter);
    }
}

// Session list ---------------------------------------------------------------------------

TMultiListScreen::TMultiListScreen() : TMenuScreen("MultiListWin")
{
    for (int i = 0; i < Rows; ++i) {
        const std::string row = "Line" + std::to_string(i + 1);
        RowBackground[i] = dynamic_cast<TFrameSprite*>(FindSprite(row + "BG"));
        ENGINE_ASSERT(RowBackground[i] != nullptr, "Menu: " + row + "BG is not a frame sprite");
        RowName[i] = TextOf(*this, row + "_Name");
        RowNumber[i] = TextOf(*this, row + "_Num");
        RowMap[i] = TextOf(*this, row + "_Map");
        RowPing[i] = TextOf(*this, row + "_Ping");
    }
    Scroll = dynamic_cast<TScrollBarControl*>(AddControl("Scroll", ControlScrollBar));
    Scroll->RangeMinimum = ScrollRangeMinimum;
    Scroll->RangeMaximum = ScrollRangeMaximum;
    EnableAllControls();
}

void TMultiListScreen::Open()
{
    TMenuScreen::Open();
    Scroll->Bar->Visible = false;
    if (NetPlayManager != nullptr) NetPlayManager->BrowseSessions();
    Selected = -1;
    UpTimer = 0;
    DownTimer = 0;
    Refresh();
}

void TMultiListScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    if (NetPlayManager == nullptr) return;
    if (reader.Index == CodeBack) {
        NetPlayManager->Leave();
        MainMenu->SwitchScreen(ScreenMultiMode);
        return;
    }
    if (NetPlayManager->GetState() == TNetRandezVous::List) {
        TMenuScreen::HandleInput(reader, event);
        if (reader.Index == CodeSelect && Selected >= 0 && Selected < NetPlayManager->SessionCount())
            NetPlayManager->RequestJoin(NetPlayManager->Session(Selected).SessionId);
    }
    Refresh();
}

void TMultiListScreen::Update(float dt)
{
    if (NetPlayManager == nullptr) return;
    const TNetRandezVous state = NetPlayManager->GetState();
    if (state == TNetRandezVous::Room) {
        MainMenu->SwitchScreen(ScreenMultiCenter);
        return;
    }
    if (state == TNetRandezVous::HomeAlone) {
        MainMenu->SwitchScreen(ScreenMultiMode);
        return;
    }
    Refresh();
    FillRows();
    // Held keys move the selection one session per RepeatDelay; a short
    // press moves nothing.
    if (Pressed(CodePrevious) && Selected > 0) {
        UpTimer += dt;
        if (UpTimer > RepeatDelay) {
            UpTimer = 0;
            --Selected;
        }
    } else {
        UpTimer = 0;
    }
    if (Pressed(CodeNext) && Selected < NetPlayManager->SessionCount() - 1) {
        DownTimer += dt;
        if (DownTimer > RepeatDelay) {
            DownTimer = 0;
            ++Selected;
        }
    } else {
        DownTimer = 0;
    }
}

void TMultiListScreen::FillRows()
{
    const int count = NetPlayManager->SessionCount();
    const int first = std::max(Selected, 0) / Rows * Rows;
    for (int i = 0; i < Rows; ++i) {
        const int index = first + i;
        RowBackground[i]->Visible = index < count;
        for (TTextSprite* text : {RowName[i], RowNumber[i], RowMap[i], RowPing[i]}) text->Visible = index < count;
        if (index >= count) continue;
        const TMultiRaceFeatures& session = NetPlayManager->Session(index);
        RowName[i]->SetText(session.HostPlayerName);
        RowNumber[i]->SetText(Format("%d/%d", session.JoinedPlayers, session.MaxHumanPlayers));
        RowMap[i]->SetText(MapDisplayName(session.MapName));
        RowPing[i]->SetText("");
        RowBackground[i]->SetAlpha(index == Selected ? RowSelectedAlpha : RowAlpha);
    }
}

void TMultiListScreen::Refresh()
{
    if (!IsCurrent() || NetPlayManager == nullptr) return;
    const int count = NetPlayManager->SessionCount();
    Selected = std::min(Selected, count - 1);
    if (Selected < 0 && count > 0) Selected = 0;
    Scroll->SetCount(count / Rows + 1);
    Scroll->SetPosition(std::max(Selected, 0) / Rows);
    ShowStandardHints();
}

// Create session --------------------------------------------------------------------------

TMultiCreateScreen::TMultiCreateScreen()
    : TMenuScreen("LanCreateWin"),
      PlayersList(AddScroll(*this, "PlayersList", "Players")),
      ClassList(AddScroll(*this, "ClassList", "Class")),
      UpgradesList(AddScroll(*this, "UpgradesList", "Upgrades"))
{
    AddControl("Create", ControlButton);
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
}

void TMultiCreateScreen::Open()
{
    TMenuScreen::Open();
    Players = MinPlayers;
    BoatClass = 0;
    Upgrades = 0;
    Refresh();
}

void TMultiCreateScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    const std::string name = FocusedName(*this);
    if (name == "PlayersList")
        StepValue(reader, Players, MinPlayers, MaxPlayers);
    else if (name == "ClassList")
        StepValue(reader, BoatClass, 0, MaxBoatClass);
    else if (name == "UpgradesList")
        StepValue(reader, Upgrades, 0, MaxUpgrades);
    if (reader.Index == CodeSelect && name == "Create" && NetPlayManager != nullptr) {
        NetPlayManager->CreateSession();
        if (TMultiRaceFeatures* hosted = NetPlayManager->HostedSession()) {
            // The first race of the first map until the race screen says more.
            hosted->SetMapIndex(hosted->MapIndex);
            hosted->SetRaceIndex(hosted->RaceIndex);
            hosted->MaxHumanPlayers = static_cast<uint8_t>(Players);
            hosted->SetBoatClass(BoatClass);
            hosted->UpgradeLevel = static_cast<uint8_t>(Upgrades);
        }
        MainMenu->SwitchScreen(ScreenMultiCenter);
        return;
    }
    if (reader.Index == CodeBack) {
        MainMenu->SwitchScreen(ScreenMultiMode);
        return;
    }
    Refresh();
}

void TMultiCreateScreen::Refresh()
{
    if (!IsCurrent()) return;
    SetValueText(*PlayersList, std::to_string(Players));
    SetValueText(*ClassList, Translated(Format("general_boatclass_%d", BoatClass)));
    SetValueText(*UpgradesList, Translated(Format("menu_mp_upgrades_%d", Upgrades)));
    ShowValueHints(*this, "Create");
}

// Race choice -------------------------------------------------------------------------------

TMultiRaceScreen::TMultiRaceScreen()
    : TMenuScreen("RaceSelectionWin"),
      MapList(AddScroll(*this, "MapList", "SelectMap")),
      RaceList(AddScroll(*this, "RaceList", "SelectRace")),
      LapsList(AddScroll(*this, "LapsList", "Laps")),
      Preview(dynamic_cast<TSprite*>(FindSprite("Preview")))
{
    ENGINE_ASSERT(Preview != nullptr, "Menu: RaceSelectionWin has no Preview");
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
}

void TMultiRaceScreen::Open()
{
    TMenuScreen::Open();
    if (NetPlayManager != nullptr) NetPlayManager->SetMyStatus(2);
    const TMultiRaceFeatures* hosted = NetPlayManager != nullptr ? NetPlayManager->HostedSession() : nullptr;
    MapIndex = hosted != nullptr ? hosted->MapIndex : 0;
    RaceIndex = hosted != nullptr ? hosted->RaceIndex : 0;
    Laps = hosted != nullptr ? std::clamp(hosted->Laps, MinLaps, MaxLaps) : MinLaps;
    const TDataAttrib* maps = NetworkMaps();
    MapName = MapIndex < CountOf(maps) ? maps->GetItem(MapIndex).Name : std::string();
    Refresh();
}

void TMultiRaceScreen::Close()
{
    TMenuScreen::Close();
    TMultiRaceFeatures* hosted = NetPlayManager != nullptr ? NetPlayManager->HostedSession() : nullptr;
    if (hosted == nullptr) return;
    hosted->SetMapIndex(MapIndex);
    hosted->SetRaceIndex(RaceIndex);
    hosted->Laps = Laps;
}

void TMultiRaceScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    const std::string name = FocusedName(*this);
    if (name == "MapList") {
        const TDataAttrib* maps = NetworkMaps();
        const int before = MapIndex;
        StepValue(reader, MapIndex, 0, std::max(CountOf(maps) - 1, 0));
        if (MapIndex != before) {
            MapName = maps->GetItem(MapIndex).Name;
            RaceIndex = 0;
        }
    } else if (name == "RaceList") {
        StepValue(reader, RaceIndex, 0, std::max(CountOf(RacesOf(MapName)) - 1, 0));
    } else if (name == "LapsList") {
        StepValue(reader, Laps, MinLaps, MaxLaps);
    }
    if (reader.Index == CodeSelect || reader.Index == CodeBack) {
        MainMenu->SwitchScreen(ScreenMultiCenter);
        return;
    }
    Refresh();
}

void TMultiRaceScreen::Refresh()
{
    if (!IsCurrent()) return;
    SetValueText(*MapList, NetworkMapText(MapIndex));
    SetValueText(*RaceList, RaceTitle(MapName, RaceIndex));
    const TDataAttrib* races = RacesOf(MapName);
    const std::string race = RaceIndex < CountOf(races) ? races->GetItem(RaceIndex).Name : std::string();
    ShowPicture(*Preview, RacePreviewName(MapName, race));
    SetValueText(*LapsList, std::to_string(Laps));
    MainMenu->HideHints();
    MainMenu->AddHint(LineSelect, KeySelect);
    MainMenu->AddHint(LineBack, HintKeyEsc);
    MainMenu->AddHint(LineMove, KeyMove);
    MainMenu->AddHint(LineChange, KeyChange);
}

// Boat choice ----------------------------------------------------------------------------------

TMultiBoatScreen::TMultiBoatScreen()
    : TMenuScreen("BoatSelectionWin"),
      BoatList(AddScroll(*this, "BoatList", "Boat")),
      SkinList(AddScroll(*this, "SkinList", "Skin")),
      ClassText(TextOf(*this, "BoatList_Class")),
      Viewer(dynamic_cast<TGuiModelViewer*>(FindSprite("BoatPreview")))
{
    ENGINE_ASSERT(Viewer != nullptr, "Menu: BoatSelectionWin has no model viewer BoatPreview");
    AddControl("Select", ControlButton);
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
    // The preview's reflections.
    if (Engine != nullptr && Engine->TextureManager != nullptr && Engine->Environment != nullptr)
        Engine->Environment->CubeMap = Engine->TextureManager->GetCubeMap(
            "cm_left.tga", "cm_right.tga", "cm_top.tga", "cm_bottom.tga", "cm_front.tga", "cm_back.tga");
}

int TMultiBoatScreen::StepBack(const std::vector<int>& categories, int from, int filter)
{
    for (int i = from - 1; i >= 0; --i)
        if (filter == 0 || categories[static_cast<size_t>(i)] == filter) return i;
    return from;
}

int TMultiBoatScreen::StepForward(const std::vector<int>& categories, int from, int filter)
{
    for (int i = from + 1; i < static_cast<int>(categories.size()); ++i) {
        const int category = categories[static_cast<size_t>(i)];
        if (category == 0) return from;
        if (filter == 0 || category == filter) return i;
    }
    return from;
}

void TMultiBoatScreen::Open()
{
    TMenuScreen::Open();
    const TMultiRaceFeatures* joined = NetPlayManager != nullptr ? NetPlayManager->JoinedSession() : nullptr;
    if (NetPlayManager != nullptr) NetPlayManager->SetMyStatus(1);
    ClassFilter = joined != nullptr ? joined->BoatClass : 0;
    ShownBoat = -1;
    ShownSkin = -1;
    Skin = joined != nullptr ? joined->Skin : 1;
    Boat = std::max(BoatOfAssembly(joined != nullptr ? joined->BoatAssembly : 0), 0);
    ClassText->SetText(Translated(Format("general_boatclass_%d", ClassFilter)));
    Refresh();
}

void TMultiBoatScreen::Close()
{
    TMenuScreen::Close();
    TMultiRaceFeatures* joined = NetPlayManager != nullptr ? NetPlayManager->JoinedSession() : nullptr;
    if (joined == nullptr || Boat >= CatalogueBoatCount()) return;
    joined->BoatAssembly = BoatValue(Boat, "Assembly");
    joined->Skin = Skin;
}

void TMultiBoatScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    const std::string name = FocusedName(*this);
    const int count = CatalogueBoatCount();
    if (name == "BoatList" && (reader.Index == CodeLeft || reader.Index == CodeRight)) {
        std::vector<int> categories(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) categories[static_cast<size_t>(i)] = BoatValue(i, "Category");
        const int found = reader.Index == CodeLeft ? StepBack(categories, Boat, ClassFilter)
                                                   : StepForward(categories, Boat, ClassFilter);
        if (found != Boat) {
            Boat = found;
            Skin = 1;
        }
    } else if (name == "SkinList" && Boat < count) {
        StepValue(reader, Skin, 1, std::max(BoatValue(Boat, "Skins"), 1));
    }
    if (reader.Index == CodeBack || (reader.Index == CodeSelect && name == "Select")) {
        MainMenu->SwitchScreen(ScreenMultiCenter);
        return;
    }
    Refresh();
}

void TMultiBoatScreen::Refresh()
{
    if (!IsCurrent() || Boat >= CatalogueBoatCount()) return;
    const TDataEntity& boat = CatalogueBoat(Boat);
    const int assembly = BoatValue(Boat, "Assembly");
    SetValueText(*BoatList, boat.HasAttrib("Name") ? boat.GetAttrib("Name").AsString() : boat.Name);
    SetValueText(*SkinList, std::to_string(Skin));
    if (Boat != ShownBoat) {
        Viewer->SetModelFilename(Format("boat%d.am", assembly));
        ShownBoat = Boat;
        ShownSkin = -1;
    }
    if (Skin != ShownSkin) {
        ShownSkin = Skin;
        try {
            Viewer->SetSkinFilename(Format("boat%d_skin%d.jpg", assembly, Skin));
        } catch (const std::exception& e) {
            // The viewer is left without a model: the screen goes on.
            if (Console != nullptr) Console->Log("@#! Menu", e.what());
        }
    }
    if (TSceneNode* node = Viewer->GetModelNode()) {
        node->ResetLocal();
        node->RotateLocalZ(PreviewTurnZ);
        node->RotateLocalX(PreviewTurnX);
        node->UpdateWorld(true);
    }
    ShowValueHints(*this, "Select");
}

// Room --------------------------------------------------------------------------------------------

TMultiCenterScreen::TMultiCenterScreen()
    : TMenuScreen("MultiCenterWin"),
      StartCaption(TextOf(*this, "StartCapt")),
      InfoMap(TextOf(*this, "InfoMap")),
      InfoRace(TextOf(*this, "InfoRace")),
      InfoLaps(TextOf(*this, "InfoLaps")),
      StatusText(TextOf(*this, "StatusText")),
      BoatName(TextOf(*this, "BoatName")),
      InfoPreview(dynamic_cast<TSprite*>(FindSprite("InfoPreview")))
{
    ENGINE_ASSERT(InfoPreview != nullptr, "Menu: MultiCenterWin has no InfoPreview");
    for (int i = 0; i < Rows; ++i) {
        const std::string row = "Line" + std::to_string(i + 1);
        RowName[i] = TextOf(*this, row + "_Name");
        RowStatus[i] = TextOf(*this, row + "_Status");
    }
    AddControl("Start", ControlButton);
    AddControl("Boat", ControlButton);
    RaceButton = AddControl("Race", ControlButton);
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
    ShowPicture(*InfoPreview, UnknownRacePicture);
}

void TMultiCenterScreen::Open()
{
    const bool host = NetPlayManager != nullptr && NetPlayManager->Role() == TNetPlayManager::RoleHost;
    RaceButton->SetEnabled(host);
    if (auto* race = dynamic_cast<TButtonControl*>(RaceButton)) {
        race->Button->Visible = host;
        if (race->Caption != nullptr) race->Caption->Visible = host;
    }
    TMenuScreen::Open();
    // Once, over the translated layout.
    if (!CaptionBuilt) {
        TTextSprite* caption = TextOf(*this, "BoatNameCapt");
        const auto& lines = caption->GetLines();
        std::string text = lines.empty() ? std::string() : lines[0];
        text.erase(text.find_last_not_of(' ') + 1);
        caption->SetText(text + ":");
        CaptionBuilt = true;
    }
    if (NetPlayManager != nullptr) NetPlayManager->SetMyStatus(PlayerNotReady);
    StatusText->SetText("");
    ShowHints();
}

void TMultiCenterScreen::ShowHints()
{
    if (!IsCurrent()) return;
    const bool host = NetPlayManager != nullptr && NetPlayManager->Role() == TNetPlayManager::RoleHost;
    StartCaption->SetText(Text(host ? LineStartHost : LineStartClient));
    ShowStandardHints();
}

void TMultiCenterScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    if (NetPlayManager == nullptr) return;
    if (reader.Index == CodeBack) {
        if (NetPlayManager->GetState() == TNetRandezVous::ReadyToStart) {
            NetPlayManager->SetNotReady();
        } else {
            NetPlayManager->Leave();
            MainMenu->SwitchScreen(ScreenMultiMode);
            return;
        }
    } else if (NetPlayManager->GetState() == TNetRandezVous::Room) {
        TMenuScreen::HandleInput(reader, event);
        if (reader.Index == CodeSelect) {
            const std::string name = FocusedName(*this);
            if (name == "Boat") {
                MainMenu->SwitchScreen(ScreenMultiBoat);
                return;
            }
            if (name == "Race" && RaceButton->IsEnabled()) {
                MainMenu->SwitchScreen(ScreenMultiRace);
                return;
            }
            if (name == "Start") NetPlayManager->SetReady();
        }
    }
    ShowHints();
}

void TMultiCenterScreen::Update(float /*dt*/)
{
    if (NetPlayManager == nullptr) return;
    if (NetPlayManager->GetState() == TNetRandezVous::HomeAlone) {
        MainMenu->SwitchScreen(ScreenMultiMode);
        return;
    }
    for (int i = 0; i < Rows; ++i) {
        if (i < NetPlayManager->PlayerCount()) {
            const TPlayerStatus& player = NetPlayManager->Player(i);
            RowName[i]->SetText(player.Name);
            RowStatus[i]->SetText(Translated(Format("mp_status_activity_%d", player.Status)));
        } else {
            RowName[i]->SetText("");
            RowStatus[i]->SetText("");
        }
    }
    if (const TMultiRaceFeatures* joined = NetPlayManager->JoinedSession()) {
        const TDataAttrib* races = RacesOf(joined->MapName);
        const std::string race =
            joined->RaceIndex < CountOf(races) ? races->GetItem(joined->RaceIndex).Name : std::string();
        ShowPicture(*InfoPreview, RacePreviewName(joined->MapName, race));
        InfoMap->SetText(NetworkMapText(joined->MapIndex));
        InfoRace->SetText(RaceTitle(joined->MapName, joined->RaceIndex));
        InfoLaps->SetText(Format("%s %d", Text(LineLaps).c_str(), joined->Laps));
        StatusText->SetText(
            Format("%s: %d/%d", Text(LineReady).c_str(), NetPlayManager->ReadyPlayerCount(), joined->MaxHumanPlayers));
        const int boat = BoatOfAssembly(joined->BoatAssembly);
        if (boat >= 0) {
            const TDataEntity& entry = CatalogueBoat(boat);
            BoatName->SetText(entry.HasAttrib("Name") ? entry.GetAttrib("Name").AsString() : entry.Name);
        } else {
            BoatName->SetText("");
        }
    }
    ShowHints();
}

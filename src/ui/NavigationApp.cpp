#include "ui/NavigationApp.h"

#include "app/GameDataBase.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "environment/Ground.h"
#include "flow/GameSession.h"
#include "flow/SingleFreeRide.h"
#include "gui/FrameSprite.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/WindowManager.h"
#include "ui/WindowTexts.h"
#include "world/GameScene.h"
#include "world/Location.h"

#include <cmath>
#include <cstdio>
#include <exception>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextListHint = 483;
constexpr int TextNavigateHint = 484;
constexpr const char* IconAtlas = "minimap_icons.tga";

std::string MapName() { return GameScene != nullptr ? GameScene->MapName : std::string(); }

std::string WithoutMapSuffix(std::string name)
{
    if (const size_t at = name.find("_map"); at != std::string::npos) name.erase(at, 4);
    return name;
}

const TGround* Ground()
{
    return Engine != nullptr && Engine->Environment != nullptr ? Engine->Environment->Ground.get() : nullptr;
}

const TDataAttrib* LocationList()
{
    if (GameDataBase == nullptr) return nullptr;
    try {
        const TDataEntity& map = GameDataBase->GetEntity(MapName());
        return map.HasAttrib("Locations") ? &map.GetAttrib("Locations") : nullptr;
    } catch (const EEngineError&) {
        return nullptr;
    }
}

// A picture the data does not have shows nothing and is logged: the
// computer still opens.
void ShowPicture(TSprite& sprite, const std::string& fileName)
{
    try {
        sprite.SetFilename(fileName);
    } catch (const std::exception& error) {
        if (Console != nullptr) Console->Log("NavigationApp", error.what());
    }
}

TFrameSprite* MakeIcon(TSprite* map, const std::string& name, int frame)
{
    auto* icon = MakeChild<TFrameSprite>(map, name);
    icon->SetFilename(IconAtlas);
    icon->SetFrameTexSizeX(64);
    icon->SetFrameTexSizeY(64);
    icon->SetActiveFrame(frame);
    icon->SetSize({TNavigationApp::IconSize, TNavigationApp::IconSize});
    icon->SetPivot({TNavigationApp::IconSize / 2, TNavigationApp::IconSize / 2});
    icon->AlphaTest = true;
    icon->Blending = true;
    return icon;
}

}  // namespace

TVec2 TNavigationApp::MapPosition(float x, float y, float groundSize, float imageSize, const std::array<int, 3>& cutout,
                                  const TVec2& mapSize)
{
    const auto size = static_cast<float>(cutout[2]);
    return TVec2{((x / groundSize * imageSize) - static_cast<float>(cutout[0])) / size * mapSize.x,
                 ((imageSize * (1 - y / groundSize)) - static_cast<float>(cutout[1])) / size * mapSize.y};
}

bool TNavigationApp::ClampToMap(TVec2& position, const TVec2& mapSize)
{
    bool clamped = false;
    const auto clamp = [&](float& value, float size) {
        if (value > size - 7) {
            value = size - 7;
            clamped = true;
        } else if (value < -7) {
            value = 7;
            clamped = true;
        }
    };
    clamp(position.x, mapSize.x);
    clamp(position.y, mapSize.y);
    return clamped;
}

TNavigationApp::TNavigationApp(IInputEventListener* owner) : TAppWindow("Navigation", owner)
{
    Map = dynamic_cast<TSprite*>(GetWindowSprite()->FindComponent("Map"));
    if (Map == nullptr) AssertionFailed("NavigationApp: Missing Map sprite", __FILE__, __LINE__);
    AddList("LocationList", "LocationNumber", "Navigate");
    WindowTexts::TextOf(*this, "LocationInfo");
    Race = GameScene != nullptr && GameScene->IsRace();
    const TGround* ground = Ground();
    const int imageSize = ground != nullptr && ground->Spacing > 0
                              ? static_cast<int>(std::lround(ground->WorldSize / ground->Spacing)) + 1
                              : 0;
    Cutout = {0, 0, imageSize};
    if (GameDataBase != nullptr) {
        try {
            const TDataEntity& map = GameDataBase->GetEntity(MapName());
            if (map.HasAttrib("MapCutout")) map.GetAttrib("MapCutout").AsIntVector3(Cutout[0], Cutout[1], Cutout[2]);
        } catch (const EEngineError&) {
        }
    }
    // A cut-out of no size would put every icon at infinity: the whole map.
    if (Cutout[2] <= 0) Cutout = {0, 0, imageSize > 0 ? imageSize : 1};
    const std::string map = WithoutMapSuffix(MapName());
    if (Race) {
        ShowPicture(*Map, "dc_nav_" + map + "_" + GameScene->RaceName + ".jpg");
    } else {
        ShowPicture(*Map, "dc_nav_" + map + ".jpg");
        const int count = GameScene != nullptr ? GameScene->GetLocationCount() : 0;
        for (int i = 0; i < count; ++i) {
            const TLocation* location = GameScene->GetLocation(i);
            TFrameSprite* icon = MakeIcon(Map, "LociIcon" + std::to_string(i), location->Facility + 1);
            icon->SetPosition(ToMap(location->Position));
            LocationIcons.push_back(icon);
        }
    }
    PlayerIcon = MakeIcon(Map, "Player", 0);
}

TFrameSprite* TNavigationApp::GetLocationIcon(int index) const
{
    if (index < 0 || index >= static_cast<int>(LocationIcons.size())) return nullptr;
    return LocationIcons[static_cast<size_t>(index)];
}

TVec2 TNavigationApp::ToMap(const TVec3& world) const
{
    const TGround* ground = Ground();
    if (ground == nullptr || !(ground->WorldSize > 0)) return TVec2{0, 0};
    const float imageSize = std::round(ground->WorldSize / ground->Spacing) + 1;
    return MapPosition(world.x, world.y, ground->WorldSize, imageSize, Cutout, Map->GetSize());
}

int TNavigationApp::ListCount() const
{
    const TDataAttrib* list = LocationList();
    return list != nullptr ? list->GetCount() : 0;
}

TLocation* TNavigationApp::ListLocation(int position) const
{
    const TDataAttrib* list = LocationList();
    if (list == nullptr || GameScene == nullptr || position < 0 || position >= list->GetCount()) return nullptr;
    const TDataAttrib& entry = list->GetItem(position);
    return GameScene->FindLocationByName(entry.Name);
}

void TNavigationApp::Step(int delta)
{
    const int count = ListCount();
    Selected = nullptr;
    Rank = 0;
    if (count == 0) return;
    // Each entry once at most: without an active one nothing is selected.
    for (int tries = 0; tries <= count; ++tries) {
        if (tries > 0 || delta != 0) ListPosition += delta != 0 ? delta : 1;
        if (ListPosition < 0) ListPosition = count - 1;
        if (ListPosition >= count) ListPosition = 0;
        TLocation* location = ListLocation(ListPosition);
        if (location != nullptr && location->Active) {
            Selected = location;
            break;
        }
    }
    if (Selected == nullptr) return;
    for (int i = 0; i <= ListPosition; ++i)
        if (const TLocation* location = ListLocation(i); location != nullptr && location->Active) ++Rank;
}

void TNavigationApp::Prepare()
{
    TAppWindow::Prepare();
    Pulsing = true;
    Growing = true;
    if (!Race) {
        const THumanPlayer* human = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
        if (SingleFreeRide != nullptr && SingleFreeRide->IsFlying()) {
            Selected = nullptr;
        } else if (human != nullptr && human->NavigationTarget >= 0 && GameScene != nullptr &&
                   human->NavigationTarget < GameScene->GetLocationCount()) {
            const TLocation* target = GameScene->GetLocation(human->NavigationTarget);
            for (int i = 0; i < ListCount(); ++i)
                if (ListLocation(i) == target) ListPosition = i;
            Step(0);
        } else if (Selected == nullptr) {
            for (int i = ListCount() - 1; i >= 0; --i)
                if (const TLocation* location = ListLocation(i); location != nullptr && location->Active)
                    ListPosition = i;
            Step(+1);
            Step(-1);
        }
    }
    Refresh();
}

void TNavigationApp::Deactivate() { Pulsing = false; }

void TNavigationApp::Activate()
{
    TAppWindow::Activate();
    SetHints(Text(TextNavigateHint), Text(TextListHint));
}

void TNavigationApp::HandleInput(const TInputReader& reader, uint8_t event)
{
    TAppWindow::HandleInput(reader, event);
    if (event == InputEventMessage || !IsFocused("LocationList") || Race) return;
    if (reader.Index == CodeLeft) Step(-1);
    if (reader.Index == CodeRight) Step(+1);
    if (reader.Index == CodeSelect && Selected != nullptr) {
        if (GameSession != nullptr && GameSession->HumanPlayer != nullptr)
            GameSession->HumanPlayer->NavigationTarget = Selected->Index;
        if (WindowManager != nullptr) WindowManager->ToggleComputer();
    }
    Refresh();
}

void TNavigationApp::Animate(int timerId, float dt)
{
    TAppWindow::Animate(timerId, dt);
    if (!Pulsing || Selected == nullptr || GetState() != WindowShown) return;
    Pulse += Growing ? dt : -dt;
    if (Pulse >= PulseTime) {
        Pulse = PulseTime;
        Growing = false;
    } else if (Pulse <= 0) {
        Pulse = 0;
        Growing = true;
    }
    TFrameSprite* icon = GetLocationIcon(Selected->Index);
    if (icon == nullptr) return;
    const float s = PulseSmall + (PulseLarge - PulseSmall) * Pulse / PulseTime;
    icon->SetSize({s, s});
    icon->SetPivot({s / 2, s / 2});
}

void TNavigationApp::Refresh()
{
    const TGameObject* vehicle = GameSession != nullptr ? GameSession->GetActor() : nullptr;
    if (vehicle != nullptr) {
        TVec2 at = ToMap(vehicle->GetWorldPosition());
        const bool clamped = ClampToMap(at, Map->GetSize());
        PlayerIcon->SetPosition(at);
        PlayerIcon->SetRotation(HeadingDegrees(vehicle->GetWorldXAxis()));
        PlayerIcon->SetAlpha(clamped ? 0.5f : 1.0f);
    }
    TTextSprite* number = TextOf(*this, "LocationNumber");
    TTextSprite* info = TextOf(*this, "LocationInfo");
    if (Race) {
        number->SetText("0/0");
        info->SetText("");
        return;
    }
    ActiveCount = 0;
    for (size_t i = 0; i < LocationIcons.size(); ++i) {
        const TLocation* location = GameScene->GetLocation(static_cast<int>(i));
        TFrameSprite* icon = LocationIcons[i];
        icon->Visible = location->Active;
        icon->SetPosition(ToMap(location->Position));
        icon->Color = location->GetMinimapColor();
        if (location != Selected) {
            icon->SetSize({IconSize, IconSize});
            icon->SetPivot({IconSize / 2, IconSize / 2});
        }
        if (location->Active) ++ActiveCount;
    }
    if (Selected == nullptr) {
        info->SetText("");
        number->SetText("0/0");
        return;
    }
    if (TFrameSprite* icon = GetLocationIcon(Selected->Index)) {
        int below = PlayerIcon->GetIndex();
        if (icon->GetIndex() < below) --below;
        icon->SetIndex(below);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", Rank, ActiveCount);
    number->SetText(text);
    std::vector<std::string> lines{Selected->GetCaption()};
    if (const std::string hint = Selected->GetHint(); !hint.empty()) lines.push_back(hint);
    info->SetLines(lines);
}

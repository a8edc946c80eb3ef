// The head-up display's minimaps (race, boat and seaplane), their icons, and
// the navigation arrow that floats before the camera every rendered frame.
#include "ui/HUD.h"

#include "core/Console.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "flow/GameSession.h"
#include "flow/PhotoLab.h"
#include "gui/FrameSprite.h"
#include "gui/Minimap.h"
#include "render/Camera.h"
#include "world/Boat.h"
#include "world/CheckPoint.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"
#include "world/Location.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float RimIconScale = 0.77f;  // of the icon size, for an icon pinned to the rim
constexpr float LowPlaneIconSize = 24.5f;
constexpr float PlaneIconHeight = 150;  // m from which the plane's icon has its plain size
constexpr float ApproachDistance = 13;  // before the gate, along its direction
constexpr float Pi = 3.14159265358979f;

constexpr int FrameHuman = 0, FrameOtherBoat = 1, FramePlane = 2, FrameTarget = 15;

// The part of the map name before its first "_map" and what follows it.
std::string MinimapMapName()
{
    std::string name = GameScene != nullptr ? GameScene->MapName : std::string();
    if (const size_t at = name.find("_map"); at != std::string::npos) name.erase(at, 4);
    return name;
}

float GroundSize()
{
    if (Engine != nullptr && Engine->Environment != nullptr && Engine->Environment->Ground != nullptr)
        return Engine->Environment->Ground->WorldSize;
    return 0;
}

TMinimapIcon MakeIcon(int frame, bool pinned, int index, void* owner)
{
    TMinimapIcon icon;
    icon.Visible = true;
    icon.EdgeClamp = pinned;
    icon.Frame = frame;
    icon.IconSize = THUD::IconSize;
    icon.Rotation = 0;
    icon.Color = TVec4{1, 1, 1, 1};
    icon.Tag = index;
    icon.Data = owner;
    return icon;
}

TVec3 Sub(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

TVec3 Unit(const TVec3& v)
{
    TVec3 out;
    Vec3Normalize(v, out);
    return out;
}

float Heading(const TSceneNode& node) { return HeadingDegrees(node.GetWorldXAxis()); }

bool IsOpaqueWhite(const TVec4& c) { return c.x == 1 && c.y == 1 && c.z == 1 && c.w == 1; }

bool IsAirChallenge(int kind) { return kind == 1 || kind == 5; }

}  // namespace

TVec2 THUD::MapToImage(float x, float y, float groundSize, float imageWidth, float imageHeight)
{
    return TVec2{imageWidth * x / groundSize, imageHeight * (1 - y / groundSize)};
}

TVec3 THUD::ArrowDirection(float gateDistance, const TVec3& approach, const TVec3& following)
{
    TVec3 direction = approach;
    if (gateDistance < 30) {
        direction = following;
    } else if (gateDistance < 40) {
        const float t = std::clamp(((40 - gateDistance) / 10) * ((40 - gateDistance) / 10), 0.0f, 1.0f);
        Vec3Lerp(approach, following, direction, t);
    }
    return Unit(direction);
}

TVec2 THUD::ToImage(const TVec3& world) const
{
    const TMinimap& map = *Game.Minimap;
    const float ground = GroundSize();
    if (!(ground > 0)) return TVec2{0, 0};
    return MapToImage(world.x, world.y, ground, map.GetMapSizeCoord(0), map.GetMapSizeCoord(1));
}

void THUD::AssignMinimapImage(const std::string& image)
{
    TMinimap& map = *Game.Minimap;
    if (map.GetMapImage() == image) return;
    try {
        map.SetMapImage(image);
    } catch (const std::exception&) {
        if (Console != nullptr) Console->Log("HUD", "Minimap texture not found");
    }
}

void THUD::TurnMap(const TVec2& pivot, float heading)
{
    TMinimap& map = *Game.Minimap;
    map.SetMapPivotCoord(0, pivot.x);
    map.SetMapPivotCoord(1, pivot.y);
    map.SetMapPosCoord(0, map.GetSize().x / 2);
    map.SetMapPosCoord(1, map.GetSize().y / 2);
    map.SetMapRotation(-heading);
    Game.MinimapBg->SetRotation(-heading);
}

// The race ---------------------------------------------------------------------------------

void THUD::SetUpRaceMinimap()
{
    TMinimap& map = *Game.Minimap;
    map.ClearIcons();
    LocationIconCount = 0;
    if (GameScene != nullptr) AssignMinimapImage("minimap_" + MinimapMapName() + "_" + GameScene->RaceName + ".tga");
    if (GameSession == nullptr) return;
    for (int i = 0; i < GameSession->PlayerCount(); ++i) {
        TPlayer* player = GameSession->Player(i);
        const bool human = player == GameSession->HumanPlayer;
        map.AddIcon(MakeIcon(human ? FrameHuman : FrameOtherBoat, false, i, player->Boat));
    }
}

void THUD::RefreshRaceMinimap()
{
    const TPlayer* human = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    if (human == nullptr || human->Boat == nullptr) return;
    TMinimap& map = *Game.Minimap;
    TurnMap(ToImage(human->Boat->GetWorldPosition()), Heading(*human->Boat));
    const int count = std::min(map.GetIconCount(), GameSession->PlayerCount());
    for (int i = 0; i < count; ++i) {
        const TBoat* boat = GameSession->Player(i)->Boat;
        if (boat == nullptr) continue;
        TMinimapIcon& icon = map.GetIcon(i);
        const TVec2 at = ToImage(boat->GetWorldPosition());
        icon.X = at.x;
        icon.Y = at.y;
        icon.Rotation = Heading(*boat);
    }
}

// The boat in a free ride -------------------------------------------------------------------

void THUD::SetUpBoatMinimap()
{
    TMinimap& map = *Game.Minimap;
    AssignMinimapImage("minimap_" + MinimapMapName() + ".tga");
    map.ClearIcons();
    map.SetMapPivotCoord(0, 0);
    map.SetMapPivotCoord(1, 0);
    map.SetMapRotation(0);
    Game.MinimapBg->SetRotation(0);
    const TPlayer* human = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    map.AddIcon(MakeIcon(FrameHuman, false, 0, human != nullptr ? human->Boat : nullptr));
    LocationIconCount = GameScene != nullptr ? GameScene->GetLocationCount() : 0;
    for (int k = 0; k < LocationIconCount; ++k) {
        TLocation* location = GameScene->GetLocation(k);
        TMinimapIcon icon = MakeIcon(location->Facility + 1, true, k + 1, location);
        const TVec2 at = ToImage(location->Position);
        icon.X = at.x;
        icon.Y = at.y;
        map.AddIcon(icon);
    }
    const IHudChallenge* challenge = ReadChallenge();
    if (challenge != nullptr && challenge->GetKind() == 3)
        for (int i = 0; i < challenge->GetSpotCount(); ++i) map.AddIcon(MakeIcon(FrameTarget, true, i, nullptr));
}

void THUD::RefreshBoatMinimap()
{
    const THumanPlayer* human = GameSession != nullptr ? GameSession->HumanPlayer : nullptr;
    TMinimap& map = *Game.Minimap;
    if (human == nullptr || human->Boat == nullptr || map.GetIconCount() < 1 + LocationIconCount) return;
    const TVec2 p = ToImage(human->Boat->GetWorldPosition());
    const float h = Heading(*human->Boat);
    TMinimapIcon& boat = map.GetIcon(0);
    boat.X = p.x;
    boat.Y = p.y;
    boat.Rotation = h;
    if (RotatingMinimap) {
        TurnMap(p, h);
    } else {
        map.SetMapPosCoord(0, map.GetSize().x / 2 - p.x);
        map.SetMapPosCoord(1, map.GetSize().y / 2 - p.y);
    }
    for (int k = 0; k < LocationIconCount && GameScene != nullptr && k < GameScene->GetLocationCount(); ++k) {
        const TLocation& location = *GameScene->GetLocation(k);
        TMinimapIcon& icon = map.GetIcon(k + 1);
        if (RotatingMinimap) {
            const TVec2 at = ToImage(location.Position);
            icon.X = at.x;
            icon.Y = at.y;
            icon.Rotation = h;
        }
        icon.Visible = location.Active;
        icon.Color = location.GetMinimapColor();
        if (IsOpaqueWhite(icon.Color)) icon.Visible = false;
        if (location.Facility == TLocation::ftTaxi && location.Index != GameScene->NearestTaxiSpot &&
            k != human->NavigationTarget)
            icon.Visible = false;
        icon.IconSize = icon.OutOfRange ? IconSize * RimIconScale : IconSize;
    }
    const IHudChallenge* challenge = ReadChallenge();
    if (challenge == nullptr || challenge->GetKind() != 3) return;
    const int first = 1 + LocationIconCount;
    for (int i = 0; i < challenge->GetSpotCount() && first + i < map.GetIconCount(); ++i) {
        TMinimapIcon& icon = map.GetIcon(first + i);
        const TVec2 at = ToImage(challenge->GetSwimmerPosition(i));
        icon.X = at.x;
        icon.Y = at.y;
        icon.Visible = challenge->HasSwimmer(i);
        if (RotatingMinimap) icon.Rotation = h;
    }
}

void THUD::SetRotatingMinimap(bool on)
{
    RotatingMinimap = on;
    if (IsRaceSession() || Mode == HudLocation || Mode == HudPlane) return;
    TMinimap& map = *Game.Minimap;
    if (!on) {
        map.SetMapPivotCoord(0, 0);
        map.SetMapPivotCoord(1, 0);
        map.SetMapRotation(0);
        Game.MinimapBg->SetRotation(0);
        for (int k = 0; k < LocationIconCount && GameScene != nullptr && k < GameScene->GetLocationCount() &&
                        k + 1 < map.GetIconCount();
             ++k) {
            TMinimapIcon& icon = map.GetIcon(k + 1);
            const TVec2 at = ToImage(GameScene->GetLocation(k)->Position);
            icon.X = at.x;
            icon.Y = at.y;
            icon.Rotation = 0;
        }
    }
    RefreshBoatMinimap();
}

void THUD::HideChallengeSpots()
{
    // A race's icons after the human's are the other boats.
    if (IsRaceSession()) return;
    TMinimap& map = *Game.Minimap;
    for (int i = 1 + LocationIconCount; i < map.GetIconCount(); ++i) map.GetIcon(i).Visible = false;
}

// The seaplane ---------------------------------------------------------------------------

void THUD::SetUpPlaneMinimap()
{
    TMinimap& map = *Game.Minimap;
    AssignMinimapImage("minimap_" + MinimapMapName() + "_plane.tga");
    map.ClearIcons();
    LocationIconCount = 0;
    map.AddIcon(MakeIcon(FramePlane, false, 0, nullptr));
    const IHudChallenge* challenge = ReadChallenge();
    if (challenge != nullptr && IsAirChallenge(challenge->GetKind()))
        for (int i = 0; i < challenge->GetSpotCount(); ++i) map.AddIcon(MakeIcon(FrameTarget, true, i, nullptr));
}

void THUD::RefreshPlaneMinimap(const THudPlane& plane, float altitude)
{
    TMinimap& map = *Game.Minimap;
    if (map.GetIconCount() < 1) return;
    const TVec2 p = ToImage(plane.Position);
    const float h = HeadingDegrees(plane.XAxis);
    TMinimapIcon& icon = map.GetIcon(0);
    icon.X = p.x;
    icon.Y = p.y;
    icon.Rotation = h;
    icon.IconSize = IconSize + (LowPlaneIconSize - IconSize) * (1 - std::clamp(altitude / PlaneIconHeight, 0.0f, 1.0f));
    TurnMap(p, h);
    const IHudChallenge* challenge = ReadChallenge();
    if (challenge == nullptr || !IsAirChallenge(challenge->GetKind())) return;
    for (int i = 0; i < challenge->GetSpotCount() && 1 + i < map.GetIconCount(); ++i) {
        TMinimapIcon& target = map.GetIcon(1 + i);
        const TVec2 at = ToImage(challenge->GetSpotPosition(i));
        target.X = at.x;
        target.Y = at.y;
        target.Rotation = h;
        target.Visible = challenge->IsSpotOpen(i);
    }
}

// The navigation arrow ---------------------------------------------------------------------

void THUD::PlaceArrowBeforeCamera()
{
    const TCamera* camera = Engine != nullptr ? Engine->Camera : nullptr;
    if (camera == nullptr || ArrowNode == nullptr) return;
    ArrowNode->LocalMatrix() = camera->WorldMatrix();
    ArrowNode->MoveAlongY(1.5f * ArrowRadius + 2 / std::tan(camera->Fovy * Pi / 360));
    ArrowNode->MoveAlongZ(2);
}

void THUD::PointArrow(const TVec3& direction)
{
    TVec3 z;
    Vec3Cross(direction, TVec3{0, 0, 1}, z);
    ArrowNode->SetOrientationYZ(direction, z);
    ArrowNode->UpdateWorld(true);
}

void THUD::Animate(int /*timerId*/, float /*dt*/)
{
    if (ArrowNode == nullptr || GameSession == nullptr) return;
    const THumanPlayer* human = GameSession->HumanPlayer;
    if (human == nullptr || human->Boat == nullptr) return;
    const TVec3 boat = human->Boat->GetWorldPosition();
    if (human->TargetCheckPoint != nullptr && GameScene != nullptr) {
        PlaceArrowBeforeCamera();
        const TCheckPointMark& mark = *human->TargetCheckPoint;
        const TCheckPoint* gate = mark.Gate;
        const TVec3 direction = gate != nullptr ? gate->Direction : TVec3{0, 1, 0};
        const float d = gate != nullptr ? gate->DistanceToGateLine(TVec2{boat.x, boat.y}) : 0.0f;
        TVec3 ahead = mark.Position;
        Vec3AddScaled(ahead, direction, ApproachDistance);
        const TVec3 approach = Unit(Sub(ahead, boat));
        const int next = mark.Number + 1 > GameScene->CheckPointCount ? 1 : mark.Number + 1;
        const TCheckPoint* following = GameScene->GetCheckPoint(next);
        const TVec3 after = following != nullptr ? Unit(Sub(following->Position, boat)) : approach;
        PointArrow(ArrowDirection(d, approach, after));
    }
    if (Mode != HudBoat) return;
    const bool photo = GameSession->PhotoLab != nullptr && GameSession->PhotoLab->IsActive();
    const TLocation* target =
        human->NavigationTarget >= 0 && GameScene != nullptr && human->NavigationTarget < GameScene->GetLocationCount()
            ? GameScene->GetLocation(human->NavigationTarget)
            : nullptr;
    if (target == nullptr || photo) {
        ShowArrowAndMarker(false);
        return;
    }
    ShowArrowAndMarker(true);
    PlaceArrowBeforeCamera();
    if (MarkerNode != nullptr) {
        MarkerNode->SetLocalPosition(target->Position);
        MarkerNode->UpdateWorld(true);
    }
    TVec3 towards = Sub(target->Position, boat);
    towards.z = 0;
    if (!Vec3IsZero(towards)) PointArrow(Unit(towards));
}

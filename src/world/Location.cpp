#include "world/Location.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "render/GraphicObject.h"
#include "scene/GameSceneFormat.h"
#include "world/GameScene.h"
#include "world/SceneSession.h"

#include <cmath>

uint8_t LocationTypeFromName(const std::string& name)
{
    static const char* const names[] = {"airport", "residence", "hotel", "race", "shop",
                                        "drydock", "sponsor",   "port",  "taxi", "rescue"};
    for (uint8_t i = 0; i < std::size(names); ++i)
        if (name == names[i]) return static_cast<uint8_t>(i + 1);
    return TLocation::ftOther;
}

namespace {

// A Vector attribute's four values: the data base's accessors return three.
TVec4 ColourOf(const TDataAttrib& attribute)
{
    if (const auto* vector = dynamic_cast<const TVectorAttrib*>(&attribute))
        return TVec4{vector->X, vector->Y, vector->Z, vector->W};
    TVec3 rgb;
    attribute.AsVector3(rgb);
    return TVec4{rgb.x, rgb.y, rgb.z, 1};
}

// "Price" is written as a whole number or with decimals.
double NumberOf(const TDataAttrib& attribute)
{
    if (const auto* whole = dynamic_cast<const TIntAttrib*>(&attribute)) return whole->Value;
    return attribute.AsFloat();
}

const ISceneSession& Session() { return GameScene->GetSession(); }

}  // namespace

TLocation::TLocation(const XMLGameScenes::TXMLLocationSpotType& spot, int index, const TDataEntity& entity)
    : Index(index), LocName(spot.LocName()), Position{spot.X(), spot.Y(), 0}, Entity(&entity)
{
    ENGINE_ASSERT(GameScene != nullptr, "TLocation.Create: no game scene");
    const TGraphicObjectAbstract* prototype = GameScene->FindGraphic("LocationSpot");
    if (prototype == nullptr) throw EEngineError("TLocation.Create: no LocationSpot prototype for " + LocName);
    MarkerNode = new TSceneNode(GameScene, LocName);
    MarkerNode->SetLocalPosition(TVec3{Position.x, Position.y, Engine != nullptr ? Engine->GetWaterHeight() : 0});
    Marker = TGraphicObjectAbstract::CreateCopy(MarkerNode, true, *prototype);
    Marker->SetVisible(true);
    Marker->SetSubMeshTextureFile("_skin", "location_1.tga", 0);
    MarkerNode->UpdateWorld(true);

    SetVisible(true);
    SetInside(false);
    if (Engine != nullptr) Engine->TimeManager->RegisterAnim(this, 0);

    const std::string facility = entity.GetAttrib("Facility").AsString();
    Facility = LocationTypeFromName(facility);
    Color = ColourOf(GameDataBase->GetEntity("Minimap").GetAttrib("Color_" + facility));
}

TLocation::~TLocation()
{
    if (Engine != nullptr && Engine->TimeManager != nullptr) Engine->TimeManager->UnregisterAnim(this);
}

void TLocation::Initialize()
{
    Populate();
    UpdateMarker(true);
}

void TLocation::ShowMarker() { Marker->SetVisible(Active && !Inside); }

void TLocation::SetVisible(bool on)
{
    Active = on;
    ShowMarker();
}

void TLocation::SetInside(bool inside)
{
    Inside = inside;
    ShowMarker();
}

bool TLocation::CheckPlayerInside()
{
    const TGameObject* boat = Session().GetHumanBoat();
    if (!Active || boat == nullptr) return false;
    // Leaving takes a wider circle than entering, so a boat on the edge does
    // not flicker in and out.
    const float radius = boat->GetRadius() + (Inside ? 7.5f : 5.0f);
    const TVec3 at = boat->GetWorldPosition();
    const float distance = std::hypot(at.x - Position.x, at.y - Position.y);
    const bool inside = radius > distance;
    if (inside != Inside) SetInside(inside);
    return inside;
}

void TLocation::SetJobTarget(bool on)
{
    JobTarget = on;
    JobTime = Session().GetSessionTime();
    UpdateMarker(false);
}

void TLocation::UpdateMarker(bool reset)
{
    if (reset) {
        SetVisible(true);
        Reset();
    }
    if (JobTarget) SetVisible(true);
    const TVec4 colour = GetMinimapColor();
    const bool white = colour.x == 1 && colour.y == 1 && colour.z == 1 && colour.w == 1;
    if (white && !Highlighted) {
        Marker->SetSubMeshTextureFile("_skin", "location_2.tga", 0);
        Highlighted = true;
    } else if (!white && Highlighted) {
        Marker->SetSubMeshTextureFile("_skin", "location_1.tga", 0);
        Highlighted = false;
    }
}

TVec4 TLocation::GetMinimapColor() const
{
    if (!JobTarget) {
        const ISceneSession& session = Session();
        const bool unaffordableHome = Facility == ftResidence && !session.PlayerOwnsResidence() &&
                                      NumberOf(Entity->GetAttrib("Price")) > session.GetPlayerCash();
        const bool fullBoat = Facility == ftTaxi && session.GetHumanFreeSeatCount() == 0;
        if (unaffordableHome || fullBoat) return TVec4{1, 1, 1, 1};
    }
    return Color;
}

std::string TLocation::GetCaption() const
{
    return Language->Translate("loci_" + Entity->GetAttrib("Facility").AsString());
}

std::string TLocation::GetHint() const
{
    const ISceneSession& session = Session();
    const auto text = [](int line) { return Language->GetTextByIndex(line); };
    if (JobTarget) {
        switch (session.GetRunningChallengeKind()) {
        case ISceneSession::ckTaxi: return text(320);
        case ISceneSession::ckRescue: return text(281);
        case ISceneSession::ckSailor: return text(264);
        case ISceneSession::ckNone: break;
        }
        return "";
    }
    switch (Facility) {
    case ftResidence:
        if (session.PlayerOwnsResidence()) return text(293);
        return text(289) + " " + session.FormatMoney(NumberOf(Entity->GetAttrib("Price")));
    case ftHotel: {
        std::string hint = text(260);
        const std::string price = session.FormatMoney(NumberOf(Entity->GetAttrib("Price")));
        if (const size_t at = hint.find("@num"); at != std::string::npos) hint.replace(at, 4, price);
        return hint;
    }
    case ftSponsor:
        return GameDataBase->GetSponsor(Entity->GetAttrib("SponsorId").AsInt()).GetAttrib("Name").AsString();
    case ftTaxi: return text(323);
    case ftShop: return text(305);
    case ftDrydock: return text(240);
    case ftPort: return text(269);
    case ftAirport: return text(225);
    case ftRace: return text(277);
    default: return "";
    }
}

void TLocation::Animate(int /*timerId*/, float dt)
{
    MarkerNode->RotateLocalZ(dt * 0.4f);
    MarkerNode->UpdateWorld(true);
}

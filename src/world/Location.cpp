#include "world/Location.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "engine/Engine.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PowerBoat.h"
#include "physics/RigidBody.h"
#include "physics/SeaplaneObject.h"
#include "render/GraphicObject.h"
#include "scene/GameSceneFormat.h"
#include "world/Boat.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/SceneSession.h"
#include "world/Seaplane.h"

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

float WaterLevel() { return Engine != nullptr ? Engine->GetWaterHeight() : 0.0f; }

TSceneNode* FindSceneNode(const std::string& name) { return GameScene->FindChild(name, true); }

// A matrix at the position whose X axis is the direction flattened onto the
// water, Z up; a vertical direction keeps X.
TMat4 UprightFacing(const TVec3& direction, const TVec3& position)
{
    TVec3 x{direction.x, direction.y, 0};
    const float length = std::hypot(x.x, x.y);
    x = length > 1e-6f ? TVec3{x.x / length, x.y / length, 0} : TVec3{1, 0, 0};
    TMat4 m = IdentityMat4;
    m.m[0][0] = x.x;
    m.m[0][1] = x.y;
    m.m[1][0] = -x.y;
    m.m[1][1] = x.x;
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    return m;
}

void ParkOnSlot(TBoat& boat, const TSceneNode& slot)
{
    boat.LocalMatrix() = slot.WorldMatrix();
    boat.UpdateWorld(true);
    boat.ResetMotion();
    boat.Moor(2);
    if (TPowerBoat* body = boat.GetPowerBoat()) {
        body->StartEngines();
        body->StopEngines();
    }
    boat.SetDriverVisible(false);
}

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

// The locations' own objects -----------------------------------------------

void TBoatShop::Populate()
{
    if (!Entity->HasAttrib("Offer")) return;
    const TDataAttrib& offer = Entity->GetAttrib("Offer");
    for (int i = 0; i < offer.GetCount(); ++i) {
        const TDataAttrib& entry = offer.GetItem(i);
        const TSceneNode* node = FindSceneNode(entry.Name);
        ENGINE_ASSERT(node != nullptr, "Location: Missing node in boatshop");
        TBoat* boat = GameScene->CreateBoatByName(entry.AsInt(), 1, 0);
        boat->LocalMatrix() = UprightFacing(node->GetWorldYAxis(), node->GetWorldPosition());
        boat->UpdateWorld(true);
        boat->ResetMotion();
        boat->Moor(0.5f);
        if (TRigidBody* body = boat->GetPhysic()) {
            body->SleepTestMode = stCameraFar;
            body->WakeUpTestMode = wtCollisionOrCameraApproach;
        }
        Boats.push_back(boat);
    }
}

void TPort::Populate()
{
    const auto make = [this](const char* boatKey, const char* skinKey, const char* slotKey, const char* missing,
                             TBoat*& boat, TSceneNode*& slot) {
        if (!Entity->HasAttrib(boatKey)) return;
        slot = FindSceneNode(Entity->GetAttrib(slotKey).AsString());
        if (slot == nullptr) AssertionFailed(missing, __FILE__, __LINE__);
        TBoatOrder order = GameScene->CatalogueOrder(
            Entity->GetAttrib(boatKey).AsInt(), Entity->HasAttrib(skinKey) ? Entity->GetAttrib(skinKey).AsInt() : 1);
        order.NitroSlots = 0;
        boat = GameScene->CreateBoat(order, Session().GetCharacterNumber());
    };
    make("CivBoat", "CivSkin", "CivSlot", "CivSlot missing", CivBoat, CivSlot);
    make("RescueBoat", "RescueSkin", "RescueSlot", "RescueSlot missing", RescueBoat, RescueSlot);
}

void TPort::Reset()
{
    if (CivBoat != nullptr) ParkOnSlot(*CivBoat, *CivSlot);
    if (RescueBoat != nullptr) ParkOnSlot(*RescueBoat, *RescueSlot);
}

void TAirport::Populate()
{
    if (!Entity->HasAttrib("Seaplane")) return;
    const std::string name = Entity->GetAttrib("Seaplane").AsString();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const int skin = Entity->HasAttrib("Skin") ? Entity->GetAttrib("Skin").AsInt() : 1;
    auto plane = std::make_unique<TSeaplane>(name, GameScene, lower + "_skin" + std::to_string(skin) + ".jpg");
    if (TGraphicObjectAbstract* graphic = plane->GetGraphic())
        for (int i = 0; i < graphic->GetGraphicObjectCount(); ++i) {
            TGraphicObject* part = graphic->GetGraphicObject(i);
            if (part->GetNode() != nullptr && part->GetNode()->GetName() == "tm_doors") part->Visible = false;
        }
    Seaplane = plane.release();
}

void TAirport::Reset()
{
    if (Seaplane == nullptr) AssertionFailed("Location: No plane in airport", __FILE__, __LINE__);
    const TSceneNode* slot = Entity->HasAttrib("Slot") ? FindSceneNode(Entity->GetAttrib("Slot").AsString()) : nullptr;
    if (slot == nullptr) AssertionFailed("Location: Slot node for airport missing", __FILE__, __LINE__);
    TVec3 at = slot->GetWorldPosition();
    at.z = WaterLevel() + 1.35f;
    Seaplane->LocalMatrix() = UprightFacing(slot->GetWorldXAxis(), at);
    Seaplane->UpdateWorld(true);
    if (TSeaplaneObject* body = Seaplane->GetBody()) {
        // Controls at rest, the engine off.
        body->RudderAngle = body->ElevatorAngle = body->AileronAngle = 0;
        body->Power = 0;
        Seaplane->SetThrottle(0);
        body->TransformChanged();
        body->SetVelocity(TVec3{0, 0, 0});
        body->AngularVelocity = TVec3{0, 0, 0};
        body->LinearAcceleration = TVec3{0, 0, 0};
        body->AngularAcceleration = TVec3{0, 0, 0};
        body->Force = TVec3{0, 0, 0};
        body->Torque = TVec3{0, 0, 0};
    }
}

void THotel::Reset() { SetVisible(!Session().PlayerOwnsResidence()); }

void TTaxiSpot::Populate()
{
    Stand = FindSceneNode(LocName + "_stand");
    if (Stand == nullptr) AssertionFailed("TaxiSpot: No stand node for " + LocName, __FILE__, __LINE__);
}

void TTaxiSpot::Reset()
{
    delete PassengerNode;
    PassengerNode = nullptr;
    Passenger = nullptr;
    const TDataEntity* map = GameScene->MapEntity();
    if (map == nullptr || !map->HasAttrib("Passangers")) return;
    const TDataAttrib& passengers = map->GetAttrib("Passangers");
    if (passengers.GetCount() == 0) return;
    const int number = passengers.GetItem(GameScene->RandomBelow(passengers.GetCount())).AsInt();
    const int variant = 1 + GameScene->RandomBelow(4);
    PassengerName = "passenger" + std::to_string(number) + "_v" + std::to_string(variant);
    PassengerNode = new TSceneNode(Stand, PassengerName);
    Passenger = new TGraphicObjectAbstract(PassengerNode, true, PassengerName + ".am");
    TGraphicSubObject* sub = nullptr;
    while (Passenger->NextSubObject(sub)) sub->Visible = sub->SubMesh != nullptr && sub->SubMesh->GetName() == "stand";
    PassengerNode->UpdateWorld(true);
}

void TTaxiSpot::HidePassenger()
{
    if (Passenger != nullptr) Passenger->SetVisible(false);
}

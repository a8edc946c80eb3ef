// A place of the free ride that the player can sail into: a location spot of
// a game-scene file joined with the map's "Locations" entry in the game data
// base, shown by a turning marker.
//
// The game scene owns its locations. The marker's node is a child of the
// scene and dies with the node tree; the location only borrows it and the
// data-base entity, which outlive it.
#pragma once

#include "core/NonRefInterfacedObject.h"
#include "core/TimeManager.h"
#include "core/VectorMath.h"

#include <cstdint>
#include <string>
#include <vector>

class TBoat;
class TDataEntity;
class TGameObject;
class TSeaplane;
class TGraphicObjectAbstract;
class TSceneNode;

namespace XMLGameScenes {
class TXMLLocationSpotType;
}

// "airport" 1, "residence" 2, "hotel" 3, "race" 4, "shop" 5, "drydock" 6,
// "sponsor" 7, "port" 8, "taxi" 9, "rescue" 10; anything else 0.
uint8_t LocationTypeFromName(const std::string& name);

class TLocation : public TNonRefInterfacedObject, public IAnimable {
public:
    enum : uint8_t {
        ftOther,
        ftAirport,
        ftResidence,
        ftHotel,
        ftRace,
        ftShop,
        ftDrydock,
        ftSponsor,
        ftPort,
        ftTaxi,
        ftRescue
    };

    // Makes the marker (a copy of the scene's "LocationSpot" prototype),
    // registers for animation and reads the facility and minimap colour; the
    // subclass's Populate runs from Initialize, once the object is whole.
    TLocation(const XMLGameScenes::TXMLLocationSpotType& spot, int index, const TDataEntity& entity);
    ~TLocation() override;
    TLocation(const TLocation&) = delete;
    TLocation& operator=(const TLocation&) = delete;

    // Populate, then UpdateMarker(true).
    void Initialize();

    virtual void Populate() {}
    virtual void Reset() {}

    void SetVisible(bool on);
    void SetInside(bool inside);
    // Enters inside radius + 5 of the human's boat, leaves beyond radius + 7.5.
    bool CheckPlayerInside();
    void SetJobTarget(bool on);
    void UpdateMarker(bool reset);
    std::string GetCaption() const;
    std::string GetHint() const;
    TVec4 GetMinimapColor() const;

    // IAnimable: the marker turns by 0.4 rad a second of frame time.
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    int Index = 0;
    std::string LocName;
    uint8_t Facility = ftOther;
    TVec3 Position{0, 0, 0};  // z 0
    TSceneNode* MarkerNode = nullptr;
    TGraphicObjectAbstract* Marker = nullptr;
    bool Active = false;
    bool Inside = false;
    const TDataEntity* Entity = nullptr;
    TVec4 Color{1, 1, 1, 1};
    double JobTime = 0;
    bool JobTarget = false;
    bool Highlighted = false;  // the marker shows "location_2.tga"

private:
    void ShowMarker();

    TAnimableReserved* Reserved = nullptr;
};

// The kinds with objects of their own. Their boats, plane and passenger are
// nodes of the scene's tree and die with it; the locations borrow them.

// One boat per entry of the "Offer" list (value: assembly, name: the
// display node), moored where the node stands.
class TBoatShop final : public TLocation {
public:
    using TLocation::TLocation;
    // A missing node fails "Location: Missing node in boatshop".
    void Populate() override;

    std::vector<TBoat*> Boats;  // in the order of the offer
};

// The port's civil boat and rescue boat, each at its slot node.
class TPort final : public TLocation {
public:
    using TLocation::TLocation;
    // "CivSlot missing" / "RescueSlot missing" when the named node is not
    // in the scene.
    void Populate() override;
    // Each boat back on its slot, moored, engines stopped, driver hidden.
    void Reset() override;

    TBoat* CivBoat = nullptr;
    TBoat* RescueBoat = nullptr;
    TSceneNode* CivSlot = nullptr;
    TSceneNode* RescueSlot = nullptr;
};

// The seaplane that waits on the water at the airport's "Slot" node.
class TAirport final : public TLocation {
public:
    using TLocation::TLocation;
    void Populate() override;
    // "Location: No plane in airport", "Location: Slot node for airport
    // missing".
    void Reset() override;

    TSeaplane* Seaplane = nullptr;  // a child of the scene, which owns it
};

class THotel final : public TLocation {
public:
    using TLocation::TLocation;
    // The marker shows only while the player owns no residence.
    void Reset() override;
};

// A passenger waits on the node "<LocName>_stand".
class TTaxiSpot final : public TLocation {
public:
    using TLocation::TLocation;
    // "TaxiSpot: No stand node for <LocName>".
    void Populate() override;
    // A new random passenger, standing.
    void Reset() override;
    void HidePassenger();

    TSceneNode* Stand = nullptr;
    TSceneNode* PassengerNode = nullptr;  // child of the stand, carrying the model
    TGraphicObjectAbstract* Passenger = nullptr;
    std::string PassengerName;
};

// The scene root of one loaded map during a session, named "Root": the map's
// layers built by one scene builder, the game objects, harbour slots, race
// gates, respawn points and the respawn-zone image, pick-up spots, locations,
// set pieces, video cameras, the registry of preloaded resources, navigation,
// traffic and the notice board.
//
// At most one at a time, reached through GameScene while it lives. The scene
// owns the registries' contents, respawn points, pick-up spots, locations, the
// respawn image, the set pieces, the cameras, navigation, traffic and the
// notice board; game objects (checkpoints among them) are nodes of its tree
// and die with it, so its lists of them only borrow. Its owner (the game
// manager) puts it into the engine's scene slot (TEngine::RootNode), which
// only borrows it; freeing it empties the slot. The session it borrows (see
// ISceneSession) must outlive it or be cleared first.
#pragma once

#include "core/Console.h"
#include "core/ImageFileData.h"
#include "core/Scene.h"
#include "core/VectorMath.h"
#include "render/ModelFile.h"
#include "render/Texture.h"
#include "scene/SceneBuilder.h"
#include "sound/SoundBuffer.h"
#include "world/BoatOrder.h"
#include "world/CheckPoint.h"
#include "world/Funky.h"
#include "world/Location.h"
#include "world/Navi.h"
#include "world/NoticeBoard.h"
#include "world/PickUpSpot.h"
#include "world/SceneSession.h"
#include "world/TrafficManager.h"
#include "world/VideoCamera.h"

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class TBoat;
class TCollisionApprox;
class TDataEntity;
class TGameObject;
class TVideoDirector;
class TGraphicObjectAbstract;
class TItem;
class TPickUp;
class TRigidBody;
class TSceneObject;

struct TBoatOrder;
struct TClipBox;
namespace XMLBoatAssembly {
class TXMLBoatAssemblyType;
class TXMLParticlesClipBoxType;
class TXMLWaterTrailType;
}  // namespace XMLBoatAssembly
namespace XMLGameScenes {
class TXMLPrerequisitiesType;
class TXMLHarbourType;
class TXMLCheckPointsType;
class TXMLRespawnPointsType;
class TXMLPickUpSpotsType;
class TXMLLocationSpotsType;
}  // namespace XMLGameScenes

class TGameScene : public TScene, public ISceneWorld, public IConsoleInListener {
public:
    // A second game scene fails an assertion. Registers the console listener
    // "GameScene".
    TGameScene();
    ~TGameScene() override;

    // The map's scene file and race layer, the game-scene layers "generic",
    // map and map.race with their ".cams", the respawn image, navigation,
    // traffic, the ground lightmaps (baked or read, loading step "Ground
    // LightMaps"), the sounds and the player's character. race may be empty,
    // which skips the race layer. While the scene lives the environment's
    // map name is the map's.
    void Load(const std::string& map, const std::string& race);
    // Reads "<name>.gs" and "<name>.cams" and skins the billboards.
    void LoadGameSceneFile(const std::string& name);
    // After the session made its boats: the set pieces bound (their scripts
    // from VideoDirector when it is set), 81 physics steps
    // let the floating bodies come to rest, the traffic populates.
    void Settle();
    // One update step of the session.
    void Update(float dt);

    // Queries.
    int GetGameObjectCount() const { return static_cast<int>(GameObjects.size()); }
    TGameObject* GetGameObject(int index) const { return GameObjects[static_cast<size_t>(index)]; }
    int GetItemCount() const { return static_cast<int>(Items.size()); }
    TItem* GetItem(int index) const { return Items[static_cast<size_t>(index)]; }
    int GetPickUpCount() const { return static_cast<int>(PickUps.size()); }
    TPickUp* GetPickUp(int index) const { return PickUps[static_cast<size_t>(index)]; }
    int GetPickUpSpotCount() const { return static_cast<int>(PickUpSpots.size()); }
    TPickUpSpot* GetPickUpSpot(int index) const { return PickUpSpots[static_cast<size_t>(index)].get(); }
    int GetLocationCount() const { return static_cast<int>(Locations.size()); }
    // An index outside the array fails an assertion.
    TLocation* GetLocation(int index) const;
    // Below 1 the last gate, past the last gate 1; nullptr without gates.
    TCheckPoint* GetCheckPoint(int index) const;
    // "GameScene: Trying to place boat into nonexisting slot" past the slots.
    const TMat4& GetBoatSlot(int index) const;
    int GetBoatSlotCount() const { return static_cast<int>(HarbourSlots.size()); }
    // Registry lookups without regard to case; the first registered wins.
    TGraphicObjectAbstract* FindGraphic(const std::string& name) const;
    TRigidBody* FindPhysics(const std::string& name) const;
    TCollisionApprox* FindCollision(const std::string& name) const;
    IVectorFileData* FindModelData(const std::string& name) const;
    const std::vector<std::string>* FindTextList(const std::string& name) const;
    ISoundBuffer* FindSound(const std::string& name) const;
    ITexture* FindTexture(const std::string& name) const;
    // Raises "GameScene: Unknown camera name <name>".
    TVideoCamera* FindCamera(const std::string& name) const;
    TLocation* FindLocationByType(uint8_t type) const;
    TLocation* FindLocationByName(const std::string& name) const;
    // 0 open water, 1 warning border, 2 forbidden (also off the image).
    int GetRespawnZone(const TVec3& position) const;
    // The respawn point nearest the reference point (horizontally, below
    // 10000, the earlier of equals), or nullptr.
    TRespawnPoint* FindRespawnPoint(const TVec3& reference) const;
    // The reference point of a participant: in a race the gate before its
    // next one, or its start slot while the next gate is below 2; in the free
    // ride its boat's position.
    TVec3 RespawnReference(int nextCheckPoint, int startSlot, const TVec3& boatPosition) const;

    // The crates of a race (GameScenePickUps.cpp). Reset frees every crate
    // and, in a race, puts one at every spot. Refresh frees the taken crates
    // and fills each free spot emptied more than 2.3 s of session time ago.
    // Outside a race nothing spawns.
    void ResetPickUps();
    void RefreshPickUps();
    // Frees the crates a boat has taken (TPickUp::Take).
    void FreeTakenPickUps();
    // Each crate goes to the first of the session's players whose boat's
    // collision shape touches it, which picks it up; the crate is taken and
    // freed. At most one player per crate and step.
    void CollectPickUps();
    // The water ring at the position's x and y and a "plop" when the sound
    // environment has the bank (GameSceneItems.cpp).
    void Splash(const TVec3& position);

    // The fare of a taxi ride between two locations (by index) at the map's
    // TaxiProfit; 0 when the map pays no profit.
    int GetTaxiFare(int from, int to) const;
    // The location a fare asks for: neither a residence nor a taxi stand, at
    // least 250 from the human's boat, the one longest without a job (with a
    // random share); -1 when none qualifies.
    int ChooseTaxiDestination() const;
    // Parks a boat of the session's garage on each garage slot, freeing the
    // ones parked before; the boat in use only with includeCurrent. Entry i
    // is nullptr for a boat not parked.
    void ShowGarageBoats(bool includeCurrent);
    // Frees the parked boat; its entry stays, nullptr.
    void RemoveGarageBoat(int index);
    // Where garage boat i parks: slot i with a residence, else slot 3 + i.
    const TMat4& GarageSlot(int index) const;
    // The current map's entity in the game data base, or nullptr.
    const TDataEntity* MapEntity() const;
    // A whole number in 0 .. n - 1 (0 when n < 1) from Random.
    int RandomBelow(int n) const;
    // The items (GameSceneItems.cpp). CreateItem makes the weapon of the
    // type with its owner and lists it; itNone, itFakeCrate and unknown
    // types make nothing (nullptr). ClearItems frees every live item.
    TItem* CreateItem(int itemType, TBoat* owner);
    void AddItem(TItem* item);
    void ClearItems();
    // A blast of the item at the position: mines, torpedoes, missiles and
    // the bombs push every body within their reach upwards (20 for a mine,
    // 30 for the others) and score the human's hits; every blast shows its
    // surface effect and plays its bank when there is one.
    void Explode(const TVec3& position, const TItem& item);
    // The upward push of a blast of the reach on every body within it, f =
    // 1 - distance / reach at the point of the body's box nearest to the
    // blast, and the human's hits scored.
    void PushObjects(const TVec3& position, float reach, const TItem& item);
    // A hit of the item on the object: scored when the item is the human's
    // and the object another boat.
    void ScoreHit(const TItem& item, const TGameObject& hit);
    // A random sound of the bank at the position, heard after its travel
    // time; nothing without sound or without the bank.
    void PlayBank(const char* name, const TVec3& position);

    // on: each location's UpdateMarker(true); off: each hides.
    void SetLocationsActive(bool on);

    void RegisterGameObject(TGameObject* object);
    void UnregisterGameObject(TGameObject* object);

    // ISceneWorld, for the scene builder.
    TSceneNode* CreateGameObject(TSceneNode* parent, const std::string& name) override;
    void SetGameObjectParts(TSceneNode* gameObject, TGraphicObjectAbstract* graphic, TRigidBody* physic,
                            TCollisionApprox* collision) override;
    TCamera* CreateGameCamera(TSceneNode* parent) override;
    // Reads the file and keeps what it gives with the node; a missing value
    // raises the binding's error naming the file.
    void AddFunky(const std::string& fileName, TSceneNode* node) override;

    // Boats from their assembly files (GameSceneBoats.cpp). character: 0 an
    // empty boat, -1 a copy of the "Character" prototype. A missing or
    // broken file raises its loader's error and leaves no boat behind.
    TBoat* CreateBoat(const TBoatOrder& order, int character);
    // With the catalogue entry of the assembly.
    TBoat* CreateBoatByName(int assembly, int skin, int character);
    // The order CreateBoatByName makes: the catalogue's name, seats and nitros.
    TBoatOrder CatalogueOrder(int assembly, int skin) const;
    void ApplyBoatSkin(const TBoatOrder& order, const XMLBoatAssembly::TXMLBoatAssemblyType& assembly, TBoat& boat);
    void LoadWaterEffects(TBoat& boat, const XMLBoatAssembly::TXMLBoatAssemblyType& assembly);
    static void LoadWaterTrailSettings(TBoat& boat, const XMLBoatAssembly::TXMLWaterTrailType& element);
    // Angles in radians; Rotated only above 1e-4.
    static TClipBox ReadClipBox(const XMLBoatAssembly::TXMLParticlesClipBoxType& element);

    // "checkscene <mark>": the nodes and cameras the locations need.
    void ExecuteCommand(const std::vector<std::string>& tokens) override;

    // The session, or a default one while none is set.
    const ISceneSession& GetSession() const;
    bool IsRace() const { return !RaceName.empty() && RaceName != "free"; }

    // A preloaded scene object on its own unparented node, which owns it.
    struct TResource {
        std::string Key;
        std::unique_ptr<TSceneNode> Node;
        TSceneObject* Object = nullptr;
    };
    // A preloaded datum; the model data, texture and sample are held by a
    // reference.
    struct TSharedDatum {
        std::string Key;
        std::variant<TVectorFileDataRef, std::vector<std::string>, TTextureRef, TSoundBufferRef> Value;
    };

    bool NetworkGame = false;
    std::string MapName;
    std::string RaceName;                   // "free" for the free ride
    std::vector<TGameObject*> GameObjects;  // every live game object, borrowed
    std::vector<TMat4> HarbourSlots;
    int RaceLaneCount = 0;
    std::vector<TResource> Resources;
    std::vector<TSharedDatum> SharedData;
    std::vector<TCheckPoint*> CheckPoints;  // slot 0 empty; nodes of the tree
    int CheckPointCount = 0;
    std::vector<std::unique_ptr<TRespawnPoint>> RespawnPoints;
    std::unique_ptr<TImageFileData> RespawnMap;
    std::vector<TPickUp*> PickUps;  // crates afloat or spinning; nodes of the tree
    std::vector<std::unique_ptr<TPickUpSpot>> PickUpSpots;
    std::vector<std::unique_ptr<TLocation>> Locations;
    std::vector<TItem*> Items;                                // live weapons; nodes of the tree
    std::vector<std::unique_ptr<TFunky>> Funkies;             // in the order the files named them
    std::vector<std::unique_ptr<TVideoCamera>> SceneCameras;  // sorted by name
    TVideoDirector* VideoDirector = nullptr;  // the session's, borrowed; set funkies take scripts from it
    std::unique_ptr<TNavi> Navigation;
    std::unique_ptr<TNoticeBoard> NoticeBoard;
    std::unique_ptr<TTrafficManager> Traffic;
    std::vector<TBoat*> GarageBoats;  // owned: freed with the scene or by the next parking
    int NearestTaxiSpot = -1;
    float MarkerClock = 0;
    // Uniform in [0, 1): the taxi fares, the locations' passengers, the civil
    // boats and the dolphins draw from it; tests replace it.
    std::function<double()> Random;
    ISceneSession* Session = nullptr;  // borrowed

private:
    // Each item's step; one whose Update answers false is freed.
    void UpdateItems(float dt);
    void LoadPrerequisites(const XMLGameScenes::TXMLPrerequisitiesType& element);
    void LoadHarbourSlots(const XMLGameScenes::TXMLHarbourType& element);
    void LoadCheckPoints(const XMLGameScenes::TXMLCheckPointsType& element);
    void LoadRespawnPoints(const XMLGameScenes::TXMLRespawnPointsType& element);
    void LoadPickUpSpots(const XMLGameScenes::TXMLPickUpSpotsType& element);
    void LoadLocationSpots(const XMLGameScenes::TXMLLocationSpotsType& element);
    void LoadCameras(const std::string& name);
    void SkinBillboards();
    void LoadRespawnMap(const std::string& fileName);
    void LoadCharacter();
    void UpdateNearestTaxiSpot();
    void FreeGarageBoats();
    void CheckScene(bool mark);
    TSceneObject* FindResource(char kind, const std::string& name) const;
    const TSharedDatum* FindDatum(char kind, const std::string& name) const;
    TSceneNode* AddResourceNode(const std::string& key, const std::string& name);
};

extern TGameScene* GameScene;

// The ground lightmaps' cache of a map and race layer, kept in the user
// folder (which stays writable where the installation may not be):
// "<user folder>Precomputed\<map>_<race>.lightmaps", both names without
// their extensions.
std::string LightmapCacheFileName(const std::string& userFolder, const std::string& map, const std::string& race);

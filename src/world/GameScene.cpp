#include "world/GameScene.h"

#include "app/GameDataBase.h"
#include "app/Root.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/PathMapping.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "environment/EnvironmentBuilder.h"
#include "environment/GroundLightmaps.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApprox.h"
#include "physics/CollisionApproxFormat.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsSolver.h"
#include "physics/RigidBody.h"
#include "render/GraphicObject.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"
#include "scene/FunkyFormat.h"
#include "scene/GameSceneFormat.h"
#include "scene/VideoCameraFormat.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundManager.h"
#include "sound/SoundSampleManager.h"
#include "sound/SoundSceneBuilder.h"
#include "world/Boat.h"
#include "world/GameCamera.h"
#include "world/GameObject.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>

TGameScene* GameScene = nullptr;

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("GameScene", text);
}

bool SameText(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw EEngineError("File not found: " + path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool SoundEnabled() { return SoundManager != nullptr && !SoundManager->Disabled; }

float Horizontal(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

const ISceneSession DefaultSession;

// A world without a sponsors list has none.
int SponsorCount()
{
    if (GameDataBase == nullptr) return 0;
    for (const auto& [name, entity] : GameDataBase->GetRoot())
        if (SameText(name, "Sponsoring")) return GameDataBase->GetSponsors().GetCount();
    return 0;
}

}  // namespace

TGameScene::TGameScene() : TScene("Root")
{
    ENGINE_ASSERT(GameScene == nullptr, "Only one instance of TGameScene allowed");
    GameScene = this;
    Navigation = std::make_unique<TNavi>();
    NoticeBoard = std::make_unique<TNoticeBoard>([this] { return GetSession().GetSessionTime(); });
    Traffic = std::make_unique<TTrafficManager>();
    Random = [engine = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0, 1)(*engine);
    };
    if (Console != nullptr) Console->RegisterListener("GameScene", this);
    TBoat::FindPrototype = [](const std::string& name) -> const TGraphicObjectAbstract* {
        return GameScene != nullptr ? GameScene->FindGraphic(name) : nullptr;
    };
}

TGameScene::~TGameScene()
{
    if (Console != nullptr) Console->UnregisterListener(this);
    // Before the boats they hold on to.
    ClearItems();
    TBoat::FindPrototype = nullptr;
    SetEnvironmentMapNameHook(nullptr);
    RespawnMap.reset();
    Funkies.clear();
    SceneCameras.clear();
    Navigation.reset();
    Traffic.reset();
    NoticeBoard.reset();
    FreeGarageBoats();
    // Prototypes go with their nodes; the data's references are let go.
    Resources.clear();
    SharedData.clear();
    RespawnPoints.clear();
    PickUpSpots.clear();
    Locations.clear();
    // The children go with the base; they must not reach back into a game
    // scene that is half gone.
    GameScene = nullptr;
    GameObjects.clear();
    CheckPoints.clear();
    PickUps.clear();
    if (Engine != nullptr && Engine->RootNode == this) Engine->RootNode = nullptr;
}

const ISceneSession& TGameScene::GetSession() const { return Session != nullptr ? *Session : DefaultSession; }

// Loading -------------------------------------------------------------------

void TGameScene::Load(const std::string& map, const std::string& race)
{
    MapName = map;
    RaceName = race;
    SetName(map + "." + race);
    if (Root != nullptr) Root->Log("GameScene", "Loading scene " + GetName() + "...");
    SetEnvironmentMapNameHook([this] { return MapName; });

    {
        TSceneBuilder builder(*this);
        builder.BuildScene(FileServices->FindFile(map + ".xml"), this);
        if (!race.empty()) builder.BuildScene(FileServices->FindFile(map + "." + race + ".xml"), this);

        LoadGameSceneFile("generic");
        LoadGameSceneFile(map);
        // Without a race layer the map's own free-ride data serve.
        const bool racing = !race.empty() && race != "free";
        if (!race.empty()) LoadGameSceneFile(map + "." + race);

        LoadRespawnMap(racing ? "respawn_" + race + ".tga" : "respawn.tga");
        Navigation->Load(map, race);
        if (racing) {
            Traffic->Load(map + ".free.civ", false);
            Traffic->Load(map + "." + race + ".civ", true);
        } else {
            Traffic->Load(map + ".free.civ", true);
        }

        ReportEnvironmentProgress("Ground LightMaps");
        const float intensity =
            Root != nullptr ? static_cast<float>(Root->DevIni->ReadFloat("Misc", "LightmapperIntensity", 0.5)) : 0.5f;
        if (Engine != nullptr && Engine->Environment)
            BakeGroundLightmaps(LightmapCacheFileName(FileServices->GetUserPath(), map, race), intensity,
                                *Engine->Environment, Engine->EngineIni.get());
    }

    if (SoundEnabled()) {
        ReportEnvironmentProgress("Sounds");
        if (SoundEnvironment != nullptr) SoundEnvironment->StartWind(this);
        CreateSoundScene(FileServices->FindFile("generic.sound"), this);
    }
    LoadCharacter();
}

std::string LightmapCacheFileName(const std::string& userFolder, const std::string& map, const std::string& race)
{
    const auto base = [](const std::string& name) { return ChangeFileExt(name, ""); };
    return userFolder + "Precomputed\\" + base(map) + "_" + base(race) + ".lightmaps";
}

void TGameScene::LoadGameSceneFile(const std::string& name)
{
    const std::string fileName = FileServices->FindFile(name + ".gs");
    const TGameSceneDocument file = LoadGameScene(fileName);
    const XMLGameScenes::TXMLGameSceneType& root = file.Root;
    if (root.HasPrerequisities()) LoadPrerequisites(root.Prerequisities());
    LoadHarbourSlots(root.Harbour());
    LoadCheckPoints(root.CheckPoints());
    LoadRespawnPoints(root.RespawnPoints());
    LoadPickUpSpots(root.PickUpSpots());
    LoadLocationSpots(root.LocationSpots());
    LoadCameras(name);
    SkinBillboards();
}

TSceneNode* TGameScene::AddResourceNode(const std::string& key, const std::string& name)
{
    TResource resource;
    resource.Key = key;
    resource.Node = std::make_unique<TSceneNode>(name);
    Resources.push_back(std::move(resource));
    return Resources.back().Node.get();
}

void TGameScene::LoadPrerequisites(const XMLGameScenes::TXMLPrerequisitiesType& element)
{
    for (int i = 0; i < element.Model().Count(); ++i) {
        const XMLGameScenes::TXMLResourceType entry = element.Model().Item(i);
        const std::string handle = entry.Handle();
        const std::string fileName = entry.Filename();
        const std::string path = FileServices->FindFile(fileName);
        const std::string extension = LowerCase(ExtractFileExt(fileName));
        if (extension == ".am" || extension == ".ent") {
            TSceneNode* node = AddResourceNode("g" + handle, handle);
            auto* graphic = new TGraphicObjectAbstract(node, true, fileName);  // the node owns it
            graphic->SetVisible(false);
            Resources.back().Object = graphic;
        } else if (extension == ".phys") {
            TSceneNode* node = AddResourceNode("p" + handle, handle);
            TRigidBody* body = CreatePhysicalObject(node, path);
            body->RemoveFromSolver();  // a prototype takes no part in the simulation
            Resources.back().Object = body;
        } else if (extension == ".coll") {
            TSceneNode* node = AddResourceNode("c" + handle, handle);
            Resources.back().Object = BuildCollisionApprox(node, -1, nullptr, path);
        }
    }
    for (int i = 0; i < element.Data().Count(); ++i) {
        const XMLGameScenes::TXMLResourceType entry = element.Data().Item(i);
        const std::string handle = entry.Handle();
        const std::string fileName = entry.Filename();
        const std::string path = FileServices->FindFile(fileName);
        const std::string extension = LowerCase(ExtractFileExt(fileName));
        if (extension == ".am" || extension == ".ent") {
            SharedData.push_back(TSharedDatum{"v" + handle, LoadModelFile(path)});
        } else if (extension == ".vs" || extension == ".fs" || extension == ".txt") {
            SharedData.push_back(TSharedDatum{"t" + handle, ReadLines(path)});
        } else if (extension == ".jpg" || extension == ".tga") {
            SharedData.push_back(TSharedDatum{"i" + handle, Engine->TextureManager->FindOrLoadTexture(fileName)});
        } else if ((extension == ".wav" || extension == ".ogg") && SoundEnabled() &&
                   Engine->SoundSampleManager != nullptr) {
            if (ISoundBuffer* sample = Engine->SoundSampleManager->LoadSample(fileName))
                SharedData.push_back(TSharedDatum{"s" + handle, TSoundBufferRef(sample)});
        }
    }
}

void TGameScene::LoadHarbourSlots(const XMLGameScenes::TXMLHarbourType& element)
{
    if (element.Count() == 0) return;
    const float water = Engine != nullptr ? Engine->GetWaterHeight() : 0.0f;
    for (int i = 0; i < element.Count(); ++i) {
        const XMLGameScenes::TXMLSlotType entry = element.Item(i);
        TMat4 slot;
        Mat4Rotation(TVec3{0, 0, 1}, slot, entry.Rotation() * std::numbers::pi_v<float> / 180.0f);
        slot.m[3][0] = entry.Pos().X();
        slot.m[3][1] = entry.Pos().Y();
        slot.m[3][2] = water;
        HarbourSlots.push_back(slot);
    }
    RaceLaneCount = 3;
}

void TGameScene::LoadCheckPoints(const XMLGameScenes::TXMLCheckPointsType& element)
{
    const int count = element.Count();
    if (count == 0) return;
    CheckPoints.assign(static_cast<size_t>(count) + 1, nullptr);
    CheckPointCount = count;
    const float water = Engine != nullptr ? Engine->GetWaterHeight() : 0.0f;
    for (int i = 0; i < element.Count(); ++i) {
        const XMLGameScenes::TXMLCheckPointType entry = element.Item(i);
        const int index = entry.Index();
        ENGINE_ASSERT(index >= 1 && index <= count, "Bad CheckPoint index");
        auto* gate = new TCheckPoint(this, entry, water);  // the tree owns it
        CheckPoints[static_cast<size_t>(index)] = gate;
        if (gate->Visible) gate->MakeBuoy(*this);
    }
    // Two gates with one index leave another index without a gate.
    for (int index = 1; index <= count; ++index)
        ENGINE_ASSERT(CheckPoints[static_cast<size_t>(index)] != nullptr, "Bad CheckPoint index");
}

void TGameScene::LoadRespawnPoints(const XMLGameScenes::TXMLRespawnPointsType& element)
{
    for (int i = 0; i < element.Count(); ++i) RespawnPoints.push_back(std::make_unique<TRespawnPoint>(element.Item(i)));
}

void TGameScene::LoadPickUpSpots(const XMLGameScenes::TXMLPickUpSpotsType& element)
{
    for (int i = 0; i < element.Count(); ++i) PickUpSpots.push_back(std::make_unique<TPickUpSpot>(element.Item(i)));
}

void TGameScene::LoadLocationSpots(const XMLGameScenes::TXMLLocationSpotsType& element)
{
    if (element.Count() == 0) return;
    if (GameDataBase == nullptr)
        throw EEngineError("GameScene: the location spots of " + MapName + " need the game data");
    const TDataAttrib& entries = GameDataBase->GetEntity(MapName).GetAttrib("Locations");
    for (int i = 0; i < element.Count(); ++i) {
        const XMLGameScenes::TXMLLocationSpotType spot = element.Item(i);
        const std::string name = spot.LocName();
        const TDataEntity* entity = nullptr;
        int matches = 0;
        for (int j = 0; j < entries.GetCount(); ++j) {
            const TDataAttrib& entry = entries.GetItem(j);
            if (entry.Name != name) continue;
            ++matches;
            if (entity == nullptr) entity = dynamic_cast<const TDataEntity*>(&entry);
        }
        if (matches != 1 || entity == nullptr)
            throw EEngineError("GameScene: location spot \"" + name +
                               "\" needs exactly one entry in the Locations of " + MapName + ", found " +
                               std::to_string(matches));

        const int index = static_cast<int>(Locations.size());
        std::unique_ptr<TLocation> location;
        switch (LocationTypeFromName(entity->GetAttrib("Facility").AsString())) {
        case TLocation::ftAirport: location = std::make_unique<TAirport>(spot, index, *entity); break;
        case TLocation::ftHotel: location = std::make_unique<THotel>(spot, index, *entity); break;
        case TLocation::ftShop: location = std::make_unique<TBoatShop>(spot, index, *entity); break;
        case TLocation::ftPort: location = std::make_unique<TPort>(spot, index, *entity); break;
        case TLocation::ftTaxi: location = std::make_unique<TTaxiSpot>(spot, index, *entity); break;
        default: location = std::make_unique<TLocation>(spot, index, *entity); break;
        }
        Locations.push_back(std::move(location));
        Locations.back()->Initialize();
    }
}

void TGameScene::LoadCameras(const std::string& name)
{
    const std::string fileName = FileServices->FindFile(name + ".cams");
    const TCamerasDocument file = ::LoadCameras(fileName);
    int index = 0;
    for (int i = 0; i < file.Root.Count(); ++i) {
        const XMLVideoCameras::TXMLCameraType entry = file.Root.Item(i);
        auto camera = std::make_unique<TVideoCamera>(entry, index++, this);
        camera->RaceLayer = name == GetName();
        camera->FileName = fileName;
        SceneCameras.push_back(std::move(camera));
    }
    std::stable_sort(SceneCameras.begin(), SceneCameras.end(),
                     [](const std::unique_ptr<TVideoCamera>& a, const std::unique_ptr<TVideoCamera>& b) {
                         return strcasecmp(a->GetName().c_str(), b->GetName().c_str()) < 0;
                     });
}

void TGameScene::SkinBillboards()
{
    for (int n = 1;; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "billboard_s%.2d", n);
        TSceneNode* node = FindChild(name, false);
        if (node == nullptr) return;
        // The ad type cycles over all sponsors but two; with two or fewer
        // there is nothing to cycle over.
        const int sponsors = SponsorCount();
        if (sponsors <= 2) {
            Log(std::string("Billboards not skinned: ") + std::to_string(sponsors) + " sponsors, at least 3 needed");
            return;
        }
        const int k = n % (sponsors - 2) + 1;
        for (int i = 0; i < node->GetAttachedCount(); ++i) {
            if (auto* graphic = dynamic_cast<TGraphicObjectAbstract*>(node->GetAttached(i))) {
                graphic->SetSubMeshTextureFile("skin", "billboard_skin" + std::to_string(k) + ".jpg", 0);
                char line[128];
                std::snprintf(line, sizeof line, "Billboard %s skined by ad type %d", name, k);
                Log(line);
                break;
            }
        }
    }
}

void TGameScene::LoadRespawnMap(const std::string& fileName)
{
    const std::string path = FileServices->FindFile(fileName);
    std::unique_ptr<TImageFileData> image = LoadImageFile(path);
    // The zone test reads three bytes a pixel.
    if (image->Format != ImageFormatBGR || image->LayerCount != 1)
        throw EEngineError("GameScene: the respawn image must be a 24-bit image: " + path);
    RespawnMap = std::move(image);
}

void TGameScene::LoadCharacter()
{
    const std::string fileName = "character" + std::to_string(GetSession().GetCharacterNumber()) + ".am";
    FileServices->FindFile(fileName);  // a missing model fails here, naming it
    TSceneNode* node = AddResourceNode("gCharacter", "Character");
    auto* graphic = new TGraphicObjectAbstract(node, true, fileName);  // the node owns it
    graphic->SetVisible(false);
    Resources.back().Object = graphic;
}

// Settling and updating -----------------------------------------------------

void TGameScene::Settle()
{
    for (const std::unique_ptr<TFunky>& funky : Funkies) funky->Bind(VideoDirector);
    ResetPickUps();
    UpdateWorld(true);
    if (PhysicsSolver != nullptr)
        for (int i = 0; i < 81; ++i) PhysicsSolver->Step(0.0125);
    Traffic->Populate(NetworkGame && IsRace());
    NearestTaxiSpot = -1;
}

void TGameScene::Update(float dt)
{
    if (IsRace()) {
        RefreshPickUps();
        CollectPickUps();
    }
    NoticeBoard->Expire();
    Traffic->Update(dt);
    UpdateItems(dt);
    if (IsRace()) return;
    UpdateNearestTaxiSpot();
    if (MarkerClock > 1.0f) {
        for (const std::unique_ptr<TLocation>& location : Locations) location->UpdateMarker(false);
        MarkerClock = 0;
    } else {
        MarkerClock += GetSession().GetStepLength();
    }
}

void TGameScene::UpdateNearestTaxiSpot()
{
    const ISceneSession& session = GetSession();
    const TGameObject* boat = session.GetHumanBoat();
    if (session.GetRunningChallengeKind() == ISceneSession::ckTaxi || boat == nullptr) return;
    NearestTaxiSpot = -1;
    float best = 6666;
    const TVec3 at = boat->GetWorldPosition();
    for (const std::unique_ptr<TLocation>& location : Locations) {
        if (location->Facility != TLocation::ftTaxi) continue;
        const float distance = Horizontal(location->Position, at);
        if (distance < best) {
            best = distance;
            NearestTaxiSpot = location->Index;
        }
    }
}

void TGameScene::SetLocationsActive(bool on)
{
    for (const std::unique_ptr<TLocation>& location : Locations) {
        if (on)
            location->UpdateMarker(true);
        else
            location->SetVisible(false);
    }
}

// Taxi and garage -----------------------------------------------------------

const TDataEntity* TGameScene::MapEntity() const
{
    if (GameDataBase == nullptr) return nullptr;
    for (const auto& [name, entity] : GameDataBase->GetRoot())
        if (SameText(name, MapName)) return entity.get();
    return nullptr;
}

int TGameScene::RandomBelow(int n) const
{
    if (n < 1) return 0;
    const int drawn = static_cast<int>(std::floor(Random() * n));
    return std::clamp(drawn, 0, n - 1);
}

int TGameScene::GetTaxiFare(int from, int to) const
{
    const TDataEntity* map = MapEntity();
    const double profit = map != nullptr && map->HasAttrib("TaxiProfit") ? map->GetAttrib("TaxiProfit").AsFloat() : 0.0;
    const double unit = std::clamp(profit * 100, 0.0, 100.0);
    // A map that pays no profit has no unit to count the distance in.
    if (!(unit > 0)) return 0;
    const double distance = Horizontal(GetLocation(from)->Position, GetLocation(to)->Position);
    if (distance == 0) return static_cast<int>(std::trunc(unit));
    return static_cast<int>(std::trunc(distance * profit / unit) * std::trunc(unit));
}

int TGameScene::ChooseTaxiDestination() const
{
    const ISceneSession& session = GetSession();
    const TGameObject* boat = session.GetHumanBoat();
    const TVec3 at = boat != nullptr ? boat->GetWorldPosition() : TVec3{0, 0, 0};
    int chosen = -1;
    double best = -666;
    for (const std::unique_ptr<TLocation>& location : Locations) {
        if (location->Facility == TLocation::ftResidence || location->Facility == TLocation::ftTaxi) continue;
        if (Horizontal(location->Position, at) < 250) continue;
        const double waited = std::clamp(session.GetSessionTime() - location->JobTime, 0.0, 100.0);
        const double score = waited / 100 - Random();
        if (score >= best) {
            best = score;
            chosen = location->Index;
        }
    }
    return chosen;
}

const TMat4& TGameScene::GarageSlot(int index) const
{
    return GetBoatSlot(GetSession().PlayerOwnsResidence() ? index : 3 + index);
}

void TGameScene::FreeGarageBoats()
{
    for (TBoat* boat : GarageBoats) delete boat;
    GarageBoats.clear();
}

void TGameScene::ShowGarageBoats(bool includeCurrent)
{
    // The music plays on while the boats load.
    const bool threaded = SoundManager != nullptr && SoundManager->IsThreadedMusic();
    if (SoundManager != nullptr) SoundManager->SetThreadedMusic(true);
    ClearItems();
    const bool managers = Engine != nullptr && Engine->TextureManager != nullptr && Engine->MeshManager != nullptr;
    if (managers) {
        Engine->TextureManager->Lock();
        Engine->MeshManager->Lock();
    }
    FreeGarageBoats();
    const ISceneSession& session = GetSession();
    const std::vector<ISceneSession::TGarageBoat> garage = session.GetGarage();
    const int used = session.GetUsedGarageBoat();
    for (int i = 0; i < static_cast<int>(garage.size()); ++i) {
        if (i == used && !includeCurrent) {
            GarageBoats.push_back(nullptr);
            continue;
        }
        const ISceneSession::TGarageBoat& entry = garage[static_cast<size_t>(i)];
        TBoat* boat = CreateBoatByName(entry.Assembly, entry.Skin, 0);
        GarageBoats.push_back(boat);
        boat->LocalMatrix() = GarageSlot(i);
        boat->UpdateWorld(true);
        boat->ResetMotion();
        boat->Moor(1);
    }
    if (managers) {
        Engine->TextureManager->Unlock();
        Engine->MeshManager->Unlock();
    }
    if (SoundManager != nullptr) SoundManager->SetThreadedMusic(threaded);
}

void TGameScene::RemoveGarageBoat(int index)
{
    if (index < 0 || index >= static_cast<int>(GarageBoats.size())) return;
    delete GarageBoats[static_cast<size_t>(index)];
    GarageBoats[static_cast<size_t>(index)] = nullptr;
}

// Queries -------------------------------------------------------------------

TLocation* TGameScene::GetLocation(int index) const
{
    ENGINE_ASSERT(index >= 0 && index < GetLocationCount(), "Assertion failure");
    return Locations[static_cast<size_t>(index)].get();
}

TCheckPoint* TGameScene::GetCheckPoint(int index) const
{
    if (CheckPointCount == 0) return nullptr;
    if (index < 1) index = CheckPointCount;
    if (index > CheckPointCount) index = 1;
    return CheckPoints[static_cast<size_t>(index)];
}

const TMat4& TGameScene::GetBoatSlot(int index) const
{
    ENGINE_ASSERT(index >= 0 && index < static_cast<int>(HarbourSlots.size()),
                  "GameScene: Trying to place boat into nonexisting slot");
    return HarbourSlots[static_cast<size_t>(index)];
}

TSceneObject* TGameScene::FindResource(char kind, const std::string& name) const
{
    const std::string key = kind + name;
    for (const TResource& resource : Resources)
        if (SameText(resource.Key, key)) return resource.Object;
    return nullptr;
}

const TGameScene::TSharedDatum* TGameScene::FindDatum(char kind, const std::string& name) const
{
    const std::string key = kind + name;
    for (const TSharedDatum& datum : SharedData)
        if (SameText(datum.Key, key)) return &datum;
    return nullptr;
}

TGraphicObjectAbstract* TGameScene::FindGraphic(const std::string& name) const
{
    return dynamic_cast<TGraphicObjectAbstract*>(FindResource('g', name));
}

TRigidBody* TGameScene::FindPhysics(const std::string& name) const
{
    return dynamic_cast<TRigidBody*>(FindResource('p', name));
}

TCollisionApprox* TGameScene::FindCollision(const std::string& name) const
{
    return dynamic_cast<TCollisionApprox*>(FindResource('c', name));
}

IVectorFileData* TGameScene::FindModelData(const std::string& name) const
{
    const TSharedDatum* datum = FindDatum('v', name);
    return datum != nullptr ? std::get<TVectorFileDataRef>(datum->Value).get() : nullptr;
}

const std::vector<std::string>* TGameScene::FindTextList(const std::string& name) const
{
    const TSharedDatum* datum = FindDatum('t', name);
    return datum != nullptr ? &std::get<std::vector<std::string>>(datum->Value) : nullptr;
}

ISoundBuffer* TGameScene::FindSound(const std::string& name) const
{
    const TSharedDatum* datum = FindDatum('s', name);
    return datum != nullptr ? std::get<TSoundBufferRef>(datum->Value).Get() : nullptr;
}

ITexture* TGameScene::FindTexture(const std::string& name) const
{
    const TSharedDatum* datum = FindDatum('i', name);
    return datum != nullptr ? std::get<TTextureRef>(datum->Value).Get() : nullptr;
}

TVideoCamera* TGameScene::FindCamera(const std::string& name) const
{
    for (const std::unique_ptr<TVideoCamera>& camera : SceneCameras)
        if (SameText(camera->GetName(), name)) return camera.get();
    throw EEngineError("GameScene: Unknown camera name " + name);
}

TLocation* TGameScene::FindLocationByType(uint8_t type) const
{
    for (const std::unique_ptr<TLocation>& location : Locations)
        if (location->Facility == type) return location.get();
    return nullptr;
}

TLocation* TGameScene::FindLocationByName(const std::string& name) const
{
    for (const std::unique_ptr<TLocation>& location : Locations)
        if (location->LocName == name) return location.get();
    return nullptr;
}

int TGameScene::GetRespawnZone(const TVec3& position) const
{
    if (RespawnMap == nullptr || Engine == nullptr || Engine->Environment == nullptr ||
        Engine->Environment->Ground == nullptr)
        return 2;
    const float side = Engine->Environment->Ground->GetSideLength();
    const int width = RespawnMap->Width, height = RespawnMap->Height;
    if (!(side > 0) || width <= 0) return 2;
    const double column = std::trunc(double(position.x) / side * width);
    const double row = std::trunc(double(position.y) / side * width);
    // Off the image on either axis is forbidden water; a column past the edge
    // must not read the next row.
    if (!(column >= 0 && column < width && row >= 0 && row < height)) return 2;
    const size_t index = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) * 3;
    const uint8_t green = RespawnMap->Pixels[index + 1], red = RespawnMap->Pixels[index + 2];
    if (red > 5) return 1;
    if (green > 5) return 0;
    return 2;
}

TVec3 TGameScene::RespawnReference(int nextCheckPoint, int startSlot, const TVec3& boatPosition) const
{
    if (!IsRace()) return boatPosition;
    if (nextCheckPoint < 2) {
        const TMat4& slot = GetBoatSlot(startSlot);
        return TVec3{slot.m[3][0], slot.m[3][1], slot.m[3][2]};
    }
    const TCheckPoint* gate = GetCheckPoint(nextCheckPoint - 1);
    return gate != nullptr ? gate->Position : boatPosition;
}

TRespawnPoint* TGameScene::FindRespawnPoint(const TVec3& reference) const
{
    TRespawnPoint* best = nullptr;
    float bestDistance = 10000;
    for (const std::unique_ptr<TRespawnPoint>& point : RespawnPoints) {
        const float distance = Horizontal(point->Position, reference);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = point.get();
        }
    }
    return best;
}

// Object management ---------------------------------------------------------

void TGameScene::RegisterGameObject(TGameObject* object) { GameObjects.push_back(object); }

void TGameScene::UnregisterGameObject(TGameObject* object)
{
    std::erase(GameObjects, object);
    for (TCheckPoint*& gate : CheckPoints)
        if (gate != nullptr && static_cast<TGameObject*>(gate) == object) gate = nullptr;
}

TSceneNode* TGameScene::CreateGameObject(TSceneNode* parent, const std::string& name)
{
    return new TGameObject(parent, name);
}

void TGameScene::SetGameObjectParts(TSceneNode* gameObject, TGraphicObjectAbstract* graphic, TRigidBody* physic,
                                    TCollisionApprox* collision)
{
    auto* object = static_cast<TGameObject*>(gameObject);
    object->SetGraphic(graphic);
    object->SetPhysic(physic);
    object->CollisionApprox = collision;
}

TCamera* TGameScene::CreateGameCamera(TSceneNode* parent) { return new TGameCamera(parent, ""); }

void TGameScene::AddFunky(const std::string& fileName, TSceneNode* node)
{
    // Read whole now, so that a broken file fails the scene load.
    const TFunkyDocument file = LoadFunky(fileName);
    const XMLFunkies::TXMLFunkyType& root = file.Root;
    TVec3 centre{0, 0, 0};
    float radius = 0;
    if (root.HasDetector()) {
        const XMLFunkies::TXMLVector3Type translation = root.Detector().Translation();
        centre = TVec3{translation.X(), translation.Y(), translation.Z()};
        radius = root.Detector().Radius();
    }
    auto funky = std::make_unique<TFunky>(node, root.Script(), root.Align());
    funky->FileName = fileName;
    funky->Centre = centre;
    funky->Radius = radius;
    Funkies.push_back(std::move(funky));
}

// Console -------------------------------------------------------------------

void TGameScene::ExecuteCommand(const std::vector<std::string>& tokens)
{
    if (tokens.empty() || !SameText(tokens[0], "checkscene")) return;
    bool mark = false;
    if (tokens.size() > 1) TryStrToBool(tokens[1], mark);
    CheckScene(mark);
}

void TGameScene::CheckScene(bool mark)
{
    if (Console != nullptr) Console->WriteLine("- Checking for compulsary objects...", true);
    const auto needNode = [this, mark](const std::string& name) {
        TSceneNode* node = FindChild(name, true);
        if (node == nullptr) {
            Log("SceneNode " + name + " is missing");
            return;
        }
        if (!mark) return;
        if (const TGraphicObjectAbstract* prototype = FindGraphic("NavNode")) {
            TGraphicObjectAbstract* copy = TGraphicObjectAbstract::CreateCopy(node, true, *prototype);
            copy->SetVisible(true);
        }
    };
    const auto needCamera = [this](const std::string& name) {
        try {
            FindCamera(name);
        } catch (const EEngineError&) {
            Log("VideoCamera " + name + " is missing");
        }
    };
    for (const std::unique_ptr<TLocation>& location : Locations) {
        switch (location->Facility) {
        case TLocation::ftResidence: needCamera("location/residence"); break;
        case TLocation::ftHotel: needCamera("location/hotel"); break;
        case TLocation::ftShop:
            if (location->Entity->HasAttrib("Offer")) {
                const TDataAttrib& offer = location->Entity->GetAttrib("Offer");
                for (int i = 0; i < offer.GetCount(); ++i) needNode(offer.GetItem(i).Name);
            }
            needCamera("location/boatshop");
            break;
        case TLocation::ftDrydock:
            needNode("drydock");
            needCamera("location/drydock");
            break;
        default: break;
        }
    }
    if (Console != nullptr) Console->WriteLine("- Done", true);
}

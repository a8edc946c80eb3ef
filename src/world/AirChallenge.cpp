#include "world/AirChallenge.h"

#include "app/GameDataBase.h"
#include "app/InputManager.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "environment/ParticleManager.h"
#include "environment/ParticleSystem.h"
#include "environment/Particles.h"
#include "environment/Water.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/SeaplaneObject.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/TextureManager.h"
#include "world/CameraManager.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/HumanPilot.h"
#include "world/Seaplane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t ReaderDrop = 13;
constexpr float AreaMargin = 20;
constexpr float ReturnHeight = 130;
constexpr float ReturnSpeed = 27;
constexpr float DropShare = 0.95f;  // of the plane's velocity the crate keeps
constexpr float FloatingVolume = 1e-4f;
constexpr float HintThrottle = 0.75f;
constexpr float HintHeight = 5;
constexpr double HintStep = 3;
constexpr double LastHintSeconds = 10;
constexpr float IntroSeconds = 10;
constexpr double NearestLimit = 6666;
constexpr int SmokeParticles = 512;
constexpr float SmokeRate = 25;
constexpr float CalmHeight = 3;  // above the water the air-drop clock runs
constexpr float MarkerDistance = 300;

float WaterHeight() { return CurrentWaterLevel != nullptr ? CurrentWaterLevel->Height : 0.0f; }

float TerrainHeight(float x, float y)
{
    if (PhysicalEnvironment == nullptr || PhysicalEnvironment->Ground == nullptr) return -1;
    return PhysicalEnvironment->Ground->GetHeight(true, x, y);
}

float HorizontalDistance(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

TGraphicObjectAbstract* FirstGraphic(const TSceneNode* node)
{
    if (node == nullptr) return nullptr;
    for (int i = 0; i < node->GetAttachedCount(); ++i)
        if (auto* graphic = dynamic_cast<TGraphicObjectAbstract*>(node->GetAttached(i))) return graphic;
    return nullptr;
}

TSceneNode* SceneNode(const std::string& name)
{
    return GameScene != nullptr ? GameScene->FindChild(name, true) : nullptr;
}

TBuoyObject* FloatingBody(const TGameObject& crate) { return dynamic_cast<TBuoyObject*>(crate.GetPhysic()); }

}  // namespace

// Spots ----------------------------------------------------------------------------------

TAidSpot::TAidSpot(TSceneNode* node, TSceneNode* plate, double now) : TDropSpot(node), TimeDelivered(now)
{
    Plate = FirstGraphic(plate);
    ShowPlate(false);
}

TAidSpot::~TAidSpot()
{
    // The smoke's node is a child of the map's spot node: it goes with the
    // challenge.
    if (Smoke != nullptr) delete Smoke->GetNode();
}

void TAidSpot::ShowPlate(bool visible)
{
    if (Plate != nullptr) Plate->SetVisible(visible);
}

bool TAidSpot::Hits(const TSceneNode& crate) const
{
    return HorizontalDistance(crate.GetWorldPosition(), Node->GetWorldPosition()) < Radius;
}

void TAidSpot::MarkDelivered(double now)
{
    if (Smoke != nullptr) Smoke->Emitting = false;
    Delivered = true;
    ShowPlate(false);
    TimeDelivered = now;
}

void TAidSpot::Reopen()
{
    Delivered = false;
    if (Smoke == nullptr) {
        auto* node = new TSceneNode(Node, "AidSmoke");  // the spot node owns it until the spot goes
        Smoke = new TParticleSystem(node, 1, SmokeParticles);
        TParticles& emitter = Smoke->GetEmitter();
        if (TTextureManager* textures = Engine != nullptr ? Engine->GetTextureManager() : nullptr)
            emitter.Texture = textures->FindOrLoadTexture("Smoke2.tga");
        emitter.Velocity = TVec3{0, 0, 6};
        emitter.VelocityScatter = TVec3{1, 1, 1};
        emitter.Acceleration = TVec3{0, 0, 0.5f};
        emitter.ForceField = TVec3{0, 0, 0};
        emitter.InitColor = TVec4{0.8f, 0.8f, 0.8f, 0.8f};
        emitter.FinColor = TVec4{0.6f, 0.6f, 0.6f, 0};
        emitter.InitSize = 2;
        emitter.FinSize = 12;
        emitter.ParticleLife = 8;
        Smoke->SetParticlesPerSecond(SmokeRate);
        node->UpdateWorld(true);
    }
    Smoke->Emitting = true;
    ShowPlate(true);
}

TTargetSpot::TTargetSpot(TSceneNode* node) : TDropSpot(node)
{
    TVec3 at = node->GetLocalPosition();
    at.z += WaterHeight() + 0.1f - node->GetWorldPosition().z;
    node->SetLocalPosition(at);
    node->UpdateWorld(true);
    if (GameScene != nullptr)
        if (const TGraphicObjectAbstract* marker = GameScene->FindGraphic("PlaneSpot"))
            Marker = TGraphicObjectAbstract::CreateCopy(node, true, *marker);
    SetActive(false);
}

TTargetSpot::~TTargetSpot()
{
    // The marker is ours on the map's node.
    delete Marker;
}

void TTargetSpot::SetActive(bool active)
{
    Active = active;
    if (Marker != nullptr) Marker->SetVisible(active);
}

bool TTargetSpot::Hits(const TSceneNode& crate) const
{
    return HorizontalDistance(crate.GetWorldPosition(), Node->GetWorldPosition()) < Radius;
}

void TTargetSpot::MarkDelivered(double now)
{
    TimeServed = now;
    SetActive(false);
}

// The air challenge -------------------------------------------------------------------------

TAirChallenge::TAirChallenge(IChallengeHost& host, THumanPilot& pilot) : TChallenge(host), Pilot(pilot) {}

TAirChallenge::~TAirChallenge()
{
    Host.AddStatistic(IChallengeHost::csCrates, Deliveries);
    if (Started) Host.SetFlying(false);
    if (ISessionHud* hud = Host.GetHud(); hud != nullptr && HintState >= 0) hud->HideKeyboardHint();
    // Without the scene its tree has freed the crates already.
    if (GameScene == nullptr) return;
    for (TGameObject* crate : Aboard) FreeCrate(crate);
    for (TGameObject* crate : Falling) FreeCrate(crate);
    for (TGameObject* crate : Landed) FreeCrate(crate);
    Spots.clear();
}

void TAirChallenge::FreeCrate(TGameObject* crate) { delete crate; }

void TAirChallenge::HideAidSpotPlates()
{
    for (int n = 1;; ++n) {
        const TSceneNode* plate = SceneNode("aidspot_" + std::to_string(n) + "_plate");
        if (plate == nullptr) break;
        if (TGraphicObjectAbstract* graphic = FirstGraphic(plate)) graphic->SetVisible(false);
    }
}

void TAirChallenge::Start()
{
    if (GameScene != nullptr)
        if (const TDataEntity* map = GameScene->MapEntity(); map != nullptr && map->HasAttrib("AreaCenter")) {
            TVec3 area;
            map->GetAttrib("AreaCenter").AsVector3(area);
            AreaCentre = TVec3{area.x, area.y, 0};
            AreaRadius = area.z;
        }
    Deliveries = 0;
    StartTime = Now();
    // A pilot who has flown the jobs before is spared the hints.
    HintState = Host.GetStatistic(IChallengeHost::csFlights) > 2 ? -1 : 1;
    HintTimer = 0;
    HintShown = {};
    Host.AddStatistic(IChallengeHost::csFlights, 1);
    Host.SetFlying(true);
    Started = true;
    ReloadCrates();
}

void TAirChallenge::ReloadCrates()
{
    const int slots = Pilot.GetCargoSlotCount();
    if (slots == 0) AssertionFailed("Missing cargo slots in plane", "GameChallenges", __LINE__);
    if (GetCratesOnBoard() == slots) return;
    for (TGameObject* crate : Aboard) FreeCrate(crate);
    Aboard.clear();
    const TGraphicObjectAbstract* package = GameScene != nullptr ? GameScene->FindGraphic("Package") : nullptr;
    for (int i = slots - 1; i >= 0; --i) {
        auto* crate = new TGameObject(Pilot.GetCargoSlot(i), "DropCrate");  // the slot owns it
        if (package != nullptr) {
            TGraphicObjectAbstract* graphic = TGraphicObjectAbstract::CreateCopy(crate, true, *package);
            graphic->SetVisible(true);
            crate->SetGraphic(graphic);
        }
        crate->UpdateWorld(true);
        Aboard.push_back(crate);
    }
    DeliveredSinceReload = 0;
    InTheAir = 0;
}

void TAirChallenge::HangCrates()
{
    const int slots = Pilot.GetCargoSlotCount();
    for (size_t i = 0; i < Aboard.size(); ++i) {
        TGameObject* crate = Aboard[i];
        crate->SetParent(Pilot.GetCargoSlot(slots - 1 - static_cast<int>(i)));
        crate->LocalMatrix() = IdentityMat4;
        crate->UpdateWorld(true);
    }
}

void TAirChallenge::DropCrate()
{
    if (Aboard.empty() || GameScene == nullptr) return;
    TSeaplane* plane = Pilot.GetPlane();
    ++InTheAir;
    TGameObject* crate = Aboard.front();
    const TMat4 world = crate->WorldMatrix();
    crate->SetParent(GameScene);
    crate->LocalMatrix() = world;
    crate->UpdateWorld(true);

    TBuoyObject* body = nullptr;
    if (const TRigidBody* prototype = GameScene->FindPhysics("Package")) {
        body = new TBuoyObject(crate);  // the crate owns it
        body->AssignParams(*prototype);
        body->SleepTestMode = stNone;
        crate->SetPhysic(body);
        body->TransformChanged();
    }
    if (const TCollisionApprox* shape = GameScene->FindCollision("Package")) {
        crate->CollisionApprox = new TCollisionApprox(crate, body, 1);  // the crate owns it
        crate->CollisionApprox->Assign(*shape);
        crate->CollisionApprox->SetDisableObjectCollision(true);
        crate->CollisionApprox->SetGroundCollision(true);
    }
    if (body != nullptr && plane != nullptr && plane->GetBody() != nullptr) {
        const TSeaplaneObject& planeBody = *plane->GetBody();
        // The plane's velocity where the crate hangs.
        const TVec3 offset = crate->GetWorldPosition();
        const TVec3 centre = plane->GetWorldPosition();
        const TVec3 d{offset.x - centre.x, offset.y - centre.y, offset.z - centre.z};
        const TVec3 local{Vec3Dot(d, plane->GetWorldXAxis()), Vec3Dot(d, plane->GetWorldYAxis()),
                          Vec3Dot(d, plane->GetWorldZAxis())};
        const TVec3 v = planeBody.GetPointVelocity(local);
        const TVec3 y = plane->GetWorldYAxis(), z = plane->GetWorldZAxis();
        body->SetVelocity(
            TVec3{DropShare * v.x + 3 * y.x + z.x, DropShare * v.y + 3 * y.y + z.y, DropShare * v.z + 3 * y.z + z.z});
        const float a = static_cast<float>(RandomBelow(100)) / 99 - 0.5f;
        const float b = static_cast<float>(RandomBelow(100)) / 99 - 0.5f;
        const float c = static_cast<float>(RandomBelow(100)) / 99 - 0.5f;
        body->AngularVelocity = TVec3{a, b, c};
    }
    Falling.push_back(crate);
    Aboard.erase(Aboard.begin());
    HangCrates();
    ++Drops;
}

bool TAirChallenge::TouchesDown(const TGameObject& crate, bool& floating) const
{
    const TBuoyObject* body = FloatingBody(crate);
    floating = body != nullptr && body->GetSubmergedVolume() > FloatingVolume;
    if (floating) return true;
    const TVec3 at = crate.GetWorldPosition();
    const float bottom = at.z - crate.GetExtent().z / 2;
    return TerrainHeight(at.x, at.y) >= bottom;
}

void TAirChallenge::OnCrateLanded(TGameObject* crate)
{
    std::erase(Falling, crate);
    bool floating = false;
    if (crate->CollisionApprox != nullptr) crate->CollisionApprox->SetDisableObjectCollision(true);
    if (TBuoyObject* body = FloatingBody(*crate); body != nullptr && body->GetSubmergedVolume() > FloatingVolume) {
        floating = true;
        if (ParticleManager != nullptr) ParticleManager->CreateBuoySpray(body, nullptr);
    }
    if (floating && GameScene != nullptr) GameScene->Splash(crate->GetWorldPosition());
    --InTheAir;
    for (int i = 0; i < GetTargetSpotCount(); ++i)
        if (Spots[static_cast<size_t>(i)]->Hits(*crate)) {
            DeliverToSpot(i);
            FreeCrate(crate);
            return;
        }
    Landed.push_back(crate);
}

void TAirChallenge::DeliverToSpot(int index)
{
    Spots.at(static_cast<size_t>(index))->MarkDelivered(Now());
    ++Deliveries;
    ++DeliveredSinceReload;
}

void TAirChallenge::Update(float /*step*/)
{
    TSeaplane* plane = Pilot.GetPlane();
    if (plane == nullptr) return;
    if (IsOutsideArea()) ReturnToArea();
    UpdateHints();

    const TCollisionApprox* planeShape = plane->CollisionApprox;
    for (TGameObject* crate : Falling)
        if (crate->CollisionApprox != nullptr && crate->CollisionApprox->GetDisableObjectCollision() &&
            (planeShape == nullptr || !crate->CollisionApprox->Intersects(*const_cast<TCollisionApprox*>(planeShape))))
            crate->CollisionApprox->SetDisableObjectCollision(false);
    // One crate comes down per update, whatever touches at once.
    for (TGameObject* crate : Falling) {
        bool floating = false;
        if (TouchesDown(*crate, floating)) {
            OnCrateLanded(crate);
            break;
        }
    }
    while (GetCratesLanded() > MaxLandedCrates) {
        FreeCrate(Landed.front());
        Landed.pop_front();
    }
    if (plane->IsOnWater() && Now() >= ReloadTime) {
        ReloadCrates();
        ReloadTime = Now() + ReloadSeconds;
    }
    // A crate that drifted onto a spot after it came down still delivers.
    for (auto crate = Landed.begin(); crate != Landed.end();) {
        int hit = -1;
        for (int i = 0; i < GetTargetSpotCount() && hit < 0; ++i)
            if (Spots[static_cast<size_t>(i)]->Hits(**crate)) hit = i;
        if (hit < 0) {
            ++crate;
            continue;
        }
        FreeCrate(*crate);
        crate = Landed.erase(crate);
        DeliverToSpot(hit);
    }
}

void TAirChallenge::InputEvent(const TInputReader& reader, uint8_t event)
{
    if (event == InputEventDown && reader.Index == ReaderDrop) DropCrate();
}

void TAirChallenge::UpdateHints()
{
    if (HintState < 0 || Now() - StartTime < HintTimer) return;
    ISessionHud* hud = Host.GetHud();
    const auto show = [&](int text, float seconds) {
        const size_t once = static_cast<size_t>(HintState - 1);
        if (HintShown[once]) return;
        HintShown[once] = true;
        if (hud != nullptr) hud->ShowKeyboardHint(Text(text), seconds);
    };
    const TSeaplane* plane = Pilot.GetPlane();
    switch (HintState) {
    case 1:
        show(527, 0);
        if (plane->GetThrottle() > HintThrottle) {
            HintTimer += HintStep;
            HintState = 2;
        }
        break;
    case 2:
        show(528, 0);
        if (plane->GetWorldPosition().z - WaterHeight() > HintHeight) {
            HintTimer += HintStep;
            HintState = 3;
        }
        break;
    case 3:
        show(529, 0);
        if (InTheAir > 0) {
            HintTimer += HintStep;
            HintState = 4;
        }
        break;
    case 4:
        show(530, static_cast<float>(LastHintSeconds));
        HintTimer += LastHintSeconds;
        HintState = 0;
        break;
    default:
        if (hud != nullptr) hud->HideKeyboardHint();
        HintState = -1;
        break;
    }
}

void TAirChallenge::ShowIntro()
{
    if (HintState != -1) return;
    if (ISessionHud* hud = Host.GetHud()) hud->ShowKeyboardHint(Text(526), IntroSeconds);
}

bool TAirChallenge::IsOutsideArea() const
{
    const TSeaplane* plane = Pilot.GetPlane();
    return plane != nullptr && HorizontalDistance(plane->GetWorldPosition(), AreaCentre) > AreaRadius + AreaMargin;
}

void TAirChallenge::ReturnToArea()
{
    TSeaplane* plane = Pilot.GetPlane();
    if (plane == nullptr || plane->GetBody() == nullptr) return;
    const TVec3 at = plane->GetWorldPosition();
    TVec3 towards{AreaCentre.x - at.x, AreaCentre.y - at.y, 0};
    const float length = std::hypot(towards.x, towards.y);
    towards = length > 1e-6f ? TVec3{towards.x / length, towards.y / length, 0} : TVec3{1, 0, 0};
    // Back on the rim on its side of the area, high up, heading for the
    // centre.
    TMat4 m = IdentityMat4;
    m.m[0][0] = towards.x;
    m.m[0][1] = towards.y;
    m.m[1][0] = -towards.y;
    m.m[1][1] = towards.x;
    m.m[3][0] = AreaCentre.x - towards.x * AreaRadius;
    m.m[3][1] = AreaCentre.y - towards.y * AreaRadius;
    m.m[3][2] = ReturnHeight;
    plane->LocalMatrix() = m;
    TSeaplaneObject& body = *plane->GetBody();
    body.SetVelocity(TVec3{0, 0, 0});
    body.AngularVelocity = TVec3{0, 0, 0};
    plane->UpdateWorld(true);
    body.TransformChanged();
    body.SetVelocity(TVec3{towards.x * ReturnSpeed, towards.y * ReturnSpeed, 0});
    plane->Reset();
    if (Pilot.Cameras != nullptr) Pilot.Cameras->ResetCamera();
}

std::string TAirChallenge::HitRate() const
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", 100.0 * Deliveries / std::max(Drops, 1));
    return text;
}

// Humanitarian aid ---------------------------------------------------------------------------

void THumanitarianAid::Start()
{
    TAirChallenge::Start();
    for (int n = 1;; ++n) {
        const std::string name = "aidspot_" + std::to_string(n);
        TSceneNode* node = SceneNode(name);
        if (node == nullptr) break;
        Spots.push_back(std::make_unique<TAidSpot>(node, SceneNode(name + "_plate"), Now()));
    }
}

void THumanitarianAid::Update(float step)
{
    TAirChallenge::Update(step);
    const int count = GetTargetSpotCount();
    int delivered = 0;
    for (int i = 0; i < count; ++i)
        if (!GetAidSpot(i)->IsOpen()) ++delivered;
    if (delivered * 10 > count * 6) {
        for (int i = 0; i < count; ++i) {
            TAidSpot* spot = GetAidSpot(i);
            if (spot->IsOpen()) continue;
            const double chance = std::clamp(Now() - spot->TimeDelivered, 0.0, 100.0) / 100.0;
            if (Uniform() < chance) {
                spot->Reopen();
                break;
            }
        }
    }
    // Only the open spot nearest the plane shows its plate.
    const TSeaplane* plane = Pilot.GetPlane();
    int nearest = -1;
    double best = NearestLimit;
    for (int i = 0; i < count && plane != nullptr; ++i) {
        const TAidSpot* spot = GetAidSpot(i);
        if (!spot->IsOpen()) continue;
        const double d = HorizontalDistance(plane->GetWorldPosition(), spot->Node->GetWorldPosition());
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    for (int i = 0; i < count; ++i)
        if (GetAidSpot(i)->IsOpen()) GetAidSpot(i)->ShowPlate(i == nearest);
}

bool THumanitarianAid::IsAccomplished() const
{
    for (int i = 0; i < GetTargetSpotCount(); ++i)
        if (GetAidSpot(i)->IsOpen()) return false;
    return true;
}

void THumanitarianAid::DeliverToSpot(int index)
{
    if (!GetAidSpot(index)->IsOpen()) return;
    TAirChallenge::DeliverToSpot(index);
    Host.AddPopularity(Popularity);
    TotalPopularity += Popularity;
    if (Console != nullptr) Console->Log("AirChallenge", "Aid spot " + std::to_string(index + 1) + " served");
}

std::string THumanitarianAid::GetTitle() const { return Text(521); }

std::string THumanitarianAid::GetTask() const { return Text(GetCratesOnBoard() > 0 ? 522 : 523); }

std::string THumanitarianAid::GetProgress() const
{
    return Replace(Text(525), {{"@num", std::to_string(GetDeliveries())}});
}

std::string THumanitarianAid::GetResult() const
{
    return Replace(Text(524), {{"@num", HitRate()}, {"@pop", std::to_string(TotalPopularity)}});
}

// Air drops ----------------------------------------------------------------------------------

void TAirDrops::Start()
{
    TAirChallenge::Start();
    for (int n = 1;; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "airspot%.2d", n);
        TSceneNode* node = SceneNode(name);
        if (node == nullptr) break;
        Spots.push_back(std::make_unique<TTargetSpot>(node));
    }
    LastDeliveryTime = 0;
    LastSpot = -1;
    ShowNextTargets();
}

void TAirDrops::ShowNextTargets()
{
    const int count = GetTargetSpotCount();
    if (LastSpot < 0) {
        // Fewer than three targets: all there are.
        for (int i = 0; i < std::min(3, count); ++i) GetTarget(i)->SetActive(true);
        return;
    }
    int highest = -1;
    for (int i = 0; i < count; ++i)
        if (GetTarget(i)->Active) highest = i;
    if (highest < 0) highest = LastSpot;
    // One round at most.
    for (int k = 1; k <= count; ++k) {
        TTargetSpot* spot = GetTarget((highest + k) % count);
        if (!spot->Active && Now() - spot->TimeServed >= ReuseSeconds) {
            spot->SetActive(true);
            return;
        }
    }
}

void TAirDrops::FollowRewardClock()
{
    if (LastSpot >= 0 || CountStarted) return;
    const TSeaplane* plane = Pilot.GetPlane();
    if (plane != nullptr && plane->GetWorldPosition().z - WaterHeight() > CalmHeight) {
        CountStarted = true;
        CountStart = Now();
    }
}

int TAirDrops::GetReward() const
{
    double start;
    if (LastSpot >= 0)
        start = LastDeliveryTime;
    else if (CountStarted)
        start = CountStart;
    else
        return MaxReward;
    const double loss = RewardLossPerSecond * std::round(Now() - start);
    return static_cast<int>(std::round(std::clamp(MaxReward - loss, double(MinReward), double(MaxReward))));
}

void TAirDrops::Update(float step)
{
    TAirChallenge::Update(step);
    FollowRewardClock();
    ScaleMarkers();
}

void TAirDrops::ScaleMarkers()
{
    const TCamera* camera = Engine != nullptr ? Engine->GetCamera() : nullptr;
    if (camera == nullptr) return;
    for (int i = 0; i < GetTargetSpotCount(); ++i) {
        TTargetSpot* spot = GetTarget(i);
        if (!spot->Active) continue;
        const float d = HorizontalDistance(camera->GetWorldPosition(), spot->Node->GetWorldPosition());
        const float scale = std::clamp(d / MarkerDistance, 0.1f, 1.0f);
        TVec3 z = spot->Node->GetLocalZAxis();
        const float length = Vec3Length(z);
        if (length > 0)
            spot->Node->SetLocalZAxis(TVec3{z.x / length * scale, z.y / length * scale, z.z / length * scale});
        spot->Node->UpdateWorld(true);
    }
}

void TAirDrops::DeliverToSpot(int index)
{
    if (!GetTarget(index)->Active) return;
    const int reward = GetReward();
    TAirChallenge::DeliverToSpot(index);
    Host.AddMoney(reward);
    TotalMoney += reward;
    if (Console != nullptr)
        Console->Log("AirChallenge", "Target " + std::to_string(index + 1) + " served for " + std::to_string(reward));
    LastDeliveryTime = Now();
    LastSpot = index;
    ShowNextTargets();
}

std::string TAirDrops::GetTitle() const { return Text(516); }

std::string TAirDrops::GetTask() const
{
    if (GetCratesOnBoard() == 0) return Text(518);
    return Replace(Text(517), {{"@num", Host.FormatMoney(GetReward())}});
}

std::string TAirDrops::GetProgress() const { return Replace(Text(520), {{"@num", std::to_string(GetDeliveries())}}); }

std::string TAirDrops::GetResult() const
{
    return Replace(Text(519), {{"@num", HitRate()}, {"@sum", Host.FormatMoney(TotalMoney)}});
}

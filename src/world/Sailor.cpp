#include "world/Sailor.h"

#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "physics/CollisionApprox.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsSolver.h"
#include "render/GraphicObject.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int TextTitle = 537;
constexpr int TextIntro = 538;
constexpr int TextTask = 539;
constexpr int TextResult = 540;
constexpr int TextProgress = 541;

constexpr float CellSize = 100;
constexpr float CellReach = 50;  // of the random point from the cell's corner
constexpr float MinimumDepth = 1.5f;
constexpr float ProbeRadius = 4;
constexpr float FirstCollectionSpan = 30;  // s before the start, at most

constexpr double RestAfterCollection = 45;
constexpr double RecentCollection = 7;
constexpr float KeepApart = 175;
constexpr float ChanceSpan = 100;

constexpr float CoinLift = 0.3f;  // between the water and the coin's edge
constexpr float TurnRate = 0.33f;
constexpr float BobRate = 1.6f;  // rad of the bob's phase a second
constexpr float BobHeight = 0.12f;
constexpr float FullTurn = 6.2831853f;

constexpr float Thresholds[TSailor::CoinTypes] = {0.0f, 0.4f, 0.7f};
constexpr int Values[TSailor::CoinTypes] = {25, 50, 100};

float WaterLevel() { return Engine != nullptr ? Engine->GetWaterHeight() : 0.0f; }

float DistanceXY(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

float RadiusOf(const TGraphicObjectAbstract* graphic)
{
    float radius = 0;
    if (graphic != nullptr)
        for (int i = 0; i < graphic->GetGraphicObjectCount(); ++i)
            radius = std::max(radius, graphic->GetGraphicObject(i)->Radius);
    return radius;
}

}  // namespace

// Coin spots -----------------------------------------------------------------------------

TCoinSpot::TCoinSpot(TSceneNode* parent, const TVec3& at, double lastCollection, std::function<bool()> paused)
    : LastCollection(lastCollection),
      Node(new TSceneNode(parent, "CoinSpot")),
      CoinNode(new TSceneNode(Node, "Coin")),
      Paused(std::move(paused))
{
    Node->SetLocalPosition(at);
    Node->UpdateWorld(true);
    if (Engine != nullptr) Engine->TimeManager->RegisterAnim(this, 1);
}

TCoinSpot::~TCoinSpot()
{
    if (Engine != nullptr && Engine->TimeManager != nullptr) Engine->TimeManager->UnregisterAnim(this);
    delete Node;
}

void TCoinSpot::Show(int type, const TGraphicObjectAbstract* prototype)
{
    delete Coin;
    Coin = prototype != nullptr ? TGraphicObjectAbstract::CreateCopy(CoinNode, true, *prototype) : nullptr;
    if (Coin != nullptr) Coin->SetVisible(true);
    Active = true;
    Shown = true;
    Type = type;
    BobPhase = 0;
    CoinNode->SetLocalPosition(TVec3{0, 0, CoinRadius() + CoinLift});
    CoinNode->UpdateWorld(true);
}

void TCoinSpot::Hide(double clock)
{
    delete Coin;
    Coin = nullptr;
    Active = false;
    LastCollection = clock;
}

bool TCoinSpot::IsOccupied(double clock) const { return Active || Shown || clock - LastCollection < RecentCollection; }

TVec3 TCoinSpot::GetPosition() const { return Node->GetWorldPosition(); }

float TCoinSpot::CoinRadius() const { return RadiusOf(Coin); }

void TCoinSpot::Animate(int /*timerId*/, float dt)
{
    if (!Active || (Paused && Paused())) return;
    BobPhase = std::fmod(BobPhase + dt * BobRate, FullTurn);
    CoinNode->RotateAboutAxis(TVec3{0, 0, 1}, dt * TurnRate);
    TVec3 at = CoinNode->GetLocalPosition();
    at.z = CoinRadius() + CoinLift + BobHeight * std::sin(BobPhase);
    CoinNode->SetLocalPosition(at);
    CoinNode->UpdateWorld(true);
}

// Life -----------------------------------------------------------------------------------

int TSailor::CoinType(float draw)
{
    int type = 1;
    for (int i = 0; i < CoinTypes; ++i)
        if (Thresholds[i] < draw) type = i + 1;
    return type;
}

int TSailor::CoinValue(int type) { return type >= 1 && type <= CoinTypes ? Values[type - 1] : 0; }

TSailor::TSailor(IChallengeHost& host, THumanPlayer& human, std::function<void(bool)> usePortBoat)
    : TPortBoatJob(host, human, std::move(usePortBoat), TextTitle, TextIntro)
{
}

TSailor::~TSailor()
{
    if (Collected > 0) Host.AddStatistic(IChallengeHost::csCoins, Collected);
    Spots.clear();
}

void TSailor::Start()
{
    BoardPortBoat();
    for (int i = 0; i < CoinTypes; ++i) {
        const std::string name = "coin" + std::to_string(i + 1);
        CoinGraphics[size_t(i)] = std::make_unique<TSceneNode>(name);
        Coins[size_t(i)] = new TGraphicObjectAbstract(CoinGraphics[size_t(i)].get(), true, name + ".am");
    }
    const IPhysicalGround* ground = PhysicalEnvironment != nullptr ? PhysicalEnvironment->Ground : nullptr;
    TCollisionLayer* layer = Engine != nullptr && Engine->PhysicsSolver->GetCollisionLayerCount() > 0
                                 ? Engine->PhysicsSolver->GetCollisionLayer(0)
                                 : nullptr;
    if (ground != nullptr)
        PlaceCoinSpots(
            *ground, [](const TVec3& at) { return GameScene != nullptr ? GameScene->GetRespawnZone(at) : 0; }, layer);
    ActiveCoins = 0;
}

void TSailor::PlaceCoinSpots(const IPhysicalGround& ground, const std::function<int(const TVec3&)>& zoneOf,
                             TCollisionLayer* layer)
{
    const float water = WaterLevel();
    TSceneNode probe("CoinProbe");
    TCollisionApprox* sphere = nullptr;  // the probe owns it
    if (layer != nullptr) {
        sphere = new TCollisionApprox(&probe, nullptr, -1);
        sphere->AddSphere(TVec3{0, 0, 0}, ProbeRadius);
        sphere->ComputeBounds();
    }
    const auto touches = [&](const TVec3& at) {
        if (sphere == nullptr) return false;
        probe.SetLocalPosition(at);
        probe.UpdateWorld(true);
        sphere->TransformChanged();
        TVec3 point, normal;
        float depth = 0;
        return layer->FindCollision(sphere, point, normal, depth);
    };
    const std::function<bool()> paused = [this] { return Human.GetSession().IsPaused(); };
    const float side = ground.GetSideLength();
    for (float x = 0; x < side; x += CellSize)
        for (float y = 0; y < side; y += CellSize) {
            const float px = x + CellReach * Uniform();
            const TVec3 at{px, y + CellReach * Uniform(), water};
            const int zone = zoneOf(at);
            if (zone == 1 || zone == 2) continue;
            if (!(ground.GetHeight(true, at.x, at.y) <= water - MinimumDepth) || touches(at)) continue;
            const double last = -FirstCollectionSpan * Uniform();
            Spots.push_back(std::make_unique<TCoinSpot>(GameScene, at, last, paused));
        }
}

// The step -------------------------------------------------------------------------------

void TSailor::Update(float /*step*/)
{
    if (TBoat* boat = Human.Boat) {
        const TVec3 at = boat->GetWorldPosition();
        const float radius = boat->GetRadius();
        for (const auto& spot : Spots)
            if (spot->Active && DistanceXY(spot->GetPosition(), at) < radius + spot->CoinRadius()) Collect(*spot);
    }
    SpawnCoins();
}

void TSailor::Collect(TCoinSpot& spot)
{
    const int value = CoinValue(spot.Type);
    ++Collected;
    --ActiveCoins;
    Host.AddMoney(value);
    MoneyTotal += value;
    spot.Hide(Host.GetSessionTime());
}

// The spots are scanned in order: a spot rests 45 s after its last
// collection, keeps 175 from every occupied spot (itself included) and then
// shows a coin with a chance that grows with its rest, one coin per update.
void TSailor::SpawnCoins()
{
    const double clock = Host.GetSessionTime();
    const int count = GetCoinSpotCount();
    for (const auto& spot : Spots) {
        if (ActiveCoins * 4 > count) return;
        if (spot->Active || clock - spot->LastCollection < RestAfterCollection) continue;
        const TVec3 at = spot->GetPosition();
        const bool crowded = std::any_of(Spots.begin(), Spots.end(), [&](const auto& other) {
            return other->IsOccupied(clock) && DistanceXY(other->GetPosition(), at) < KeepApart;
        });
        if (crowded) continue;
        const double chance = std::abs(spot->LastCollection - clock - RestAfterCollection) / ChanceSpan;
        if (!(Uniform() < chance)) continue;
        const int type = CoinType(Uniform());
        spot->Show(type, Coins[size_t(type - 1)]);
        ++ActiveCoins;
        return;
    }
}

// Texts ----------------------------------------------------------------------------------

std::string TSailor::GetTask() const { return Text(TextTask); }

std::string TSailor::GetProgress() const { return Replace(Text(TextProgress), {{"@num", std::to_string(Collected)}}); }

std::string TSailor::GetResult() const
{
    return Replace(Text(TextResult), {{"@num", std::to_string(Collected)}, {"@sum", Host.FormatMoney(MoneyTotal)}});
}

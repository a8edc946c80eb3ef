#include "world/Rescuer.h"

#include "app/GameDataBase.h"
#include "core/FileServices.h"
#include "engine/Engine.h"
#include "physics/BuoyObject.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/RigidBody.h"
#include "render/GraphicObject.h"
#include "world/Boat.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int TextTitle = 531;
constexpr int TextIntro = 532;
constexpr int TextTask = 533;
constexpr int TextResult = 534;
constexpr int TextBoatFull = 535;
constexpr int TextProgress = 536;
constexpr int SwimmersWanted = 3;
constexpr float SwimmerChance = 0.5f;
constexpr float FullTurn = 6.28f;
constexpr int Variants = 4;
constexpr float PickUpReach = 1.33f;  // beyond the boat's radius
constexpr int PopularityEach = 10;
constexpr float BobTop = 1.2f;
constexpr float BobRate = 0.4f;
constexpr float ArrowHeight = 1.5f;  // above the water, at the bottom of the bob
constexpr float ArrowTurnRate = 0.23f;

float WaterLevel() { return Engine != nullptr ? Engine->GetWaterHeight() : 0.0f; }

float DistanceXY(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

// Spots ----------------------------------------------------------------------------------

TRescueSpot::~TRescueSpot() { FreeSwimmer(); }

TVec3 TRescueSpot::GetSwimmerPosition() const
{
    return Swimmer != nullptr ? Swimmer->GetWorldPosition() : Node.GetWorldPosition();
}

void TRescueSpot::FreeSwimmer()
{
    delete Swimmer;
    Swimmer = nullptr;
}

// Life -----------------------------------------------------------------------------------

TRescuer::TRescuer(IChallengeHost& host, THumanPlayer& human, std::function<void(bool)> usePortBoat)
    : TPortBoatJob(host, human, std::move(usePortBoat), TextTitle, TextIntro)
{
}

// The passengers leave the port's boat before it goes back.
TRescuer::~TRescuer()
{
    FinishJob();
    Spots.clear();
    delete ArrowNode;
}

void TRescuer::Start()
{
    Spots.clear();
    if (GameScene != nullptr) {
        for (int n = 1;; ++n) {
            TSceneNode* node = GameScene->FindChild("rescue" + std::to_string(n), true);
            if (node == nullptr) break;
            Spots.push_back(std::make_unique<TRescueSpot>(*node));
        }
        if (const TGraphicObjectAbstract* arrow = GameScene->FindGraphic("SwimmerArrow")) {
            ArrowNode = new TSceneNode(GameScene, "SwimmerArrow");
            Arrow = TGraphicObjectAbstract::CreateCopy(ArrowNode, true, *arrow);
            Arrow->SetVisible(false);
        }
    }
    BoardPortBoat();
    SpawnSwimmers();
}

// Swimmers -------------------------------------------------------------------------------

void TRescuer::SpawnSwimmers()
{
    RescuedRun = 0;
    RescuedSinceHandOver = 0;
    // A map with fewer spots than swimmers fills them all; one without any
    // has nobody to save.
    const int wanted = std::min(SwimmersWanted, GetRescueSpotCount());
    const auto occupied = [this] {
        return static_cast<int>(
            std::count_if(Spots.begin(), Spots.end(), [](const auto& s) { return s->IsOccupied(); }));
    };
    int count = occupied();
    while (count < wanted) {
        for (const auto& spot : Spots) {
            if (spot->IsOccupied() || !(Uniform() > SwimmerChance)) continue;
            PlaceSwimmer(*spot);
            if (++count >= wanted) break;
        }
    }
    Finished = false;
}

void TRescuer::PlaceSwimmer(TRescueSpot& spot)
{
    const TDataEntity* map = GameScene != nullptr ? GameScene->MapEntity() : nullptr;
    int number = 1;
    if (map != nullptr && map->HasAttrib("Passangers") && map->GetAttrib("Passangers").GetCount() > 0) {
        const TDataAttrib& passengers = map->GetAttrib("Passangers");
        number = passengers.GetItem(RandomBelow(passengers.GetCount())).AsInt();
    }
    const int variant = 1 + RandomBelow(Variants);
    const float angle = Uniform() * FullTurn;

    auto* swimmer = new TGameObject(GameScene, "Person");
    spot.Swimmer = swimmer;
    swimmer->LocalMatrix() = spot.Node.WorldMatrix();
    swimmer->RotateAboutAxis(TVec3{0, 0, 1}, angle);
    swimmer->UpdateWorld(true);
    const std::string model = "passenger" + std::to_string(number) + "_v" + std::to_string(variant) + ".am";
    auto* graphic = new TGraphicObjectAbstract(swimmer, true, model);  // the node owns it
    swimmer->SetGraphic(graphic);
    // The passengers' "drown" pose.
    TGraphicSubObject* sub = nullptr;
    while (graphic->NextSubObject(sub)) sub->Visible = sub->SubMesh != nullptr && sub->SubMesh->GetName() == "drown";
    if (FileServices != nullptr)
        swimmer->SetPhysic(CreatePhysicalObject(swimmer, FileServices->FindFile("Physics\\drownman.phys")));
    swimmer->UpdateWorld(true);
}

int TRescuer::FinishJob()
{
    if (Finished) return 0;
    const int count = RescuedSinceHandOver;
    if (RescuedRun > 0) Host.AddStatistic(IChallengeHost::csSavedOnes, RescuedRun);
    if (Human.Boat != nullptr) Human.Boat->RemoveAllPassengers();
    Finished = true;
    RescuedSinceHandOver = 0;
    return count;
}

// The step -------------------------------------------------------------------------------

void TRescuer::Update(float /*step*/)
{
    const TVec3 boat = Human.BoatPosition();
    const TRescueSpot* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& spot : Spots) {
        if (!spot->IsOccupied()) continue;
        const float d = DistanceXY(spot->GetSwimmerPosition(), boat);
        if (d < best) {
            best = d;
            nearest = spot.get();
        }
    }
    const float frame = Engine != nullptr ? static_cast<float>(Engine->FrameTime) : 0.0f;
    MoveArrow(nearest, Human.GetSession().IsPaused() ? 0.0f : frame);
    PickUpSwimmers();
}

void TRescuer::MoveArrow(const TRescueSpot* over, float frameTime)
{
    if (Arrow == nullptr) return;
    ArrowShown = over != nullptr;
    Arrow->SetVisible(ArrowShown);
    if (over == nullptr) return;
    BobPhase += BobDirection * frameTime * BobRate;
    if (BobPhase >= BobTop) BobDirection = -1;
    if (BobPhase <= 0) BobDirection = 1;
    BobPhase = std::clamp(BobPhase, 0.0f, BobTop);
    const TVec3 at = over->GetSwimmerPosition();
    ArrowNode->SetLocalPosition(TVec3{at.x, at.y, WaterLevel() + ArrowHeight + BobPhase * BobPhase});
    ArrowNode->RotateAboutAxis(TVec3{0, 0, 1}, frameTime * ArrowTurnRate);
    ArrowNode->UpdateWorld(true);
}

void TRescuer::PickUpSwimmers()
{
    TBoat* boat = Human.Boat;
    if (boat == nullptr) return;
    const TVec3 at = boat->GetWorldPosition();
    const float reach = boat->GetRadius() + PickUpReach;
    for (const auto& spot : Spots) {
        if (!spot->IsOccupied() || !(DistanceXY(spot->GetSwimmerPosition(), at) < reach)) continue;
        if (boat->HasFreePassengerSeat() && spot->Swimmer->GetGraphic() != nullptr)
            boat->SeatCopy(*spot->Swimmer->GetGraphic());
        spot->FreeSwimmer();
        spot->PickUpTime = Host.GetSessionTime();
        ++RescuedRun;
        ++RescuedSinceHandOver;
        ++RescuedTotal;
        Host.AddPopularity(PopularityEach);
        PopularityTotal += PopularityEach;
    }
}

// Texts ----------------------------------------------------------------------------------

std::string TRescuer::GetTask() const
{
    const bool room = Human.Boat != nullptr && Human.Boat->HasFreePassengerSeat();
    return Text(room ? TextTask : TextBoatFull);
}

std::string TRescuer::GetProgress() const
{
    return Replace(Text(TextProgress), {{"@num", std::to_string(RescuedRun)}});
}

std::string TRescuer::GetResult() const
{
    return Replace(Text(TextResult),
                   {{"@num", std::to_string(RescuedTotal)}, {"@pop", std::to_string(PopularityTotal)}});
}

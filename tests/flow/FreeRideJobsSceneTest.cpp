// The free ride's water jobs through the real root on a copy of the demo
// world's Island: a taxi ride from the jetty's stand that pays its fare and
// the tip of two stunts at the target's dialog and puts everything back
// when it ends; the rescue on the port's rescue boat, which seats its three
// swimmers; the sailor's coins on the port's boat, ended by coming back to
// the port.
#include "app/Root.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/GameStats.h"
#include "flow/SingleFreeRide.h"
#include "support/DemoWorldCopy.h"
#include "support/HomeMenuRide.h"
#include "ui/GeneralWindow.h"
#include "ui/HUD.h"
#include "ui/WindowManager.h"
#include "world/Boat.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/Location.h"
#include "world/Rescuer.h"
#include "world/Sailor.h"
#include "world/TaxiJob.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class TFreeRideJobs : public testing::Test {
protected:
    void SetUp() override
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        GameManager->ReturnToMenu();
        GameManager->NewProfile();
        Console->ExecuteLine("selectprofile 0");
        ASSERT_NE(GameState, nullptr);
        Console->ExecuteLine("arrival");
        bool done = false;
        Engine->RunLoadEvent(done);
        ASSERT_NE(SingleFreeRide, nullptr);
        Engine->FrameTime = 0.025;
        RideFromHomeMenu();
        Ride = SingleFreeRide;
        ASSERT_NE(Ride->HumanBoat(), nullptr);
    }
    void TearDown() override { RootObject.reset(); }

    static void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) GameManager->UpdateGame(*Engine, 0.025);
    }
    static void Press(int32_t code)
    {
        TInputReader key;
        key.Index = code;
        WindowManager->OnInputEvent(key, InputEventDown);
    }
    static void MoveBoatTo(const TVec3& at)
    {
        TBoat* boat = SingleFreeRide->HumanBoat();
        boat->SetLocalPosition(TVec3{at.x, at.y, boat->GetLocalPosition().z});
        boat->UpdateWorld(true);
    }
    static int TopKind()
    {
        const TGeneralWindow* top = WindowManager->GetTopWindow();
        return top != nullptr && top->GetState() == WindowShown ? top->Kind : -1;
    }
    THUD* Hud() const { return dynamic_cast<THUD*>(Ride->HUD.get()); }

    TDemoWorldCopy World{"free-ride-jobs"};
    std::unique_ptr<TRoot> RootObject;
    TSingleFreeRide* Ride = nullptr;
};

}  // namespace

TEST_F(TFreeRideJobs, ARideToAFarLocationPaysTheFareAndTheTipOfTwoStunts)
{
    auto* stand = dynamic_cast<TTaxiSpot*>(GameScene->FindLocationByName("Jetty Taxi"));
    TLocation* target = GameScene->FindLocationByName("Race Start");
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_GE(std::hypot(target->Position.x - stand->Position.x, target->Position.y - stand->Position.y), 250.0f);
    TBoat* boat = Ride->HumanBoat();
    ASSERT_TRUE(boat->HasFreePassengerSeat());
    const int freeSeats = boat->GetFreeSeatCount();
    ASSERT_NE(stand->Passenger, nullptr);

    Ride->StartChallenge(TSingleFreeRide::ckTaxi);
    auto* taxi = dynamic_cast<TTaxiJob*>(Ride->GetChallenge());
    ASSERT_NE(taxi, nullptr);
    EXPECT_FLOAT_EQ(taxi->TaxiProfit, 0.5f);
    taxi->TipAllowed = true;  // the start's draws, fixed
    Ride->RideJob()->StartRide(stand->Index, target->Index);
    EXPECT_EQ(boat->GetFreeSeatCount(), freeSeats - 1) << "the passenger sits in the boat";
    EXPECT_EQ(Ride->HumanPlayer->NavigationTarget, target->Index);
    EXPECT_TRUE(target->JobTarget);
    EXPECT_FALSE(GameScene->FindLocationByName("Boat Shop")->Active) << "the other markers are off";
    ASSERT_NE(Hud(), nullptr);
    EXPECT_TRUE(Hud()->IsTaxiArrow());

    // Two jumps on the way, scored as the ramp scores them: 50 each.
    Ride->AddScore(0);
    Ride->AddScore(0);
    EXPECT_EQ(taxi->Tip, 100);

    const int fare = GameScene->GetTaxiFare(stand->Index, target->Index);
    ASSERT_GT(fare, 0);
    const int cash = GameState->Cash();
    const int rides = GameState->Stats().Counters().TaxiJobs;
    MoveBoatTo(target->Position);
    Step(2);
    ASSERT_EQ(TopKind(), 14);
    EXPECT_EQ(GameState->Cash(), cash + fare + 100);
    EXPECT_EQ(GameState->Stats().Counters().TaxiJobs, rides + 1);
    ASSERT_NE(stand->Passenger, nullptr) << "the stand has its next passenger";

    // Leaving the dialog ends the job and puts everything back.
    Press(CodeSelect);
    Step();
    EXPECT_FALSE(Ride->HasChallenge());
    EXPECT_EQ(Ride->HumanPlayer->NavigationTarget, -1);
    EXPECT_EQ(boat->GetFreeSeatCount(), freeSeats);
    EXPECT_FALSE(target->JobTarget);
    EXPECT_TRUE(GameScene->FindLocationByName("Boat Shop")->Active);
    EXPECT_FALSE(Hud()->IsTaxiArrow());
}

TEST_F(TFreeRideJobs, AnUnpaidRideEndsWithoutMoneyAndStuntsOutsideATaxiTipNobody)
{
    Ride->AddScore(0);  // no job: nothing to tip
    Ride->StartChallenge(TSingleFreeRide::ckTaxi);
    auto* taxi = dynamic_cast<TTaxiJob*>(Ride->GetChallenge());
    ASSERT_NE(taxi, nullptr);
    taxi->TipAllowed = true;
    Ride->RideJob()->StartRide(GameScene->FindLocationByName("Jetty Taxi")->Index,
                               GameScene->FindLocationByName("Race Start")->Index);
    Ride->AddScore(1);  // a hit is no stunt
    EXPECT_EQ(taxi->Tip, 0);
    const int cash = GameState->Cash();
    EXPECT_EQ(taxi->FinishRide(false), 0);
    EXPECT_EQ(GameState->Cash(), cash);
    Ride->EndChallenge();
    EXPECT_EQ(Ride->GetChallenge(), nullptr);
}

TEST_F(TFreeRideJobs, TheRescueTakesThePortsRescueBoatOutToThreeSwimmers)
{
    auto* port = dynamic_cast<TPort*>(GameScene->FindLocationByType(TLocation::ftPort));
    ASSERT_NE(port, nullptr);
    TBoat* own = Ride->HumanBoat();
    Ride->StartChallenge(TSingleFreeRide::ckRescue);
    auto* rescuer = dynamic_cast<TRescuer*>(Ride->GetChallenge());
    ASSERT_NE(rescuer, nullptr);
    EXPECT_EQ(Ride->HumanBoat(), port->RescueBoat);
    EXPECT_TRUE(port->JobTarget);
    ASSERT_EQ(rescuer->GetRescueSpotCount(), 4);
    int swimmers = 0;
    for (int i = 0; i < 4; ++i) swimmers += rescuer->GetRescueSpot(i).IsOccupied() ? 1 : 0;
    EXPECT_EQ(swimmers, 3);

    // A few steps: the swimmers float at their spots under the arrow.
    Step(40);
    EXPECT_TRUE(rescuer->IsArrowShown());
    for (int i = 0; i < 4; ++i) {
        const TRescueSpot& spot = rescuer->GetRescueSpot(i);
        if (!spot.IsOccupied()) continue;
        const TVec3 at = spot.GetSwimmerPosition(), node = spot.Node.GetWorldPosition();
        EXPECT_LT(std::hypot(at.x - node.x, at.y - node.y), 1.0f) << i;
        EXPECT_LT(std::fabs(at.z - Engine->GetWaterHeight()), 0.5f) << i;
    }

    // Each one picked up raises the count and the popularity and sits in
    // the rescue boat, which seats the whole run: only the third fills it.
    TBoat* rescueBoat = Ride->HumanBoat();
    const int popularity = GameState->Popularity();
    const int freeSeats = rescueBoat->GetFreeSeatCount();
    for (int picked = 1; picked <= 3; ++picked) {
        EXPECT_EQ(rescuer->GetTask(), TChallenge::Text(533)) << "room before pick-up " << picked;
        for (int i = 0; i < 4; ++i)
            if (rescuer->GetRescueSpot(i).IsOccupied()) {
                MoveBoatTo(rescuer->GetRescueSpot(i).GetSwimmerPosition());
                break;
            }
        Step();
        EXPECT_EQ(rescuer->RescuedRun, picked);
        EXPECT_EQ(GameState->Popularity(), popularity + 10 * picked);
        EXPECT_EQ(rescueBoat->GetFreeSeatCount(), freeSeats - picked) << "seated";
    }
    EXPECT_EQ(rescuer->GetTask(), TChallenge::Text(535)) << "the boat is full";

    Ride->EndChallenge();
    EXPECT_EQ(Ride->HumanBoat(), own);
    EXPECT_FALSE(port->JobTarget);
    EXPECT_EQ(GameState->Stats().Counters().SavedOnes, 3);
    EXPECT_EQ(rescueBoat->GetFreeSeatCount(), freeSeats) << "the rescued left the boat";
}

TEST_F(TFreeRideJobs, TheSailorsCoinsLieOnOpenWaterAndThePortEndsTheJob)
{
    auto* port = dynamic_cast<TPort*>(GameScene->FindLocationByType(TLocation::ftPort));
    TBoat* own = Ride->HumanBoat();
    Ride->StartChallenge(TSingleFreeRide::ckSailor);
    auto* sailor = dynamic_cast<TSailor*>(Ride->GetChallenge());
    ASSERT_NE(sailor, nullptr);
    EXPECT_EQ(Ride->HumanBoat(), port->CivBoat);
    EXPECT_GT(sailor->GetCoinSpotCount(), 20);
    for (int i = 0; i < sailor->GetCoinSpotCount(); ++i) {
        const TVec3 at = sailor->GetCoinSpot(i).GetPosition();
        ASSERT_EQ(GameScene->GetRespawnZone(at), 0) << at.x << " " << at.y;
    }

    // Back into the port: the job ends there, the own boat comes back.
    MoveBoatTo(TVec3{port->Position.x + 80, port->Position.y - 80, 0});
    Step();
    MoveBoatTo(port->Position);
    Step(2);
    EXPECT_FALSE(Ride->HasChallenge());
    EXPECT_EQ(Ride->HumanBoat(), own);
}

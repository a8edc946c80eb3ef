// The free ride on a copy of the demo world's Island with the hulls in the
// responsive collision layer: a boat that runs up the east beach grounds and
// stops there, warned, and the respawn key puts it back on open water; a
// parked garage boat that is nudged or rammed stays by its slot on its ropes.
#include "app/Root.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/SingleFreeRide.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "support/DemoWorldCopy.h"
#include "support/HomeMenuRide.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

float SpeedXY(const TBoat& boat)
{
    const TVec3 v = boat.GetPowerBoat()->LinearVelocity;
    return std::hypot(v.x, v.y);
}

float DistanceXY(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

float GroundUnder(const TVec3& at) { return PhysicalEnvironment->Ground->GetHeight(true, at.x, at.y); }

class TFreeRideShore : public testing::Test {
protected:
    void SetUp() override
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        GameManager->ReturnToMenu();
        GameManager->NewProfile();
        Console->ExecuteLine("selectprofile 0");
        ASSERT_NE(GameState, nullptr);
        GameState->AddToGarage(2);  // parked at the slot east of the player's
        Console->ExecuteLine("arrival");
        bool done = false;
        Engine->RunLoadEvent(done);
        ASSERT_NE(SingleFreeRide, nullptr);
        Engine->FrameTime = 0.025;
        RideFromHomeMenu();
        Ride = SingleFreeRide;
        Boat = Ride->HumanBoat();
        ASSERT_NE(Boat, nullptr);
    }
    void TearDown() override { RootObject.reset(); }

    // One update step as a frame makes it: two physics steps, the session.
    static void Step()
    {
        Engine->PhysicsSolver->Step(0.0125);
        Engine->PhysicsSolver->Step(0.0125);
        GameManager->UpdateGame(*Engine, 0.025);
    }
    // The player's boat at rest at (x, y) on the water, its bow along the
    // horizontal (hx, hy).
    void PlaceBoat(float x, float y, float hx, float hy) const
    {
        TMat4& m = Boat->LocalMatrix();
        m = TMat4{{{hx, hy, 0, 0}, {-hy, hx, 0, 0}, {0, 0, 1, 0}, {x, y, m.m[3][2], 1}}};
        Boat->UpdateWorld(true);
        Boat->ResetMotion();
    }

    TDemoWorldCopy World{"free-ride-shore"};
    std::unique_ptr<TRoot> RootObject;
    TSingleFreeRide* Ride = nullptr;
    TBoat* Boat = nullptr;
};

}  // namespace

TEST_F(TFreeRideShore, ABoatRunUpTheBeachGroundsStopsWarnedAndTheRespawnKeyPutsItAfloat)
{
    // West of the east beach, bow east, clear of the hotel's and the villa's
    // reach; at full throttle it meets the shore at over 12 m/s.
    PlaceBoat(1125, 505, 1, 0);
    Ride->HumanPlayer->SetThrottle(1);
    TVec3 last = Boat->GetWorldPosition();
    float fastest = 0, longestStep = 0;
    int still = 0, steps = 0;
    for (; steps < 20 * 40 && still < 20; ++steps) {
        Step();
        const TVec3 at = Boat->GetWorldPosition();
        longestStep = std::max(longestStep, DistanceXY(at, last));
        last = at;
        fastest = std::max(fastest, SpeedXY(*Boat));
        still = SpeedXY(*Boat) < 0.5f && fastest > 10 ? still + 1 : 0;
    }
    ASSERT_EQ(still, 20) << "the boat never came to rest; at " << last.x << ", " << last.y;
    EXPECT_GT(fastest, 12.0f);
    // Nothing carried it on: no step moved it farther than its speed does.
    EXPECT_LT(longestStep, fastest * 0.025f * 1.5f);
    // Up the beach, on the shore just above the water line, still facing it.
    const float water = Engine->GetWaterHeight();
    EXPECT_GT(last.x, 1190);
    EXPECT_LT(last.x, 1215);
    EXPECT_GT(GroundUnder(last), water - 0.5f);
    EXPECT_LT(GroundUnder(last), water + 3);
    EXPECT_GT(Boat->GetWorldXAxis().x, 0.9f);
    EXPECT_EQ(GameScene->GetRespawnZone(last), 1) << "the head-up display warns of closed water";

    TInputReader respawn;
    respawn.Index = 14;
    Ride->InputEvent(respawn, InputEventDown);
    for (int i = 0; i < 40; ++i) Step();
    const TVec3 afloat = Boat->GetWorldPosition();
    EXPECT_LT(DistanceXY(afloat, last), 40);
    EXPECT_EQ(GameScene->GetRespawnZone(afloat), 0);
    EXPECT_LT(GroundUnder(afloat), water - 0.5f);
    EXPECT_NEAR(afloat.z, water, 0.5f);
    EXPECT_GT(Boat->GetWorldZAxis().z, 0.95f);
    // And it sails away from there.
    Ride->HumanPlayer->SetThrottle(1);
    for (int i = 0; i < 4 * 40; ++i) Step();
    EXPECT_GT(DistanceXY(Boat->GetWorldPosition(), afloat), 10);
    EXPECT_EQ(GameScene->GetRespawnZone(Boat->GetWorldPosition()), 0);
}

TEST_F(TFreeRideShore, AParkedBoatNudgedOrRammedStaysByItsSlotUpright)
{
    // The garage's second boat waits on the slot east of the player's, bow
    // south, moored fore and aft; the player comes at it from the south,
    // bow north.
    ASSERT_GE(GameScene->GarageBoats.size(), 2u);
    TBoat* parked = GameScene->GarageBoats[1];
    ASSERT_NE(parked, nullptr);
    const TVec3 slot = parked->GetWorldPosition();
    const struct {
        const char* What;
        float From;  // m south of the slot
        float Throttle;
    } approaches[] = {
        {"a nudge at walking pace", 10, 0.3f},
        {"a ram at full throttle", 60, 1.0f},
    };
    for (const auto& approach : approaches) {
        SCOPED_TRACE(approach.What);
        PlaceBoat(slot.x, slot.y - approach.From, 0, 1);
        Ride->HumanPlayer->SetThrottle(approach.Throttle);
        float rammer = 0, pushed = 0, farthest = 0, lowestUp = 1;
        for (int i = 0; i < 12 * 40; ++i) {
            Step();
            rammer = std::max(rammer, SpeedXY(*Boat));
            pushed = std::max(pushed, SpeedXY(*parked));
            farthest = std::max(farthest, DistanceXY(parked->GetWorldPosition(), slot));
            lowestUp = std::min(lowestUp, parked->GetWorldZAxis().z);
        }
        EXPECT_GT(pushed, 0.5f) << "the hulls met";
        // The ropes hold it within their reach in the slot's 8 m of water.
        EXPECT_LT(farthest, 6.0f);
        EXPECT_LE(pushed, rammer);
        EXPECT_GT(lowestUp, 0.7f) << "heeled, not thrown over";
        Ride->HumanPlayer->SetThrottle(0);
    }
}

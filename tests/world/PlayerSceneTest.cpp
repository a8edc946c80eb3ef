// The players on the demo island's race "race1": crates go to the first
// player that touches them, a race respawn puts the human on lane 2 between
// its gates, respawned over and over and held straight it passes every
// gate, a boat just before the ramp at respawn speed gets over it, a beached boat in the free ride finds water nearby,
// a human boat steered by key messages along lane 2 passes every gate in order, seven computer drivers on their
// lanes finish a lap, and a full grid, each slot on its driver's lane, sets off without a touch.
#include "world/HumanPlayer.h"

#include "app/InputManager.h"
#include "app/Language.h"
#include "environment/Ground.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"
#include "world/MachinePlayer.h"
#include "world/Navi.h"
#include "world/PickUp.h"

#include <gtest/gtest.h>

#include "world/RaceSceneRig.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

class TPlayerSceneTest : public TRaceSceneRig {
protected:
    TPlayerSceneTest() : TRaceSceneRig("Island") {}

    template <class TKind>
    TKind* Add(int slot)
    {
        TBoatOrder order;
        order.Assembly = 1;
        order.Name = "Tern" + std::to_string(slot);
        order.Seats = 1;
        order.NitroSlots = 2;
        order.Horn = -1;
        auto player = std::make_unique<TKind>(slot);
        player->Boat = Scene->CreateBoat(order, 0);
        player->Session = &Race;
        player->Reset(slot);
        TKind* result = player.get();
        Race.Players.push_back(std::move(player));
        return result;
    }

    // One update step of 0.025 s as the session runs it: the scene, every
    // player (with Countdown, as a race does, only once its 5 s are over),
    // two physics steps.
    void Step()
    {
        Race.Clock += 0.025f;
        Scene->Update(0.025f);
        if (!Countdown || Race.Clock > 5)
            for (const auto& player : Race.Players) player->Update(0.025f);
        Engine->PhysicsSolver->Step(0.0125);
        Engine->PhysicsSolver->Step(0.0125);
    }

    std::vector<int> PassedBy(const TPlayer* player) const
    {
        std::vector<int> gates;
        for (const auto& [who, gate] : Race.Passed)
            if (who == player) gates.push_back(gate);
        return gates;
    }

    bool Countdown = false;

    static void Place(TPlayer& player, const TVec3& position)
    {
        player.Boat->SetLocalPosition(position);
        player.Boat->UpdateWorld(true);
    }

    static float Depth(float x, float y)
    {
        return EngineObject_WaterLevel() - PhysicalEnvironment->Ground->GetHeight(true, x, y);
    }
    static float EngineObject_WaterLevel() { return Engine->GetWaterHeight(); }
};

float DistanceXY(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TEST_F(TPlayerSceneTest, ACrateGoesToTheFirstPlayerThatTouchesIt)
{
    TMachinePlayer* first = Add<TMachinePlayer>(0);
    THumanPlayer* second = Add<THumanPlayer>(1);
    Scene->ResetPickUps();
    ASSERT_GT(Scene->GetPickUpCount(), 0);
    const int count = Scene->GetPickUpCount();
    TPickUp* crate = Scene->GetPickUp(0);
    const int spot = crate->SpotIndex;
    const bool nitro = crate->Kind == 1;
    const TVec3 at = crate->GetWorldPosition();
    Place(*first, at);
    Place(*second, at);
    Race.Clock = 3;
    Scene->CollectPickUps();
    EXPECT_EQ(Scene->GetPickUpCount(), count - 1);
    EXPECT_EQ(nitro ? first->NitroCharges : first->ItemCount, 1) << "the first in player order";
    EXPECT_EQ(second->NitroCharges + second->ItemCount, 0);
    EXPECT_FALSE(Scene->GetPickUpSpot(spot)->Occupied);
    EXPECT_DOUBLE_EQ(Scene->GetPickUpSpot(spot)->EmptiedAt, 3);
    Scene->CollectPickUps();
    EXPECT_EQ(first->NitroCharges + first->ItemCount, 1) << "the crate is gone";
}

TEST_F(TPlayerSceneTest, ARaceRespawnPutsTheBoatOnLaneTwoBetweenItsGates)
{
    THumanPlayer* human = Add<THumanPlayer>(0);
    ASSERT_GE(Race.Marks.size(), 3u);
    human->TargetCheckPoint = &Race.Marks[2];  // gate 3 next, gate 2 behind
    const TVec3 previous = Race.Marks[1].Position, next = Race.Marks[2].Position;
    // Somewhere off the lane, a third of the way.
    Place(*human, TVec3{previous.x + (next.x - previous.x) / 3 + 30, previous.y + (next.y - previous.y) / 3 + 30, 20});
    human->Respawn();

    const TNavRaceTrack* lane = Scene->Navigation->GetRaceTrack(2);
    ASSERT_NE(lane, nullptr);
    const TVec3 at = human->BoatPosition();
    uint32_t flags = 0;
    TVec3 onLane;
    int hint = -1;
    ASSERT_TRUE(lane->Project(at, flags, onLane, hint));
    EXPECT_LT(DistanceXY(at, onLane), 0.5f) << "on the lane";
    // Between its gates: its place along the way from one to the other.
    const float dx = next.x - previous.x, dy = next.y - previous.y;
    const float share = ((at.x - previous.x) * dx + (at.y - previous.y) * dy) / (dx * dx + dy * dy);
    EXPECT_GT(share, 0) << "between its gates";
    EXPECT_LT(share, 1) << "between its gates";
    const TVec3 direction = lane->DirectionAt(at, hint);
    const TVec3 bow = human->Boat->GetWorldXAxis();
    EXPECT_GT(bow.x * direction.x + bow.y * direction.y, 0.99f) << "facing along the lane";
    EXPECT_NEAR(human->GetSpeed(), 9, 1e-3);
    EXPECT_FLOAT_EQ(human->GetThrottle(), 1);
}

// R and Up held, over and over, carry the boat through every gate of the
// lap in order: wherever a respawn puts it on lane 2, its heading leads
// through the next gate. The boat sails on past each gate before the next
// R, a little or for long: a corner lies 20 m past its gate, and R at once
// would face the boat along the leg it came by.
TEST_F(TPlayerSceneTest, ARespawnedBoatHeldStraightPassesEveryGateInOrder)
{
    for (const float onward : {3.0f, 4.5f, 6.0f, 9.0f}) {
        SCOPED_TRACE(onward);
        Race.Players.clear();
        Race.Passed.clear();
        THumanPlayer* human = Add<THumanPlayer>(0);
        Scene->Settle();
        human->Reset(0);
        const auto drive = [&](int steps) {
            for (int step = 0; step < steps; ++step) {
                human->SetThrottle(1);
                human->SetSteering(0);
                Step();
            }
        };
        const size_t gates = Race.Marks.size();
        // A gate passed on the way on counts too: two gates may stand on one line.
        while (Race.Passed.size() <= gates) {
            human->Respawn();
            const size_t passed = Race.Passed.size();
            // 30 s reach the far end of any leg.
            for (int second = 0; second < 30 && Race.Passed.size() == passed; ++second) drive(40);
            ASSERT_GT(Race.Passed.size(), passed)
                << "a gate missed from " << human->BoatPosition().x << ", " << human->BoatPosition().y;
            drive(static_cast<int>(onward / 0.025f));
        }
        std::vector<int> expected;
        for (int gate = 1; gate <= static_cast<int>(gates); ++gate) expected.push_back(gate);
        expected.push_back(1);
        std::vector<int> lap = PassedBy(human);
        lap.resize(expected.size());
        EXPECT_EQ(lap, expected);
        EXPECT_GE(human->LapCount, 1);
    }
}

// The ramp on lane 2 of the south leg, which boats climb: a boat put back on
// the lane just before it at respawn speed, its engine still spinning up,
// gets up the slope and over the lip instead of stalling there (a respawn
// would put it back before the ramp again and again).
TEST_F(TPlayerSceneTest, ABoatAtRespawnSpeedJustBeforeTheRampGetsOverItsLip)
{
    THumanPlayer* human = Add<THumanPlayer>(0);
    Scene->Settle();
    const TSceneNode* ramp = Scene->FindChild("JumpRamp", true);
    const TSceneNode* lip = Scene->FindChild("RampLip", true);
    ASSERT_TRUE(ramp != nullptr && lip != nullptr);
    const TVec3 up = ramp->GetWorldXAxis();  // the way up the slope
    // The slope's foot lies 4 m behind the ramp's centre.
    const TVec3 foot{ramp->GetWorldPosition().x - 4 * up.x, ramp->GetWorldPosition().y - 4 * up.y, 0};
    const float water = Engine->GetWaterHeight();
    for (const float before :
         {4.0f, 8.0f, 12.0f, 16.0f, 24.0f}) {  // the boat's centre behind the foot; 4: its bow at it
        SCOPED_TRACE(before);
        human->Reset(0);
        TMat4& m = human->Boat->LocalMatrix();
        m = TMat4{};
        m.m[0][0] = up.x, m.m[0][1] = up.y;
        m.m[1][0] = -up.y, m.m[1][1] = up.x;
        m.m[3][0] = foot.x - before * up.x, m.m[3][1] = foot.y - before * up.y, m.m[3][2] = water;
        human->Boat->UpdateWorld(true);
        human->Boat->ResetMotion();
        TPowerBoat* body = human->GetPowerBoat();
        ASSERT_NE(body, nullptr);
        body->TransformChanged();
        body->LinearVelocity = TVec3{9 * up.x, 9 * up.y, 0};
        float highest = water;
        for (int step = 0; step < 400; ++step) {
            human->SetThrottle(1);
            human->SetSteering(0);
            Step();
            highest = std::max(highest, human->BoatPosition().z);
        }
        const TVec3 at = human->BoatPosition();
        EXPECT_GT((at.x - lip->GetWorldPosition().x) * up.x + (at.y - lip->GetWorldPosition().y) * up.y, 20)
            << "beyond the lip, at " << at.x << ", " << at.y;
        EXPECT_GT(highest - water, 2) << "up the slope";
    }
}

TEST_F(TPlayerSceneTest, ABeachedBoatFindsWaterWithin200)
{
    Race.Race = false;
    THumanPlayer* human = Add<THumanPlayer>(0);
    // The first point from the island's middle southwards that is dry land.
    TVec3 beach{1024, 1024, 0};
    while (Depth(beach.x, beach.y - 10) < 0) beach.y -= 10;
    ASSERT_LT(Depth(beach.x, beach.y), 0) << "on land";
    beach.z = PhysicalEnvironment->Ground->GetHeight(true, beach.x, beach.y);
    Place(*human, beach);
    EXPECT_TRUE(human->IsTouchingObstacle());
    human->Respawn();
    EXPECT_FALSE(human->IsTouchingObstacle());
    const TVec3 at = human->BoatPosition();
    EXPECT_LT(DistanceXY(at, beach), 200);
    EXPECT_GT(Depth(at.x, at.y), 0.5f) << at.x << ", " << at.y;
}

TEST_F(TPlayerSceneTest, AHumanBoatDrivenByKeysAlongLaneTwoPassesEveryGateInOrder)
{
    TInputManager input;
    input.LoadDefinition(World.Path("Data/InputDefinition.xml"));
    input.ApplyScheme(World.Path("Data/InputSchemes.xml"), "default");
    THumanPlayer* human = Add<THumanPlayer>(0);
    Scene->Settle();
    human->Reset(0);
    human->SetControlsEnabled(true);
    const TNavRaceTrack* lane = Scene->Navigation->GetRaceTrack(2);
    ASSERT_NE(lane, nullptr);
    std::uint32_t time = 0;
    const auto key = [&](bool down, int code) {
        if (down == input.IsPressed(code == VK_UP     ? ReaderThrottleUp
                                    : code == VK_LEFT ? ReaderRudderLeft
                                                      : ReaderRudderRight))
            return;
        TWindowMessage message;
        message.Message = down ? WM_KEYDOWN : WM_KEYUP;
        message.WParam = static_cast<std::uint32_t>(code);
        message.LParam = 1u | (down ? 0u : KeyPreviouslyDownBit | KeyTransitionBit);
        message.Time = time += 25;
        input.HandleMessage(message);
    };
    key(true, VK_UP);
    // The driver looks a second ahead on the lane and holds Left or Right
    // until the rudder points there, as a player at the keys would.
    int hint = -1;
    const float maxRudder = human->GetPowerBoat()->GetRudder(0)->MaxAngle;
    const int gates = static_cast<int>(Race.Marks.size());
    for (int step = 0; step < 12000 && human->LapCount < 1; ++step) {
        const TVec3 at = human->BoatPosition();
        TVec3 velocity = human->GetVelocity();
        if (Vec3Length(velocity) < 5)
            velocity = Vec3Make(human->Boat->GetWorldXAxis().x * 5, human->Boat->GetWorldXAxis().y * 5, 0);
        uint32_t flags = 0;
        TVec3 target;
        lane->Project(TVec3{at.x + velocity.x, at.y + velocity.y, 0}, flags, target, hint);
        const TVec3 y = human->Boat->GetWorldYAxis();
        TVec3 u{target.x - at.x, target.y - at.y, 0};
        Vec3NormalizeInPlace(u);
        const float a = y.x * u.x + y.y * u.y;  // the target on the left when positive
        const float wanted = std::clamp(-a * 2, -1.0f, 1.0f) * maxRudder;
        const float rudder = human->GetSteering();
        key(rudder > wanted + 0.02f, VK_LEFT);
        key(rudder < wanted - 0.02f, VK_RIGHT);
        Step();
    }
    std::vector<int> expected;
    for (int gate = 1; gate <= gates; ++gate) expected.push_back(gate);
    EXPECT_EQ(PassedBy(human), expected);
    EXPECT_EQ(human->LapCount, 1);
}

TEST_F(TPlayerSceneTest, SevenStandInOpponentsFinishALap)
{
    std::vector<TMachinePlayer*> drivers;
    for (int slot = 1; slot <= 7; ++slot) drivers.push_back(Add<TMachinePlayer>(slot));
    Scene->Settle();
    Countdown = true;
    for (TMachinePlayer* driver : drivers) driver->Reset(driver->Slot);
    const auto allDone = [&] {
        for (const TMachinePlayer* driver : drivers)
            if (driver->LapCount < 1) return false;
        return true;
    };
    for (int step = 0; step < 12000 && !allDone(); ++step) Step();
    std::vector<int> expected;
    for (int gate = 1; gate <= static_cast<int>(Race.Marks.size()); ++gate) expected.push_back(gate);
    for (const TMachinePlayer* driver : drivers) {
        EXPECT_GE(driver->LapCount, 1) << "slot " << driver->Slot << " at " << driver->BoatPosition().x << ", "
                                       << driver->BoatPosition().y;
        std::vector<int> lap = PassedBy(driver);
        lap.resize(std::min(lap.size(), expected.size()));
        EXPECT_EQ(lap, expected) << "slot " << driver->Slot;
    }
}

TEST_F(TPlayerSceneTest, FourComputerBoatsPastAnIdleHumanFinishTwoLapsStayingFiniteAndOnTheirLanes)
{
    Add<THumanPlayer>(0);
    std::vector<TMachinePlayer*> drivers;
    for (int slot = 1; slot <= 4; ++slot) drivers.push_back(Add<TMachinePlayer>(slot));
    Scene->Settle();
    Countdown = true;
    for (TMachinePlayer* driver : drivers) driver->Reset(driver->Slot);
    std::vector<TVec3> last;
    for (const TMachinePlayer* driver : drivers) last.push_back(driver->BoatPosition());
    std::vector<int> jumps(drivers.size(), 0);  // respawns move a boat further than a step can
    const auto allDone = [&] {
        for (const TMachinePlayer* driver : drivers)
            if (driver->LapCount < 2) return false;
        return true;
    };
    int step = 0;
    for (; step < 24000 && !allDone(); ++step) {
        Step();
        for (size_t i = 0; i < drivers.size(); ++i) {
            const TVec3 at = drivers[i]->BoatPosition();
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << "slot " << i + 1;
            ASSERT_TRUE(std::isfinite(drivers[i]->GetSteering())) << "slot " << i + 1;
            if (DistanceXY(at, last[i]) > 3) ++jumps[i];
            last[i] = at;
        }
    }
    EXPECT_TRUE(allDone()) << "within " << step * 0.025f << " s of simulated time";
    for (size_t i = 0; i < drivers.size(); ++i) {
        EXPECT_GE(drivers[i]->LapCount, 2) << "slot " << i + 1;
        EXPECT_LE(jumps[i], 2) << "slot " << i + 1 << " respawned";
    }
}

// Each boat sets off along its own lane: none crosses another's way, and
// none touches a neighbour, whichever boat models share the rows.
TEST_F(TPlayerSceneTest, EverySlotOfTheGridLiesOnItsLaneAndTheBoatsSetOffWithoutTouching)
{
    ExpectTheGridToSetOffAlongItsLanesUntouched();
}

// A boat that takes a turn at nitro speed swings wide and comes back past the
// next buoy on its wrong side, lap after lap: the crates' nitro, used on the
// straights, is spent before the turns, by every boat model on every lane.
TEST_F(TPlayerSceneTest, ALoneComputerBoatOnEachLaneWithItsNitroPassesEveryGateOfALap)
{
    ExpectALoneBoatOnEachLaneToPassEveryGateOfALap();
}

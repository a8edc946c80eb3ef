// The participants' rules on one boat each: the throttle floor, nitro and
// its conditions, pick-ups and the item queue, the gate test through the
// session, and the human's stranded, capsize, zone and recharge checks.
#include "PlayerRig.h"

#include "world/CheckPoint.h"

#include <cmath>

namespace {

using TPlayerTest = TPlayerRig;

// Steps the player n times of 0.025 s, the session clock with it.
void Steps(TPlayer& player, TRecordingPlayerSession& session, int steps)
{
    for (int i = 0; i < steps; ++i) {
        session.Clock += 0.025f;
        player.Update(0.025f);
    }
}

}  // namespace

TEST_F(TPlayerTest, ABoatRunningForwardFasterThan7NeverIdles)
{
    TMachinePlayer* player = AddMachine();
    struct TCase {
        float VelocityX, Requested, Expected;
    };
    const TCase cases[] = {{8, 0, 0.001f}, {8, -1, 0.001f}, {8, 0.5f, 0.5f}, {6, 0, 0}, {-8, 0, 0}, {8, 5, 1}};
    for (const TCase& c : cases) {
        Move(*player, TVec3{c.VelocityX, 0, 0});
        player->SetThrottle(c.Requested);
        EXPECT_FLOAT_EQ(player->GetThrottle(), c.Expected) << c.VelocityX << " asking " << c.Requested;
    }
}

TEST_F(TPlayerTest, NitroStartsOnlyWhenEveryConditionHoldsInOrder)
{
    TMachinePlayer* player = AddMachine();
    struct TCase {
        const char* Broken;
        float Clock;
        TVec3 Velocity;
        float Throttle;
        int Charges;
        bool AlreadyOn;
    };
    // Each case breaks one condition; the last breaks none.
    const TCase cases[] = {
        {"already on", 100, {10, 0, 0}, 1, 2, true},
        {"within 5 s of the last end", 14.9f, {10, 0, 0}, 1, 2, false},
        {"moving backwards", 100, {-10, 0, 0}, 1, 2, false},
        {"speed 3", 100, {3, 0, 0}, 1, 2, false},
        {"throttle 0.5", 100, {10, 0, 0}, 0.5f, 2, false},
        {"no charges", 100, {10, 0, 0}, 1, 0, false},
        {"", 15, {10, 0, 0}, 1, 2, false},
    };
    for (const TCase& c : cases) {
        player->NitroOn = c.AlreadyOn;
        player->LastNitroEnd = 10;
        Session.Clock = c.Clock;
        Move(*player, c.Velocity);
        player->GetPowerBoat()->SetThrottle(c.Throttle);
        player->NitroCharges = c.Charges;
        const bool started = player->StartNitro();
        EXPECT_EQ(started, *c.Broken == 0) << c.Broken;
        if (!started) {
            EXPECT_EQ(player->NitroCharges, c.Charges) << c.Broken;
            continue;
        }
        EXPECT_EQ(player->NitroCharges, 1);
        EXPECT_FLOAT_EQ(player->NitroTimeLeft, 7);
        EXPECT_TRUE(player->Boat->NitroActive);
        EXPECT_TRUE(player->GetPowerBoat()->Nitro);
    }
    // Seven seconds later it runs out; the end time is the clock's.
    Steps(*player, Session, 281);
    EXPECT_FALSE(player->NitroOn);
    EXPECT_FALSE(player->Boat->NitroActive);
    EXPECT_NEAR(player->LastNitroEnd, 22, 0.03);
}

TEST_F(TPlayerTest, TheHumansNitroShowsItsEffectAndSound)
{
    THumanPlayer* human = AddHuman();
    human->NitroCharges = 1;
    Session.Clock = 10;
    Move(*human, TVec3{10, 0, 0});
    human->GetPowerBoat()->SetThrottle(1);
    ASSERT_TRUE(human->StartNitro());
    human->StopNitro();
    human->StopNitro();
    EXPECT_EQ(Session.Calls, (std::vector<std::string>{"nitro effect on", "sound race_nitro", "nitro effect off"}));
}

TEST_F(TPlayerTest, PickUpsFillTheQueueAndOnlyHumansStopAtTheBoatsNitroSlots)
{
    THumanPlayer* human = AddHuman();
    TMachinePlayer* machine = AddMachine();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(human->PickUp(1), itNone);
        machine->PickUp(1);
    }
    EXPECT_EQ(human->NitroCharges, 2);
    EXPECT_EQ(machine->NitroCharges, 4);

    Session.NextItems = {itMine, itTorpedo, itDragnet, itMissile, itPulse};
    for (int i = 0; i < 4; ++i) human->PickUp(2);
    EXPECT_EQ(human->ItemCount, 3);
    EXPECT_EQ(human->GetItemAt(0), itMine);
    EXPECT_EQ(human->GetItemAt(1), itTorpedo);
    EXPECT_EQ(human->GetItemAt(2), itMissile) << "a fourth item replaces the third";
    EXPECT_EQ(machine->PickUp(2), itPulse);
    EXPECT_EQ(machine->FirstItem(), itPulse);
    EXPECT_EQ(human->PickUp(3), itNone);

    human->UseItem(0);
    EXPECT_EQ(human->ItemCount, 2);
    EXPECT_EQ(human->FirstItem(), itTorpedo);
    EXPECT_EQ(human->GetItemAt(1), itMissile);
    EXPECT_EQ(human->GetItemAt(2), itNone);
    human->UseItem(itMine);  // launched as it is: the queue stays
    EXPECT_EQ(human->ItemCount, 2);
    human->UseItem(0);
    human->UseItem(0);
    human->UseItem(0);
    EXPECT_EQ(human->ItemCount, 0);
    EXPECT_EQ(human->FirstItem(), itNone);

    // "fullnitro" fills up to the boat's slots.
    human->NitroCharges = 0;
    human->ExecuteCommand({"fullnitro"});
    EXPECT_EQ(human->NitroCharges, 2);
}

TEST_F(TPlayerTest, TheHumansPickUpsCountAndHintTwiceInASingleRace)
{
    THumanPlayer* human = AddHuman();
    Session.SingleRace = true;
    Session.NextItems = {itMine, itMine, itMine};
    std::vector<int> hints;
    for (int i = 0; i < 3; ++i) {
        human->PickUpHint = -1;
        human->PickUp(2);
        hints.push_back(human->PickUpHint);
    }
    EXPECT_EQ(hints, (std::vector<int>{itMine, itMine, -1}));
    EXPECT_EQ(Session.PickUps[itMine], 3);
    human->PickUp(1);
    EXPECT_EQ(human->PickUpHint, 0);
    EXPECT_EQ(Session.Calls.back(), "sound race_pickup_nitro");
    EXPECT_EQ(Session.Calls.front(), "sound race_pickup_weapon");
}

TEST_F(TPlayerTest, InARaceTheGateTestAdvancesThroughTheSession)
{
    // A gate at (50, 0) facing +X, passed on the boat's right.
    auto entry = std::string(
        "<GameScene><CheckPoints><CheckPoint Index=\"1\" Passing=\"right\"><Pos X=\"50\" Y=\"0\"/>"
        "<Dir X=\"1\" Y=\"0\"/></CheckPoint></CheckPoints></GameScene>");
    World.Write("Data/Maps/gate.gs", entry);
    World.Write("Data/Maps/gate.cams", "<Cameras/>");
    Scene->LoadGameSceneFile("gate");
    Session.Race = true;
    Session.Marks = CheckPointMarks(*Scene);
    ASSERT_EQ(Session.Marks.size(), 1u);
    TMachinePlayer* player = AddMachine(1, 40, 3);
    player->Reset(-1);
    ASSERT_EQ(player->TargetCheckPoint, &Session.Marks[0]);
    Session.Calls.clear();
    player->Update(0.025f);
    EXPECT_TRUE(Session.Calls.empty()) << "not through yet";
    player->Boat->SetLocalPosition(TVec3{60, 3, 0});
    player->Boat->UpdateWorld(true);
    player->Update(0.025f);
    EXPECT_EQ(Session.Calls, std::vector<std::string>{"advance"});
}

TEST_F(TPlayerTest, AStrandedBoatRespawnsAfter5Point5Seconds)
{
    THumanPlayer* human = AddHuman();
    Scene->RespawnPoints.push_back(std::make_unique<TRespawnPoint>(TVec3{300, 300, 0}, TVec3{0, 1, 0}));
    human->NextZoneCheck = 1e9f;  // no respawn image: all water would be forbidden
    TPowerBoat* body = human->GetPowerBoat();
    const auto dry = [&] {
        for (auto& probe : body->Buoys) probe->SubmergedVolume = 0;
    };
    int steps = 0;
    while (steps < 400) {
        dry();
        human->Update(0.025f);
        ++steps;
        if (human->StrandedTimer == 0 && steps > 1) break;
    }
    EXPECT_NEAR(steps * 0.025f, 5.5f, 0.03f) << "5.5 s, then the step past it";
    EXPECT_NE(std::find(Session.Calls.begin(), Session.Calls.end(), "camera settle"), Session.Calls.end());
}

TEST_F(TPlayerTest, ACapsizedBoatRespawnsAfter3SecondsUnlessItRunsFast)
{
    THumanPlayer* human = AddHuman();
    Scene->RespawnPoints.push_back(std::make_unique<TRespawnPoint>(TVec3{300, 300, 0}, TVec3{0, 1, 0}));
    human->NextZoneCheck = 1e9f;  // no respawn image: all water would be forbidden
    TPowerBoat* body = human->GetPowerBoat();
    const auto capsize = [&] {
        human->Boat->SetOrientationYZ(TVec3{0, 1, 0}, TVec3{0, 0, -1});
        human->Boat->UpdateWorld(true);
        for (auto& probe : body->Buoys) probe->SubmergedVolume = 0.01f;
    };
    capsize();
    Move(*human, TVec3{8, 0, 0});
    human->CapsizeTimer = 1;
    for (int i = 0; i < 200; ++i) human->Update(0.025f);
    EXPECT_FLOAT_EQ(human->CapsizeTimer, 1) << "held while the speed is 7 or more";
    EXPECT_TRUE(human->IsRespawnPending());

    human->CapsizeTimer = 0;
    int steps = 0;
    for (; steps < 200; ++steps) {
        capsize();
        Move(*human, TVec3{2, 0, 0});
        human->Update(0.025f);
        if (human->Boat->GetWorldZAxis().z > 0) break;
    }
    EXPECT_NEAR((steps + 1) * 0.025f, 3, 0.03f) << "3 s, then the step past it";
    EXPECT_FLOAT_EQ(human->CapsizeTimer, 0);
}

TEST_F(TPlayerTest, TheFreeRideRechargesNitroEvery20SecondsButARaceDoesNot)
{
    THumanPlayer* human = AddHuman();
    Steps(*human, Session, 801);
    EXPECT_EQ(human->NitroCharges, 1);
    Steps(*human, Session, 1600);
    EXPECT_EQ(human->NitroCharges, 2) << "never past the boat's slots";

    human->NitroCharges = 0;
    human->NitroRecharge = 0;
    Session.Race = true;
    Steps(*human, Session, 1000);
    EXPECT_EQ(human->NitroCharges, 0);
}

TEST_F(TPlayerTest, AForbiddenZoneTurnsTheBoatRoundAndWaits10Seconds)
{
    // No respawn image: all water is forbidden. Without a respawn point the
    // boat turns about.
    THumanPlayer* human = AddHuman();
    Session.Clock = 1;
    human->Update(0.025f);
    EXPECT_LT(human->Boat->GetWorldXAxis().x, -0.99f);
    EXPECT_FLOAT_EQ(human->NextZoneCheck, 11);
    EXPECT_EQ(std::count(Session.Calls.begin(), Session.Calls.end(), "camera reset"), 1);
    Session.Clock = 10.9f;
    human->Update(0.025f);
    EXPECT_LT(human->Boat->GetWorldXAxis().x, -0.99f) << "not checked again before 10 s";

    // With a respawn point the boat faces along it and moves 15 on.
    Scene->RespawnPoints.push_back(std::make_unique<TRespawnPoint>(TVec3{0, 0, 0}, TVec3{0, 1, 0}));
    Session.Clock = 11;
    const TVec3 before = human->BoatPosition();
    human->Update(0.025f);
    EXPECT_NEAR(human->Boat->GetWorldXAxis().y, 1, 1e-3);
    EXPECT_NEAR(human->BoatPosition().y - before.y, 15, 1e-2);
    EXPECT_FLOAT_EQ(human->GetThrottle(), 1);
}

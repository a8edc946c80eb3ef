// The computer driver on boats without physics steps: lane changes past a
// driver ahead, the throttle with and without catch-up, a finite rudder
// at rest, the freeze under a pulse notice, nitro on a straight, the
// stuck and wrong-way respawns onto the lane, and the weapons: each kind's
// reach at its edges, the dice at a computer target and the pause between
// computer pulses.
#include "PlayerRig.h"

#include "support/TempFolder.h"
#include "world/Navi.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The players as the scene asks for them; the clock is the players'.
class TPlayerList final : public ISceneSession {
public:
    TPlayerList(const std::vector<std::unique_ptr<TPlayer>>& players, const TRecordingPlayerSession& session)
        : Players(players), Session(session)
    {
    }
    double GetSessionTime() const override { return Session.Clock; }
    int GetPlayerCount() const override { return static_cast<int>(Players.size()); }
    TPlayer* GetPlayer(int index) const override { return Players.at(static_cast<size_t>(index)).get(); }

private:
    const std::vector<std::unique_ptr<TPlayer>>& Players;
    const TRecordingPlayerSession& Session;
};

class TMachinePlayerTest : public TPlayerRig {
protected:
    void SetUp() override
    {
        TPlayerRig::SetUp();
        Scene->Session = &List;
        Scene->RaceLaneCount = 3;
        LoadLanes();
    }
    void TearDown() override
    {
        Scene->Session = nullptr;
        TPlayerRig::TearDown();
    }

    // Three lanes running along +X at y = 0, 10 and 20 from x = -1000 to
    // 1000, closed far away at y = 3000; the section's flags lie on the whole
    // of the flagged lane.
    void LoadLanes(int flaggedLane = 0, uint32_t flags = 0)
    {
        std::string body;
        for (int lane = 1; lane <= 3; ++lane) {
            const float y = 10.0f * static_cast<float>(lane - 1);
            body += "<NavRaceTrack Name=\"RaceLane_" + std::to_string(lane) + "\">";
            for (int x = -1000; x <= 1000; x += 50)
                body += "<NP X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\"/>";
            body += "<NP X=\"1000\" Y=\"3000\"/><NP X=\"-1000\" Y=\"3000\"/>";
            if (lane == flaggedLane)
                body += "<NavInfoSection><Interval First=\"0\" Last=\"42\"/><Info>" + std::to_string(flags) +
                        "</Info><Param>0</Param></NavInfoSection>";
            body += "</NavRaceTrack>";
        }
        Folder.Write("lanes.nav", "<NavTracks>" + body + "</NavTracks>");
        Scene->Navigation = std::make_unique<TNavi>();
        Scene->Navigation->AddTracks(LoadNavTracks(Folder.Path("lanes.nav")), true);
    }

    TMachinePlayer* Driver(int lane, float x, float y)
    {
        TMachinePlayer* driver = AddMachine(lane, x, y);
        driver->Lane = lane;
        return driver;
    }

    void Steps(TMachinePlayer& driver, int steps)
    {
        for (int i = 0; i < steps; ++i) {
            Session.Clock += 0.025f;
            driver.Update(0.025f);
        }
    }

    TPlayerList List{Players, Session};
    TTempFolder Folder{"machine"};
};

float MaxRudder(const TPlayer& player) { return player.GetPowerBoat()->GetRudder(0)->MaxAngle; }

}  // namespace

TEST_F(TMachinePlayerTest, TheLaneGoesWithTheStartSlotTheDriverIsPutOn)
{
    // A race draws the grid: the second computer driver may start from any
    // slot, and its lane must be the one that slot leads onto.
    for (int slot = 0; slot < 6; ++slot) {
        TMat4 matrix;
        matrix.m[3][0] = 0;
        matrix.m[3][1] = 10.0f * static_cast<float>(slot % 3);
        Scene->HarbourSlots.push_back(matrix);
    }
    TMachinePlayer* driver = AddMachine(2);
    for (const auto& [slot, lane] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 2}, {5, 3}}) {
        SCOPED_TRACE("start slot " + std::to_string(slot));
        driver->Reset(slot);
        EXPECT_EQ(driver->Lane, lane);
        EXPECT_FLOAT_EQ(driver->BoatPosition().y, 10.0f * static_cast<float>(slot % 3));
    }
    driver->Reset(-1);
    EXPECT_EQ(driver->Lane, 3) << "without a slot, the player's own";
}

TEST_F(TMachinePlayerTest, ADriverAheadOnTheLaneMakesItChangeLaneWhereFlagsAndNeighboursAllow)
{
    struct TCase {
        const char* Name;
        int Lane;
        float AheadX;  // the slower driver on the same lane, relative to the driver
        int FlaggedLane;
        uint32_t Flags;
        std::vector<std::array<float, 3>> Others;  // lane, x, y of drivers on the other lanes
        bool Notice;
        int Expected;
    };
    const std::vector<TCase> cases = {
        {"down first", 2, 20, 0, 0, {}, false, 1},
        {"lane 1 never down: up", 1, 20, 0, 0, {}, false, 2},
        {"blocked below: up", 2, 20, 0, 0, {{1, 0, -10}}, false, 3},
        {"lane 3 blocked below never up", 3, 20, 0, 0, {{2, 0, -10}}, false, 3},
        {"blocked both sides", 2, 20, 0, 0, {{1, 5, -10}, {3, -5, 10}}, false, 2},
        {"below but ahead is no block", 2, 20, 0, 0, {{1, 34, -2}}, false, 1},
        {"below beside but beyond 35", 2, 20, 0, 0, {{1, 0, -36}}, false, 1},
        {"keep-lane flag", 2, 20, 2, NavInfoKeepLane, {}, false, 2},
        {"no-lower flag: up", 2, 20, 2, NavInfoNoLowerLane, {}, false, 3},
        {"no lower, no higher", 2, 20, 2, NavInfoNoLowerLane | NavInfoNoHigherLane, {}, false, 2},
        {"a lane-change notice", 2, 20, 0, 0, {}, true, 2},
        {"the one ahead beyond 30", 2, 31, 0, 0, {}, false, 2},
        {"the one on the lane is behind", 2, -20, 0, 0, {}, false, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Players.clear();
        LoadLanes(c.FlaggedLane, c.Flags);
        Scene->NoticeBoard = std::make_unique<TNoticeBoard>([this] { return double{Session.Clock}; });
        const float y = 10.0f * static_cast<float>(c.Lane - 1);
        TMachinePlayer* driver = Driver(c.Lane, 0, y);
        Move(*driver, TVec3{10, 0, 0});
        Driver(c.Lane, c.AheadX, y);
        for (const auto& other : c.Others) Driver(static_cast<int>(other[0]), other[1], y + other[2]);
        if (c.Notice) Scene->NoticeBoard->Post(NoticeLaneChange, TVec3{-30, y, 0});
        driver->Update(0.025f);
        EXPECT_EQ(driver->Lane, c.Expected);
        const bool changed = c.Expected != c.Lane;
        EXPECT_EQ(Scene->NoticeBoard->GetCount(), changed || c.Notice ? 1 : 0) << "a change posts its notice";
        if (changed) EXPECT_EQ(Scene->NoticeBoard->Query(TVec3{34, y, 0}), NoticeLaneChange) << "radius 35";
    }
}

TEST_F(TMachinePlayerTest, ThrottleOpensAfterTheStartAndCatchUpHoldsBackADriverFarAhead)
{
    struct TCase {
        const char* Name;
        float Clock;
        bool CatchUp;
        int PlacesAhead;
        float HumanDistance;
        float Expected;  // from 0.5
    };
    const float share = 1 - 5.0f / 7.0f * 0.33f;
    const std::vector<TCase> cases = {
        {"before the start", 5, true, 5, 200, 0.5f},
        {"catch-up off", 30, false, 5, 200, 0.525f},
        {"first 25 s", 25, true, 5, 200, 0.525f},
        {"5 ahead, 200 away", 30, true, 5, 200, share},
        {"6 ahead", 30, true, 6, 200, 1 - 6.0f / 7.0f * 0.33f},
        {"4 ahead", 30, true, 4, 200, 1},
        {"150 away", 30, true, 5, 150, 1},
        {"behind the human", 30, true, -3, 200, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Players.clear();
        Session.Places.clear();
        THumanPlayer* human = AddHuman(-c.HumanDistance, 1000);
        TMachinePlayer* driver = Driver(1, 0, 1000);
        for (int i = 2; i < 8; ++i) Driver(1, 100.0f * static_cast<float>(i), -2000);
        Session.Places[driver] = 2;
        Session.Places[human] = 2 + c.PlacesAhead;
        Session.Clock = c.Clock;
        Session.CatchUp = c.CatchUp;
        driver->SetThrottle(0.5f);
        driver->Update(0.025f);
        EXPECT_NEAR(driver->GetThrottle(), c.Expected, 1e-5f);
    }
}

TEST_F(TMachinePlayerTest, TheRudderStaysFiniteWithoutHorizontalSpeedOrWithTheTargetOnTheBoat)
{
    struct TCase {
        const char* Name;
        float Y;  // the driver's y against lane 1 at 0
        TVec3 Velocity;
        float Expected;  // in maximum rudder angles
    };
    const float third = std::cbrt(5.0f / 15.0f);
    const std::vector<TCase> cases = {
        {"at rest beside the lane", -20, {0, 0, 0}, 0},
        {"at rest on the lane", 0, {0, 0, 0}, 0},
        {"heaving beside the lane: steered by the bow", -20, {0, 0, 5}, -third},
        {"heaving on the lane", 0, {0, 0, 5}, 0},
        {"heaving on the other side", 20, {0, 0, 5}, third},
        {"running along the lane", 0, {10, 0, 0}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Players.clear();
        TMachinePlayer* driver = Driver(1, 0, c.Y);
        Move(*driver, c.Velocity);
        driver->Update(0.025f);
        ASSERT_TRUE(std::isfinite(driver->GetSteering()));
        EXPECT_NEAR(driver->GetSteering(), c.Expected * MaxRudder(*driver), 1e-4f);
    }
}

TEST_F(TMachinePlayerTest, APulseNoticeFreezesThrottleRudderTheStuckRespawnAndTheWeapons)
{
    AddHuman(-30, -20);  // behind, in a mine's reach
    TMachinePlayer* driver = Driver(1, 0, -20);
    driver->Items[0] = itMine;
    driver->ItemCount = 1;
    driver->SetThrottle(0.3f);
    driver->SetSteering(0.1f);
    const float rudder = driver->GetSteering();
    Session.Clock = 30;
    Scene->NoticeBoard->Post(NoticePulse, TVec3{0, 0, 0});
    Steps(*driver, 280);  // 7 s at rest
    EXPECT_FLOAT_EQ(driver->GetThrottle(), 0.3f);
    EXPECT_FLOAT_EQ(driver->GetSteering(), rudder);
    EXPECT_FLOAT_EQ(driver->BoatPosition().y, -20) << "no respawn";
    EXPECT_EQ(driver->StuckTimer, 0);
    EXPECT_EQ(driver->FirstItem(), itMine) << "not fired";
    EXPECT_EQ(Scene->GetItemCount(), 0);
}

TEST_F(TMachinePlayerTest, EachWeaponIsAimedOnlyWithinItsReach)
{
    struct TCase {
        int Item;
        float Distance, Angle;
        bool Aimed;
    };
    const TCase cases[] = {
        {itMine, 5, -1, false},           {itMine, 5.01f, -1, true},     {itMine, 49.9f, -0.76f, true},
        {itMine, 50, -1, false},          {itMine, 20, -0.75f, false},   {itDragnet, 0, -1, true},
        {itDragnet, 50, -1, false},       {itTorpedo, 10, 1, false},     {itTorpedo, 10.1f, 0.71f, true},
        {itTorpedo, 80, 1, false},        {itMissile, 40, 0.7f, false},  {itMissile, 79, 0.9f, true},
        {itFrogBomb, 20, 1, false},       {itFrogBomb, 20.1f, 1, true},  {itFrogBomb, 79.9f, 0.71f, true},
        {itDepthCharge, 9.9f, 0, true},   {itDepthCharge, 10, 0, false}, {itDepthCharge, 5, 0.5f, false},
        {itDepthCharge, 5, -0.49f, true}, {itBalloonBomb, 10, 0, false}, {itPulse, 10, 1, false},
        {itNone, 10, 1, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TMachinePlayer::InWeaponReach(c.Item, c.Distance, c.Angle), c.Aimed)
            << c.Item << " at " << c.Distance << ", " << c.Angle;
}

TEST_F(TMachinePlayerTest, AWeaponGoesAtTheHumanAlwaysAndAtAComputerDriverOnASmallChance)
{
    struct TCase {
        bool HumanTarget;
        float Behind;  // distance of the target behind the driver
        double Dice;
        bool Fired;
    };
    const TCase cases[] = {{true, 5, 0.9, false},
                           {true, 6, 0.9, true},
                           {false, 6, 0.049, true},
                           {false, 6, 0.05, false},
                           {false, 60, 0.0, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.HumanTarget) + " " + std::to_string(c.Behind) + " " + std::to_string(c.Dice));
        Scene->ClearItems();
        Players.clear();
        if (c.HumanTarget)
            AddHuman(-c.Behind, 0);
        else
            AddHuman(2000, 0);
        TMachinePlayer* driver = Driver(1, 0, 0);
        if (!c.HumanTarget) Driver(2, -c.Behind, 0);
        driver->Random = [&c] { return c.Dice; };
        driver->Items[0] = itMine;
        driver->ItemCount = 1;
        Session.Clock = 1;  // before the start: nothing but the weapons
        driver->Update(0.025f);
        EXPECT_EQ(driver->ItemCount, c.Fired ? 0 : 1);
        EXPECT_EQ(Scene->GetItemCount(), c.Fired ? 1 : 0);
    }
}

TEST_F(TMachinePlayerTest, ComputerPulsesComeAtMostOnceIn60SecondsOfSessionClock)
{
    AddHuman(2000, 0);
    TMachinePlayer* driver = Driver(1, 0, 0);
    const auto armed = [&] {
        Scene->NoticeBoard->Expire();
        driver->Items[0] = itPulse;
        driver->ItemCount = 1;
        driver->LaneHint = 20;  // on the straight
    };
    struct TStep {
        float Clock;
        bool Fired;
    };
    // The scene starts its pause at 0; each pulse starts another.
    const TStep steps[] = {{30, false}, {59.9f, false}, {60, true}, {100, false}, {119.9f, false}, {121, true}};
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Clock);
        armed();
        Session.Clock = step.Clock;
        driver->Update(0.025f);
        EXPECT_EQ(driver->ItemCount, step.Fired ? 0 : 1);
        if (step.Fired) EXPECT_FLOAT_EQ(Scene->NoticeBoard->LastComputerPulse, step.Clock);
        Scene->ClearItems();
    }
}

TEST_F(TMachinePlayerTest, AStuckOrWrongWayDriverRespawnsOntoItsLaneFacingAlongIt)
{
    {
        SCOPED_TRACE("stuck at rest");
        TMachinePlayer* driver = Driver(2, 40, -15);
        Steps(*driver, 219);
        EXPECT_FLOAT_EQ(driver->BoatPosition().y, -15) << "not before 5.5 s";
        Steps(*driver, 2);
        EXPECT_NEAR(driver->BoatPosition().y, 10, 1e-3f);
        EXPECT_NEAR(driver->BoatPosition().x, 40, 1e-3f);
        EXPECT_NEAR(driver->Boat->GetWorldXAxis().x, 1, 1e-3f);
        EXPECT_NEAR(driver->GetVelocity().x, 9, 1e-3f);
        EXPECT_EQ(driver->StuckTimer, 0);
    }
    {
        SCOPED_TRACE("the wrong way");
        Players.clear();
        TMachinePlayer* driver = Driver(3, 0, 25);
        driver->Boat->RotateLocalZ(3.14159f);
        driver->Boat->UpdateWorld(true);
        for (int i = 0; i < 199; ++i) {
            Move(*driver, TVec3{-8, 0, 0});
            Steps(*driver, 1);
        }
        EXPECT_NEAR(driver->BoatPosition().y, 25, 1e-3f) << "not before 5 s";
        EXPECT_NEAR(driver->WrongWayTimer, 4.975f, 1e-3f);
        for (int i = 0; i < 2; ++i) {
            Move(*driver, TVec3{-8, 0, 0});
            Steps(*driver, 1);
        }
        EXPECT_NEAR(driver->BoatPosition().y, 20, 1e-3f);
        EXPECT_NEAR(driver->Boat->GetWorldXAxis().x, 1, 1e-3f);
        EXPECT_EQ(driver->WrongWayTimer, 0);
    }
}

TEST_F(TMachinePlayerTest, NitroOnAStraightLane)
{
    TMachinePlayer* driver = Driver(1, 0, 0);
    driver->NitroCharges = 1;
    Move(*driver, TVec3{10, 0, 0});
    driver->SetThrottle(1);
    Session.Clock = 30;
    driver->Update(0.025f);
    EXPECT_TRUE(driver->NitroOn);
    EXPECT_EQ(driver->NitroCharges, 0);
}

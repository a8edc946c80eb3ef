// Civil traffic: which entries a file gives, how a boat waits at its
// anchorage and what it does on leaving, when a cruising boat pulls in, the
// moored decoration, and the ferry of the demo island over five minutes.
#include "world/TrafficManager.h"

#include "app/Language.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "world/Anchorage.h"
#include "world/Boat.h"
#include "world/Civilian.h"

#include "support/ErrorOf.h"
#include "world/GameSceneRig.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace {

// The demo island's free ride with a small square track of the test's in
// the bay, every stretch of it open for anchorages. The map's own traffic
// is cleared; each test loads its entries with Civilians.
class TTrafficTest : public TGameSceneRig {
protected:
    void SetUp() override
    {
        TGameSceneRig::SetUp();
        Texts.LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
        World.Write("Data/Maps/Island.free.nav", R"(<NavTracks><NavCivilTrack Name="square">
            <NP X="1080" Y="410"/><NP X="1120" Y="410"/><NP X="1120" Y="450"/><NP X="1080" Y="450"/>
            <NavInfoSection><Interval First="0" Last="3"/><Info>1</Info><Param>0</Param></NavInfoSection>
            </NavCivilTrack></NavTracks>)");
        Scene->Load("Island", "free");
        Scene->Random = [this] {
            if (Draws.empty()) return 0.0;
            const double value = Draws.front();
            Draws.pop_front();
            return value;
        };
        Traffic().Clear();
    }

    TTrafficManager& Traffic() const { return *Scene->Traffic; }

    // Civilian elements into a file of the world, loaded whole.
    void Civilians(const std::string& body, bool all = true)
    {
        World.Write("Data/Maps/Test.civ", "<CivilTraffic>" + body + "</CivilTraffic>");
        Traffic().Load("Test.civ", all);
    }

    static std::string Entry(const std::string& name, const std::string& track, const std::string& anchorages,
                             const std::string& assemblies = "<BoatAsm>1</BoatAsm>")
    {
        return "<Civilian Name='" + name + "'>" + assemblies + "<OnlySkin>0</OnlySkin><NavTrack>" + track +
               "</NavTrack><Speed>6</Speed><Anchorages>" + anchorages + "</Anchorages></Civilian>";
    }
    static std::string Anchorage(float x, float y, int waitFor, int action, float time)
    {
        return "<Anchorage><Placement X='" + std::to_string(x) + "' Y='" + std::to_string(y) +
               "' Angle='0'/><WaitFor>" + std::to_string(waitFor) + "</WaitFor><Action>" + std::to_string(action) +
               "</Action><Time>" + std::to_string(time) + "</Time></Anchorage>";
    }

    TCivilian* Civilian(int index = 0) const { return Traffic().GetProxy(index)->Civilian.get(); }

    // One update step at the session time.
    void StepAt(double time)
    {
        Session.Time = time;
        Traffic().Update(0.025f);
    }

    static void MoveTo(TBoat& boat, float x, float y, const TVec3& velocity = {0, 0, 0})
    {
        boat.SetLocalPosition({x, y, boat.GetWorldPosition().z});
        boat.UpdateWorld(true);
        boat.GetPowerBoat()->LinearVelocity = velocity;
        boat.GetPowerBoat()->Speed = Vec3Length(velocity);
    }

    TLanguage Texts;
    std::deque<double> Draws;
};

TEST_F(TTrafficTest, TheAnchorageSaysWhenAMooredBoatLeavesAndWhatItDoes)
{
    const struct {
        const char* Name;
        int WaitFor, Action;
        float Time;
        double Spawned;        // session clock at spawning
        double Stays, Leaves;  // the last clock it stays moored, the first it has left (0: never)
        uint8_t StateAfter;    // after leaving, while it lives
        bool Removed;
    } cases[] = {
        {"at once, sails on", 0, 0, 0, 0, -1, 0, TCivilian::csCruising, false},
        {"for ever", 1, 0, 0, 0, 1e6, 0, TCivilian::csMoored, false},
        {"past the clock", 2, 0, 30, 10, 30, 30.05, TCivilian::csCruising, false},
        {"after its wait", 3, 0, 20, 100, 120, 120.05, TCivilian::csCruising, false},
        {"leaves the game", 0, 1, 0, 0, -1, 0, 0, true},
        {"does nothing", 0, 3, 0, 0, 1e6, 0, TCivilian::csMoored, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Traffic().Clear();
        Civilians(Entry("boat", "square", Anchorage(1100, 410, c.WaitFor, c.Action, c.Time)));
        Session.Time = c.Spawned;
        Traffic().Populate();
        TCivilianProxy& proxy = *Traffic().GetProxy(0);
        ASSERT_NE(nullptr, proxy.Civilian);
        EXPECT_EQ(proxy.Civilian->Boat, proxy.Anchorages[0]->Boat);
        if (c.Stays >= 0) {
            StepAt(c.Stays);
            ASSERT_NE(nullptr, proxy.Civilian);
            EXPECT_EQ(TCivilian::csMoored, proxy.Civilian->State);
        }
        if (c.Stays < 0 || c.Leaves > 0) {
            StepAt(c.Leaves);
            if (c.Removed) {
                EXPECT_EQ(nullptr, proxy.Civilian);
                EXPECT_EQ(-1, proxy.Assembly);  // chosen again by the next populate
                EXPECT_EQ(nullptr, Scene->FindChild("boat", false));
                continue;
            }
            ASSERT_NE(nullptr, proxy.Civilian);
            EXPECT_EQ(c.StateAfter, proxy.Civilian->State);
            EXPECT_EQ(proxy.Anchorages[0].get(), proxy.Civilian->LastLeft);
            EXPECT_EQ(nullptr, proxy.Anchorages[0]->Boat);
        }
    }
}

TEST_F(TTrafficTest, ABoatRebornAtItsFirstAnchorageComesAsANewlyChosenOne)
{
    Civilians(Entry("reborn", "square", Anchorage(1100, 410, 3, 2, 5) + Anchorage(1100, 450, 0, 0, 0),
                    "<BoatAsm>1</BoatAsm><BoatAsm>1</BoatAsm>"));
    Draws = {0.0, 0.0};  // the first assembly, skin 1
    Traffic().Populate();
    TCivilianProxy& proxy = *Traffic().GetProxy(0);
    EXPECT_EQ(1, proxy.Skin);
    Draws = {0.9, 0.9};  // the second entry, skin 2
    StepAt(5.1);
    ASSERT_NE(nullptr, proxy.Civilian);
    EXPECT_EQ(2, proxy.Skin);
    EXPECT_EQ(TCivilian::csMoored, proxy.Civilian->State);
    EXPECT_EQ(5.1, proxy.Civilian->TimeStamp);
    EXPECT_EQ(proxy.Civilian->Boat, proxy.Anchorages[0]->Boat);
    int boats = 0;  // the old boat is gone
    for (int i = 0; i < Scene->GetGameObjectCount(); ++i) boats += Scene->GetGameObject(i)->GetName() == "reborn";
    EXPECT_EQ(1, boats);
}

TEST_F(TTrafficTest, ACruisingBoatPullsInOnlyWhereItMayAndCanStop)
{
    // One entry with a single anchorage, one with two more than 50 apart;
    // both leave at once.
    Civilians(Entry("alone", "square", Anchorage(1100, 410, 0, 0, 10)) +
              Entry("pair", "square", Anchorage(1080, 410, 0, 0, 0) + Anchorage(1120, 450, 0, 0, 0)));
    Traffic().Populate();
    StepAt(0);
    TCivilian& alone = *Civilian(0);
    TCivilian& pair = *Civilian(1);
    ASSERT_EQ(TCivilian::csCruising, alone.State);
    ASSERT_EQ(TCivilian::csCruising, pair.State);

    // The lone anchorage takes its boat back only its time + 15 s after it
    // last arrived (at 0).
    StepAt(24.9);
    EXPECT_EQ(TCivilian::csCruising, alone.State);
    // At rest the bow gives the direction of travel: the rudder is a number.
    EXPECT_TRUE(std::isfinite(alone.GetSteering()));
    StepAt(25);
    EXPECT_EQ(TCivilian::csApproaching, alone.State);
    // Slow and far from it, the boat gives up.
    MoveTo(*alone.Boat, 1100, 480, {1, 0, 0});
    StepAt(25.5);
    EXPECT_EQ(TCivilian::csCruising, alone.State);

    // Beside the anchorage it left, the pair's boat goes on; at the other it
    // pulls in, unless it is too fast to stop within 50.
    MoveTo(*pair.Boat, 1082, 412);
    StepAt(26);
    EXPECT_EQ(TCivilian::csCruising, pair.State);
    MoveTo(*pair.Boat, 1118, 447, {40, 0, 0});
    StepAt(27);
    EXPECT_EQ(TCivilian::csCruising, pair.State);
    EXPECT_EQ(50, pair.StoppingDistance);
    MoveTo(*pair.Boat, 1118, 447, {3, 0, 0});
    StepAt(28);
    EXPECT_EQ(TCivilian::csApproaching, pair.State);
    EXPECT_GT(pair.StoppingDistance, 0);
    EXPECT_LT(pair.StoppingDistance, 50);

    // Slow and near, it ties up there.
    MoveTo(*pair.Boat, 1119, 449, {1, 0, 0});
    StepAt(29);
    EXPECT_EQ(TCivilian::csMoored, pair.State);
    EXPECT_EQ(29, pair.TimeStamp);
    EXPECT_TRUE(pair.Boat->HasSprings());
    EXPECT_EQ(pair.Boat, Traffic().GetProxy(1)->Anchorages[1]->Boat);
}

TEST_F(TTrafficTest, AStaticBoatLiesStillAsleepForEver)
{
    Civilians(Entry("moored", "&lt;static&gt;", Anchorage(1100, 430, 0, 0, 0)));
    Traffic().Populate();
    TBoat& boat = *Civilian()->Boat;
    const TVec3 start = boat.GetWorldPosition();
    EXPECT_TRUE(boat.GetPhysic()->Asleep);
    for (int i = 0; i < 400; ++i) {
        StepAt(i * 0.025);
        PhysicsSolver->Step(0.0125);
        PhysicsSolver->Step(0.0125);
    }
    EXPECT_EQ(TCivilian::csMoored, Civilian()->State);
    EXPECT_LT(Vec3Length(TVec3{boat.GetWorldPosition().x - start.x, boat.GetWorldPosition().y - start.y, 0}), 0.01f);
}

TEST_F(TTrafficTest, ABadEntryIsRefusedNamingItself)
{
    Civilians(Entry("nowhere", "square", ""));
    EXPECT_EQ(0u, ErrorOf([&] { Traffic().Populate(); }).find("nowhere has must have at least one anchorage!"));

    World.Write("Data/Maps/Bad.civ", "<CivilTraffic>" +
                                         Entry("odd", "square", Anchorage(1100, 430, 0, 0, 0), "<BoatAsm>7</BoatAsm>") +
                                         "</CivilTraffic>");
    const std::string error = ErrorOf([&] { Traffic().Load("Bad.civ", true); });
    for (const char* part : {"Bad.civ", "odd", "assembly 7", "Traffic"})
        EXPECT_NE(std::string::npos, error.find(part)) << error;

    // Without "all" only the entries that run in races too.
    Traffic().Clear();
    Civilians(Entry("_racer", "square", Anchorage(1100, 430, 0, 0, 0)) +
                  Entry("idler", "square", Anchorage(1100, 430, 0, 0, 0)),
              false);
    ASSERT_EQ(1, Traffic().GetCount());
    EXPECT_EQ("_racer", Traffic().GetProxy(0)->Name);
}

TEST_F(TTrafficTest, ANetworkRaceSpawnsOnlyTheSingleAnchorageBoatsOutOfTheSolver)
{
    Civilians(Entry("b_one", "square", Anchorage(1100, 430, 0, 0, 0)) +
              Entry("a_two", "square", Anchorage(1080, 430, 0, 0, 0) + Anchorage(1120, 430, 0, 0, 0)));
    Traffic().Populate(true);
    ASSERT_EQ("a_two", Traffic().GetProxy(0)->Name);  // sorted by name
    EXPECT_EQ(nullptr, Civilian(0));
    ASSERT_NE(nullptr, Civilian(1));
    EXPECT_FALSE(Civilian(1)->Boat->GetPhysic()->InSolver());
}

// The demo island's own traffic over five minutes of the free ride.
class TIslandTraffic : public TGameSceneRig {
protected:
    TLanguage Texts;
};

TEST_F(TIslandTraffic, TheFerryLeavesMoorsAtTheBeachAndLeavesAgain)
{
    Texts.LoadLanguageFile("Language.en");
    DataBase.LoadDataSet("Catalogue.xml");
    Scene->Load("Island", "free");
    Scene->Settle();
    const TCivilianProxy* ferry = Scene->Traffic->FindProxy("_ferry");
    ASSERT_NE(nullptr, ferry);
    ASSERT_NE(nullptr, ferry->Civilian);
    const TAnchorage* beach = ferry->Anchorages[1].get();

    std::vector<std::string> log;
    const auto note = [&](const std::string& event) {
        if (log.empty() || log.back() != event) log.push_back(event);
    };
    bool finite = true;
    for (int step = 0; step < 5 * 60 * 40; ++step) {
        Session.Time = step * 0.025;
        Scene->Update(0.025f);
        PhysicsSolver->Step(0.0125);
        PhysicsSolver->Step(0.0125);
        const TCivilian& civilian = *ferry->Civilian;
        if (civilian.State == TCivilian::csCruising) note("cruising");
        if (civilian.State == TCivilian::csMoored) note(civilian.MooredAt == beach ? "at the beach" : "moored");
        if (step % 40 == 0)
            for (int i = 0; i < Scene->GetGameObjectCount(); ++i) {
                const TRigidBody* body = Scene->GetGameObject(i)->GetPhysic();
                if (body == nullptr) continue;
                const TVec3 p = Scene->GetGameObject(i)->GetWorldPosition();
                if (!std::isfinite(p.x + p.y + p.z + body->LinearVelocity.x + body->LinearVelocity.y +
                                   body->LinearVelocity.z))
                    finite = false;
            }
    }
    EXPECT_TRUE(finite);
    ASSERT_GE(log.size(), 4u) << testing::PrintToString(log);
    const std::vector<std::string> start(log.begin(), log.begin() + 4);
    EXPECT_EQ((std::vector<std::string>{"moored", "cruising", "at the beach", "cruising"}), start)
        << testing::PrintToString(log);
}

TEST_F(TIslandTraffic, NoSailingBoatRunsAgroundOnItsRounds)
{
    // The hulls ground on the shore: a boat that left the track's turn or put
    // out towards the shore would sit there for good.
    Texts.LoadLanguageFile("Language.en");
    DataBase.LoadDataSet("Catalogue.xml");
    Scene->Load("Island", "free");
    Scene->Settle();
    struct TWatch {
        const TCivilianProxy* Proxy;
        float Stuck = 0, LongestStuck = 0, Sailed = 0;
        TVec3 Last{0, 0, 0};
    };
    std::vector<TWatch> sailing;
    for (int i = 0; i < Scene->Traffic->GetCount(); ++i) {
        const TCivilianProxy* proxy = Scene->Traffic->GetProxy(i);
        if (!proxy->IsStatic() && proxy->Civilian != nullptr) sailing.push_back(TWatch{proxy});
    }
    ASSERT_EQ(3u, sailing.size());
    for (int step = 0; step < 5 * 60 * 40; ++step) {
        Session.Time = step * 0.025;
        Scene->Update(0.025f);
        PhysicsSolver->Step(0.0125);
        PhysicsSolver->Step(0.0125);
        for (TWatch& watch : sailing) {
            const TCivilian& civilian = *watch.Proxy->Civilian;
            const TVec3 at = civilian.Boat->GetWorldPosition();
            const float moved = std::hypot(at.x - watch.Last.x, at.y - watch.Last.y);
            if (step > 0 && moved < 1) watch.Sailed += moved;  // a reborn boat jumps
            watch.Last = at;
            const TVec3 v = civilian.Boat->GetPhysic()->LinearVelocity;
            const bool stuck = civilian.State == TCivilian::csCruising && std::hypot(v.x, v.y) < 0.5f;
            watch.Stuck = stuck ? watch.Stuck + 0.025f : 0;
            watch.LongestStuck = std::max(watch.LongestStuck, watch.Stuck);
        }
    }
    for (const TWatch& watch : sailing) {
        SCOPED_TRACE(watch.Proxy->Name);
        EXPECT_LT(watch.LongestStuck, 10.0f)
            << "at rest off its anchorages, last at " << watch.Last.x << ", " << watch.Last.y;
        EXPECT_GT(watch.Sailed, 250.0f);
    }
}

}  // namespace

// The rescuer on a scene of its own: rescue spots at known places, swimmers
// placed by injected draws, picked up by a boat without a model (radius 0),
// the arrow over the nearest swimmer, the hand-over and what the job pays.
#include "world/Rescuer.h"

#include "world/GameObject.h"
#include "world/WaterJobRig.h"

#include <cmath>

namespace {

class TRescuerTest : public TWaterJobRig {
protected:
    // Spots "rescue1".. at the points, in order.
    void Spots(const std::vector<TVec3>& points)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            auto* node = new TSceneNode(Scene, "rescue" + std::to_string(i + 1));
            node->SetLocalPosition(points[i]);
            node->UpdateWorld(true);
        }
    }

    std::unique_ptr<TRescuer> Start(const std::deque<float>& draws)
    {
        Human = AddHuman(0, 0);
        auto job = std::make_unique<TRescuer>(Host, *Human, [this](bool on) { PortBoat.push_back(on); });
        Queue = draws;
        job->SetRandomSource(Draws());
        job->Start();
        return job;
    }

    static std::vector<bool> Occupied(const TRescuer& job)
    {
        std::vector<bool> occupied;
        for (int i = 0; i < job.GetRescueSpotCount(); ++i) occupied.push_back(job.GetRescueSpot(i).IsOccupied());
        return occupied;
    }

    THumanPlayer* Human = nullptr;
    std::vector<bool> PortBoat;  // the switches asked for
};

TEST_F(TRescuerTest, ThreeSwimmersTakeTheSpotsWhoseDrawsPass)
{
    Spots({{100, 0, 20}, {200, 0, 20}, {300, 0, 20}, {400, 0, 20}});
    // Each swimmer takes three more draws: passenger, variant and angle.
    auto job = Start({0.9f, 0, 0, 0.5f, 0.3f, 0.7f, 0.9f, 0.5f, 0.75f, 0.6f, 0, 0, 0});
    EXPECT_EQ(Occupied(*job), (std::vector<bool>{true, false, true, true}));
    EXPECT_TRUE(Queue.empty());
    EXPECT_EQ(PortBoat, std::vector<bool>{true});

    const TRescueSpot& third = job->GetRescueSpot(2);
    ASSERT_NE(third.Swimmer, nullptr);
    EXPECT_EQ(third.Swimmer->GetName(), "Person");
    EXPECT_NE(third.Swimmer->GetPhysic(), nullptr);
    EXPECT_NEAR(third.GetSwimmerPosition().x, 300, 1e-3);
    // The second passenger of the map's list in its third variant, turned by
    // 0.75 of a full turn, showing only its "drown" pose.
    TGraphicSubObject* sub = nullptr;
    int shown = 0;
    while (third.Swimmer->GetGraphic()->NextSubObject(sub))
        if (sub->Visible) {
            ++shown;
            EXPECT_EQ(sub->SubMesh->GetName(), "drown");
        }
    EXPECT_GT(shown, 0);
    const TVec3 x = third.Swimmer->GetWorldXAxis();
    EXPECT_NEAR(x.x, std::cos(0.75f * 6.28f), 1e-3);
    EXPECT_NEAR(std::fabs(x.y), std::fabs(std::sin(0.75f * 6.28f)), 1e-3);
}

TEST_F(TRescuerTest, FewerThanThreeSpotsAreAllFilledAndNoneGivesNoSwimmer)
{
    Spots({{100, 0, 20}, {200, 0, 20}});
    // The first pass fills the second spot, the next the first.
    auto job = Start({0.2f, 0.9f, 0, 0, 0, 0.8f, 0, 0, 0});
    EXPECT_EQ(Occupied(*job), (std::vector<bool>{true, true}));
    job.reset();

    for (int n = 1; n <= 2; ++n) delete Scene->FindChild("rescue" + std::to_string(n), false);
    auto empty = Start({});
    EXPECT_EQ(empty->GetRescueSpotCount(), 0);
    empty->Update(0.025f);
    EXPECT_FALSE(empty->IsArrowShown());
}

TEST_F(TRescuerTest, ASwimmerInReachIsSeatedCountedAndPaidAndFreedWithoutASeatToo)
{
    Spots({{100, 0, 20}, {200, 0, 20}, {300, 0, 20}});
    auto job = Start({0.9f, 0, 0, 0, 0.9f, 0, 0, 0, 0.9f, 0, 0, 0});
    AddSeats(*Human->Boat, 1);

    // The reach is the boat's radius (0 here) + 1.33, horizontally.
    MoveTo(*Human->Boat, 100 - 1.34f, 0);
    job->Update(0.025f);
    EXPECT_TRUE(job->GetRescueSpot(0).IsOccupied());
    MoveTo(*Human->Boat, 100 - 1.32f, 0);
    Host.Clock = 12.5;
    job->Update(0.025f);
    EXPECT_FALSE(job->GetRescueSpot(0).IsOccupied());
    EXPECT_DOUBLE_EQ(job->GetRescueSpot(0).PickUpTime, 12.5);
    EXPECT_FALSE(Human->Boat->HasFreePassengerSeat()) << "seated";
    EXPECT_EQ(job->GetTask(), "The boat is full: bring the rescued to the port");

    // The boat is full: the next one is counted all the same.
    MoveTo(*Human->Boat, 200, 0);
    job->Update(0.025f);
    EXPECT_FALSE(job->GetRescueSpot(1).IsOccupied());
    EXPECT_EQ(job->RescuedRun, 2);
    EXPECT_EQ(job->RescuedTotal, 2);
    EXPECT_EQ(Host.Popularity, 20);
    EXPECT_EQ(job->GetProgress(), "Rescued: 2");
}

TEST_F(TRescuerTest, TheArrowStandsOverTheNearestSwimmerAndBobsBetweenZeroAndOnePointTwo)
{
    Spots({{100, 0, 20}, {200, 0, 20}, {300, 0, 20}});
    auto job = Start({0.9f, 0, 0, 0, 0.9f, 0, 0, 0, 0.9f, 0, 0, 0});
    ASSERT_NE(job->GetArrowNode(), nullptr);
    EXPECT_FALSE(job->IsArrowShown()) << "until the first update";
    MoveTo(*Human->Boat, 240, 10);
    EngineObject->FrameTime = 0.5;  // 0.2 of phase a frame
    const float water = EngineObject->GetWaterHeight();
    float lowest = 10, highest = -10;
    bool turnedBack = false;
    for (int frame = 0; frame < 20; ++frame) {
        const float before = job->BobPhase;
        job->Update(0.025f);
        if (job->BobPhase < before) turnedBack = true;
        lowest = std::min(lowest, job->BobPhase);
        highest = std::max(highest, job->BobPhase);
        const TVec3 at = job->GetArrowNode()->GetWorldPosition();
        ASSERT_NEAR(at.x, 200, 1e-3);
        ASSERT_NEAR(at.z, water + 1.5f + job->BobPhase * job->BobPhase, 1e-4);
    }
    EXPECT_TRUE(job->IsArrowShown());
    EXPECT_TRUE(turnedBack);
    EXPECT_FLOAT_EQ(highest, 1.2f);
    EXPECT_GE(lowest, 0.0f);

    // Paused, it stands still.
    Session.Paused = true;
    const float phase = job->BobPhase;
    job->Update(0.025f);
    EXPECT_FLOAT_EQ(job->BobPhase, phase);
    Session.Paused = false;

    // Over the next one when the nearest is picked up; hidden without any.
    MoveTo(*Human->Boat, 201, 0);
    job->Update(0.025f);
    job->Update(0.025f);
    EXPECT_NEAR(job->GetArrowNode()->GetWorldPosition().x, 300, 1e-3);
    for (const float x : {100.0f, 300.0f}) {
        MoveTo(*Human->Boat, x, 0);
        job->Update(0.025f);
    }
    job->Update(0.025f);
    EXPECT_FALSE(job->IsArrowShown());
}

TEST_F(TRescuerTest, TheHandOverCountsOncePerRunAndTheEndTakesThePlayerBack)
{
    Spots({{100, 0, 20}, {200, 0, 20}, {300, 0, 20}});
    auto job = Start({0.9f, 0, 0, 0, 0.9f, 0, 0, 0, 0.9f, 0, 0, 0});
    AddSeats(*Human->Boat, 2);
    for (const float x : {100.0f, 200.0f}) {
        MoveTo(*Human->Boat, x, 0);
        job->Update(0.025f);
    }
    EXPECT_EQ(job->FinishJob(), 2);
    EXPECT_TRUE(Human->Boat->HasFreePassengerSeat()) << "they left the boat";
    EXPECT_EQ(job->FinishJob(), 0) << "once per run";
    EXPECT_EQ(Host.GetStatistic(IChallengeHost::csSavedOnes), 2);

    // Out again: the run's counters start over, the total goes on.
    Queue = {0.9f, 0, 0, 0, 0.9f, 0, 0, 0};
    job->SpawnSwimmers();
    EXPECT_EQ(Occupied(*job), (std::vector<bool>{true, true, true}));
    MoveTo(*Human->Boat, 100, 0);
    job->Update(0.025f);
    EXPECT_EQ(job->RescuedRun, 1);
    EXPECT_EQ(job->RescuedTotal, 3);
    EXPECT_EQ(job->GetTitle(), "RESCUER");
    EXPECT_EQ(job->GetResult(), "You saved 3 swimmers and won 30 popularity.");

    job.reset();  // the run's one goes to the statistics at the end
    EXPECT_EQ(Host.GetStatistic(IChallengeHost::csSavedOnes), 3);
    EXPECT_EQ(PortBoat, (std::vector<bool>{true, false}));
    EXPECT_EQ(Scene->FindChild("Person", true), nullptr) << "the swimmers are freed";
    EXPECT_EQ(Scene->FindChild("SwimmerArrow", true), nullptr);
}

}  // namespace

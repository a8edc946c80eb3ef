// The sailor on a small terrain fixture: a 400 x 400 sea of sixteen cells
// whose first row holds a cell in each respawn zone that is skipped, a
// shallow one and one with a rock; the coins' timing and spacing rules,
// their types and values, where a coin stands and when the boat takes it,
// and its turning that stops while the session is paused.
#include "world/Sailor.h"

#include "physics/CollisionApprox.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicalGround.h"
#include "physics/PhysicsSolver.h"
#include "world/WaterJobRig.h"

#include <cmath>

namespace {

constexpr float Water = 20;

// Deep water (10 below the surface) but for a shallow cell at (200, 0).
class TFixtureGround final : public IPhysicalGround {
public:
    float GetSideLength() const override { return 400; }
    float GetHeight(bool /*interpolate*/, float x, float y) const override
    {
        if (x < 0 || y < 0 || x > 400 || y > 400) return -1;
        return x >= 200 && x < 300 && y < 100 ? Water - 1.4f : Water - 10;
    }
    float GetHeightIfBelow(const TVec3& /*p*/) const override { return -1; }
    TVec3 GetNormal(float /*x*/, float /*y*/, float /*step*/) const override { return TVec3{0, 0, 1}; }
};

// Zone 1 at (0, 0), zone 2 at (100, 0), open water elsewhere.
int ZoneOf(const TVec3& at)
{
    if (at.y >= 100) return 0;
    if (at.x < 100) return 1;
    return at.x < 200 ? 2 : 0;
}

class TSailorTest : public TWaterJobRig {
protected:
    void SetUp() override
    {
        TWaterJobRig::SetUp();
        // A rock beside the cell at (300, 0), within the probe's reach of
        // its point at (325, 25).
        auto* node = new TSceneNode(Scene, "Rock");
        node->SetLocalPosition(TVec3{325, 30, Water});
        node->UpdateWorld(true);
        auto* rock = new TCollisionApprox(node, nullptr, 0);
        TMat4 local = IdentityMat4;
        rock->AddBox(local, {4, 4, 8});
        rock->ComputeBounds();
        Layer = EngineObject->PhysicsSolver->GetCollisionLayer(0);
        Layer->ReclusterStatic();
    }

    // Started (graphics loaded, no terrain of the engine's: no spots), then
    // the spots over the fixture with every draw 0.5: each point 25 into its
    // cell, each last collection at -15.
    std::unique_ptr<TSailor> Start()
    {
        Human = AddHuman(1000, 1000);
        auto job = std::make_unique<TSailor>(Host, *Human, [this](bool on) { PortBoat.push_back(on); });
        job->SetRandomSource([] { return 0.5f; });
        job->Start();
        EXPECT_EQ(job->GetCoinSpotCount(), 0);
        job->PlaceCoinSpots(Ground, ZoneOf, Layer);
        return job;
    }

    static std::vector<TVec3> Positions(const TSailor& job)
    {
        std::vector<TVec3> points;
        for (int i = 0; i < job.GetCoinSpotCount(); ++i) points.push_back(job.GetCoinSpot(i).GetPosition());
        return points;
    }

    TFixtureGround Ground;
    TCollisionLayer* Layer = nullptr;
    THumanPlayer* Human = nullptr;
    std::vector<bool> PortBoat;
};

TEST_F(TSailorTest, SpotsLieOnDeepOpenWaterClearOfRocksOnePerCell)
{
    auto job = Start();
    std::vector<TVec3> expected;
    for (float x = 0; x < 400; x += 100)
        for (float y = 0; y < 400; y += 100)
            if (y > 0) expected.push_back(TVec3{x + 25, y + 25, Water});
    const std::vector<TVec3> spots = Positions(*job);
    ASSERT_EQ(spots.size(), expected.size()) << "the first row's four cells are all skipped";
    for (size_t i = 0; i < spots.size(); ++i) {
        EXPECT_NEAR(spots[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(spots[i].y, expected[i].y, 1e-3) << i;
        EXPECT_NEAR(spots[i].z, EngineObject->GetWaterHeight(), 1e-3) << i;
        EXPECT_DOUBLE_EQ(job->GetCoinSpot(int(i)).LastCollection, -15.0);
    }
    EXPECT_EQ(PortBoat, std::vector<bool>{true});

    // Without a layer to touch the fourth cell of the first row is a spot
    // too.
    TSailor clear(Host, *Human, nullptr);
    clear.SetRandomSource([] { return 0.5f; });
    clear.PlaceCoinSpots(Ground, ZoneOf, nullptr);
    EXPECT_EQ(clear.GetCoinSpotCount(), 13);
}

TEST_F(TSailorTest, TheTypeIsTheLargestWhoseThresholdLiesBelowTheDraw)
{
    const struct {
        float Draw;
        int Type, Value;
    } cases[] = {{0.0f, 1, 25}, {0.3f, 1, 25},   {0.4f, 1, 25},  {0.41f, 2, 50},
                 {0.7f, 2, 50}, {0.71f, 3, 100}, {0.99f, 3, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(TSailor::CoinType(c.Draw), c.Type) << c.Draw;
        EXPECT_EQ(TSailor::CoinValue(c.Type), c.Value) << c.Draw;
    }
    EXPECT_EQ(TSailor::CoinValue(0), 0);
}

TEST_F(TSailorTest, NoCoinBeforeFifteenSecondsAndThenOneAtATimeByItsChance)
{
    auto job = Start();
    // The earliest first collection: 30 s before the start.
    for (int i = 0; i < job->GetCoinSpotCount(); ++i) job->GetCoinSpot(i).LastCollection = -30;
    job->SetRandomSource(Draws());
    Host.Clock = 14.99;
    job->SpawnCoins();
    EXPECT_EQ(job->ActiveCoins, 0);

    // At 15 s the chance is |-30 - 15 - 45| / 100 = 0.9: a draw of 0.95
    // misses, the next spot's 0.85 passes and its type draw of 0.8 makes
    // it a coin of 100. One coin an update.
    Host.Clock = 15;
    Queue = {0.95f, 0.85f, 0.8f};
    job->SpawnCoins();
    EXPECT_EQ(job->ActiveCoins, 1);
    EXPECT_FALSE(job->GetCoinSpot(0).Active);
    ASSERT_TRUE(job->GetCoinSpot(1).Active);
    EXPECT_EQ(job->GetCoinSpot(1).Type, 3);
    EXPECT_TRUE(Queue.empty());
}

TEST_F(TSailorTest, ASpotRestsFortyFiveSecondsAndKeepsAHundredSeventyFiveFromAnyShownCoin)
{
    auto job = Start();
    // Spots 0 (25, 125) and 1 (25, 225) lie 100 apart; 4 (125, 125) 100
    // from 0, 8 (225, 125) 200 from 0 and 141 from 4.
    TCoinSpot& first = job->GetCoinSpot(0);
    job->SetRandomSource([] { return 0.0f; });
    Host.Clock = 100;
    job->SpawnCoins();
    ASSERT_TRUE(first.Active);

    // Collected: the spot and every spot within 175 stay empty for good,
    // the next one further away shows the next coin.
    MoveTo(*Human->Boat, 25, 125);
    job->Update(0.025f);
    EXPECT_FALSE(first.Active);
    EXPECT_EQ(job->Collected, 1);
    for (const double clock : {107.0, 150.0, 1000.0}) {
        Host.Clock = clock;
        for (int i = 0; i < job->GetCoinSpotCount(); ++i) job->GetCoinSpot(i).Hide(job->GetCoinSpot(i).LastCollection);
        job->ActiveCoins = 0;
        job->SpawnCoins();
        for (int i = 0; i < job->GetCoinSpotCount(); ++i) {
            const TCoinSpot& spot = job->GetCoinSpot(i);
            const TVec3 at = spot.GetPosition();
            if (std::hypot(at.x - 25, at.y - 125) < 175) EXPECT_FALSE(spot.Active) << clock << " " << i;
        }
    }
    EXPECT_FALSE(first.Active) << "a spot that has shown a coin stays empty";

    // The rules by time, on spots that never showed a coin: a spot rests
    // 45 s after its last collection, and one collected less than 7 s ago
    // keeps the others within 175 empty.
    const int last = job->GetCoinSpotCount() - 1;  // (325, 325)
    TCoinSpot& far = job->GetCoinSpot(last);
    TCoinSpot& neighbour = job->GetCoinSpot(last - 1);  // (325, 225)
    const struct {
        double FarRest, NeighbourRest;
        bool Shows;
    } cases[] = {{44.9, 10, false}, {45, 10, true}, {45, 6.9, false}, {45, 7, true}};
    for (const auto& c : cases) {
        for (int i = 0; i < job->GetCoinSpotCount(); ++i) {
            TCoinSpot& spot = job->GetCoinSpot(i);
            spot.Hide(1000 - 10);  // resting, not in the way
            spot.Shown = false;
        }
        far.LastCollection = 1000 - c.FarRest;
        neighbour.LastCollection = 1000 - c.NeighbourRest;
        job->ActiveCoins = 0;
        job->SpawnCoins();
        EXPECT_EQ(far.Active, c.Shows) << c.FarRest << " " << c.NeighbourRest;
    }
}

TEST_F(TSailorTest, MoreThanAQuarterOfTheSpotsWithCoinsEndTheScan)
{
    auto job = Start();
    job->SetRandomSource([] { return 0.0f; });
    Host.Clock = 100;
    const int quarter = job->GetCoinSpotCount() / 4;  // 12 spots: 3
    job->ActiveCoins = quarter + 1;
    job->SpawnCoins();
    for (int i = 0; i < job->GetCoinSpotCount(); ++i) EXPECT_FALSE(job->GetCoinSpot(i).Active) << i;
    job->ActiveCoins = quarter;
    job->SpawnCoins();
    EXPECT_TRUE(job->GetCoinSpot(0).Active);
}

TEST_F(TSailorTest, ACoinStandsItsRadiusAboveTheWaterAndPaysWhenTheBoatReachesIt)
{
    auto job = Start();
    job->SetRandomSource([] { return 0.0f; });  // type 1
    Host.Clock = 100;
    job->SpawnCoins();
    const TCoinSpot& spot = job->GetCoinSpot(0);
    ASSERT_TRUE(spot.Active);
    const float radius = spot.CoinRadius();
    EXPECT_GT(radius, 0.3f);
    EXPECT_NEAR(spot.GetCoinNode()->GetWorldPosition().z, EngineObject->GetWaterHeight() + radius + 0.3f, 1e-4);

    // A boat without a model (radius 0) must come within the coin's radius.
    MoveTo(*Human->Boat, 25 + radius + 0.01f, 125);
    job->Update(0.025f);
    EXPECT_TRUE(spot.Active);
    MoveTo(*Human->Boat, 25 + radius - 0.01f, 125);
    Host.Clock = 101;
    job->Update(0.025f);
    EXPECT_FALSE(spot.Active);
    EXPECT_DOUBLE_EQ(spot.LastCollection, 101.0);
    EXPECT_EQ(Host.Money, 25);
    EXPECT_EQ(job->MoneyTotal, 25);
    EXPECT_EQ(job->GetProgress(), "Coins: 1");
    EXPECT_EQ(job->GetResult(), "You collected 1 coins worth $25.");

    job.reset();
    EXPECT_EQ(Host.GetStatistic(IChallengeHost::csCoins), 1);
    EXPECT_EQ(PortBoat, (std::vector<bool>{true, false}));
}

TEST_F(TSailorTest, CoinsTurnAndBobWhileTheSessionRunsAndStandStillWhilePaused)
{
    auto job = Start();
    job->SetRandomSource([] { return 0.0f; });
    Host.Clock = 100;
    job->SpawnCoins();
    TCoinSpot& spot = job->GetCoinSpot(0);
    const TMat4 before = spot.GetCoinNode()->WorldMatrix();

    Session.Paused = true;
    EngineObject->TimeManager->UpdateTimers(1, 0.5f);
    const TMat4& still = spot.GetCoinNode()->WorldMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(still.m[r][c], before.m[r][c]);

    Session.Paused = false;
    EngineObject->TimeManager->UpdateTimers(1, 0.5f);
    const TVec3 x = spot.GetCoinNode()->GetWorldXAxis();
    EXPECT_NEAR(std::fabs(std::atan2(x.y, x.x)), 0.33f * 0.5f, 1e-4);
    EXPECT_GT(spot.GetCoinNode()->GetWorldPosition().z, before.m[3][2]) << "bobbing up first";
}

}  // namespace

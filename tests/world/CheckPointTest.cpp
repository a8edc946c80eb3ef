// Race gates: which side of the buoy a bow must pass, and how close to the
// gate's line.
#include "world/CheckPoint.h"

#include "scene/GameSceneFormat.h"

#include "world/GameSceneRig.h"

namespace {

using TCheckPointTest = TGameSceneRig;

TEST_F(TCheckPointTest, ABowPassesBeyondTheLineOnItsSideAndStrictlyWithinFiveOfIt)
{
    World.Write("Gates.gs", R"(<GameScene><CheckPoints>
        <CheckPoint Index="1" Passing="right"><Pos X="100" Y="200"/><Dir X="1" Y="0"/></CheckPoint>
        <CheckPoint Index="2" Passing="left"><Pos X="100" Y="200"/><Dir X="1" Y="0"/></CheckPoint>
      </CheckPoints></GameScene>)");
    const TGameSceneDocument file = LoadGameScene(World.Path("Gates.gs"));
    auto* right = new TCheckPoint(Scene, file.Root.CheckPoints().Item(0), 20);
    auto* left = new TCheckPoint(Scene, file.Root.CheckPoints().Item(1), 20);
    EXPECT_EQ("CP_1", right->GetName());
    EXPECT_FLOAT_EQ(20, right->GetWorldPosition().z);
    // Y along the direction, Z up.
    EXPECT_FLOAT_EQ(1, right->GetWorldYAxis().x);
    EXPECT_FLOAT_EQ(1, right->GetWorldZAxis().z);

    // A bare game object: its bow is its position. A "left" gate negates its
    // side vector and also flips the test on it, so it is passed on the same
    // side of its line as a "right" one.
    auto* boat = new TGameObject(Scene, "Probe");
    const struct {
        float X, Y;
        bool Right, RightStrict, Left;
    } cases[] = {
        {101, 202, true, true, true},     // beyond, left of the buoy seen along the direction
        {101, 198, false, false, false},  // beyond, on the other side
        {101, 206, true, false, true},    // too far from the line for the strict test
        {99, 202, false, false, false},   // not yet beyond the cross line
        {101, 200, false, false, false},  // on the line itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + ", " + std::to_string(c.Y));
        boat->SetLocalPosition({c.X, c.Y, 20});
        boat->UpdateWorld(true);
        EXPECT_EQ(c.Right, right->IsPassedBy(*boat, false));
        EXPECT_EQ(c.RightStrict, right->IsPassedBy(*boat, true));
        EXPECT_EQ(c.Left, left->IsPassedBy(*boat, false));
    }
    EXPECT_FLOAT_EQ(6, right->DistanceToGateLine({150, 206}));
}

TEST_F(TCheckPointTest, RespawnPointsAndPickUpSpotsTakeTheirEntries)
{
    World.Write("Points.gs", R"(<GameScene>
        <RespawnPoints><RespawnPoint><Pos X="1" Y="2"/><Dir X="0" Y="-1"/></RespawnPoint></RespawnPoints>
        <PickUpSpots><PickUpSpot X="1" Y="2" Z="3" Nitro="true"/><PickUpSpot X="4" Y="5" Z="6" Static="true"/>
        </PickUpSpots></GameScene>)");
    const TGameSceneDocument file = LoadGameScene(World.Path("Points.gs"));
    const TRespawnPoint point(file.Root.RespawnPoints().Item(0));
    EXPECT_FLOAT_EQ(2, point.Position.y);
    EXPECT_FLOAT_EQ(-1, point.Direction.y);
    TPickUpSpot nitro(file.Root.PickUpSpots().Item(0));
    const TPickUpSpot item(file.Root.PickUpSpots().Item(1));
    EXPECT_EQ(1, nitro.Kind);
    EXPECT_FALSE(nitro.Static);
    EXPECT_EQ(2, item.Kind);
    EXPECT_TRUE(item.Static);

    // Only becoming free records the time.
    nitro.SetOccupied(false, 5);
    EXPECT_DOUBLE_EQ(0, nitro.EmptiedAt);
    nitro.SetOccupied(true, 6);
    nitro.SetOccupied(false, 7);
    EXPECT_DOUBLE_EQ(7, nitro.EmptiedAt);
}

TEST_F(TCheckPointTest, TheNearestRespawnPointWinsAndTheEarlierOfEquals)
{
    Scene->RaceName = "free";
    Scene->RespawnPoints.push_back(std::make_unique<TRespawnPoint>(TVec3{100, 0, 0}, TVec3{1, 0, 0}));
    Scene->RespawnPoints.push_back(std::make_unique<TRespawnPoint>(TVec3{-100, 0, 0}, TVec3{1, 0, 0}));
    Scene->RespawnPoints.push_back(std::make_unique<TRespawnPoint>(TVec3{0, 50, 0}, TVec3{1, 0, 0}));
    const auto found = [this](const TVec3& at) { return Scene->FindRespawnPoint(Scene->RespawnReference(1, 0, at)); };
    EXPECT_EQ(Scene->RespawnPoints[2].get(), found({0, 40, 999}));
    EXPECT_EQ(Scene->RespawnPoints[0].get(), found({0, -200, 0}));  // ties: the earlier
    EXPECT_EQ(nullptr, found({20000, 0, 0}));

    // In a race the reference is the gate before the next one, or the start
    // slot before gate 2.
    Scene->RaceName = "race1";
    Scene->HarbourSlots.push_back(TMat4{});
    Scene->HarbourSlots.back().m[3][0] = -90;
    EXPECT_EQ(Scene->RespawnPoints[1].get(), found({100, 0, 0}));
}

}  // namespace

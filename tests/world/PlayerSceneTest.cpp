// The players on the demo island's race "race1": crates go to the first
// player that touches them, a race respawn puts the human on lane 2 between
// its gates, and a beached boat in the free ride finds water nearby.
#include "world/HumanPlayer.h"

#include "app/Language.h"
#include "environment/Ground.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PowerBoat.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"
#include "world/MachinePlayer.h"
#include "world/Navi.h"
#include "world/PickUp.h"

#include <gtest/gtest.h>

#include "world/GameSceneRig.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Both sides of the session the players and the scene ask.
class TRaceSession final : public IPlayerSession, public ISceneSession {
public:
    float GetSessionClock() const override { return Clock; }
    double GetSessionTime() const override { return Clock; }
    bool IsRaceSession() const override { return Race; }
    const TCheckPointMark* AdvanceCheckPoint(TPlayer* player) override
    {
        const int next = player->TargetCheckPoint != nullptr ? player->TargetCheckPoint->Number + 1 : 1;
        if (next > static_cast<int>(Marks.size())) ++player->LapCount;
        return &Marks[static_cast<size_t>((next - 1) % static_cast<int>(Marks.size()))];
    }
    int ChooseItem(TPlayer* /*player*/) override { return itMine; }
    int GetPlayerCount() const override { return static_cast<int>(Players.size()); }
    TPlayer* GetPlayer(int index) const override { return Players[static_cast<size_t>(index)].get(); }

    float Clock = 0;
    bool Race = true;
    std::vector<TCheckPointMark> Marks;
    std::vector<std::unique_ptr<TPlayer>> Players;
};

class TPlayerSceneTest : public TGameSceneRig {
protected:
    void SetUp() override
    {
        TGameSceneRig::SetUp();
        Texts = std::make_unique<TLanguage>();
        Texts->LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
        Scene->Session = &Race;
        Scene->Load("Island", "race1");
        Race.Marks = CheckPointMarks(*Scene);
    }
    void TearDown() override
    {
        Race.Players.clear();
        Scene->Session = nullptr;
        TGameSceneRig::TearDown();
        Texts.reset();
    }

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

    TRaceSession Race;
    std::unique_ptr<TLanguage> Texts;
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

TEST_F(TPlayerSceneTest, ABeachedBoatFindsWaterWithin200)
{
    Race.Race = false;
    THumanPlayer* human = Add<THumanPlayer>(0);
    // The first point from the island's middle southwards that is dry land.
    TVec3 beach{1024, 1024, 0};
    while (Depth(beach.x, beach.y - 10) < 0) beach.y -= 10;
    ASSERT_LT(Depth(beach.x, beach.y), 0) << "on land";
    beach.z = PhysicalEnvironment->Ground->GetHeight(true, beach.x, beach.y) + 1;
    Place(*human, beach);
    human->Respawn();
    const TVec3 at = human->BoatPosition();
    EXPECT_LT(DistanceXY(at, beach), 200);
    EXPECT_GT(Depth(at.x, at.y), 0.5f) << at.x << ", " << at.y;
}

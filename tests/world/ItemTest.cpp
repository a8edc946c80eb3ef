// The items on boats without physics steps: the factory and the lifetimes,
// the parts a missing prototype leaves out, the scene's walk that frees an
// item whose life is out, the pulse's single notice, a passive copy that
// waits for its TakeEffect, the torpedo's choice of target, and the blasts:
// nothing beyond the reach, a score and no push at it, the push of a mine,
// of a missile's blast and of a missile thrown about.
#include "PlayerRig.h"

#include "physics/Rocket.h"
#include "world/Item.h"
#include "world/Weapons.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The players as the scene asks for them, the human's boat and the scores.
class TItemSession final : public ISceneSession {
public:
    explicit TItemSession(const std::vector<std::unique_ptr<TPlayer>>& players) : Players(players) {}
    double GetSessionTime() const override { return Clock; }
    TGameObject* GetHumanBoat() const override { return Players.empty() ? nullptr : Players[0]->Boat; }
    int GetPlayerCount() const override { return static_cast<int>(Players.size()); }
    TPlayer* GetPlayer(int index) const override { return Players.at(static_cast<size_t>(index)).get(); }
    void AddScore(int itemType) override { Scores.push_back(itemType); }

    double Clock = 0;
    std::vector<int> Scores;

private:
    const std::vector<std::unique_ptr<TPlayer>>& Players;
};

class TItemTest : public TPlayerRig {
protected:
    void SetUp() override
    {
        TPlayerRig::SetUp();
        Scene->Session = &List;
    }
    void TearDown() override
    {
        Scene->ClearItems();
        Scene->Session = nullptr;
        TPlayerRig::TearDown();
    }

    // The weapons' models, bodies and shapes of the demo world.
    void LoadPrototypes() { Scene->LoadGameSceneFile("generic"); }

    void Steps(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            List.Clock += 0.025;
            Session.Clock += 0.025f;
            Scene->Update(0.025f);
        }
    }

    // A boat at the distance from the origin along a bearing in degrees off
    // +X, for a human at the origin facing +X.
    static TVec3 At(float distance, float degrees)
    {
        const float a = degrees * std::numbers::pi_v<float> / 180;
        return TVec3{distance * std::cos(a), distance * std::sin(a), 0};
    }

    TItemSession List{Players};
};

float LifetimeOf(TItemType type)
{
    switch (type) {
    case itMine:
    case itDragnet:
    case itBalloonBomb: return 9999;
    case itTorpedo: return 10;
    case itMissile: return 8;
    case itFrogBomb: return 20;
    case itPulse: return 5;
    case itDepthCharge: return 0.7f;
    default: return 0;
    }
}

}  // namespace

TEST_F(TItemTest, TheFactoryMakesEveryWeaponWithItsLifetimeAndNothingForNoneOrAFakeCrate)
{
    LoadPrototypes();
    THumanPlayer* human = AddHuman();
    EXPECT_EQ(Scene->CreateItem(itNone, human->Boat), nullptr);
    EXPECT_EQ(Scene->CreateItem(itFakeCrate, human->Boat), nullptr);
    EXPECT_EQ(Scene->GetItemCount(), 0);
    for (const TItemType type :
         {itMine, itTorpedo, itDragnet, itMissile, itBalloonBomb, itFrogBomb, itPulse, itDepthCharge}) {
        SCOPED_TRACE(int{type});
        Scene->ClearItems();
        TItem* item = Scene->CreateItem(type, human->Boat);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ItemType, type);
        EXPECT_EQ(item->GetName(), "Item_" + std::to_string(int{type}));
        EXPECT_EQ(item->Owner, human->Boat);
        EXPECT_FLOAT_EQ(item->Lifetime, LifetimeOf(type));
        // Dragnets and missiles come in pairs.
        EXPECT_EQ(Scene->GetItemCount(), type == itDragnet || type == itMissile ? 2 : 1);
        EXPECT_EQ(Scene->GetItem(0), item);
    }
    // The demo's prototypes give the floating, running and flying kinds
    // their bodies.
    Scene->ClearItems();
    EXPECT_NE(dynamic_cast<TRocket*>(Scene->CreateItem(itMissile, human->Boat)->GetPhysic()), nullptr);
    EXPECT_NE(Scene->CreateItem(itMine, human->Boat)->CollisionApprox, nullptr);
}

TEST_F(TItemTest, WithoutPrototypesAnItemHasNoPartsAndStillLivesOutItsLife)
{
    THumanPlayer* human = AddHuman();
    AddMachine(1, 15, 0);  // ahead, so that the aimed kinds have a target
    std::vector<TItem*> made;
    for (const TItemType type :
         {itMine, itTorpedo, itDragnet, itMissile, itBalloonBomb, itFrogBomb, itPulse, itDepthCharge})
        made.push_back(Scene->CreateItem(type, human->Boat));
    for (const TItem* item : made) {
        EXPECT_EQ(item->GetGraphic(), nullptr);
        EXPECT_EQ(item->GetPhysic(), nullptr);
        EXPECT_EQ(item->CollisionApprox, nullptr);
    }
    int detonations = 0;
    for (int i = 0; i < Scene->GetItemCount(); ++i) Scene->GetItem(i)->OnDetonate = [&](TItem&) { ++detonations; };
    // Twenty seconds: all but the mine and the dragnet are gone.
    Steps(800);
    std::vector<int> left;
    for (int i = 0; i < Scene->GetItemCount(); ++i) left.push_back(Scene->GetItem(i)->ItemType);
    EXPECT_EQ(left, (std::vector<int>{itMine, itDragnet, itDragnet}));
    // The frog bomb hopped into the boat ahead, the balloon drifted over it
    // and dropped its bomb, the depth charge went off.
    EXPECT_GE(detonations, 3);
    // A mine without a shape still goes off when told.
    auto* mine = dynamic_cast<TMine*>(Scene->GetItem(0));
    ASSERT_NE(mine, nullptr);
    mine->TakeEffect();
    EXPECT_TRUE(mine->IsDetonated());
    Steps(1);
    EXPECT_EQ(Scene->GetItemCount(), 2);
}

TEST_F(TItemTest, TheSceneFreesAnItemOnceItsLifeIsOutAndCallsOnDestroyOnce)
{
    THumanPlayer* human = AddHuman();
    TItem* pulse = Scene->CreateItem(itPulse, human->Boat);
    int destroyed = 0;
    pulse->OnDestroy = [&](TItem& item) {
        EXPECT_EQ(&item, pulse);
        ++destroyed;
    };
    Steps(199);  // 4.975 s of 5
    EXPECT_EQ(Scene->GetItemCount(), 1);
    Steps(2);
    EXPECT_EQ(Scene->GetItemCount(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TItemTest, ThePulsePostsOneNoticeOverTheWholeMapAndAPassiveOneWaitsForTakeEffect)
{
    THumanPlayer* human = AddHuman();
    auto* pulse = dynamic_cast<TPulse*>(Scene->CreateItem(itPulse, human->Boat));
    Steps(3);
    EXPECT_TRUE(pulse->Used);
    EXPECT_EQ(Scene->NoticeBoard->GetCount(), 1);
    EXPECT_EQ(Scene->NoticeBoard->Query(TVec3{6000, 0, 0}), NoticePulse);

    Scene->ClearItems();
    auto* copy = dynamic_cast<TPulse*>(Scene->CreateItem(itPulse, human->Boat));
    copy->SetPassive(true);
    Steps(3);
    EXPECT_FALSE(copy->Used);
    copy->TakeEffect();
    Steps(3);
    EXPECT_TRUE(copy->Used);
    EXPECT_EQ(Scene->NoticeBoard->GetCount(), 2);
}

TEST_F(TItemTest, APassiveCopyNeverGoesOffByItselfUntilTakeEffect)
{
    THumanPlayer* human = AddHuman();
    AddMachine(1, 15, 0);
    for (const TItemType type : {itFrogBomb, itDepthCharge, itMine}) {
        SCOPED_TRACE(int{type});
        Scene->ClearItems();
        TItem* item = Scene->CreateItem(type, human->Boat);
        item->SetPassive(true);
        int detonations = 0;
        item->OnDetonate = [&](TItem&) { ++detonations; };
        // Long enough for the frog bomb to reach the boat ahead; not past the
        // depth charge's fuse, after which a passive one just ends.
        Steps(type == itDepthCharge ? 20 : 120);
        EXPECT_EQ(detonations, 0);
        item->TakeEffect();
        EXPECT_EQ(detonations, 1);
    }
}

TEST_F(TItemTest, TheTorpedoTakesTheBoatMostAheadWithin20To150AndTheCone)
{
    struct TCase {
        float Distance, Bearing;
        bool Target;
    };
    // cos 27 deg = 0.891, cos 28 deg = 0.883 against the cone's 0.887.
    const TCase cases[] = {{19.9f, 0, false}, {20, 0, true},    {150, 0, true},   {150.1f, 0, false},
                           {100, 27, true},   {100, 28, false}, {100, -27, true}, {100, 180, false}};
    THumanPlayer* human = AddHuman();
    TMachinePlayer* other = AddMachine(1);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Distance) + " at " + std::to_string(c.Bearing));
        const TVec3 at = At(c.Distance, c.Bearing);
        other->Boat->SetLocalPosition(at);
        other->Boat->UpdateWorld(true);
        Scene->ClearItems();
        auto* torpedo = dynamic_cast<TTorpedo*>(Scene->CreateItem(itTorpedo, human->Boat));
        EXPECT_EQ(torpedo->Target, c.Target ? other->Boat : nullptr);
    }
    // Of two, the one nearer the bow line; without one it runs straight on.
    TMachinePlayer* third = AddMachine(2);
    other->Boat->SetLocalPosition(At(100, 20));
    third->Boat->SetLocalPosition(At(60, 5));
    other->Boat->UpdateWorld(true);
    third->Boat->UpdateWorld(true);
    Scene->ClearItems();
    auto* torpedo = dynamic_cast<TTorpedo*>(Scene->CreateItem(itTorpedo, human->Boat));
    EXPECT_EQ(torpedo->Target, third->Boat);
    torpedo->Target = nullptr;
    Steps(10);
    EXPECT_FLOAT_EQ(torpedo->Heading.x, 1);
    EXPECT_FLOAT_EQ(torpedo->Heading.y, 0);
}

TEST_F(TItemTest, ABlastPushesUpWithinItsReachOnlyAndScoresTheHumansHits)
{
    THumanPlayer* human = AddHuman(-500, 0);
    TMachinePlayer* hit = AddMachine(1);
    const float mass = hit->GetPowerBoat()->Mass;
    struct TCase {
        TItemType Type;
        float Distance;
        float Push;  // expected upward velocity change
        bool Scored;
    };
    const float impulse = mass * 5 + std::min(mass, 2500.0f);
    const TCase cases[] = {
        {itMine, 10, impulse * 0.5f / mass, true},
        {itMine, 20, 0, true},
        {itMine, 20.5f, 0, false},
        {itMissile, 10, impulse * 2 / 3 / mass, true},
        {itTorpedo, 30, 0, true},
        {itTorpedo, 31, 0, false},
        {itDragnet, 5, 0, false},
        {itDepthCharge, 5, 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + " at " + std::to_string(c.Distance));
        Scene->ClearItems();
        List.Scores.clear();
        TItem* item = Scene->CreateItem(c.Type, human->Boat);
        hit->GetPowerBoat()->LinearVelocity = TVec3{0, 0, 0};
        hit->GetPowerBoat()->AngularVelocity = TVec3{0, 0, 0};
        Scene->Explode(TVec3{c.Distance, 0, 0}, *item);
        EXPECT_NEAR(hit->GetPowerBoat()->LinearVelocity.z, c.Push, 1e-4f);
        EXPECT_FLOAT_EQ(hit->GetPowerBoat()->LinearVelocity.x, 0);
        EXPECT_EQ(List.Scores, c.Scored ? std::vector<int>{c.Type} : std::vector<int>{});
    }
    // A computer driver's blast scores nothing, nor does the human's own
    // boat caught in its blast.
    Scene->ClearItems();
    List.Scores.clear();
    Scene->Explode(TVec3{5, 0, 0}, *Scene->CreateItem(itMine, hit->Boat));
    Scene->Explode(TVec3{-495, 0, 0}, *Scene->CreateItem(itMine, human->Boat));
    EXPECT_TRUE(List.Scores.empty());
}

TEST_F(TItemTest, AMissileCaughtInABlastLosesItsThrustAndIsPushedByHalfItsMass)
{
    LoadPrototypes();
    THumanPlayer* human = AddHuman();
    auto* missile = dynamic_cast<TMissile*>(Scene->CreateItem(itMissile, human->Boat));
    auto* rocket = dynamic_cast<TRocket*>(missile->GetPhysic());
    ASSERT_NE(rocket, nullptr);
    EXPECT_GT(rocket->Thrust, 0);
    TItem* mine = Scene->CreateItem(itMine, nullptr);
    rocket->LinearVelocity = TVec3{0, 0, 0};
    const TVec3 centre = missile->GetCenter();
    Scene->Explode(TVec3{centre.x, centre.y, centre.z - 10}, *mine);
    const float half = rocket->Mass / 2;
    EXPECT_NEAR(rocket->LinearVelocity.z, (half * 5 + std::min(half, 2500.0f)) * 0.5f / rocket->Mass, 1e-3f);
    EXPECT_EQ(rocket->Thrust, 0);
}

TEST_F(TItemTest, TheBalloonDropsItsBombOnTheFirstBoatUnderItAndTheBombGoesOffAtTheWater)
{
    LoadPrototypes();
    THumanPlayer* human = AddHuman();
    TMachinePlayer* other = AddMachine(1, 300, 0);
    auto* balloon = dynamic_cast<TBalloonBomb*>(Scene->CreateItem(itBalloonBomb, human->Boat));
    EXPECT_NE(balloon->Material, nullptr) << "drawn with the balloon's shaders";
    ASSERT_NE(balloon->Bomb, nullptr);
    bool detonated = false;
    balloon->OnDetonate = [&](TItem&) { detonated = true; };
    Steps(200);  // nobody under it, the owner's boat never counts
    EXPECT_FALSE(balloon->Released);
    const TVec3 over = balloon->GetWorldPosition();
    EXPECT_NEAR(over.z, EngineObject->GetWaterHeight() + TBalloonBomb::Height, 1e-3f);
    other->Boat->SetLocalPosition(TVec3{over.x + 3, over.y, 0});
    other->Boat->UpdateWorld(true);
    Steps(1);
    EXPECT_TRUE(balloon->Released);
    Steps(60);  // 9 m of fall take 1.3 s
    EXPECT_TRUE(detonated);
    EXPECT_EQ(balloon->Bomb, nullptr);
    EXPECT_LE(balloon->Lifetime, TBalloonBomb::FlyAway);
}

TEST_F(TItemTest, AFrogBombHopsToItsTargetAndADepthChargeLiftsOnlyTheBoatsWithinItsReach)
{
    THumanPlayer* human = AddHuman();
    TMachinePlayer* ahead = AddMachine(1, 40, 5);
    auto* frog = dynamic_cast<TFrogBomb*>(Scene->CreateItem(itFrogBomb, human->Boat));
    EXPECT_EQ(frog->Target, ahead->Boat);
    bool detonated = false;
    frog->OnDetonate = [&](TItem& item) {
        detonated = true;
        EXPECT_LT(Vec3DistanceXY(item.GetWorldPosition(), ahead->BoatPosition()), TFrogBomb::BlastReach + 0.1f);
    };
    Steps(200);  // 40 m take about four hops
    EXPECT_TRUE(detonated);
    EXPECT_EQ(Scene->GetItemCount(), 0);

    TMachinePlayer* beside = AddMachine(2, 0, 8);
    TMachinePlayer* far = AddMachine(3, 0, -12);
    for (TPlayer* player : {static_cast<TPlayer*>(beside), static_cast<TPlayer*>(far)})
        player->GetPowerBoat()->LinearVelocity = TVec3{0, 0, 0};
    Scene->CreateItem(itDepthCharge, human->Boat);
    Steps(27);  // 0.675 s
    EXPECT_EQ(beside->GetPowerBoat()->LinearVelocity.z, 0);
    Steps(2);
    EXPECT_GT(beside->GetPowerBoat()->LinearVelocity.z, 0);
    EXPECT_EQ(far->GetPowerBoat()->LinearVelocity.z, 0);
}

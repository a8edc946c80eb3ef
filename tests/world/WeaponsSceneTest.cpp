// The weapons on the demo island's race "race1", with the demo's
// prototypes and the physics running: a boat driven onto a mine dropped
// ahead of it is thrown up, and a torpedo fired from the start grid runs to
// the boat ahead and blows it up.
#include "world/Weapons.h"

#include "app/Language.h"
#include "engine/Engine.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"
#include "world/MachinePlayer.h"

#include <gtest/gtest.h>

#include "world/GameSceneRig.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class TRaceField final : public ISceneSession {
public:
    double GetSessionTime() const override { return Clock; }
    int GetPlayerCount() const override { return static_cast<int>(Players.size()); }
    TPlayer* GetPlayer(int index) const override { return Players[static_cast<size_t>(index)].get(); }

    double Clock = 0;
    std::vector<std::unique_ptr<TPlayer>> Players;
};

class TWeaponsSceneTest : public TGameSceneRig {
protected:
    void SetUp() override
    {
        TGameSceneRig::SetUp();
        Texts = std::make_unique<TLanguage>();
        Texts->LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
        Scene->Session = &Field;
        Scene->Load("Island", "race1");
        Water = Engine->GetWaterHeight();
    }
    void TearDown() override
    {
        Scene->ClearItems();
        Field.Players.clear();
        Scene->Session = nullptr;
        TGameSceneRig::TearDown();
        Texts.reset();
    }

    // A boat of the catalogue on the start slot, moved ahead along its bow,
    // at rest; its driver has finished, so nothing but the test drives it.
    TMachinePlayer* Boat(int slot, float ahead)
    {
        auto player = std::make_unique<TMachinePlayer>(slot);
        TBoatOrder order;
        order.Assembly = 1;
        order.Name = "Tern" + std::to_string(slot);
        order.Seats = 1;
        order.Horn = -1;
        player->Boat = Scene->CreateBoat(order, 0);
        player->Reset(slot);
        player->Boat->MoveAlongX(ahead);
        player->Boat->UpdateWorld(true);
        player->Boat->ResetMotion();
        player->Finished = true;
        TMachinePlayer* result = player.get();
        Field.Players.push_back(std::move(player));
        return result;
    }

    void Step()
    {
        Field.Clock += 0.025;
        Scene->Update(0.025f);
        for (const auto& player : Field.Players) player->Update(0.025f);
        Engine->PhysicsSolver->Step(0.0125);
        Engine->PhysicsSolver->Step(0.0125);
    }

    TRaceField Field;
    std::unique_ptr<TLanguage> Texts;
    float Water = 0;
};

}  // namespace

TEST_F(TWeaponsSceneTest, ABoatDrivenOntoAMineAheadIsThrownUp)
{
    TMachinePlayer* driven = Boat(0, 0);
    TMachinePlayer* layer = Boat(0, 40);
    for (int i = 0; i < 40; ++i) Step();  // both settle on the water
    TItem* mine = Scene->CreateItem(itMine, layer->Boat);
    ASSERT_NE(mine->CollisionApprox, nullptr);
    bool detonated = false;
    mine->OnDetonate = [&](TItem&) { detonated = true; };
    layer->Boat->MoveAlongY(30);  // out of the way
    layer->Boat->UpdateWorld(true);
    float rise = 0, height = driven->BoatPosition().z;
    for (int i = 0; i < 400 && !detonated; ++i) {
        driven->SetThrottle(1);
        driven->SetSteering(0);
        Step();
    }
    ASSERT_TRUE(detonated);
    for (int i = 0; i < 40; ++i) {
        Step();
        rise = std::max(rise, driven->GetVelocity().z);
        height = std::max(height, driven->BoatPosition().z);
    }
    EXPECT_GT(rise, 2.0f);
    EXPECT_GT(height, Water + 0.5f);
    EXPECT_EQ(Scene->GetItemCount(), 0) << "the mine is gone";
}

TEST_F(TWeaponsSceneTest, ATorpedoRunsToTheBoatAheadAndBlowsItUp)
{
    TMachinePlayer* shooter = Boat(0, 0);
    TMachinePlayer* ahead = Boat(0, 70);
    for (int i = 0; i < 40; ++i) Step();
    auto* torpedo = dynamic_cast<TTorpedo*>(Scene->CreateItem(itTorpedo, shooter->Boat));
    ASSERT_NE(torpedo, nullptr);
    EXPECT_EQ(torpedo->Target, ahead->Boat);
    TVec3 blast{0, 0, 0};
    bool detonated = false;
    torpedo->OnDetonate = [&](TItem& item) {
        detonated = true;
        blast = item.GetWorldPosition();
    };
    float rise = 0;
    for (int i = 0; i < 400 && !detonated; ++i) Step();
    ASSERT_TRUE(detonated) << "within 10 s";
    for (int i = 0; i < 20; ++i) {
        Step();
        rise = std::max(rise, ahead->GetVelocity().z);
    }
    EXPECT_LT(Vec3DistanceXY(blast, ahead->BoatPosition()), 8);
    EXPECT_GT(rise, 2.0f);
}

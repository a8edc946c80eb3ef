#include "world/AirChallenge.h"

#include "app/InputManager.h"
#include "app/Language.h"
#include "core/EngineError.h"
#include "environment/ParticleSystem.h"
#include "physics/Buoy.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/SeaplaneObject.h"
#include "render/GraphicObject.h"
#include "world/GameObject.h"
#include "world/HUD.h"
#include "world/HumanPilot.h"
#include "world/Seaplane.h"

#include "support/ErrorOf.h"
#include "world/GameSceneRig.h"

#include <deque>
#include <memory>

namespace {

// What the challenge asked of the ride, on a clock the test steps.
class TRecordingHost final : public IChallengeHost {
public:
    double GetSessionTime() const override { return Time; }
    ISessionHud* GetHud() const override { return const_cast<TStandInHud*>(&Hud); }
    void AddMoney(int amount) override { Money += amount; }
    void AddPopularity(int points) override { Popularity += points; }
    int GetStatistic(TStatistic statistic) const override { return Stats[statistic]; }
    void AddStatistic(TStatistic statistic, int count) override { Stats[statistic] += count; }
    void SetFlying(bool flying) override { Flying = flying; }
    std::string FormatMoney(int amount) const override { return "$" + std::to_string(amount); }

    double Time = 0;
    TStandInHud Hud;
    int Money = 0;
    int Popularity = 0;
    int Stats[5] = {};
    bool Flying = false;
};

// The generic layer's crate and marker, the demo's seaplane flying over the
// sea west of the island with its pilot, spots on nodes the test places,
// the English texts and draws the test gives.
class TAirChallengeTest : public TGameSceneRig {
protected:
    void SetUp() override
    {
        TGameSceneRig::SetUp();
        Texts.LoadLanguageFile("Language.en");
        Scene->Load("Island", "");
        Water = EngineObject->GetWaterHeight();
        Plane = new TSeaplane("Seaplane", Scene, "seaplane_skin1.jpg");  // the scene owns it
        Fly({300, 1000, Water + 40}, {30, 0, 0});
        Pilot.SetPlane(Plane);
    }
    void TearDown() override
    {
        Challenge.reset();
        TGameSceneRig::TearDown();
    }

    void Fly(const TVec3& at, const TVec3& velocity)
    {
        Plane->LocalMatrix() = IdentityMat4;
        Plane->SetLocalPosition(at);
        Plane->UpdateWorld(true);
        Plane->GetBody()->SetVelocity(velocity);
        Plane->GetBody()->AngularVelocity = TVec3{0, 0, 0};
    }
    // The plane's floats in the water (or out of it).
    void Floats(bool wet) const
    {
        TSeaplaneObject& body = *Plane->GetBody();
        for (int i = 0; i < body.GetBuoyCount(); ++i) body.GetBuoy(i)->SubmergedVolume = wet ? 0.1f : 0;
    }
    TSceneNode* Spot(const std::string& name, const TVec3& at)
    {
        auto* node = new TSceneNode(Scene, name);  // the scene owns it
        node->SetLocalPosition(at);
        node->UpdateWorld(true);
        return node;
    }
    template <class T>
    T& Begin()
    {
        auto made = std::make_unique<T>(Host, Pilot);
        T& challenge = *made;
        challenge.SetRandomSource([this] {
            if (Draws.empty()) return 0.5f;
            const float draw = Draws.front();
            Draws.pop_front();
            return draw;
        });
        Challenge = std::move(made);
        challenge.Start();
        return challenge;
    }
    // Puts the crate down at (x, y): in the ground when the terrain there is
    // above the water, else floating.
    void PutDown(TGameObject& crate, float x, float y) const
    {
        const float ground = PhysicalEnvironment->Ground->GetHeight(true, x, y);
        crate.LocalMatrix() = IdentityMat4;
        crate.SetLocalPosition({x, y, std::max(ground, Water) - 1});
        crate.UpdateWorld(true);
        if (auto* body = dynamic_cast<TBuoyObject*>(crate.GetPhysic()))
            for (int i = 0; i < body->GetBuoyCount(); ++i)
                body->GetBuoy(i)->SubmergedVolume = ground > Water ? 0 : 0.5f;
    }
    void Step(TAirChallenge& challenge, double seconds = 0.025)
    {
        Host.Time += seconds;
        challenge.Update(0.025f);
    }

    TLanguage Texts;
    float Water = 0;
    TSeaplane* Plane = nullptr;
    THumanPilot Pilot;
    TRecordingHost Host;
    std::deque<float> Draws;
    std::unique_ptr<TAirChallenge> Challenge;
};

TEST_F(TAirChallengeTest, CratesLoadFromTheLastSlotAndDropWithThePlanesMotion)
{
    auto& drops = Begin<TAirDrops>();
    EXPECT_TRUE(Host.Flying);
    EXPECT_EQ(Host.Stats[IChallengeHost::csFlights], 1);
    ASSERT_EQ(drops.GetCratesOnBoard(), 4);
    for (int i = 0; i < 4; ++i) {
        const TGameObject* crate = drops.CratesAboard()[static_cast<size_t>(i)];
        EXPECT_EQ(crate->GetName(), "DropCrate");
        EXPECT_EQ(crate->GetParent(), Pilot.GetCargoSlot(3 - i)) << i;
        EXPECT_NE(crate->GetGraphic(), nullptr);
    }

    TGameObject* first = drops.CratesAboard().front();
    const TVec3 hung = first->GetWorldPosition();
    Draws = {0.0f, 0.999f, 0.5f};
    TInputReader drop;
    drop.Index = 13;
    drops.InputEvent(drop, InputEventUp);  // the release drops nothing
    EXPECT_EQ(drops.GetCratesOnBoard(), 4);
    drops.InputEvent(drop, InputEventDown);
    EXPECT_EQ(drops.GetCratesOnBoard(), 3);
    EXPECT_EQ(drops.GetDrops(), 1);
    EXPECT_EQ(drops.GetCratesInTheAir(), 1);
    ASSERT_EQ(drops.CratesFalling(), std::vector<TGameObject*>{first});
    EXPECT_EQ(first->GetParent(), Scene);
    EXPECT_NEAR(Vec3Length(TVec3{hung.x - first->GetWorldPosition().x, hung.y - first->GetWorldPosition().y,
                                 hung.z - first->GetWorldPosition().z}),
                0, 1e-4f);
    // 0.95 of the plane's 30 forward, 3 along its Y axis, 1 along its Z.
    const TVec3 v = first->GetPhysic()->LinearVelocity;
    EXPECT_NEAR(v.x, 28.5f, 1e-4f);
    EXPECT_NEAR(v.y, 3, 1e-4f);
    EXPECT_NEAR(v.z, 1, 1e-4f);
    const TVec3 spin = first->GetPhysic()->AngularVelocity;
    EXPECT_FLOAT_EQ(spin.x, -0.5f);
    EXPECT_FLOAT_EQ(spin.y, 0.5f);
    EXPECT_FLOAT_EQ(spin.z, 50.0f / 99 - 0.5f);
    EXPECT_TRUE(first->CollisionApprox->GetDisableObjectCollision());
    EXPECT_TRUE(first->CollisionApprox->GetGroundCollision());
    // The others hang from the last slot on.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(drops.CratesAboard()[static_cast<size_t>(i)]->GetParent(), Pilot.GetCargoSlot(3 - i));

    // Reloading on the water: at most every 5 s, and only a short load.
    Floats(true);
    Step(drops);
    EXPECT_EQ(drops.GetCratesOnBoard(), 4);
    drops.DropCrate();
    Step(drops, 4);
    EXPECT_EQ(drops.GetCratesOnBoard(), 3);
    Step(drops, 1.1);
    EXPECT_EQ(drops.GetCratesOnBoard(), 4);
}

TEST_F(TAirChallengeTest, APlaneWithoutCargoSlotsFails)
{
    Pilot.SetPlane(nullptr);
    TAirDrops drops(Host, Pilot);
    EXPECT_NE(ErrorOf([&] { drops.ReloadCrates(); }).find("Missing cargo slots in plane"), std::string::npos);
}

TEST_F(TAirChallengeTest, OneCrateLandsPerUpdateAndTheTwentySixthRemovesTheOldest)
{
    auto& drops = Begin<TAirDrops>();
    drops.DropCrate();
    drops.DropCrate();
    TGameObject* a = drops.CratesFalling()[0];
    TGameObject* b = drops.CratesFalling()[1];
    PutDown(*a, 1024, 1024);
    PutDown(*b, 1030, 1024);
    Step(drops);
    EXPECT_EQ(drops.CratesLanded(), (std::deque<TGameObject*>{a}));
    EXPECT_EQ(drops.GetCratesInTheAir(), 1);
    Step(drops);
    EXPECT_EQ(drops.CratesLanded(), (std::deque<TGameObject*>{a, b}));
    EXPECT_EQ(drops.GetCratesInTheAir(), 0);

    for (int n = 3; n <= 26; ++n) {
        drops.ReloadCrates();
        drops.DropCrate();
        PutDown(*drops.CratesFalling().back(), 1024, 1000 + float(n));
        Step(drops);
    }
    ASSERT_EQ(drops.GetCratesLanded(), TAirChallenge::MaxLandedCrates);
    EXPECT_EQ(drops.CratesLanded().front(), b);
    EXPECT_EQ(Host.Money, 0);
}

TEST_F(TAirChallengeTest, ACrateOnATargetPaysAndOneThatDriftsOntoItLaterToo)
{
    Spot("airspot01", {500, 1000, 0});
    Spot("airspot02", {600, 1000, 0});
    auto& drops = Begin<TAirDrops>();
    ASSERT_EQ(drops.GetTargetSpotCount(), 2);
    // Fewer than three targets: both there are show.
    EXPECT_TRUE(drops.GetTarget(0)->Active);
    EXPECT_TRUE(drops.GetTarget(1)->Active);
    EXPECT_FLOAT_EQ(drops.GetTarget(0)->Node->GetWorldPosition().z, Water + 0.1f);
    EXPECT_NE(drops.GetTarget(0)->Marker, nullptr);

    // Beside the first target, then drifting onto it.
    drops.DropCrate();
    TGameObject* crate = drops.CratesFalling().front();
    PutDown(*crate, 525, 1000);
    Step(drops);
    EXPECT_EQ(drops.GetCratesLanded(), 1);
    EXPECT_EQ(drops.GetDeliveries(), 0);
    PutDown(*crate, 510, 1000);
    Step(drops);
    EXPECT_EQ(drops.GetCratesLanded(), 0);
    EXPECT_EQ(drops.GetDeliveries(), 1);
    // The count started with the first update, the plane 40 above the
    // water, and has run 0.05 s.
    EXPECT_EQ(Host.Money, TAirDrops::MaxReward);
    EXPECT_FALSE(drops.GetTarget(0)->Active);
    EXPECT_EQ(drops.GetDeliveredSinceReload(), 1);

    // Straight onto the second: delivered as it lands.
    drops.DropCrate();
    PutDown(*drops.CratesFalling().front(), 605, 1005);
    Step(drops);
    EXPECT_EQ(drops.GetDeliveries(), 2);
    EXPECT_EQ(drops.GetCratesLanded(), 0);
    EXPECT_EQ(drops.GetTotalMoney(), Host.Money);
}

TEST_F(TAirChallengeTest, TheRewardFallsFromTheMomentThePlaneRisesAndAgainFromEachDelivery)
{
    Spot("airspot01", {500, 1000, 0});
    Fly({300, 1000, Water + 2}, {0, 0, 0});
    auto& drops = Begin<TAirDrops>();
    Step(drops, 100);
    EXPECT_EQ(drops.GetReward(), TAirDrops::MaxReward);  // still on the water
    Fly({300, 1000, Water + 3.5f}, {0, 0, 0});
    Step(drops);  // the count starts
    const struct {
        double After;
        int Reward;
    } cases[] = {{0, 15000}, {0.4, 15000}, {0.6, 14750}, {4, 14000}, {30, 7500}, {59.4, 250}, {59.6, 100}, {1000, 100}};
    const double start = Host.Time;
    for (const auto& c : cases) {
        Host.Time = start + c.After;
        EXPECT_EQ(drops.GetReward(), c.Reward) << c.After;
    }
    // Back on the water the count goes on.
    Fly({300, 1000, Water + 2}, {0, 0, 0});
    Host.Time = start + 10;
    Step(drops, 0);
    EXPECT_EQ(drops.GetReward(), 12500);
    // After a delivery it starts from there.
    drops.DeliverToSpot(0);
    EXPECT_EQ(Host.Money, 12500);
    Host.Time += 2;
    EXPECT_EQ(drops.GetReward(), 14500);
    // An inactive target pays nothing.
    drops.DeliverToSpot(0);
    EXPECT_EQ(Host.Money, 12500);
}

TEST_F(TAirChallengeTest, TheNextTargetIsTheFirstFreeOneAfterTheHighestAndNotServedInThirtySeconds)
{
    for (int n = 1; n <= 5; ++n) Spot("airspot0" + std::to_string(n), {400 + 40.0f * float(n), 1000, 0});
    auto& drops = Begin<TAirDrops>();
    const auto active = [&] {
        std::string shown;
        for (int i = 0; i < drops.GetTargetSpotCount(); ++i) shown += drops.GetTarget(i)->Active ? '1' : '0';
        return shown;
    };
    EXPECT_EQ(active(), "11100");
    drops.DeliverToSpot(0);
    EXPECT_EQ(active(), "01110");
    Host.Time = 10;
    drops.DeliverToSpot(3);
    EXPECT_EQ(active(), "01101");
    // Going round: the first target was served 20 s ago, the fourth 10 s.
    Host.Time = 20;
    drops.DeliverToSpot(4);
    EXPECT_EQ(active(), "01100");
    Host.Time = 31;
    drops.DeliverToSpot(2);
    EXPECT_EQ(active(), "11000");
    // The fourth, served 30 s ago, comes back; then nothing is free and the
    // search ends after one round.
    Host.Time = 40;
    drops.DeliverToSpot(1);
    EXPECT_EQ(active(), "10010");
    drops.DeliverToSpot(0);
    EXPECT_EQ(active(), "00010");
}

TEST_F(TAirChallengeTest, AidSpotsStartDeliveredAndReopenOneAtATimeByTheirChance)
{
    for (int n = 1; n <= 4; ++n) {
        TSceneNode* spot = Spot("aidspot_" + std::to_string(n), {1024 + 30.0f * float(n), 1024, 0});
        auto* plate = new TSceneNode(spot, "aidspot_" + std::to_string(n) + "_plate");  // the spot owns it
        TGraphicObjectAbstract::CreateCopy(plate, true, *Scene->FindGraphic("PlaneSpot"));
    }
    Fly({1024 + 130, 1024, Water + 40}, {0, 0, 0});
    auto& aid = Begin<THumanitarianAid>();
    ASSERT_EQ(aid.GetTargetSpotCount(), 4);
    EXPECT_TRUE(aid.IsAccomplished());
    // 50 s on, the chance is a half: the first spot's draw fails, the
    // second's passes, and the others wait.
    Draws = {0.6f, 0.4f, 0.0f};
    Step(aid, 50);
    EXPECT_FALSE(aid.GetAidSpot(0)->IsOpen());
    EXPECT_TRUE(aid.GetAidSpot(1)->IsOpen());
    EXPECT_FALSE(aid.GetAidSpot(2)->IsOpen());
    EXPECT_EQ(Draws.size(), 1u);
    ASSERT_NE(aid.GetAidSpot(1)->Smoke, nullptr);
    EXPECT_TRUE(aid.GetAidSpot(1)->Smoke->Emitting);
    // Three of four still delivered (above 60 %): another may open.
    Draws = {0.0f};
    Step(aid);
    EXPECT_TRUE(aid.GetAidSpot(0)->IsOpen());
    // Two of four: no more.
    Draws = {0.0f, 0.0f};
    Step(aid);
    EXPECT_FALSE(aid.GetAidSpot(2)->IsOpen());
    EXPECT_EQ(Draws.size(), 2u);
    // Only the open spot nearest the plane shows its plate.
    EXPECT_TRUE(aid.GetAidSpot(1)->Plate->GetGraphicObject(0)->Visible);
    EXPECT_FALSE(aid.GetAidSpot(0)->Plate->GetGraphicObject(0)->Visible);

    aid.DeliverToSpot(1);
    EXPECT_EQ(Host.Popularity, THumanitarianAid::Popularity);
    EXPECT_FALSE(aid.GetAidSpot(1)->IsOpen());
    EXPECT_FALSE(aid.GetAidSpot(1)->Smoke->Emitting);
    aid.DeliverToSpot(1);  // delivered already
    aid.DeliverToSpot(2);
    EXPECT_EQ(Host.Popularity, THumanitarianAid::Popularity);
    EXPECT_EQ(aid.GetDeliveries(), 1);
    EXPECT_EQ(aid.GetTotalPopularity(), 20);
}

TEST_F(TAirChallengeTest, HintsFollowThePilotOnTheClockAndTheIntroOnlyAfterThem)
{
    auto& drops = Begin<TAirDrops>();
    const std::string& hint = Host.Hud.KeyboardHint;
    Step(drops, 0);
    EXPECT_EQ(hint, Texts.GetTextByIndex(527));
    drops.ShowIntro();
    EXPECT_EQ(hint, Texts.GetTextByIndex(527));
    Plane->SetThrottle(0.8f);
    Step(drops, 0);
    Step(drops, 2.9);
    EXPECT_EQ(hint, Texts.GetTextByIndex(527));
    Step(drops, 0.2);
    EXPECT_EQ(hint, Texts.GetTextByIndex(528));  // 40 above the water already
    Step(drops, 3);
    EXPECT_EQ(hint, Texts.GetTextByIndex(529));
    drops.DropCrate();
    Step(drops, 0);
    Step(drops, 3);
    EXPECT_EQ(hint, Texts.GetTextByIndex(530));
    EXPECT_FLOAT_EQ(Host.Hud.KeyboardHintSeconds, 10);
    Step(drops, 9.8);
    EXPECT_EQ(drops.GetHintState(), 0);
    Step(drops, 0.2);
    EXPECT_EQ(drops.GetHintState(), -1);
    EXPECT_EQ(Host.Hud.KeyboardHintSeconds, 0);
    drops.ShowIntro();
    EXPECT_EQ(hint, Texts.GetTextByIndex(526));

    // A pilot with three flights behind him starts without hints.
    Challenge.reset();
    Host.Stats[IChallengeHost::csFlights] = 3;
    EXPECT_EQ(Begin<TAirDrops>().GetHintState(), -1);
}

TEST_F(TAirChallengeTest, APlaneOutsideTheAreaComesBackHighOnItsRimHeadingIn)
{
    // The demo map's area: centre and radius from its AreaCenter.
    auto& drops = Begin<TAirDrops>();
    const TVec3 centre = drops.GetAreaCentre();
    const float radius = drops.GetAreaRadius();
    ASSERT_GT(radius, 0);
    Fly({centre.x + radius + 19, centre.y, Water + 40}, {30, 0, 0});
    EXPECT_FALSE(drops.IsOutsideArea());
    Fly({centre.x + radius + 21, centre.y, Water + 40}, {30, 0, 0});
    Step(drops);
    const TVec3 at = Plane->GetWorldPosition();
    EXPECT_NEAR(at.x, centre.x + radius, 0.01f);
    EXPECT_NEAR(at.y, centre.y, 0.01f);
    EXPECT_FLOAT_EQ(at.z, 130);
    EXPECT_NEAR(Plane->GetWorldXAxis().x, -1, 1e-5f);
    EXPECT_NEAR(Plane->GetBody()->LinearVelocity.x, -27, 1e-4f);
    EXPECT_FLOAT_EQ(Plane->GetBody()->Power, 0.5f);
}

TEST_F(TAirChallengeTest, TextsAndResultsCountDropsAsAtLeastOne)
{
    Spot("airspot01", {500, 1000, 0});
    {
        auto& drops = Begin<TAirDrops>();
        EXPECT_EQ(drops.GetTitle(), Texts.GetTextByIndex(516));
        EXPECT_EQ(drops.GetTask(), "Drop a crate on a target for $15000");
        EXPECT_EQ(drops.GetResult(), "Air drops over.|Hit rate: 0%|Earned: $0");
        drops.DropCrate();
        drops.DropCrate();
        drops.DeliverToSpot(0);
        EXPECT_EQ(drops.GetProgress(), "Targets served: 1");
        EXPECT_EQ(drops.GetResult(), "Air drops over.|Hit rate: 50%|Earned: $15000");
        drops.DropCrate();
        drops.DropCrate();
        EXPECT_EQ(drops.GetTask(), Texts.GetTextByIndex(518));
    }
    // Freed, the job hands the deliveries to the statistics and the player
    // back to the boat.
    Challenge.reset();
    EXPECT_EQ(Host.Stats[IChallengeHost::csCrates], 1);
    EXPECT_FALSE(Host.Flying);

    auto& aid = Begin<THumanitarianAid>();
    EXPECT_EQ(aid.GetTitle(), Texts.GetTextByIndex(521));
    EXPECT_EQ(aid.GetTask(), Texts.GetTextByIndex(522));
    EXPECT_EQ(aid.GetResult(), "The relief flights are over.|Hit rate: 0%|Popularity gained: 0");
    EXPECT_EQ(aid.GetProgress(), "Aid spots served: 0");
}

}  // namespace

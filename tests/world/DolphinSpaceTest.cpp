// Dolphins: the pods a map lists, which pod the 500 ms tick sends to the
// player's boat and when it takes it back, and when a dolphin may leap.
#include "world/DolphinSpace.h"

#include "app/Language.h"
#include "physics/ForceList.h"
#include "physics/PhysicsSolver.h"
#include "physics/TorpedoObject.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "world/Dolphin.h"
#include "world/GameObject.h"

#include "world/GameSceneRig.h"

#include <cmath>
#include <cstdint>
#include <deque>

namespace {

// The demo island's water, a dolphin space and the test's own pods.
class TDolphinTest : public TGameSceneRig {
protected:
    void SetUp() override
    {
        TGameSceneRig::SetUp();
        Texts.LoadLanguageFile("Language.en");  // the map's boats' catalogue titles
        DataBase.LoadDataSet("Catalogue.xml");
        Scene->Load("Island", "free");
        Scene->Random = [this] {
            if (Draws.empty()) return 0.0;
            const double value = Draws.front();
            Draws.pop_front();
            return value;
        };
        Space.Clear();  // the test makes its own pods
        Boat = new TGameObject(Scene, "Boat");
        Session.Boat = Boat;
    }

    void TearDown() override
    {
        EngineObject->SetCamera(nullptr);
        Space.Clear();
        TGameSceneRig::TearDown();
    }

    void PutBoatAt(float x, float y)
    {
        Boat->SetLocalPosition({x, y, EngineObject->GetWaterHeight()});
        Boat->UpdateWorld(true);
    }

    // Every dolphin of the pod moved by (dx, dy).
    static void Drift(TDolphinPod& pod, float dx, float dy)
    {
        for (TDolphin* dolphin : pod.Dolphins) {
            const TVec3 p = dolphin->GetWorldPosition();
            dolphin->SetLocalPosition({p.x + dx, p.y + dy, p.z});
            dolphin->UpdateWorld(true);
        }
    }

    TLanguage Texts;
    TCamera Chase{nullptr, "chase"};
    TDolphinSpace Space;
    TGameObject* Boat = nullptr;
    std::deque<double> Draws;
};

TEST_F(TDolphinTest, AMapListsItsPodsAndAMaxBelowMinMeansMin)
{
    // The demo island's pod in the bay.
    Space.Populate();
    ASSERT_EQ(1u, Space.Pods.size());
    const TDolphinPod& bay = *Space.Pods[0];
    EXPECT_GE(bay.Dolphins.size(), 4u);
    EXPECT_LE(bay.Dolphins.size(), 6u);
    for (const TDolphin* dolphin : bay.Dolphins) {
        const TVec3 p = dolphin->GetWorldPosition();
        EXPECT_LE(std::fabs(p.x - bay.Centre.x), 15);
        EXPECT_LE(std::fabs(p.y - bay.Centre.y), 15);
        EXPECT_FLOAT_EQ(EngineObject->GetWaterHeight(), p.z);  // half under
        EXPECT_EQ(stCameraFar, dolphin->GetBody()->SleepTestMode);
    }
    Space.Clear();
    EXPECT_TRUE(Space.Pods.empty());

    World.Write("Data/Pods.xml", R"(<DataSet>
        <Entity Instance="Pods"><List Attrib="Dolphins">
          <Entity Instance="a"><Float Attrib="XPos" Val="1050"/><Float Attrib="YPos" Val="430"/>
            <Float Attrib="Radius" Val="80"/><Int Attrib="Min" Val="3"/><Int Attrib="Max" Val="1"/></Entity>
          <Entity Instance="b"><Float Attrib="XPos" Val="1100"/><Float Attrib="YPos" Val="430"/>
            <Float Attrib="Radius" Val="80"/><Int Attrib="Min" Val="1"/><Int Attrib="Max" Val="4"/></Entity>
        </List></Entity>
        <Entity Instance="NoPods"/></DataSet>)");
    DataBase.LoadDataSet("Pods.xml");
    Scene->MapName = "Pods";
    Scene->Random = [] { return 0.99; };  // every draw its highest
    Space.Populate();
    ASSERT_EQ(2u, Space.Pods.size());
    EXPECT_EQ(3u, Space.Pods[0]->Dolphins.size());
    EXPECT_EQ(4u, Space.Pods[1]->Dolphins.size());
    Space.Clear();

    Scene->MapName = "NoPods";
    Space.Populate();
    EXPECT_TRUE(Space.Pods.empty());
}

TEST_F(TDolphinTest, TheTickSendsTheNearestPodAndRestsItWhenItIsLetGo)
{
    auto* empty = new TDolphinPod(0, 15, 80, {1100, 500, 0});  // nearer the boat, but nobody to come
    auto* pod = new TDolphinPod(3, 0, 80, {1100, 430, 0});     // all three on the centre
    ASSERT_EQ(2u, Space.Pods.size());

    const struct {
        float X, Y;
        bool Active;
    } path[] = {
        {1100, 531, false},  // 101 away
        {1100, 529, true},   // 99
        {1100, 539, true},   // 109: kept
        {1100, 541, false},  // 111: let go
    };
    for (const auto& step : path) {
        SCOPED_TRACE(step.Y);
        PutBoatAt(step.X, step.Y);
        Space.Tick();
        EXPECT_EQ(step.Active ? pod : nullptr, Space.Active);
    }
    EXPECT_EQ(TDolphinSpace::RestTicks, pod->Rest);

    // Resting, it does not come even with the boat among the dolphins.
    PutBoatAt(1100, 430);
    for (int tick = 1; tick <= 30; ++tick) {
        Space.Tick();
        ASSERT_EQ(nullptr, Space.Active) << tick;
    }
    Space.Tick();
    EXPECT_EQ(pod, Space.Active);

    // Led too far from home (beyond radius - spread - 10), it goes back
    // although the boat is with it.
    Drift(*pod, 69, 0);
    PutBoatAt(1169, 430);
    Space.Tick();
    EXPECT_EQ(pod, Space.Active);
    Drift(*pod, 2, 0);
    PutBoatAt(1171, 430);
    Space.Tick();
    EXPECT_EQ(nullptr, Space.Active);

    // No boat, no tick.
    Session.Boat = nullptr;
    const int rest = pod->Rest;
    Space.Tick();
    EXPECT_EQ(rest, pod->Rest);

    // The frame loop's steps make a tick every 500 ms.
    Session.Boat = Boat;
    Space.Advance(0.25);
    EXPECT_EQ(rest, pod->Rest);
    Space.Advance(0.25);
    EXPECT_EQ(rest - 1, pod->Rest);
    static_cast<void>(empty);
}

TEST_F(TDolphinTest, TheBaysPodComesAwakeToABoatJustWithinReach)
{
    // The demo island's pod, spread about its home; the boat 99 m off, the
    // camera 10 m behind it as the chase camera rides.
    std::uint32_t seed = 7;
    Scene->Random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0;
    };
    Space.Populate();
    ASSERT_EQ(1u, Space.Pods.size());
    TDolphinPod& bay = *Space.Pods[0];
    const TVec3 home = bay.MeanPosition();
    const float water = EngineObject->GetWaterHeight();
    PutBoatAt(home.x, home.y + 99);
    Chase.SetLocalPosition({home.x, home.y + 109, water + 2.5f});
    Chase.UpdateWorld(true);
    EngineObject->SetCamera(&Chase);

    // Ten seconds of update steps, each with its two physics steps.
    for (int step = 0; step < 400; ++step) {
        PhysicsSolver->Step(0.0125);
        PhysicsSolver->Step(0.0125);
        bay.Animate(-1, 0.025f);
        Space.Advance(0.025);
    }
    EXPECT_EQ(&bay, Space.Active);
    for (const TDolphin* dolphin : bay.Dolphins) EXPECT_FALSE(dolphin->GetBody()->Asleep);
    const TVec3 now = bay.MeanPosition();
    EXPECT_LT(std::hypot(now.x - home.x, now.y - (home.y + 99)), 99 - 30) << "swum towards the boat";
}

TEST_F(TDolphinTest, ADolphinLeapsOnlyClearOfTheBoatsWidth)
{
    auto* pod = new TDolphinPod(1, 0, 80, {1100, 430, 0});
    TDolphin& dolphin = *pod->Dolphins[0];
    // Under water, swimming, its countdown run out.
    dolphin.SetLocalPosition({1100, 430, EngineObject->GetWaterHeight() - 1});
    dolphin.UpdateWorld(true);
    PhysicsSolver->Step(0.0125);
    ASSERT_TRUE(dolphin.IsSubmerged());
    dolphin.GetBody()->Asleep = false;
    dolphin.LeapCountdown = 0;

    // The boat's model is a game object with no extent: a width of its own.
    auto* hull = new TGameObject(Scene, "Hull");
    hull->SetGraphic(new TGraphicObjectAbstract(hull, true, "Boat.ent"));
    Session.Boat = hull;
    const float width = hull->GetExtent().y;
    ASSERT_GT(width, 1);
    const auto place = [&](float dx) {
        hull->SetLocalPosition({1100 + dx, 430, EngineObject->GetWaterHeight()});
        hull->UpdateWorld(true);
    };
    place(width - 0.1f);
    dolphin.Update(0.025f);
    EXPECT_EQ(0, dolphin.Leaps->GetCount());
    EXPECT_EQ(0, dolphin.LeapCountdown);
    EXPECT_EQ(dolphin.SpeedFactor * TDolphin::Thrust, dolphin.GetBody()->Thrust);

    place(width + 20);
    Draws = {0.0, 0.5};  // a roll of 0 (below agility x 3), then the countdown's draw
    dolphin.Update(0.025f);
    EXPECT_EQ(1, dolphin.Leaps->GetCount());
    EXPECT_NEAR(2 + 4 / dolphin.Agility, dolphin.LeapCountdown, 1e-4f);
}

}  // namespace

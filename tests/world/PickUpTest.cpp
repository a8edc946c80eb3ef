// The crates of a race on the demo island: floating and roped on water,
// spinning without a body on land or at a static spot, popping up with a
// splash or a puff of smoke when the camera sees them appear, and back at
// their spot at the first step more than 2.3 s after a boat took them.
#include "world/PickUp.h"

#include "app/Language.h"

#include "engine/Engine.h"
#include "environment/ParticleManager.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include "world/GameSceneRig.h"

#include <cmath>
#include <string>

namespace {

class TPickUpTest : public TGameSceneRig {
protected:
    void SetUp() override
    {
        TGameSceneRig::SetUp();
        // The race's civil boats come from the catalogue when the scene settles.
        Texts.LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
        Scene->Load("Island", "race1");
        Water = EngineObject->GetWaterHeight();
    }

    TLanguage Texts;

    // The race's spots replaced by the given ones.
    void Spots(const std::string& entries)
    {
        Scene->PickUpSpots.clear();
        Layer("crates", "<PickUpSpots>" + entries + "</PickUpSpots>");
        Scene->LoadGameSceneFile("crates");
    }

    static float Ground(float x, float y) { return PhysicalEnvironment->Ground->GetHeight(true, x, y); }

    static std::string Spot(float x, float y, float z, const char* extra = "")
    {
        return "<PickUpSpot X=\"" + std::to_string(x) + "\" Y=\"" + std::to_string(y) + "\" Z=\"" + std::to_string(z) +
               "\" " + extra + "/>";
    }

    float Water = 0;
};

TEST_F(TPickUpTest, FloatsRopedOnWaterAndSpinsWithoutABodyOnLandOrWhenStatic)
{
    const float land = Ground(1024, 1024);
    ASSERT_GT(land, Water) << "the island's middle is land";
    struct TCase {
        const char* Name;
        std::string Entry;
        int Kind;
        bool Spinning;
    };
    const TCase cases[] = {
        {"water", Spot(1100, 320, Water, R"(Nitro="true")"), 1, false},
        {"static on water", Spot(1130, 320, Water + 3, R"(Static="true")"), 2, true},
        {"land", Spot(1024, 1024, land + 1), 2, true},
    };
    std::string entries;
    for (const TCase& c : cases) entries += c.Entry;
    Spots(entries);
    Scene->ResetPickUps();
    ASSERT_EQ(3, Scene->GetPickUpCount());

    for (int i = 0; i < 3; ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.Name);
        TPickUp& crate = *Scene->GetPickUp(i);
        EXPECT_EQ(i, crate.SpotIndex);
        EXPECT_EQ(c.Kind, crate.Kind);
        EXPECT_TRUE(Scene->GetPickUpSpot(i)->Occupied);
        EXPECT_EQ("PickUp", crate.GetName());
        ASSERT_NE(nullptr, crate.GetGraphic());
        EXPECT_TRUE(crate.GetGraphic()->GetGraphicObject(0)->Visible);
        ASSERT_NE(nullptr, crate.CollisionApprox);
        EXPECT_EQ(1, crate.CollisionApprox->LayerId);
        EXPECT_EQ(nullptr, crate.CollisionApprox->Body);
        EXPECT_EQ(c.Spinning, crate.IsSpinning());
        if (c.Spinning) {
            EXPECT_EQ(nullptr, crate.GetPhysic());
            EXPECT_TRUE(EngineObject->TimeManager->IsRegistered(&crate));
            EXPECT_FLOAT_EQ(Scene->GetPickUpSpot(i)->Position.z, crate.GetWorldPosition().z) << "stays where put";
            continue;
        }
        EXPECT_FALSE(EngineObject->TimeManager->IsRegistered(&crate));
        auto* body = dynamic_cast<TBuoyObject*>(crate.GetPhysic());
        ASSERT_NE(nullptr, body);
        EXPECT_EQ(stCameraFar, body->SleepTestMode);
        ASSERT_EQ(1u, body->AnchorageRopes.size());
        const TAnchorageRope& rope = body->AnchorageRopes[0];
        EXPECT_FLOAT_EQ(0.3f, rope.Clearance);
        EXPECT_NEAR(Ground(rope.Anchor.x, rope.Anchor.y), rope.Anchor.z, 1e-3);
        // Calmed: upright and afloat at the surface.
        EXPECT_NEAR(1, crate.GetWorldZAxis().z, 1e-5);
        EXPECT_NEAR(Water, crate.GetCenter().z, crate.GetExtent().z);
    }

    // A second of frames turns the spinning crates by half a radian, and
    // only them.
    const TVec3 before[] = {Scene->GetPickUp(0)->GetWorldXAxis(), Scene->GetPickUp(1)->GetWorldXAxis()};
    EngineObject->TimeManager->UpdateTimers(0, 1.0f);
    EXPECT_NEAR(0, std::acos(std::clamp(Vec3Dot(before[0], Scene->GetPickUp(0)->GetWorldXAxis()), -1.0f, 1.0f)), 1e-3);
    EXPECT_NEAR(0.5f, std::acos(std::clamp(Vec3Dot(before[1], Scene->GetPickUp(1)->GetWorldXAxis()), -1.0f, 1.0f)),
                1e-3);

    // The floating crate stays on its rope; a reset frees every crate before
    // it fills the spots again.
    Scene->Settle();
    const TPickUp& floating = *Scene->GetPickUp(0);
    const auto* body = static_cast<const TBuoyObject*>(floating.GetPhysic());
    const TAnchorageRope& rope = body->AnchorageRopes[0];
    EXPECT_LE(Vec3Distance(floating.LocalToWorldPoint(rope.HullPoint), rope.Anchor), rope.Length + 0.05f);
    EXPECT_EQ(3, Scene->GetPickUpCount());
    EXPECT_EQ(3, std::count_if(Scene->GameObjects.begin(), Scene->GameObjects.end(),
                               [](const TGameObject* o) { return o->GetName() == "PickUp"; }));
}

TEST_F(TPickUpTest, ATakenCrateIsBackAtTheFirstStepAfterTwoPointThreeSeconds)
{
    Spots(Spot(1100, 320, Water) + Spot(1130, 320, Water, R"(Static="true")"));
    Scene->ResetPickUps();
    ASSERT_EQ(2, Scene->GetPickUpCount());
    TPickUp* taken = Scene->GetPickUp(1);
    ASSERT_TRUE(taken->IsAvailable());

    constexpr double Step = 0.025;
    constexpr int TakenAt = 400;  // 10 s
    Session.Time = TakenAt * Step;
    taken->Take(Session.Time);
    EXPECT_FALSE(taken->IsAvailable());
    EXPECT_FALSE(taken->GetGraphic()->GetGraphicObject(0)->Visible);
    const TPickUpSpot& spot = *Scene->GetPickUpSpot(1);
    EXPECT_FALSE(spot.Occupied);
    EXPECT_DOUBLE_EQ(10.0, spot.EmptiedAt);
    taken->Take(11.0);  // twice changes nothing
    EXPECT_DOUBLE_EQ(10.0, spot.EmptiedAt);

    int backAt = -1;
    for (int step = TakenAt + 1; step <= TakenAt + 200 && backAt < 0; ++step) {
        Session.Time = step * Step;
        Scene->Update(static_cast<float>(Step));
        if (step == TakenAt + 1) EXPECT_EQ(1, Scene->GetPickUpCount()) << "the taken crate is freed at once";
        if (Scene->GetPickUpCount() == 2) backAt = step;
    }
    // 10 + 2.3 = 12.3 is not yet past; 12.325 is.
    EXPECT_EQ(TakenAt + 93, backAt);
    EXPECT_TRUE(spot.Occupied);
    EXPECT_EQ(1, Scene->GetPickUp(1)->SpotIndex);
    EXPECT_TRUE(Scene->GetPickUp(1)->IsSpinning());

    // Outside a race no crate spawns, and a reset takes the race's away.
    Scene->RaceName = "free";
    Scene->ResetPickUps();
    EXPECT_EQ(0, Scene->GetPickUpCount());
    Scene->Update(static_cast<float>(Step));
    EXPECT_EQ(0, Scene->GetPickUpCount());
}

TEST_F(TPickUpTest, SeenAsItAppearsAFloatingCrateSplashesUpAndASpinningOneSmokes)
{
    Spots(Spot(1100, 320, Water) + Spot(1130, 320, Water + 3, R"(Static="true")"));
    Scene->ResetPickUps();
    const float unseen = Scene->GetPickUp(0)->GetWorldPosition().z;

    TSceneNode target(nullptr, "crates");
    target.SetLocalPosition({1115, 320, Water});
    target.UpdateWorld(true);
    TCamera camera(nullptr, "crates");
    camera.SetFarClip(3000);
    camera.SetLocalPosition({1115, 250, Water + 20});
    camera.Target = &target;
    camera.UpdateWorld(true);
    camera.Apply();
    EngineObject->SetCamera(&camera);
    ASSERT_TRUE(camera.Frustum.IsSphereVisible({1100, 320, Water}, 1));

    // The effects stand on nodes of their own under the scene.
    const auto effectsAt = [this](float x) {
        int count = 0;
        for (int i = 0; i < Scene->GetChildCount(); ++i) {
            const TSceneNode& node = *Scene->GetChild(i);
            if (node.GetName().empty() && std::fabs(node.GetWorldPosition().x - x) < 0.5f) ++count;
        }
        return count;
    };
    ASSERT_EQ(0, effectsAt(1100) + effectsAt(1130));
    Scene->ResetPickUps();
    EXPECT_EQ(1, effectsAt(1100)) << "the floating crate's water ring";
    EXPECT_EQ(2, effectsAt(1130)) << "the spinning crate's smoke and its flash";
    const TPickUp& floating = *Scene->GetPickUp(0);
    EXPECT_NEAR(unseen + floating.GetLocalCenter().z - floating.GetRadius(), floating.GetWorldPosition().z, 1e-4);
    EngineObject->SetCamera(nullptr);
}

}  // namespace

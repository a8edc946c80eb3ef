// The game camera over the demo boat: where its position modes put it, the
// smoothing of its ideal offset, the side switching, and the behaviours that
// keep it out of the water, the ground and the objects.
#include "world/GameCamera.h"

#include "core/EngineError.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApprox.h"
#include "physics/CollisionLayer.h"
#include "scene/CameraLifter.h"
#include "world/CameraRig.h"

#include "physics/PhysicsTestSupport.h"
#include "support/ErrorOf.h"

#include <cmath>
#include <numbers>

namespace {

class TGameCameraTest : public TCameraRig {
protected:
    TGameCamera* MakeCamera()
    {
        auto* camera = new TGameCamera(Scene, "camera");
        camera->IdealPosLazy = 0;
        camera->DeviationSpeed = 0;
        return camera;
    }
};

}  // namespace

TEST_F(TGameCameraTest, TheNearPlaneComesFromTheSettingsAndTheSphereIsTwiceIt)
{
    const TGameCamera* camera = MakeCamera();
    EXPECT_FLOAT_EQ(0.5f, camera->NearClip);  // the demo's System.ini
    EXPECT_EQ(ErrorOf<EAssertionFailed>([&] {
                  auto* crate = new TGameObject(Scene, "crate");
                  crate->SetPhysic(new physics_test::TTestBody(crate));
                  const_cast<TGameCamera*>(camera)->SetBoat(crate);
              }).rfind("TGameCamera.SetBoat: Physic must be TBuoyObject", 0),
              0u);
}

// Behind the way the boat moves: a boat drifting sideways at speed has the
// camera swing round; below 1.5 m/s it stays behind the hull.
TEST_F(TGameCameraTest, BoatBackSitsBehindTheMotionAtSpeedAndBehindTheHullBelowIt)
{
    TBoat* boat = MakeBoat();
    ASSERT_GT(Body(boat).GetSubmergedVolume(), 0.0001f);
    TGameCamera* camera = MakeCamera();
    camera->SetBoat(boat);
    const float reach = boat->GetRadius() + camera->BoatFlatDistance;
    const TVec3 x = boat->GetWorldXAxis(), y = boat->GetWorldYAxis();
    struct TCase {
        TVec3 Velocity;
        TVec3 Direction;  // from the boat, in the boat's axes (x, y)
    };
    const TCase cases[] = {
        {{1, 1, 0}, {-1, 0, 0}},   // slow: behind the stern
        {{10, 0, 0}, {-1, 0, 0}},  // ahead at speed
        {{0, 10, 0}, {0, -1, 0}},  // drifting to port: to starboard of it
        {{-10, 0, 0}, {1, 0, 0}},  // going astern: off the bow
    };
    for (const TCase& c : cases) {
        Body(boat).LinearVelocity =
            TVec3{x.x * c.Velocity.x + y.x * c.Velocity.y, x.y * c.Velocity.x + y.y * c.Velocity.y, 0};
        const TVec3 ideal = camera->ComputeIdealPosition();
        const TVec3 at = boat->GetWorldPosition();
        TVec3 expected{at.x + (x.x * c.Direction.x + y.x * c.Direction.y) * reach,
                       at.y + (x.y * c.Direction.x + y.y * c.Direction.y) * reach, at.z + camera->BoatZDistance};
        // The hull's axis is not quite level on the water.
        ExpectNear(expected, ideal, 0.05f);
    }
}

TEST_F(TGameCameraTest, TheIdealOffsetMovesThreePercentPerComputationAndSnapGoesAllTheWay)
{
    TBoat* boat = MakeBoat();
    TGameCamera* camera = MakeCamera();
    camera->SetBoat(boat);
    const TVec3 full = camera->ComputeIdealPosition();  // lazy 0: the whole offset
    const TVec3 at = boat->GetWorldPosition();
    const TVec3 offset{full.x - at.x, full.y - at.y, full.z - at.z};
    camera->LastIdealOffset = TVec3{0, 0, 0};
    camera->IdealPosLazy = 0.97f;
    for (const float share : {0.03f, 1 - 0.97f * 0.97f}) {
        const TVec3 ideal = camera->ComputeIdealPosition();
        ExpectNear(TVec3{at.x + offset.x * share, at.y + offset.y * share, at.z + offset.z * share}, ideal);
    }
    camera->Snap();
    ExpectNear(full, camera->GetLocalPosition());
    EXPECT_FLOAT_EQ(0.97f, camera->IdealPosLazy);
}

TEST_F(TGameCameraTest, SwitchSideModesFollowsReversingAndTheSideFactor)
{
    TBoat* boat = MakeBoat();
    TGameCamera* camera = MakeCamera();
    camera->SetBoat(boat);
    camera->Behaviours = cbSwitchSideModes;
    const TVec3 x = boat->GetWorldXAxis();
    const auto move = [&](float throttle, float speed) {
        Body(boat).Throttle = throttle;
        Body(boat).LinearVelocity = TVec3{x.x * speed, x.y * speed, 0};
    };
    move(-1, -3);  // astern under reverse throttle
    camera->ComputeIdealPosition();
    EXPECT_EQ(cpBoatFront, camera->GetPositionMode());
    move(-1, 6);  // still running ahead: the reverse throttle only brakes
    camera->ComputeIdealPosition();
    EXPECT_EQ(cpBoatBack, camera->GetPositionMode());
    move(1, 5);
    camera->SetPositionMode(cpBoatFront);
    camera->ComputeIdealPosition();
    EXPECT_EQ(cpBoatBack, camera->GetPositionMode());

    // A side camera whose factor is pushed past zero by the turn changes
    // sides.
    camera->SetPositionMode(cpBoatLeft);
    camera->SwingFactor = 0.05f;
    camera->DeviationSpeed = 100;
    camera->LastDt = 0.025f;
    Body(boat).AngularVelocity = TVec3{0, 0, -1};
    camera->ComputeIdealPosition();
    EXPECT_EQ(cpBoatRight, camera->GetPositionMode());
    EXPECT_FLOAT_EQ(-0.85f, camera->SwingFactor);
}

TEST_F(TGameCameraTest, WalkingAndCollisionHeightsOverSeaAndLand)
{
    EngineObject->Environment->WaterLevel.Height = 2;
    physics_test::TFlatGround ground;
    ground.Side = 1000;
    EngineObject->PhysicalEnvironment->Ground = &ground;
    TGameCamera* camera = MakeCamera();
    camera->SetPositionMode(cpSelf);
    struct TCase {
        const char* Name;
        uint16_t Behaviours;
        float Terrain, StartZ, Expected;
    };
    const TCase cases[] = {
        {"walking on the sea", cbGroundWalk | cbWaterWalk, -5, 30, 2 + 1.98f},
        {"walking on the island", cbGroundWalk | cbWaterWalk, 10, 30, 10 + 1.98f},
        {"walking on the sea bed", cbGroundWalk, -5, 30, -5 + 1.98f},
        {"water walk alone", cbWaterWalk, 10, 30, 2 + 1.98f},
        {"under the water", cbWaterCollision, -5, 1, 2 + 2 * 0.5f},
        {"above the water", cbWaterCollision, -5, 30, 30},
        {"in the hill", cbGroundCollision, 10, 3, 10 + 2 * 0.5f},
        {"over the hill", cbGroundCollision | cbWaterCollision, 10, 30, 30},
    };
    for (const TCase& c : cases) {
        ground.Height = c.Terrain;
        camera->Behaviours = c.Behaviours;
        camera->SetLocalPosition(TVec3{100, 100, c.StartZ});
        camera->Update(0.025f);
        EXPECT_FLOAT_EQ(c.Expected, camera->GetLocalPosition().z) << c.Name;
    }
    EngineObject->PhysicalEnvironment->Ground = nullptr;
}

TEST_F(TGameCameraTest, ObjectCollisionPushesTheCameraOutOfABox)
{
    auto* rock = new TSceneNode(Scene, "rock");
    rock->SetLocalPosition(TVec3{100, 100, 0});
    rock->UpdateWorld(true);
    auto* shape = new TCollisionApprox(rock, nullptr, 0);
    shape->AddBox(TMat4{}, TVec3{10, 10, 10});
    shape->ComputeBounds();
    shape->UpdateWorldCentre();
    PhysicsSolver->GetCollisionLayer(0)->ReclusterStatic();

    TGameCamera* camera = MakeCamera();
    camera->SetPositionMode(cpSelf);
    camera->SetLocalPosition(TVec3{101, 99, 4.6f});  // the sphere in the box's top
    camera->Update(0.025f);
    EXPECT_FLOAT_EQ(4.6f, camera->GetLocalPosition().z);  // without the behaviour
    camera->Behaviours = cbObjectCollision;
    camera->Update(0.025f);
    EXPECT_GE(camera->GetLocalPosition().z, 5 + 2 * 0.5f - 1e-3f);
    EXPECT_LT(camera->GetLocalPosition().z, 6.5f);
    EXPECT_NEAR(101, camera->GetLocalPosition().x, 1e-3f);
}

TEST_F(TGameCameraTest, TheBowCameraSitsOnTheCamNodeLookingAhead)
{
    TBoat* boat = MakeBoat();
    const TSceneNode* cam = boat->FindChild("Cam", true);
    ASSERT_NE(nullptr, cam);
    TGameCamera* camera = MakeCamera();
    camera->SetLookAtMode(clNone);
    camera->SetPositionMode(cpCamNode);
    camera->SetBoat(boat);
    camera->Update(0.025f);
    ExpectNear(cam->GetWorldPosition(), camera->GetWorldPosition());
    ExpectNear(boat->GetWorldXAxis(), camera->GetWorldYAxis(), 1e-3f);
    // Above the foredeck, ahead of the centre.
    EXPECT_GT(Vec3Dot(boat->GetWorldXAxis(), camera->GetWorldPosition()) -
                  Vec3Dot(boat->GetWorldXAxis(), boat->GetWorldPosition()),
              1);
    EXPECT_GT(camera->GetWorldPosition().z, boat->GetWorldPosition().z + 0.5f);

    // The helm camera, switched to from the bow, sits at the driver's seat
    // and looks ahead too.
    camera->SetPositionMode(cpCharacter);
    camera->Update(0.025f);
    ExpectNear(boat->GetWorldXAxis(), camera->GetWorldYAxis(), 1e-3f);
    const TVec3 seat = boat->FindChild("character", true)->GetWorldPosition();
    EXPECT_LT(Vec3Distance(seat, camera->GetWorldPosition()), 0.6f);
}

TEST_F(TGameCameraTest, TheDummyTargetRisesForAFarCamera)
{
    TBoat* boat = MakeBoat();
    TGameCamera* camera = MakeCamera();
    camera->SetBoat(boat);
    ASSERT_EQ(camera->GetDummyTarget(), camera->Target);
    const float r = boat->GetRadius();
    const TVec3 at = boat->GetWorldPosition();
    for (const auto& [distance, rise] :
         std::vector<std::pair<float, float>>{{r, 0}, {2 * r, std::sqrt(0.5f)}, {10 * r, 1}}) {
        camera->SetLocalPosition(TVec3{at.x, at.y + distance, at.z});
        camera->GetDummyTarget()->SetLocalPosition(at);
        camera->SetPositionMode(cpBoatTop);  // no shift along the hull
        camera->UpdateDummyTarget();
        EXPECT_NEAR(at.z + rise * camera->DummyTargetZDistance, camera->GetDummyTarget()->GetWorldPosition().z, 1e-3f)
            << distance;
    }
}

TEST_F(TGameCameraTest, UseLiftersLetsTheScenesLiftersRaiseTheCamera)
{
    auto* lifter = new TCameraLifter(Scene, TVec3{0, 0, 0});
    lifter->SetLocalPosition(TVec3{100, 100, 0});
    lifter->UpdateWorld(true);
    lifter->MaxHeight = 20;
    lifter->StartDistance = 30;
    TGameCamera* camera = MakeCamera();
    camera->SetPositionMode(cpSelf);
    for (const auto& [behaviours, lifted] : std::vector<std::pair<uint16_t, bool>>{{0, false}, {cbUseLifters, true}}) {
        camera->Behaviours = behaviours;
        camera->SetLocalPosition(TVec3{110, 100, 12});
        camera->Update(0.025f);
        // Linear: from the entry height towards the band's top, by nearness.
        const float t = std::hypot(10.0f, 12.0f) / 30;
        EXPECT_NEAR(lifted ? 20 + (12 - 20) * t : 12, camera->GetLocalPosition().z, 1e-3f) << behaviours;
    }
}

TEST_F(TGameCameraTest, ATrackingCameraJumpsAheadOfTheBoatWhenTooFarOrTooNear)
{
    TBoat* boat = MakeBoat();
    TGameCamera* camera = MakeCamera();
    camera->SetPositionMode(cpTracking);
    camera->SetLookAtMode(clBoat);
    camera->SetBoat(boat);
    camera->Random = [](int below) {
        EXPECT_EQ(40, below);
        return 10;
    };
    const TVec3 at = boat->GetWorldPosition(), x = boat->GetWorldXAxis(), y = boat->GetWorldYAxis();
    const TVec3 jumped{at.x + x.x * 50 - y.x * 29, at.y + x.y * 50 - y.y * 29, 0};
    struct TCase {
        float Away;  // along the boat's Y axis
        bool Jumps;
    };
    for (const TCase& c : {TCase{200, true}, TCase{1, true}, TCase{30, false}}) {
        const TVec3 start{at.x + y.x * c.Away, at.y + y.y * c.Away, at.z + 10};
        camera->SetLocalPosition(start);
        camera->Update(0.025f);
        const TVec3 p = camera->GetLocalPosition();
        if (c.Jumps) {
            EXPECT_NEAR(jumped.x, p.x, 1e-2f) << c.Away;
            EXPECT_NEAR(jumped.y, p.y, 1e-2f) << c.Away;
            EXPECT_GE(p.z, EngineObject->GetWaterHeight() + 4 - 1e-3f);
        } else {
            ExpectNear(start, p);
        }
    }
}

TEST_F(TGameCameraTest, SlidingModesMoveTowardsTheIdealPlace)
{
    TBoat* boat = MakeBoat();
    TGameCamera* camera = MakeCamera();
    camera->SetBoat(boat);
    camera->Behaviours = cbSliding;
    camera->ConstSpeed = 10;
    camera->Lazy = 0.5f;
    const TVec3 ideal = camera->ComputeIdealPosition();
    const TVec3 start{ideal.x, ideal.y + 40, ideal.z};
    struct TCase {
        uint8_t Mode;
        float Moved;  // of the 40 m, in one step of 0.1 s
    };
    for (const TCase& c : {TCase{csNone, 0}, TCase{csStep, 40}, TCase{csConstSpeed, 1}, TCase{csLazily, 8}}) {
        camera->SlidingMode = c.Mode;
        camera->SetLocalPosition(start);
        camera->Update(0.1f);
        EXPECT_NEAR(40 - c.Moved, Vec3Distance(ideal, camera->GetLocalPosition()), 1e-2f) << int(c.Mode);
    }
    // Never nearer to what it looks at than the boat's radius.
    camera->SlidingMode = csLazily;
    camera->Lazy = 1000;  // hardly on its way
    camera->SetLookAtMode(clBoat);
    const TVec3 at = boat->GetWorldPosition();
    camera->SetLocalPosition(TVec3{at.x + 0.5f, at.y, at.z});
    camera->Update(0.1f);
    EXPECT_NEAR(boat->GetRadius(), Vec3Distance(boat->GetWorldPosition(), camera->GetLocalPosition()), 1e-3f);
}

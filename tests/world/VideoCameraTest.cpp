#include "VideoRig.h"

#include "support/ErrorOf.h"

#include <cmath>

namespace {

class TVideoCameraTest : public TVideoRig {
protected:
    // The demo's screen effect with every pass on, as the engine's.
    void UseDemoEffect()
    {
        EngineObject->PostEffect =
            std::make_unique<TPostProductionEffect>(FileServices->FindFile("PostProcessing.xml"));
        for (int i = 0; i < EngineObject->PostEffect->GetPassCount(); ++i)
            EngineObject->PostEffect->GetPass(i)->Disabled = false;
    }
    bool PassOn(const char* name) const { return !EngineObject->PostEffect->FindPass(name)->Disabled; }
};

TEST_F(TVideoCameraTest, TheTypeIsMatchedExactlyAndAMiniCameraTracksItsActor)
{
    struct TCase {
        const char* Text;
        uint8_t Type;
    } cases[] = {{"ctMiniCamera", ctMiniCamera}, {"ctHandCamera", ctHandCamera}, {"ctCommon", ctCommon},
                 {"ctminicamera", ctCommon},     {"ctMiniCameraX", ctCommon},    {"", ctCommon}};
    for (const TCase& c : cases) EXPECT_EQ(c.Type, VideoCameraTypeOf(c.Text)) << c.Text;

    const TVideoCamera* mini = AddCamera(R"(<Camera Name="m"><CameraType>ctMiniCamera</CameraType></Camera>)");
    EXPECT_EQ(vtObject, mini->Tracking);
    const TVideoCamera* plain = AddCamera(R"(<Camera Name="p"><FOV>30</FOV></Camera>)");
    EXPECT_EQ(vtNone, plain->Tracking);
    EXPECT_FLOAT_EQ(30, plain->Fovy);
    EXPECT_FLOAT_EQ(0.2f, plain->NearClip);
}

TEST_F(TVideoCameraTest, ARelativeParentPlacesTheCameraAndItsDestinationInItsFrame)
{
    auto* pier = new TSceneNode(Scene, "Pier");
    pier->SetLocalPosition(TVec3{100, 200, 5});
    TVideoCamera* camera = AddCamera(R"(<Camera Name="c" RelativeParent="Pier"><Matrix>
        <Col X="1" Y="0" Z="0" W="0"/><Col X="0" Y="1" Z="0" W="0"/><Col X="0" Y="0" Z="1" W="0"/>
        <Col X="1" Y="2" Z="3" W="1"/></Matrix><Motion><Dest X="0" Y="10" Z="0"/><Speed>4</Speed></Motion></Camera>)");
    ExpectNear(TVec3{101, 202, 8}, camera->GetWorldPosition());
    ExpectNear(TVec3{100, 210, 5}, camera->MotionDest);
    EXPECT_FLOAT_EQ(4, camera->MotionSpeed);

    EXPECT_THAT(ErrorOf([&] { AddCamera(R"(<Camera Name="d" RelativeParent="pier"/>)"); }),
                testing::StartsWith("TVideoCamera: Cant find specified relative parent pier"));
}

TEST_F(TVideoCameraTest, TheMoveArrivesAtRealSpeedInSlowMotionAndTheRestPlacementComesBack)
{
    TVideoCamera* camera =
        AddCamera(R"(<Camera Name="c"><Motion><Dest X="0" Y="10" Z="0"/><Speed>5</Speed></Motion></Camera>)");
    camera->TimeScale = 0.25f;
    // 1.9 s of real time are 0.475 s of game time: 9.5 m at 5 m/s.
    for (int i = 0; i < 19; ++i) camera->UpdateShot(0.1f * 0.25f);
    EXPECT_NEAR(9.5f, camera->GetWorldPosition().y, 1e-3f);
    EXPECT_FALSE(camera->HasArrived()) << "0.5 m away";
    camera->UpdateShot(0.06f * 0.25f);
    EXPECT_TRUE(camera->HasArrived()) << "0.2 m away";
    camera->BindTarget(nullptr);
    ExpectNear(TVec3{0, 0, 0}, camera->GetWorldPosition());
    EXPECT_FALSE(camera->HasArrived());
}

TEST_F(TVideoCameraTest, ALookMotionTurnsUntilItLooksAtThePoint)
{
    TVideoCamera* camera = AddCamera(R"(<Camera Name="c"/>)");
    camera->LookAt(TVec3{0, 10, 0});
    ExpectNear(TVec3{0, 1, 0}, camera->GetWorldYAxis());
    camera->StartLookMotion(TVec3{10, 0, 0}, 2);
    EXPECT_EQ(vtTurning, camera->Tracking);
    EXPECT_NEAR(std::sqrt(2.0f), camera->InitialTurnSize, 1e-4f);
    int steps = 0;
    while (camera->TurnSpeed > 0 && steps < 10000) {
        camera->UpdateShot(0.025f);
        ++steps;
    }
    EXPECT_GT(steps, 10);
    EXPECT_LT(steps, 10000);
    ExpectNear(TVec3{1, 0, 0}, camera->GetWorldYAxis(), 0.01f);
    ExpectNear(TVec3{0, 0, 1}, camera->GetWorldZAxis(), 0.01f);
}

TEST_F(TVideoCameraTest, AnOwnTargetLeadsTheBoatByItsVelocityAndSwaysOnItsUpAxis)
{
    TBoat* boat = MakeBoat();
    Place(boat, TVec3{50, 0, 0}, 10);
    TVideoCamera* camera = AddCamera(R"(<Camera Name="c"><Tracking Composition="1"/></Camera>)");
    camera->BindTarget(boat);
    ASSERT_NE(nullptr, camera->OwnTarget);
    EXPECT_EQ("VCTO", camera->OwnTarget->GetName());
    EXPECT_EQ(camera->OwnTarget.get(), camera->Target);
    camera->Clock = 0.5f;
    camera->UpdateShot(0);
    const float lead = 10 * (0.1f * std::sin(1.25f) + 0.14f);
    ExpectNear(TVec3{50 + lead, 0, boat->GetWorldPosition().z + 1.5f * std::sin(0.5f)},
               camera->OwnTarget->GetWorldPosition());

    TVideoCamera* named = AddCamera(R"(<Camera Name="n"><Tracking Target="nobody" Composition="0"/></Camera>)");
    EXPECT_EQ("TVideoCamera: Unknown node nobody", ErrorOf([&] { named->BindTarget(boat); }));
}

TEST_F(TVideoCameraTest, ActivateEnablesOnlyThePassesOfItsType)
{
    UseDemoEffect();
    TBoat* boat = MakeBoat();
    struct TCase {
        const char* Type;
        bool Hand, Mini;
    } cases[] = {{"ctHandCamera", true, false}, {"ctMiniCamera", false, true}, {"ctCommon", false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        TVideoCamera* camera = AddCamera(std::string(R"(<Camera Name="c"><Tracking Composition="0"/><CameraType>)") +
                                         c.Type + "</CameraType></Camera>");
        camera->BindTarget(boat);
        camera->Activate();
        EXPECT_EQ(c.Hand, PassOn("ctHandCamera1"));
        EXPECT_EQ(c.Hand, PassOn("ctHandCamera2"));
        EXPECT_EQ(c.Mini, PassOn("ctMiniCamera2"));
        EXPECT_FALSE(PassOn("bloom"));
        EXPECT_FALSE(PassOn("nitro"));
        camera->ReturnToRest();
    }
}

TEST_F(TVideoCameraTest, TheHandCameraZoomsInWhileTheBoatKeepsAwayAndOutWhileItComesNearer)
{
    UseDemoEffect();
    TBoat* boat = MakeBoat();
    Place(boat, TVec3{0, 20, 0}, 0);
    TVideoCamera* camera =
        AddCamera(R"(<Camera Name="h"><Tracking Composition="0"/><CameraType>ctHandCamera</CameraType></Camera>)");
    camera->BindTarget(boat);
    camera->SetFovy(60);
    camera->Activate();
    EXPECT_FLOAT_EQ(45, camera->Fovy);
    EXPECT_NEAR(20, camera->StartDistance, 0.5f);
    camera->UpdateShot(0.5f);
    EXPECT_FLOAT_EQ(30, camera->Fovy);
    for (int i = 0; i < 10; ++i) camera->UpdateShot(0.5f);
    EXPECT_FLOAT_EQ(10, camera->Fovy) << "not below 10";
    Place(boat, TVec3{0, 10, 0}, 0);
    camera->UpdateShot(0.5f);
    EXPECT_FLOAT_EQ(25, camera->Fovy);
    for (int i = 0; i < 10; ++i) camera->UpdateShot(0.5f);
    EXPECT_FLOAT_EQ(80, camera->Fovy) << "not above 80";
}

TEST_F(TVideoCameraTest, TheMiniCameraRidesOnTheBoatAndGlitchesOnlyOnceTheLastGlitchFaded)
{
    UseDemoEffect();
    TBoat* boat = MakeBoat();
    boat->CollisionApprox = new TCollisionApprox(boat, &Body(boat), -1);
    Place(boat, TVec3{30, 40, 0}, 0);
    TVideoCamera* camera = AddCamera(R"(<Camera Name="m"><CameraType>ctMiniCamera</CameraType></Camera>)");
    camera->BindTarget(boat);
    NextRandom = 999;  // r1 = r2 = 1
    camera->Activate();
    EXPECT_FLOAT_EQ(70, camera->Fovy);
    EXPECT_EQ(vtNone, camera->Tracking);
    EXPECT_FLOAT_EQ(1.0f, camera->Err1);
    EXPECT_FLOAT_EQ(1.2f, camera->Err2);
    ASSERT_TRUE(static_cast<bool>(boat->CollisionApprox->OnCollision)) << "the boat's hits glitch it";

    camera->UpdateShot(0.5f);
    const TSceneNode* cam = boat->FindChild("Cam", true);
    ASSERT_NE(nullptr, cam);
    ExpectNear(cam->GetWorldPosition(), camera->GetWorldPosition());
    EXPECT_FLOAT_EQ(0.5f, camera->Err1);
    EXPECT_FLOAT_EQ(0.7f, camera->Err2);
    NextRandom = 0;  // r1 = r2 = 0
    camera->Glitch();
    EXPECT_FLOAT_EQ(0.5f, camera->Err1) << "still fading";
    camera->UpdateShot(0.45f);
    boat->CollisionApprox->OnCollision(boat->CollisionApprox, nullptr, TVec3{}, TVec3{}, 0);
    EXPECT_FLOAT_EQ(0.3f, camera->Err1);
    EXPECT_FLOAT_EQ(0.4f, camera->Err2);
    camera->UpdateShot(5);
    EXPECT_FLOAT_EQ(0, camera->Err1) << "not below 0";

    camera->ReturnToRest();
    EXPECT_FALSE(static_cast<bool>(boat->CollisionApprox->OnCollision)) << "let go at the shot's end";
}

}  // namespace

// The jump off race1's ramp through the real root on a copy of the demo
// world: the human's boat pushed over the ramp at 20 m/s starts the replay,
// whose shots cut by the script's rules while the session runs at the time
// scale with the sound's pitch following it; at its end cameras, HUD, screen
// passes and time scale are as before. A slow display sees the jump too. A
// script with no shot that holds only leaves an alert. A respawn where lane
// 2 runs over the ramp puts the boat clear of it, the ramp ahead.
#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "environment/Water.h"
#include "flow/GameManager.h"
#include "flow/SingleRace.h"
#include "gui/GuiFrame.h"
#include "gui/GuiFramework.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "render/PostProductionEffect.h"
#include "sound/SoundManager.h"
#include "support/DemoWorldCopy.h"
#include "support/TempFolder.h"
#include "world/Boat.h"
#include "world/CameraManager.h"
#include "world/GameCamera.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/HumanPlayer.h"
#include "world/VideoCamera.h"
#include "world/VideoDirector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class TLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

class TVideoReplayScene : public testing::Test {
protected:
    void SetUp() override
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        Console->SetOutputListener(&Output);
        GameManager->ReturnToMenu();
        GameManager->SelectProfile(GameManager->NewProfile());
    }
    void StartRace()
    {
        GameManager->StartQuickRace();
        ASSERT_TRUE(Engine->OnLoadEvent);
        bool done = false;
        Engine->RunLoadEvent(done);
        Race = dynamic_cast<TSingleRace*>(GameManager->Session());
        ASSERT_NE(nullptr, Race);
        Frames(202);  // past the countdown
        ASSERT_EQ(2, Race->Phase);
    }
    void TearDown() override
    {
        Console->SetOutputListener(nullptr);
        RootObject.reset();
    }

    // Frames of one update step each, with their physics.
    void Frames(int count) const
    {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Frame() const
    {
        Engine->PhysicsAccumulator += TEngine::UpdateStep;
        Engine->StepPhysics();
        GameManager->UpdateGame(*Engine, TEngine::UpdateStep);
    }

    // A frame of a slow display as the engine runs it: every update step of
    // the frame first, then its physics.
    void SlowFrame(int updateSteps) const
    {
        for (int i = 0; i < updateSteps; ++i) GameManager->UpdateGame(*Engine, TEngine::UpdateStep);
        Engine->PhysicsAccumulator += updateSteps * TEngine::UpdateStep;
        Engine->StepPhysics();
    }

    static TVec3 Lip()
    {
        const TSceneNode* lip = GameScene->FindChild("RampLip", true);
        return lip != nullptr ? lip->GetWorldPosition() : TVec3{0, 0, 0};
    }
    // The human's boat on the ramp's lane, the distance east of its lip,
    // heading west at the speed.
    TPowerBoat& PlaceBeforeTheRamp(float distance, float speed) const
    {
        const TVec3 at = Lip();
        TBoat* boat = Race->HumanPlayer->Boat;
        TMat4& m = boat->LocalMatrix();
        m = TMat4{};
        m.m[0][0] = -1, m.m[1][1] = -1;  // the bow (X) west
        m.m[3][0] = at.x + distance, m.m[3][1] = at.y, m.m[3][2] = Water();
        boat->UpdateWorld(true);
        TPowerBoat& body = *boat->GetPowerBoat();
        body.TransformChanged();
        body.AngularVelocity = TVec3{0, 0, 0};
        body.SetVelocity(TVec3{-speed, 0, 0});
        return body;
    }

    // The human's boat 40 m east of the ramp's foot on its lane, heading west
    // at the speed, and held at it until it reaches the foot.
    void PushOverTheRamp(float speed) const
    {
        ASSERT_NE(nullptr, GameScene->FindChild("RampLip", true));
        const TVec3 at = Lip();
        TBoat* boat = Race->HumanPlayer->Boat;
        TPowerBoat& body = PlaceBeforeTheRamp(54, speed);
        for (int i = 0; i < 400 && boat->GetWorldPosition().x > at.x + 14; ++i) {
            body.SetVelocity(TVec3{-speed, 0, body.LinearVelocity.z});
            body.AngularVelocity = TVec3{0, 0, 0};
            Frame();
        }
    }

    static float Water() { return CurrentWaterLevel != nullptr ? CurrentWaterLevel->Height : 0.0f; }
    bool Logged(const std::string& start) const
    {
        return std::any_of(Output.Lines.begin(), Output.Lines.end(),
                           [&](const std::string& line) { return line.starts_with(start); });
    }
    int CountLogged(const std::string& start) const
    {
        return static_cast<int>(std::count_if(Output.Lines.begin(), Output.Lines.end(),
                                              [&](const std::string& line) { return line.starts_with(start); }));
    }
    static TGuiComponent* Vhs()
    {
        TGuiFramework* gui = GameSession->HudGui();
        for (int i = 0; i < gui->GetFrameCount(); ++i)
            if (TGuiComponent* vhs = gui->GetFrame(i)->FindComponent("VHS")) return vhs;
        return nullptr;
    }
    // The frame as the player sees it, kept as <name>.tga where
    // SEAWAY_SAVE_IMAGES says.
    static void Look(const std::string& name)
    {
        const std::string picture = PictureFileName(name + ".tga");
        if (picture.empty()) return;
        Engine->FrameTime = TEngine::UpdateStep;
        Engine->GrabFrame()->SaveTGA(picture);
    }
    std::vector<bool> PassFlags() const
    {
        std::vector<bool> flags;
        if (Engine->PostEffect != nullptr)
            for (int i = 0; i < Engine->PostEffect->GetPassCount(); ++i)
                flags.push_back(Engine->PostEffect->GetPass(i)->Disabled);
        return flags;
    }

    TDemoWorldCopy World{"replay-scene"};
    std::unique_ptr<TRoot> RootObject;
    TLines Output;
    TSingleRace* Race = nullptr;
};

TEST_F(TVideoReplayScene, TheJumpPlaysItsReplayInSlowMotionAndGivesTheRaceBack)
{
    StartRace();
    TVideoDirector& director = *Race->VideoDirector;
    ASSERT_TRUE(director.VideoMode) << "new profiles film their stunts";
    TCamera* chase = Engine->Camera;
    ASSERT_NE(nullptr, dynamic_cast<TGameCamera*>(chase));
    const std::vector<bool> passes = PassFlags();
    TGuiComponent* vhs = Vhs();
    ASSERT_NE(nullptr, vhs);
    PushOverTheRamp(20);
    for (int i = 0; i < 200 && !director.InVideoMode(); ++i) Frame();
    ASSERT_TRUE(director.InVideoMode()) << "the boat at " << Race->HumanPlayer->Boat->GetWorldPosition().x;
    EXPECT_TRUE(Logged("VideoDirector: Funky state entered"));
    EXPECT_EQ(6, Race->HUD->GetHudMode());

    // The first shot: the side camera in slow motion, Speed 10 of the boat's
    // speed at that moment.
    ASSERT_NE(nullptr, director.Shot);
    EXPECT_EQ("Side", director.Shot->CameraName);
    EXPECT_EQ(director.Shot->Camera, Engine->Camera);
    EXPECT_LT(director.TimeScale, 0.75f);
    Look("Replay1Side");
    float lowest = 1;
    std::vector<std::string> cuts{director.Shot->CameraName};
    int frames = 0;
    // The boat's flight: how high its centre gets once past the lip.
    const TBoat* boat = Race->HumanPlayer->Boat;
    float highest = -1;
    while (director.InVideoMode() && frames < 2000) {
        const TVec3 at = boat->GetWorldPosition();
        if (at.x < Lip().x) {
            if (highest < 0 && at.z - Water() > 2) Look("ReplayInTheAir");
            highest = std::max(highest, at.z - Water());
        }
        const float clock = Race->SessionClock, race = Race->RaceClock;
        const float scale = Engine->SpeedFactor;
        Frame();
        ++frames;
        if (!director.InVideoMode()) break;
        lowest = std::min(lowest, scale);
        EXPECT_NEAR(clock + TEngine::UpdateStep * scale, Race->SessionClock, 1e-4f);
        EXPECT_NEAR(race + TEngine::UpdateStep * scale, Race->RaceClock, 1e-4f);
        EXPECT_FLOAT_EQ(Engine->SpeedFactor, SoundManager->GetMasterPitch());
        EXPECT_FLOAT_EQ(director.TimeScale, Engine->SpeedFactor);
        if (director.Shot != nullptr && director.Shot->CameraName != cuts.back()) {
            cuts.push_back(director.Shot->CameraName);
            // The VHS text only on the hand-held camera.
            EXPECT_EQ(director.Shot->CameraName == "Hand", vhs->Visible) << director.Shot->CameraName;
            Frames(8);  // a moment into the shot
            Look("Replay" + std::to_string(cuts.size()) + director.Shot->CameraName);
        }
        EXPECT_NE(nullptr, dynamic_cast<TVideoCamera*>(Engine->Camera));
    }
    ASSERT_FALSE(director.InVideoMode()) << "the replay ends by itself";
    EXPECT_LT(lowest, 0.75f);
    EXPECT_GT(highest, 2.3f) << "the boat flies off the lip, 2 m above the water";
    // The slow side view, the hand camera while the boat is in its
    // picture, the side camera while it is near, the boat's own camera.
    EXPECT_EQ((std::vector<std::string>{"Side", "Hand", "Side", "Onboard"}), cuts);
    EXPECT_EQ(CountLogged("Shot: Taken in"), CountLogged("Shot: Left with duration of"));
    EXPECT_TRUE(Logged("VideoDirector: Funky state exited in"));

    // Everything as before: the chase camera, the race HUD, the passes, the
    // time scale and the pitch; the stunt scored.
    EXPECT_EQ(chase, Engine->Camera);
    EXPECT_EQ(2, Race->HUD->GetHudMode());
    EXPECT_EQ(passes, PassFlags());
    EXPECT_FLOAT_EQ(1, Engine->SpeedFactor);
    EXPECT_FLOAT_EQ(1, SoundManager->GetMasterPitch());
    EXPECT_FALSE(vhs->Visible);
    EXPECT_EQ(1000, Race->Score);
    Look("ReplayOver");
    const float clock = Race->SessionClock;
    Frame();
    EXPECT_NEAR(clock + TEngine::UpdateStep, Race->SessionClock, 1e-4f);
}

// At under two frames a second the boat runs 15 m between one frame's
// update steps and the next, more than its length and the detector's
// together: wherever the frames fall on its way, the jump is seen.
TEST_F(TVideoReplayScene, ASlowDisplaySeesTheJumpWhereverItsFramesFallOnTheBoatsWay)
{
    StartRace();
    TVideoDirector& director = *Race->VideoDirector;
    const TBoat* boat = Race->HumanPlayer->Boat;
    for (float offset = 0; offset < 15; offset += 2) {
        SCOPED_TRACE(offset);
        director.WatchTime = director.Elapsed - FunkyWatchDelay;
        TPowerBoat& body = PlaceBeforeTheRamp(40 + offset, 25);
        for (int frame = 0; frame < 8 && !director.InVideoMode() && boat->GetWorldPosition().x > Lip().x - 20;
             ++frame) {
            body.SetVelocity(TVec3{-25, 0, body.LinearVelocity.z});
            SlowFrame(24);
        }
        EXPECT_TRUE(director.InVideoMode())
            << "the boat at " << boat->GetWorldPosition().x - Lip().x << " m from the lip";
        director.Stop();
    }
}

TEST_F(TVideoReplayScene, AScriptWithNoShotThatHoldsLeavesAnAlertAndTheRaceGoesOn)
{
    World.Write("Data/Maps/RampJump.script", R"(<Script><Shot><Trigger>distance</Trigger>
        <Distance Min="5000" Max="6000"/><Camera>Side</Camera></Shot></Script>)");
    StartRace();
    TCamera* chase = Engine->Camera;
    const std::vector<bool> passes = PassFlags();
    PushOverTheRamp(20);
    for (int i = 0; i < 200 && !Logged("VideoDirector: Funky state entered"); ++i) Frame();
    EXPECT_TRUE(Logged("@#! VideoDirector: Video mode started and none of shots in script comply conditions"));
    EXPECT_FALSE(Race->VideoDirector->InVideoMode());
    EXPECT_FALSE(Race->Finished);
    EXPECT_EQ(chase, Engine->Camera);
    EXPECT_EQ(2, Race->HUD->GetHudMode());
    EXPECT_EQ(passes, PassFlags());
    EXPECT_FLOAT_EQ(1, Engine->SpeedFactor);
    const float clock = Race->RaceClock;
    Frames(40);
    EXPECT_NEAR(clock + 1, Race->RaceClock, 1e-3f) << "the race goes on";
}

// R pressed on the south leg before its second gate puts the boat back on
// lane 2 where the ramp stands, its projection falling from the ramp's lip
// (R far past it) to its foot. The boat goes back along the lane until its
// hull touches nothing, the ramp ahead, and at respawn speed climbs it and
// drops off its lip, instead of being left inside the ramp, where the
// solver pushed it down under the slope or up onto it at a crawl.
TEST_F(TVideoReplayScene, ARespawnAtTheRampPutsTheBoatClearOfItWithTheRampAhead)
{
    StartRace();
    THumanPlayer* human = Race->HumanPlayer;
    const TSceneNode* ramp = GameScene->FindChild("JumpRamp", true);
    ASSERT_NE(nullptr, ramp);
    const float foot = ramp->GetWorldPosition().x + 4;  // the slope starts 4 m east of its centre, under water
    const float lip = Lip().x, lane = Lip().y;
    TCollisionLayer* hulls = Engine->PhysicsSolver->GetCollisionLayer(0);
    ASSERT_EQ(5, Race->CheckPoints[4].Number);
    for (const float x : {968.0f, 972.0f, 975.0f, 978.0f, 982.0f}) {
        SCOPED_TRACE(x);
        human->TargetCheckPoint = &Race->CheckPoints[4];
        PlaceBeforeTheRamp(x - lip, 15);
        human->Respawn();

        const TVec3 at = human->BoatPosition();
        TVec3 point, normal;
        float depth = 0;
        EXPECT_FALSE(hulls->FindCollision(human->Boat->CollisionApprox, point, normal, depth))
            << "the hull inside something at " << at.x;
        EXPECT_GT(at.x, foot) << "the ramp ahead";
        EXPECT_LT(at.x, foot + 20) << "just before it";
        EXPECT_NEAR(lane, at.y, 0.1f);
        EXPECT_LT(human->Boat->GetWorldXAxis().x, -0.99f) << "heading west";
        EXPECT_NEAR(9, human->GetSpeed(), 1e-3);

        float lowest = 1e9f, highest = -1e9f, farthest = at.x;
        for (int i = 0; i < 400; ++i) {
            human->SetThrottle(1);
            human->SetSteering(0);
            Frame();
            const TVec3 now = human->BoatPosition();
            farthest = std::min(farthest, now.x);
            // On the way up, before the lip.
            if (now.x < foot && farthest > lip) {
                lowest = std::min(lowest, now.z - Water());
                highest = std::max(highest, now.z - Water());
            }
        }
        EXPECT_GT(lowest, -0.3f) << "pushed down under the slope";
        EXPECT_GT(highest, 1.5f) << "up the slope";
        // Its centre 4 m past the lip: the whole boat over it. (Dropping off
        // the lip at a crawl, the boat may tumble and land turned: what it
        // does then is the landing's.)
        EXPECT_LT(farthest, lip - 4) << "over the lip";
        Race->VideoDirector->Stop();
    }
}

}  // namespace

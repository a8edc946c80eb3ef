#include "VideoRig.h"

#include "support/ErrorOf.h"

namespace {

class TVideoDirectorTest : public TVideoRig {
protected:
    void SetUp() override
    {
        TVideoRig::SetUp();
        Boat = MakeBoat();
        Host.Actor = Boat;
        // Off the zone at first; past the start's 5 s of not watching.
        Place(Boat, TVec3{-100, 0, 0}, 0);
    }

    // The boat flying through the funky at the speed.
    void Jump(float speed) const { Place(Boat, TVec3{0, 0, Water() + 2}, speed); }
    void Steps(TVideoDirector& director, float seconds, float step = 0.025f) const
    {
        for (float t = 0; t < seconds - 1e-4f; t += step) director.Update(step);
    }

    TBoat* Boat = nullptr;
};

TEST_F(TVideoDirectorTest, WithVideoModeOffAStuntOnlyScoresAndTheNextWithin8SecondsDoesNot)
{
    AddFunky("none");
    TVideoDirector& director = MakeDirector(false);
    Jump(20);
    Steps(director, 4.9f);
    EXPECT_EQ(0, Host.Scores) << "nothing is watched in the first 5 s";
    Steps(director, 0.2f);
    EXPECT_EQ(1, Host.Scores);
    EXPECT_FALSE(director.InVideoMode());
    EXPECT_EQ(0, Host.Suspends);
    // Flying on through the zone (or a second one) scores nothing for 8 s.
    Steps(director, 7.9f);
    EXPECT_EQ(1, Host.Scores);
    Steps(director, 0.2f);
    EXPECT_EQ(2, Host.Scores);
}

TEST_F(TVideoDirectorTest, AFunkyPlaysItsShotsInSlowMotionAndGivesEverythingBack)
{
    EngineObject->PostEffect = std::make_unique<TPostProductionEffect>(FileServices->FindFile("PostProcessing.xml"));
    TPostProductionEffect& effect = *EngineObject->PostEffect;
    for (int i = 0; i < effect.GetPassCount(); ++i) effect.GetPass(i)->Disabled = effect.GetPass(i)->Name != "bloom";
    TCamera before(nullptr, "before");
    EngineObject->SetCamera(&before);

    TVideoCamera* wide = AddCamera(R"(<Camera Name="Ramp/Wide"><Tracking Composition="0"/></Camera>)");
    TVideoCamera* hand = AddCamera(
        R"(<Camera Name="Ramp/Hand"><Tracking Composition="0"/><CameraType>ctHandCamera</CameraType></Camera>)");
    WriteScript("Stunt", R"(
        <Shot><Trigger>time</Trigger><StartTime>0</StartTime><Duration>1</Duration><Camera>Wide</Camera>
          <Speed>10</Speed><TakeOnlyOnce/></Shot>
        <Shot><Trigger>always</Trigger><Duration>2</Duration><Camera>Hand</Camera><TakeOnlyOnce/></Shot>)");
    TFunky& funky = AddFunky("Stunt");
    TVideoDirector& director = MakeDirector();
    funky.Bind(&director);
    Steps(director, 5);
    Jump(40);
    director.Update(0.025f);

    ASSERT_TRUE(director.InVideoMode());
    EXPECT_TRUE(Logged("VideoDirector: Funky state entered"));
    EXPECT_EQ(1, Host.Suspends);
    EXPECT_EQ(std::vector<int>{6}, Host.HudModes);
    EXPECT_EQ(wide, EngineObject->Camera);
    EXPECT_TRUE(director.IsVideoCamera(wide));
    EXPECT_FLOAT_EQ(0.25f, director.TimeScale);
    EXPECT_FLOAT_EQ(0.25f, EngineObject->SpeedFactor);
    EXPECT_FLOAT_EQ(0.25f, SoundManager->GetMasterPitch());
    EXPECT_TRUE(Logged("Shot: Taken in 0.0 with speed 0.2 (actor 40.0 km/s)")) << "%.1f of 0.25";
    EXPECT_TRUE(effect.FindPass("bloom")->Disabled);

    // One second of game time is four of real time.
    Steps(director, 3.9f);
    EXPECT_EQ(wide, EngineObject->Camera);
    Steps(director, 0.2f);
    EXPECT_TRUE(Logged("VideoDirector: Edit with non valid shot"));
    EXPECT_TRUE(Logged("Shot: Left with duration of 1.0 sec"));
    EXPECT_EQ(hand, EngineObject->Camera);
    EXPECT_FLOAT_EQ(1, director.TimeScale) << "no slow motion without a Speed";
    EXPECT_FLOAT_EQ(1, SoundManager->GetMasterPitch());
    EXPECT_FALSE(effect.FindPass("ctHandCamera1")->Disabled);

    // Both shots are taken once: past the second's duration the funky ends.
    Steps(director, 2.1f);
    EXPECT_FALSE(director.InVideoMode());
    EXPECT_EQ(1, CountLogged("Shot: Taken in 1.0 with speed 1.0 (actor 40.0 km/s)"));
    EXPECT_TRUE(std::any_of(Lines.begin(), Lines.end(), [](const std::string& line) {
        return line.starts_with("VideoDirector: Funky state exited in 3.");
    })) << "1 s in slow motion, 2 s at normal speed";
    EXPECT_EQ(1, Host.Resumes);
    EXPECT_EQ((std::vector<int>{6, 2}), Host.HudModes);
    EXPECT_EQ(1, Host.Scores);
    EXPECT_FLOAT_EQ(1, EngineObject->SpeedFactor);
    EXPECT_FLOAT_EQ(1, SoundManager->GetMasterPitch());
    for (int i = 0; i < effect.GetPassCount(); ++i)
        EXPECT_EQ(effect.GetPass(i)->Name != "bloom", effect.GetPass(i)->Disabled) << effect.GetPass(i)->Name;
    EXPECT_NE(hand, EngineObject->Camera);
    EngineObject->SetCamera(nullptr);
}

TEST_F(TVideoDirectorTest, TheNextShotAfterAShotsDurationIsTheFirstTakeableOtherThanIt)
{
    AddCamera(R"(<Camera Name="Ramp/A"/>)");
    AddCamera(R"(<Camera Name="Ramp/B"/>)");
    WriteScript("Cuts", R"(
        <Shot><Trigger>time</Trigger><StartTime>0</StartTime><Duration>1</Duration><Camera>A</Camera></Shot>
        <Shot><Trigger>time</Trigger><StartTime>0.5</StartTime><Duration>5</Duration><Camera>B</Camera>
          <TakeOnlyOnce/></Shot>)");
    TFunky& funky = AddFunky("Cuts");
    TVideoDirector& director = MakeDirector();
    funky.Bind(&director);
    director.StartFunky(funky);
    ASSERT_NE(nullptr, director.Shot);
    EXPECT_EQ("A", director.Shot->CameraName);
    Steps(director, 1.1f);
    ASSERT_NE(nullptr, director.Shot);
    EXPECT_EQ("B", director.Shot->CameraName);
    // B ends at 5.5 and was taken; A no longer holds: the sequence ends.
    Steps(director, 4.5f);
    EXPECT_FALSE(director.InVideoMode());
    EXPECT_EQ(1, Host.Scores);
}

TEST_F(TVideoDirectorTest, NoShotHoldingAtTheStartIsAnAlertAndTheFunkyEndsAtOnce)
{
    EngineObject->PostEffect = std::make_unique<TPostProductionEffect>(FileServices->FindFile("PostProcessing.xml"));
    EngineObject->PostEffect->FindPass("bloom")->Disabled = false;
    AddCamera(R"(<Camera Name="Ramp/Far"><Tracking Composition="0"/></Camera>)");
    WriteScript("Never",
                R"(<Shot><Trigger>distance</Trigger><Distance Min="1000" Max="2000"/><Camera>Far</Camera></Shot>)");
    TFunky& funky = AddFunky("Never");
    for (const bool photo : {false, true}) {
        SCOPED_TRACE(photo);
        Host.Photo = photo;
        Host.HudModes.clear();
        TVideoDirector& director = MakeDirector();
        funky.Bind(&director);
        Steps(director, 5);
        Jump(40);
        EXPECT_NO_THROW(director.Update(0.025f));
        EXPECT_TRUE(Logged("@#! VideoDirector: Video mode started and none of shots in script comply conditions"));
        EXPECT_FALSE(director.InVideoMode());
        EXPECT_EQ((std::vector<int>{6, photo ? 11 : 2}), Host.HudModes);
        EXPECT_EQ(Host.Suspends, Host.Resumes);
        EXPECT_FLOAT_EQ(1, EngineObject->SpeedFactor);
        EXPECT_FALSE(EngineObject->PostEffect->FindPass("bloom")->Disabled);
        // Watching resumes: 5 s after the start, not before.
        const int scores = Host.Scores;
        Steps(director, 4.9f);
        EXPECT_FALSE(director.InVideoMode());
        EXPECT_EQ(scores, Host.Scores);
        Steps(director, 0.2f);
        EXPECT_EQ(scores + 1, Host.Scores);
    }
}

TEST_F(TVideoDirectorTest, StopEndsARunningFunkyAndATakeOnlyOnceShotIsNotTakenTwice)
{
    AddCamera(R"(<Camera Name="Ramp/A"/>)");
    WriteScript("Once",
                R"(<Shot><Trigger>always</Trigger><Duration>1</Duration><Camera>A</Camera><TakeOnlyOnce/></Shot>)");
    TFunky& funky = AddFunky("Once");
    TVideoDirector& director = MakeDirector();
    funky.Bind(&director);
    director.Stop();
    EXPECT_EQ(0, Host.Resumes) << "nothing to stop while idle";
    director.StartFunky(funky);
    EXPECT_TRUE(director.InVideoMode());
    Host.Race = false;
    director.Stop();
    EXPECT_FALSE(director.InVideoMode());
    EXPECT_EQ(3, Host.HudModes.back()) << "the boat's HUD outside a race";
    director.StartFunky(funky);
    Steps(director, 1.1f);
    EXPECT_FALSE(director.InVideoMode());
    EXPECT_EQ(1, funky.Script->Shots.front()->Taken);
}

}  // namespace

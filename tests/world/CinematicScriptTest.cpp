#include "VideoRig.h"

#include "scene/ScriptFormat.h"
#include "support/ErrorOf.h"

namespace {

class TCinematicScriptTest : public TVideoRig {
protected:
    // The one shot of a script of that shot, prepared on "Ramp/<camera>".
    TShot& Shot(const std::string& shot)
    {
        WriteScript("One" + std::to_string(++Count), "<Shot>" + shot + "</Shot>");
        if (Director == nullptr) MakeDirector();
        TScript* script = Director->GetScript("One" + std::to_string(Count));
        Scripts.push_back(script);
        script->Prepare(*Scene, "Ramp", Target);
        return *script->Shots.front();
    }

    TGameObject* Target = nullptr;
    std::vector<TScript*> Scripts;
    int Count = 0;
};

TEST_F(TCinematicScriptTest, AScriptReadsItsDefaultsAndItsShotsInFileOrder)
{
    WriteScript("Plain", R"(<Shot><Trigger>time</Trigger><StartTime>2</StartTime><Camera>a</Camera>
        <Distance Min="1" Max="2"/></Shot>
        <Shot><Trigger>distance</Trigger><Distance Min="3" Max="9"/><Duration>4</Duration><Camera>b</Camera>
        <Speed>10</Speed><TakeOnlyOnce/></Shot>)");
    const TScript& script = *MakeDirector().GetScript("Plain");
    EXPECT_EQ("video", script.GuiFrame);
    EXPECT_FALSE(script.Widescreen);
    ASSERT_EQ(2u, script.Shots.size());
    const TShot& time = *script.Shots[0];
    EXPECT_EQ(stTime, time.Trigger);
    EXPECT_FLOAT_EQ(2, time.StartTime);
    EXPECT_FLOAT_EQ(ShotUnlimited, time.Duration);
    EXPECT_FLOAT_EQ(0, time.DistanceMax) << "a time shot ignores its Distance";
    EXPECT_FLOAT_EQ(0, time.Speed);
    EXPECT_FALSE(time.TakeOnlyOnce);
    const TShot& distance = *script.Shots[1];
    EXPECT_EQ(stDistance, distance.Trigger);
    EXPECT_FLOAT_EQ(3, distance.DistanceMin);
    EXPECT_FLOAT_EQ(9, distance.DistanceMax);
    EXPECT_FLOAT_EQ(4, distance.Duration);
    EXPECT_EQ("b", distance.CameraName);
    EXPECT_FLOAT_EQ(10, distance.Speed);
    EXPECT_TRUE(distance.TakeOnlyOnce);
}

TEST_F(TCinematicScriptTest, BrokenShotsFailWithTheirMessages)
{
    AddCamera(R"(<Camera Name="Ramp/c"/>)");
    struct TCase {
        const char* Shot;
        const char* Error;
    } cases[] = {
        {"<Trigger>Time</Trigger><StartTime>0</StartTime>", "TShot: Unknown trigger type for shot"},
        {"<Trigger></Trigger>", "TShot: Unknown trigger type for shot"},
        {"<Trigger>time</Trigger><Camera>c</Camera>", "TShot: Missing StartTime element"},
        {"<Trigger>distance</Trigger><Camera>c</Camera>", "TShot: Missing Distance element"},
        {"<Trigger>always</Trigger><Camera>missing</Camera>", "TShot: Camera Ramp/missing not found"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Shot);
        EXPECT_THAT(ErrorOf([&] { Shot(c.Shot); }), testing::StartsWith(c.Error));
    }
}

TEST_F(TCinematicScriptTest, EachTriggerHoldsBetweenItsEdges)
{
    TBoat* boat = MakeBoat();
    Target = boat;
    Place(boat, TVec3{0, 0, 0}, 0);
    // Tracking cameras 10 m south of the boat, looking north at it.
    AddCamera(R"(<Camera Name="Ramp/near"><Matrix><Col X="1" Y="0" Z="0" W="0"/><Col X="0" Y="1" Z="0" W="0"/>
        <Col X="0" Y="0" Z="1" W="0"/><Col X="0" Y="-10" Z="0" W="1"/></Matrix><Tracking Composition="2"/></Camera>)");
    // Looking away from it, and without a target.
    AddCamera(R"(<Camera Name="Ramp/away"><Matrix><Col X="-1" Y="0" Z="0" W="0"/><Col X="0" Y="-1" Z="0" W="0"/>
        <Col X="0" Y="0" Z="1" W="0"/><Col X="0" Y="-10" Z="0" W="1"/></Matrix><Tracking Composition="2"/></Camera>)");
    AddCamera(R"(<Camera Name="Ramp/blind"/>)");

    TShot& time = Shot("<Trigger>time</Trigger><StartTime>2</StartTime><Duration>3</Duration><Camera>near</Camera>");
    TShot& endless = Shot("<Trigger>time</Trigger><StartTime>2</StartTime><Camera>near</Camera>");
    TShot& distance = Shot(R"(<Trigger>distance</Trigger><Distance Min="5" Max="10"/><Camera>near</Camera>)");
    TShot& far = Shot(R"(<Trigger>distance</Trigger><Distance Min="10.5" Max="20"/><Camera>near</Camera>)");
    TShot& untracked = Shot(R"(<Trigger>distance</Trigger><Distance Min="0" Max="0"/><Camera>blind</Camera>)");
    TShot& view = Shot("<Trigger>view</Trigger><Camera>near</Camera>");
    TShot& behind = Shot("<Trigger>view</Trigger><Camera>away</Camera>");
    TShot& viewBlind = Shot("<Trigger>view</Trigger><Camera>blind</Camera>");
    TShot& always = Shot("<Trigger>always</Trigger><Camera>blind</Camera>");
    struct TCase {
        const char* What;
        TShot& Shot;
        float T;
        bool Holds;
    } cases[] = {
        {"time before its start", time, 1.99f, false},
        {"time at its start", time, 2, true},
        {"time just before its end", time, 4.99f, true},
        {"time at its end", time, 5, false},
        {"time without a duration, long after", endless, 100000, true},
        {"distance at its max", distance, 0, true},
        {"distance beyond its min", far, 0, false},
        {"distance without a target counts 0", untracked, 0, true},
        {"view facing the boat", view, 0, true},
        {"view turned away", behind, 0, false},
        {"view without a target", viewBlind, 0, false},
        {"always", always, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(c.Holds, c.Shot.Condition(c.T));
    }
}

TEST_F(TCinematicScriptTest, TakenOnceAShotIsNoLongerTakeableAndItRunsOutByDurationOrArrival)
{
    AddCamera(R"(<Camera Name="Ramp/c"/>)");
    TVideoCamera* mover = AddCamera(R"(<Camera Name="Ramp/m"><Motion><Dest X="0" Y="1" Z="0"/><Speed>1</Speed>
        </Motion></Camera>)");
    TShot& once = Shot("<Trigger>always</Trigger><Duration>2</Duration><Camera>c</Camera><TakeOnlyOnce/>");
    TShot& again = Shot("<Trigger>always</Trigger><Camera>c</Camera>");
    TShot& moving = Shot("<Trigger>always</Trigger><Camera>m</Camera>");
    EXPECT_TRUE(once.Takeable(0));
    once.Begin(1);
    EXPECT_TRUE(once.StillValid(3));
    EXPECT_FALSE(once.StillValid(3.01f));
    once.End(3);
    EXPECT_FALSE(once.Takeable(4));
    again.Begin(0);
    again.End(1);
    EXPECT_TRUE(again.Takeable(1));
    // Preparing for a new sequence counts afresh.
    Scripts.front()->Prepare(*Scene, "Ramp", nullptr);
    EXPECT_TRUE(once.Takeable(0));

    moving.Begin(0);
    EXPECT_TRUE(moving.StillValid(0));
    mover->UpdateShot(2);
    EXPECT_TRUE(mover->HasArrived());
    EXPECT_FALSE(moving.StillValid(0));
}

TEST(TShotTimeScale, SlowMotionOnlyBelowTheBoatsSpeed)
{
    struct TCase {
        float Speed, BoatSpeed, Scale;
    } cases[] = {{10, 40, 0.25f}, {0, 40, 1}, {40, 40, 1}, {50, 40, 1}, {-5, 40, 1}, {10, 0, 1}};
    for (const TCase& c : cases) EXPECT_FLOAT_EQ(c.Scale, ShotTimeScale(c.Speed, c.BoatSpeed)) << c.Speed;
}

}  // namespace

// The head-up display's instruments over the demo world's "hud.xml" inside a
// session without a game scene: the gauges of the boat and the seaplane, the
// race counters and item stack, the nitro icons, the item hint, the start
// lights, the countdown with its beeps, and the pulse's interference.
#include "ui/HUD.h"

#include "engine/Engine.h"
#include "gui/FontManager.h"
#include "gui/FrameSprite.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/HUDTestRig.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace HudTest;

namespace {

constexpr float KmhPerMs = 3.6f;

std::string Text(const TTextSprite* sprite)
{
    std::string text = sprite->GetText();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

TEST(THUDInstruments, TheBoatsNeedlesFollowItsSpeedAndThrottle)
{
    THudRig rig;
    THudBoat reading;
    rig.Hud->Hooks.Boat = [&](THudBoat& boat) {
        boat = reading;
        return true;
    };
    struct TCase {
        float Kmh, Throttle;
        float Needle, Power;
    };
    // The needle reads km/h from -120 degrees and stops at +138 from 170 on,
    // backwards as forwards; the power gauge turns 130 degrees forward and
    // 34 astern.
    const TCase cases[] = {
        {0, 0, -120, 0},    {85, 0.5f, 9, 65}, {170, 1, 138, 130},
        {260, 1, 138, 130}, {-85, -1, 9, -34}, {-20, -0.5f, -89.647f, -17},
    };
    for (const TCase& c : cases) {
        rig.Hud->SetHudMode(HudRace);
        reading = THudBoat{c.Kmh / KmhPerMs, c.Throttle, 3};
        rig.Step(0);
        SCOPED_TRACE(c.Kmh);
        EXPECT_NEAR(rig.Hud->Game.SpeedArrow->GetRotation(), c.Needle, 1e-3f);
        EXPECT_NEAR(rig.Hud->Game.Power->GetRotation(), c.Power, 1e-4f);
    }

    // The shown value eases towards the speed, in miles per hour when the
    // profile says so, while the needle keeps to km/h.
    rig.Hud->SetHudMode(HudRace);
    reading = THudBoat{100 / KmhPerMs, 1, 3};
    rig.Step(0);
    EXPECT_EQ(Text(rig.Hud->Game.Speed), "095");
    rig.Step(0);
    EXPECT_EQ(Text(rig.Hud->Game.Speed), "100");
    rig.Hud->SetMetricUnits(false);
    rig.Hud->SetHudMode(HudRace);
    EXPECT_EQ(rig.Hud->Game.Speedometer->GetFilename(), "hud_tacho_boat_mph.tga");
    rig.Step(0);
    rig.Step(0);
    EXPECT_EQ(Text(rig.Hud->Game.Speed), "062");
    EXPECT_NEAR(rig.Hud->Game.SpeedArrow->GetRotation(), 100.0f / 170 * 258 - 120, 1e-3f);
}

TEST(THUDInstruments, ThePlanesGaugesAndAltitudeKeepToTheirRanges)
{
    THudRig rig(0);
    THudPlane reading;
    rig.Hud->Hooks.Plane = [&](THudPlane& plane) {
        plane = reading;
        return true;
    };
    struct TCase {
        bool Metric;
        float Kmh, Throttle, Height;
        float Needle, Power;
        const char* Altitude;
    };
    // The plane's needle stops from 212.5 km/h; its throttle runs 0..1 over
    // -34..130 degrees; the altitude counts from 1.5 m above the water and
    // stops at 666 m (2185 ft).
    const TCase cases[] = {
        {true, 0, 0, -3, -120, -34, "000 m"},
        {true, 212.5f, 1, 101.5f, 138, 130, "100 m"},
        {true, 400, 0.5f, 5000, 138, 48, "666 m"},
        {false, 106.25f, 0, 5000, 9, -34, "2185 ft"},
        {false, 50, 0, 31.98f, 50 / 212.5f * 258 - 120, -34, "100 ft"},
    };
    for (const TCase& c : cases) {
        rig.Hud->SetMetricUnits(c.Metric);
        rig.Hud->SetHudMode(HudPlane);
        reading = THudPlane{};
        reading.Speed = c.Kmh / KmhPerMs;
        reading.Throttle = c.Throttle;
        reading.Position = TVec3{100, 100, c.Height};
        rig.Step(0);
        SCOPED_TRACE(c.Altitude);
        EXPECT_NEAR(rig.Hud->Game.SpeedArrow->GetRotation(), c.Needle, 1e-3f);
        EXPECT_NEAR(rig.Hud->Game.Power->GetRotation(), c.Power, 1e-4f);
        EXPECT_EQ(Text(rig.Hud->Game.Altitude), c.Altitude);
        EXPECT_EQ(rig.Hud->Game.Speedometer->GetFilename(),
                  c.Metric ? "hud_tacho_plane_kmh.tga" : "hud_tacho_plane_mph.tga");
    }
    // Without a plane the refresh leaves everything as it was.
    rig.Hud->Hooks.Plane = [](THudPlane&) { return false; };
    reading.Position.z = 50;
    rig.Step(0);
    EXPECT_EQ(Text(rig.Hud->Game.Altitude), "100 ft");
}

TEST(THUDInstruments, AModeChangeWhilePausedShowsTheGaugesAtRestNotTheVehicleBefore)
{
    // The seaplane's flight ends into a result dialog: the session is paused
    // and the boat's frame comes back.
    THudRig rig(0);
    rig.Hud->Hooks.Plane = [](THudPlane& plane) {
        plane.Speed = 180 / KmhPerMs;
        plane.Throttle = 1;
        plane.Position = TVec3{100, 100, 50};
        return true;
    };
    rig.Hud->Hooks.Boat = [](THudBoat& boat) {
        boat = THudBoat{0, 0, 3};
        return true;
    };
    rig.Hud->SetHudMode(HudPlane);
    for (int i = 0; i < 3; ++i) rig.Step(0);
    ASSERT_EQ(Text(rig.Hud->Game.Speed), "180");
    rig.Session->Paused = true;
    for (const auto& [mode, power] : {std::pair{HudBoat, 0.0f}, std::pair{HudPlane, -34.0f}}) {
        rig.Hud->SetHudMode(mode);
        rig.Step(0);
        SCOPED_TRACE(int(mode));
        EXPECT_EQ(Text(rig.Hud->Game.Speed), "000");
        EXPECT_FLOAT_EQ(rig.Hud->Game.SpeedArrow->GetRotation(), -120);
        EXPECT_FLOAT_EQ(rig.Hud->Game.Power->GetRotation(), power);
    }
}

TEST(THUDInstruments, TheNitroIconsShowTheBoatsSlotsAndTheChargesLeft)
{
    THudRig rig;
    int slots = 0;
    rig.Hud->Hooks.Boat = [&](THudBoat& boat) {
        boat = THudBoat{0, 0, slots};
        return true;
    };
    rig.Hud->SetHudMode(HudRace);
    struct TCase {
        int Slots, Charges;
        const char* Icons;  // per icon: '-' hidden, 'e' empty (62), 'c' charged (63)
    };
    const TCase cases[] = {{0, 0, "---"}, {3, 0, "eee"}, {3, 2, "cce"}, {2, 2, "cc-"}, {1, 3, "c--"}, {3, 3, "ccc"}};
    for (const TCase& c : cases) {
        slots = c.Slots;
        rig.Session->HumanPlayer->NitroCharges = c.Charges;
        rig.Step(0);
        std::string icons;
        for (const TFrameSprite* nitro : rig.Hud->Game.Nitros)
            icons += !nitro->Visible ? '-' : nitro->GetActiveFrame() == 63 ? 'c' : 'e';
        EXPECT_EQ(icons, c.Icons) << c.Slots << " slots, " << c.Charges << " charges";
    }
}

TEST(THUDInstruments, TheRaceCountersTheTimeAndTheItemStack)
{
    THudRig rig;
    rig.Hud->SetHudMode(HudRace);
    THumanPlayer& human = *rig.Session->HumanPlayer;
    rig.Session->Laps = 3;
    human.LapCount = 1;
    rig.Session->RaceClock = 75.37f;
    rig.Session->Score = 12345;
    human.Items = {2, 5, 0};
    human.ItemCount = 2;
    rig.Step(6);
    const THUD::TGameWidgets& g = rig.Hud->Game;
    EXPECT_EQ(Text(g.Lap), "2");
    EXPECT_EQ(Text(g.LapMax), "3");
    EXPECT_EQ(Text(g.Position), "1");
    EXPECT_EQ(Text(g.PositionMax), "1");
    EXPECT_EQ(Text(g.TimeMin), "01");
    EXPECT_EQ(Text(g.TimeSec), "15");
    EXPECT_EQ(Text(g.TimeDec), "3");
    EXPECT_EQ(Text(g.Score), "12 345");
    // The queue's items by type, frame type - 1, and no cell past it.
    EXPECT_TRUE(g.ItemCells[0]->Visible);
    EXPECT_EQ(g.Items[0]->GetActiveFrame(), 1);
    EXPECT_TRUE(g.ItemCells[1]->Visible);
    EXPECT_EQ(g.Items[1]->GetActiveFrame(), 4);
    EXPECT_FALSE(g.ItemCells[2]->Visible);
    human.ItemCount = 0;
    rig.Step(6.1f);
    EXPECT_FALSE(g.ItemCells[0]->Visible);
}

TEST(THUDInstruments, TheItemHintExplainsAPickUpForThirteenSeconds)
{
    THudRig rig;
    rig.Hud->SetHudMode(HudRace);
    THumanPlayer& human = *rig.Session->HumanPlayer;
    const THUD::TGameWidgets& g = rig.Hud->Game;
    human.PickUpHint = 2;
    rig.Step(10);
    ASSERT_TRUE(rig.Hud->IsItemHintVisible());
    EXPECT_EQ(human.PickUpHint, -1);
    EXPECT_EQ(g.ItemHintItem->GetActiveFrame(), 1);
    ASSERT_FALSE(g.ItemHintSubj->GetLines().empty());
    EXPECT_EQ(g.ItemHintSubj->GetLines()[0], rig.Texts->Translate("hud_hint_item2"));
    EXPECT_GT(g.ItemHintText->GetLines().size(), 0u);
    EXPECT_EQ(g.ItemHintText->GetLines()[0].substr(0, 5), rig.Texts->Translate("hud_hint_text2").substr(0, 5));
    rig.Step(23);
    EXPECT_TRUE(rig.Hud->IsItemHintVisible());
    rig.Step(23.05f);
    EXPECT_FALSE(rig.Hud->IsItemHintVisible());
    // The nitro's hint shows the nitro's own picture.
    human.PickUpHint = 0;
    rig.Step(30);
    EXPECT_TRUE(rig.Hud->IsItemHintVisible());
    EXPECT_EQ(g.ItemHintItem->GetActiveFrame(), 8);
    EXPECT_EQ(g.ItemHintSubj->GetLines()[0], rig.Texts->Translate("hud_hint_item0"));
}

TEST(THUDInstruments, TheStartLightsCountTheRaceClockThenTheRaceFrameComes)
{
    THudRig rig;
    rig.Hud->SetHudMode(HudPrepare);
    struct TCase {
        float Clock;
        int Frame;
        float Alpha;
    };
    for (const TCase& c : {TCase{0.25f, 0, 0.75f}, TCase{1, 1, 1}, TCase{3.5f, 3, 0.5f}}) {
        rig.Session->RaceClock = c.Clock;
        rig.Step(c.Clock);
        EXPECT_EQ(rig.Hud->GetHudMode(), HudPrepare);
        EXPECT_EQ(rig.Hud->Starter->GetActiveFrame(), c.Frame) << c.Clock;
        EXPECT_FLOAT_EQ(rig.Hud->Starter->GetAlpha(), c.Alpha) << c.Clock;
    }
    rig.Session->RaceClock = 4;
    rig.Step(4);
    EXPECT_EQ(rig.Hud->GetHudMode(), HudRace);
    EXPECT_EQ(rig.ActiveFrame(), "HUD_game");
}

TEST(THUDInstruments, TheCountdownShowsEachNumberOnceWithItsBeepASecondApart)
{
    THudRig rig;
    rig.Hud->Activate();
    rig.Hud->SetHudMode(HudRace);
    const THUD::TGameWidgets& g = rig.Hud->Game;
    std::vector<std::pair<float, std::string>> beeps;
    struct TSeen {
        float Clock;
        int Digit;  // -1 none
        float Alpha;
        bool Panel;
    };
    std::vector<TSeen> seen;
    for (int step = 0; step <= 260; ++step) {
        const float clock = float(step) / 40;
        const size_t before = rig.Sounds->Played.size();
        rig.Step(clock);
        for (size_t i = before; i < rig.Sounds->Played.size(); ++i) beeps.emplace_back(clock, rig.Sounds->Played[i]);
        int digit = -1;
        for (int n = 0; n < 4; ++n)
            if (g.Countdowns[size_t(n)]->Visible) digit = n;
        seen.push_back({clock, digit, digit >= 0 ? g.Countdowns[size_t(digit)]->GetAlpha() : 0, g.Countdown->Visible});
    }
    // Three short beeps for 3, 2, 1 and the long one for the start.
    ASSERT_EQ(beeps.size(), 4u);
    const char* const names[] = {"race_start1", "race_start1", "race_start1", "race_start2"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(beeps[i].second, names[i]);
        EXPECT_NEAR(beeps[i].first, 1.025f + float(i), 1e-3f);
    }
    const auto at = [&](float clock) { return seen[size_t(std::lround(clock / 0.025f))]; };
    EXPECT_EQ(at(0.5f).Digit, -1);
    EXPECT_TRUE(at(0.5f).Panel);
    EXPECT_EQ(at(1.5f).Digit, 3);
    EXPECT_NEAR(at(1.5f).Alpha, 0.5f, 1e-3f);
    EXPECT_EQ(at(3.75f).Digit, 1);
    EXPECT_NEAR(at(3.75f).Alpha, 0.75f, 1e-3f);
    // The "go" stays opaque through the first second of the race, then goes.
    EXPECT_EQ(at(5.5f).Digit, 0);
    EXPECT_GE(at(5.5f).Alpha, 1.0f);
    EXPECT_FALSE(at(6.1f).Panel);

    // A restarted race counts again; a free ride has no countdown.
    rig.Hud->Activate();
    rig.Sounds->Played.clear();
    rig.Step(1.5f);
    EXPECT_EQ(rig.Sounds->Played, std::vector<std::string>{"race_start1"});
    rig.Remake(0);
    rig.Hud->SetHudMode(HudRace);
    rig.Step(1.5f);
    EXPECT_FALSE(rig.Hud->Game.Countdown->Visible);
}

TEST(THUDInstruments, TheCountdownsWordHasAFontOfItsOwnMadeOnce)
{
    THudRig rig;
    EXPECT_FALSE(rig.Fonts->Contains("go"));
    rig.Hud->SetHudMode(HudRace);
    ASSERT_TRUE(rig.Fonts->Contains("go"));
    const TFontRef go = rig.Fonts->GetFont("go");
    EXPECT_EQ(rig.Hud->Game.CountdownGo->GetFont(), go);
    // Another race mode, or another HUD while this one lives, takes it as it is.
    rig.Hud->SetHudMode(HudBoat);
    rig.Hud->SetHudMode(HudRace);
    EXPECT_EQ(rig.Fonts->GetFont("go"), go);
    EXPECT_EQ(rig.Hud->Game.CountdownGo->GetFont(), go);
}

TEST(THUDInstruments, ThePulseFlickersTheHudByTheRandomDrawAndHidesItAfterTwoSeconds)
{
    THudRig rig;
    rig.Hud->SetHudMode(HudRace);
    THumanPlayer& human = *rig.Session->HumanPlayer;
    double draw = 0;
    rig.Session->Random = [&] { return draw; };
    rig.Instance->FrameTime = 0.25;
    human.NoticeFlags = NoticePulse;
    rig.Step(10);
    ASSERT_TRUE(rig.Hud->IsPulseActive());
    const THUD::TGameWidgets& g = rig.Hud->Game;
    EXPECT_EQ(Text(g.Speed), "000");
    EXPECT_EQ(Text(g.TimeSec), "00");
    EXPECT_EQ(Text(g.Lap), "0");
    struct TCase {
        float Since;  // s since the pulse came
        double Draw;
        bool Shown;
    };
    // Shown while the draw beats the share of the two seconds gone.
    const TCase cases[] = {{0.5f, 0.3, true},  {0.5f, 0.2, false},  {1.5f, 0.8, true},
                           {1.5f, 0.7, false}, {2.0f, 0.99, false}, {2.5f, 0.99, false}};
    for (const TCase& c : cases) {
        draw = c.Draw;
        rig.Step(10 + c.Since);
        EXPECT_EQ(rig.Instance->HideGui, !c.Shown) << c.Since << " " << c.Draw;
        EXPECT_EQ(rig.Hud->IsArrowShown(), c.Shown) << c.Since << " " << c.Draw;
    }
    // The flicker waits for a quarter second of real frames.
    rig.Instance->FrameTime = 0.1;
    draw = 0.99;
    rig.Step(10.5f);
    rig.Step(10.5f);
    EXPECT_TRUE(rig.Instance->HideGui);
    rig.Step(10.5f);
    EXPECT_FALSE(rig.Instance->HideGui);

    // Out of the notice: the HUD and the arrow come back.
    draw = 0;
    rig.Instance->FrameTime = 0.25;
    rig.Step(11);
    ASSERT_TRUE(rig.Instance->HideGui);
    human.NoticeFlags = 0;
    rig.Step(11.1f);
    EXPECT_FALSE(rig.Hud->IsPulseActive());
    EXPECT_FALSE(rig.Instance->HideGui);
    EXPECT_TRUE(rig.Hud->IsArrowShown());
}

TEST(THUDInstruments, LeavingTheRaceFrameEndsThePulseSoTheResultsShow)
{
    THudRig rig;
    THumanPlayer& human = *rig.Session->HumanPlayer;
    rig.Session->Random = [] { return 0.0; };
    rig.Instance->FrameTime = 0.25;
    struct TCase {
        uint8_t Mode;
        bool Arrow;
    };
    for (const TCase& c :
         {TCase{HudFinish, false}, TCase{HudBoat, false}, TCase{HudKeep, false}, TCase{HudBlank, false}}) {
        rig.Hud->SetHudMode(HudRace);
        human.NoticeFlags = NoticePulse;
        rig.Step(20);
        rig.Step(20.5f);
        ASSERT_TRUE(rig.Instance->HideGui);
        rig.Hud->SetHudMode(c.Mode);
        EXPECT_FALSE(rig.Hud->IsPulseActive()) << int(c.Mode);
        EXPECT_FALSE(rig.Instance->HideGui) << int(c.Mode);
        EXPECT_EQ(rig.Hud->IsArrowShown(), c.Arrow) << int(c.Mode);
        // The notice still covers the boat, but no other mode flickers.
        rig.Step(21);
        EXPECT_FALSE(rig.Instance->HideGui) << int(c.Mode);
    }
    // Back in the race frame inside the notice, it starts over.
    rig.Hud->SetHudMode(HudRace);
    rig.Step(22);
    EXPECT_TRUE(rig.Hud->IsPulseActive());
}

// The head-up display over the demo world's "hud.xml" inside a game session
// (no game scene): the frames of the modes, the pop-ups and their fade, the
// key hints, the keyboard hint, the console listener and the layout's errors.
#include "ui/HUD.h"

#include "app/GameDataBase.h"
#include "app/Root.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "flow/GameSession.h"
#include "flow/SessionFeatures.h"
#include "gui/FrameSprite.h"
#include "gui/GuiButton.h"
#include "gui/GuiFramework.h"
#include "gui/Minimap.h"
#include "gui/TextSprite.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"
#include "ui/GeneralWindow.h"
#include "ui/HUDTestRig.h"
#include "ui/QuickMenu.h"
#include "ui/WindowManager.h"
#include "ui/WindowTestRig.h"
#include "world/HumanPlayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace HudTest;
using namespace WindowTest;

namespace {

// The optional widgets of "HUD_game" that the modes show.
const char* const OptionalWidgets[] = {
    "NitroHolder", "Jukebox",   "PopularityMoney", "LapPosition",     "TimeScore",  "Hint",          "ComputerKey",
    "QuickKey",    "KeysPlane", "Challenge",       "ChallengeSimple", "GamePaused", "ItemStack",     "AltitudeMeter",
    "ItemHint",    "Countdown", "KeyboardHint",    "ScoreDiff",       "MoneyDiff",  "PopularityDiff"};

std::set<std::string> VisibleOptionalWidgets(const THudRig& rig)
{
    std::set<std::string> visible;
    for (const char* name : OptionalWidgets)
        if (rig.Widget(name)->Visible) visible.insert(name);
    return visible;
}

}  // namespace

TEST(THUD, MadeWithItsFramesItLeavesTheEnginesFrameworkAndListensAsHud)
{
    THudRig rig;
    EXPECT_EQ(rig.Instance->GuiFramework, rig.Framework.get());
    EXPECT_EQ(rig.Session->HudGui(), rig.Hud->GetGuiFramework());
    EXPECT_EQ(rig.ActiveFrame(), "HUD_blank");
    EXPECT_EQ(rig.Hud->GetHudMode(), 0);
    EXPECT_FALSE(rig.Hud->IsQuickMenuOpen());
    EXPECT_FALSE(rig.Widget("QuickMenu")->Visible);
    EXPECT_TRUE(rig.Fonts->Contains("sans_10"));
    EXPECT_TRUE(rig.Fonts->Contains("sans_10_regular"));
    // The video bars and the computer's background span the framework.
    const float width = rig.Hud->GetGuiFramework()->Width;
    EXPECT_FLOAT_EQ(dynamic_cast<TSprite*>(rig.Widget("Top", "HUD_video"))->GetSize().x, width);
    EXPECT_FLOAT_EQ(dynamic_cast<TSprite*>(rig.Widget("Background", "HUD_computer"))->GetSize().x, width);
    EXPECT_NE(rig.Hud->Starter, nullptr);

    rig.Commands->ExecuteLine("togglerotatingmap");
    EXPECT_TRUE(rig.Hud->GetRotatingMinimap());
    EXPECT_EQ(rig.Replies.Lines.back(), "- Minimap rotation setting changed");

    // A free ride binds no start lights; the engine keeps its framework
    // when the HUD goes.
    rig.Remake(0);
    EXPECT_EQ(rig.Hud->Starter, nullptr);
    rig.Session.reset();
    EXPECT_EQ(rig.Instance->GuiFramework, rig.Framework.get());
}

TEST(THUD, EachModeShowsItsFrameAndItsOptionalWidgets)
{
    THudRig rig;
    struct TCase {
        uint8_t Mode;
        const char* Frame;
        std::set<std::string> Shown;
    };
    const TCase cases[] = {
        {HudBlank, "HUD_blank", {}},
        {HudPrepare, "HUD_prepare", {}},
        {HudRace, "HUD_game", {"NitroHolder", "ItemStack", "TimeScore", "LapPosition"}},
        {HudBoat, "HUD_game", {"NitroHolder", "PopularityMoney"}},
        {HudFinish, "HUD_finish", {}},
        {HudVideo, "HUD_video", {}},
        {HudDebug, "HUD_debug", {}},
        {HudLocation, "HUD_location", {}},
        {HudPlane, "HUD_game", {"AltitudeMeter", "PopularityMoney"}},
        {HudComputer, "HUD_computer", {}},
        {HudPhoto, "HUD_photo", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        // Everything optional shown first: the mode must hide what it does not show.
        for (const char* name : OptionalWidgets) rig.Widget(name)->Visible = true;
        rig.Hud->DisplayedSpeed = 50;
        rig.Hud->SetHudMode(c.Mode);
        EXPECT_EQ(rig.ActiveFrame(), c.Frame);
        EXPECT_EQ(rig.Hud->GetHudMode(), c.Mode);
        EXPECT_EQ(rig.Hud->GetDisplayedSpeed(), 0);
        if (std::string(c.Frame) == "HUD_game") EXPECT_EQ(VisibleOptionalWidgets(rig), c.Shown);
    }
    // The race moves its time panel; the tachometer follows the vehicle.
    rig.Hud->SetHudMode(HudRace);
    const TVec2 timeScore = dynamic_cast<TSprite*>(rig.Widget("TimeScore"))->GetPosition();
    EXPECT_EQ(timeScore.x, 30);
    EXPECT_EQ(timeScore.y, 18);
    EXPECT_EQ(rig.Hud->Game.Speedometer->GetFilename(), "hud_tacho_boat_kmh.tga");
    rig.Hud->SetHudMode(HudPlane);
    EXPECT_EQ(rig.Hud->Game.Speedometer->GetFilename(), "hud_tacho_plane_kmh.tga");
    // The photo frame shows its first hint without its background.
    rig.Hud->SetHudMode(HudPhoto);
    EXPECT_TRUE(rig.Hud->Photo.Hint1Capt->Visible);
    EXPECT_FALSE(rig.Hud->Photo.InfoBG->Visible);
    // Mode 5 keeps the frame and only resets the displayed speed.
    rig.Hud->DisplayedSpeed = 80;
    rig.Hud->SetHudMode(HudKeep);
    EXPECT_EQ(rig.ActiveFrame(), "HUD_photo");
    EXPECT_EQ(rig.Hud->GetDisplayedSpeed(), 0);
}

TEST(THUD, ScoresWithinTwoAndAHalfSecondsAddUpAndThePopUpsFade)
{
    THudRig rig;
    rig.Hud->SetHudMode(HudRace);
    rig.Hud->Activate();
    TTextSprite& score = *rig.Hud->PopUp(0);
    rig.Session->SessionClock = 10;
    rig.Hud->AddRaceScore(1000);
    rig.Session->SessionClock = 12;
    rig.Hud->AddRaceScore(250);
    EXPECT_EQ(score.GetLines(), std::vector<std::string>{"+1 250"});
    rig.Session->SessionClock = 14.5f;
    rig.Hud->AddRaceScore(400);
    EXPECT_EQ(score.GetLines(), std::vector<std::string>{"+400"});
    EXPECT_TRUE(score.Visible);
    ASSERT_EQ(rig.Sounds->Played.size(), 3u);
    for (const std::string& sound : rig.Sounds->Played)
        EXPECT_TRUE(std::regex_match(sound, std::regex("race_score[0-2]")));
    // Scores only in races; money and popularity only in free rides.
    rig.Hud->ShowIncome(100);
    rig.Hud->ShowPopularityChange(3);
    EXPECT_FALSE(rig.Hud->IsPopUpActive(1));
    EXPECT_FALSE(rig.Hud->IsPopUpActive(2));

    // Fading: alpha falls by step x 0.3, the shadow at 0.7 of it, and stays
    // put while a window is open.
    rig.Step(15);
    EXPECT_FLOAT_EQ(score.GetAlpha(), 1 - 0.025f * 0.3f);
    EXPECT_FLOAT_EQ(score.ShadowColor.w, score.GetAlpha() * 0.7f);
    WindowManager->OpenWindow(WindowGameMenu, nullptr, true);
    ASSERT_TRUE(WindowManager->HasOpenWindows());
    const float held = score.GetAlpha();
    for (int i = 0; i < 10; ++i) rig.Step(15);
    EXPECT_EQ(score.GetAlpha(), held);
    WindowManager->GetTopWindow()->SetState(3);
    WindowManager->Update();
    for (int i = 0; i < 140; ++i) rig.Step(15);
    EXPECT_FALSE(rig.Hud->IsPopUpActive(0));
    EXPECT_FALSE(score.Visible);
    EXPECT_EQ(score.GetAlpha(), 0);
}

TEST(THUD, AFreeRideShowsIncomeAndPopularityWithTheirSounds)
{
    THudRig rig(0);
    rig.Hud->SetHudMode(HudBoat);
    rig.Hud->AddRaceScore(100);
    EXPECT_FALSE(rig.Hud->IsPopUpActive(0));
    rig.Hud->ShowIncome(-1500);
    EXPECT_EQ(rig.Hud->PopUp(1)->GetLines(), std::vector<std::string>{"$ -1 500"});
    EXPECT_TRUE(rig.Sounds->Played.empty());
    rig.Hud->ShowIncome(1234005);
    EXPECT_EQ(rig.Hud->PopUp(1)->GetLines(), std::vector<std::string>{"$ +1 234 005"});
    rig.Hud->ShowPopularityChange(0);
    EXPECT_EQ(rig.Hud->PopUp(2)->GetLines(), std::vector<std::string>{"+0"});
    EXPECT_EQ(rig.Sounds->Played, (std::vector<std::string>{"income", "popularity"}));
    EXPECT_TRUE(rig.Hud->IsPopUpActive(1));
    EXPECT_TRUE(rig.Hud->IsPopUpActive(2));
}

TEST(THUD, TheQuickKeyShowsItsLetterByKindSpeedAndRespawn)
{
    struct TCase {
        int Kind;  // 0 free ride, 1 single race, 2 network race
        float Speed;
        bool Respawn, Challenge, MenuOpen;
        bool Shown;
        const char* Caption;
    };
    const TCase cases[] = {
        {1, 2.0f, false, false, false, true, "Q"}, {1, 3.0f, false, false, false, false, ""},
        {1, 3.0f, true, false, false, true, "R"},  {1, 2.0f, false, false, true, false, ""},
        {2, 2.0f, false, false, false, false, ""}, {2, 9.0f, true, false, false, true, "R"},
        {0, 9.0f, false, true, false, true, "Q"},  {0, 9.0f, false, false, false, false, ""},
        {0, 9.0f, true, false, false, true, "R"},  {0, 9.0f, false, true, true, false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Kind << " " << c.Speed << " " << c.Respawn << c.Challenge << c.MenuOpen);
        THudRig rig(c.Kind);
        rig.Hud->SetHudMode(HudRace);
        rig.Hud->Hooks.SmoothedSpeed = [&] { return c.Speed; };
        rig.Hud->Hooks.RespawnPending = [&] { return c.Respawn; };
        rig.Hud->Hooks.ChallengeRunning = [&] { return c.Challenge; };
        if (c.MenuOpen) rig.Hud->ToggleQuickMenu();
        rig.Hud->UpdateKeys();
        const auto* key = dynamic_cast<TGuiButton*>(rig.Widget("QuickKey"));
        EXPECT_EQ(key->Visible, c.Shown);
        if (c.Shown) EXPECT_EQ(key->GetCaption(), std::string(c.Caption) + "\r\n");
    }
}

TEST(THUD, UnreadMailShowsTheComputerKeyInAFreeRideAndItsLetterPulses)
{
    THudRig rig(0);
    rig.Hud->SetHudMode(HudBoat);
    bool mail = true;
    rig.Hud->Hooks.UnreadMail = [&] { return mail; };
    rig.Hud->Hooks.SmoothedSpeed = [] { return 9.0f; };
    auto* letter = dynamic_cast<TFrameSprite*>(rig.Widget("MailIcon"));
    letter->SetAlpha(1);
    rig.Hud->UpdateKeys();
    EXPECT_TRUE(rig.Widget("ComputerKey")->Visible);
    EXPECT_EQ(letter->GetAlpha(), 0);
    // The boat refresh needs a boat; the plane refresh pulses the letter too.
    rig.Hud->Hooks.Plane = [](THudPlane&) { return true; };
    rig.Hud->SetHudMode(HudPlane);
    rig.Step(1);
    EXPECT_FLOAT_EQ(letter->GetAlpha(), 0.2f);  // sin of a small phase, at least 0.2
    for (int i = 0; i < 40; ++i) rig.Step(1);
    EXPECT_NEAR(letter->GetAlpha(), std::sin(41 * 0.025f * 1.4f), 1e-5);
    mail = false;
    rig.Hud->UpdateKeys();
    EXPECT_FALSE(rig.Widget("ComputerKey")->Visible);
    // A race never shows it.
    rig.Remake(1);
    rig.Hud->Hooks.UnreadMail = [] { return true; };
    rig.Hud->UpdateKeys();
    EXPECT_FALSE(rig.Widget("ComputerKey")->Visible);
}

TEST(THUD, TheKeyboardHintKeepsItsDeadlineOrStaysUntilHidden)
{
    THudRig rig;
    rig.Hud->SetHudMode(HudRace);
    TGuiComponent* panel = rig.Widget("KeyboardHint");
    rig.Session->SessionClock = 5;
    rig.Hud->ShowKeyboardHint("Press Q|for the quick menu", 2);
    EXPECT_EQ(dynamic_cast<TTextSprite*>(rig.Widget("KeyboardHintText"))->GetLines(),
              (std::vector<std::string>{"Press Q", "for the quick menu"}));
    rig.Step(6.9f);
    EXPECT_TRUE(panel->Visible);
    rig.Step(7.1f);
    EXPECT_FALSE(panel->Visible);

    // Duration 0: no deadline until HideKeyboardHint, which leaves it 0; an
    // empty text keeps the lines.
    rig.Hud->ShowKeyboardHint("", 0);
    EXPECT_EQ(dynamic_cast<TTextSprite*>(rig.Widget("KeyboardHintText"))->GetLines().size(), 2u);
    rig.Step(1000);
    EXPECT_TRUE(panel->Visible);
    EXPECT_TRUE(rig.Hud->IsKeyboardHintActive());
    rig.Hud->HideKeyboardHint();
    EXPECT_EQ(rig.Hud->GetKeyboardHintDeadline(), 0);
    rig.Session->SessionClock = 0;
    rig.Step(0);
    EXPECT_FALSE(panel->Visible);
}

TEST(THUD, WatchAddsOneLabelPerFrameAndWritesOnlyIntoIt)
{
    THudRig rig;
    rig.Replies.Lines.clear();
    rig.Hud->SetHudMode(HudRace);
    TGuiFramework& framework = *rig.Hud->GetGuiFramework();
    const auto labels = [&](const std::string& name) {
        std::vector<TTextSprite*> found;
        for (int i = 0; i < framework.GetFrameCount(); ++i)
            for (int c = 0; c < framework.GetFrame(i)->GetChildCount(); ++c)
                if (auto* label = dynamic_cast<TTextSprite*>(framework.GetFrame(i)->GetChild(c));
                    label != nullptr && label->Name == name && label->Color.x == 1 && label->Color.y == 0)
                    found.push_back(label);
        return found;
    };
    rig.Commands->ExecuteLine("watch speed 12");
    rig.Commands->ExecuteLine("watch speed 13");
    // A name that the layout gives a minimap: the watch never writes into it.
    rig.Commands->ExecuteLine("watch Minimap 7");
    EXPECT_EQ(rig.Replies.Lines, (std::vector<std::string>{"- Watch speed added", "- Watch Minimap added"}));
    ASSERT_EQ(labels("speed").size(), size_t(framework.GetFrameCount()));
    ASSERT_EQ(labels("Minimap").size(), size_t(framework.GetFrameCount()));
    EXPECT_EQ(labels("speed")[0]->GetPosition().y, 0);
    EXPECT_EQ(labels("Minimap")[0]->GetPosition().y, 20);
    const int game = framework.ActiveFrameIndex;
    EXPECT_EQ(labels("speed")[size_t(game)]->GetLines(), std::vector<std::string>{"speed = 13"});
    EXPECT_EQ(labels("Minimap")[size_t(game)]->GetLines(), std::vector<std::string>{"Minimap = 7"});
    EXPECT_EQ(labels("speed")[0]->GetLines(), std::vector<std::string>{});
    EXPECT_EQ(rig.Hud->GetWatchNames(), (std::vector<std::string>{"speed", "Minimap"}));
}

TEST(THUD, FindComponentOrRaiseNamesTheComponentAndTheFrame)
{
    THudRig rig;
    EXPECT_NE(dynamic_cast<TMinimap*>(rig.Hud->FindComponentOrRaise("Minimap", "HUD_game")), nullptr);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { rig.Hud->FindComponentOrRaise("Minimap", "HUD_photo"); }),
              "GuiComponent Minimap not found in frame HUD_photo");
}

TEST(THUD, AMissingWidgetOrOneOfTheWrongClassNamesItAndItsFrame)
{
    std::ifstream in(std::string(SEAWAY_DEMO_DIR) + "/Data/Gui/hud.xml");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string layout = buffer.str();
    struct TCase {
        std::string From, To, Error;
    };
    const TCase cases[] = {
        {R"(Name="MailIcon")", R"(Name="Letter")", "GuiComponent MailIcon not found in frame HUD_game"},
        {R"(ClassName="TGuiButton" Name="QuickKey")", R"(ClassName="TSprite" Name="QuickKey")",
         "GuiComponent QuickKey in frame HUD_game is not a TGuiButton"},
        {R"(ClassName="TTextSprite" Name="EngineInfo")", R"(ClassName="TAbstractSprite" Name="EngineInfo")",
         "GuiComponent EngineInfo in frame HUD_debug is not a TTextSprite"},
        {R"(ClassName="TFrameSprite" Name="Starter")", R"(ClassName="TSprite" Name="Starter")",
         "GuiComponent Starter in frame HUD_prepare is not a TFrameSprite"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.From);
        TWindowRig rig;
        TTempFolder folder("hud-layout");
        const size_t at = layout.find(c.From);
        ASSERT_NE(at, std::string::npos);
        std::string broken = layout;
        broken.replace(at, c.From.size(), c.To);
        folder.Write("hud.xml", broken);
        rig.Files->AddPath(folder.Root, false);
        TSingleRaceFeatures race;
        EXPECT_EQ(ErrorOf<EEngineError>([&] { TGameSession session(race); }), c.Error);
        // The engine keeps its framework.
        EXPECT_EQ(rig.Instance->GuiFramework, rig.Framework.get());
    }
}

TEST(THUD, TheDebugFrameRefreshesEvenWhilePausedAndTheOthersWait)
{
    THudRig rig;
    rig.Hud->SetHudMode(HudRace);
    rig.Hud->Activate();
    rig.Hud->AddRaceScore(100);
    rig.Session->Paused = true;
    rig.Step(1);
    EXPECT_EQ(rig.Hud->PopUp(0)->GetAlpha(), 1);  // no fading while paused
    rig.Hud->SetHudMode(HudDebug);
    rig.Step(1);
    const std::vector<std::string>& engine = rig.Hud->Debug.EngineInfo->GetLines();
    ASSERT_EQ(engine.size(), 1u);
    EXPECT_TRUE(std::regex_match(engine[0], std::regex(R"(FPS: \d+\.\d\d Objects: \d+ MatChngs: \d+ TexChngs: \d+)")))
        << engine[0];
    EXPECT_EQ(rig.Hud->Debug.DebugText->GetLines(), std::vector<std::string>{"Cam: 0.00 0.00 0.00"});
}

TEST(THUD, TheJukeboxShowsANewTrackForTenSecondsAndHidesWithoutOne)
{
    THudRig rig;
    TGameDataBase data;
    data.LoadDataSet("Music.xml");
    rig.Hud->SetHudMode(HudRace);
    TGuiComponent* panel = rig.Widget("Jukebox");
    CurrentMusicTrack = 0;
    rig.Step(1);
    EXPECT_TRUE(panel->Visible);
    EXPECT_EQ(dynamic_cast<TTextSprite*>(rig.Widget("JukeboxArtist"))->GetLines(), std::vector<std::string>{"Seaway"});
    EXPECT_EQ(dynamic_cast<TTextSprite*>(rig.Widget("JukeboxTitle"))->GetLines(),
              std::vector<std::string>{"Harbour Lights"});
    // About 10 s of steps of 0.025 s (the timer sums singles).
    for (int i = 0; i < 395; ++i) rig.Step(1);
    EXPECT_TRUE(panel->Visible);
    for (int i = 0; i < 10; ++i) rig.Step(1);
    EXPECT_FALSE(panel->Visible);
    // The same track does not come back; none hides it at once.
    rig.Step(1);
    EXPECT_FALSE(panel->Visible);
    CurrentMusicTrack = 1;
    rig.Step(1);
    EXPECT_TRUE(panel->Visible);
    CurrentMusicTrack = -1;
    rig.Step(1);
    EXPECT_FALSE(panel->Visible);
}

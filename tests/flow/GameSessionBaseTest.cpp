// The session base: finishing times, race progress and ranking, the score,
// screenshots, the pause and the music choice.
#include "app/InputManager.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "flow/FlowTestRig.h"
#include "flow/GameState.h"
#include "flow/GameStats.h"
#include "flow/PhotoLab.h"
#include "flow/SessionServices.h"
#include "physics/PhysicalEnvironment.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"
#include "sound/SoundManager.h"
#include "sound/SoundSceneBuilder.h"
#include "sound/SoundSource.h"
#include "support/ErrorOf.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/MachinePlayer.h"
#include "world/VideoDirector.h"

#include <gtest/gtest.h>

#include "../../tools/WavWriter.h"

#include <cmath>
#include <limits>

using namespace FlowTest;

namespace {

// Without the interface floor's layout the session's HUD is the stand-in.
TStandInHud& StandIn(TGameSession& session) { return dynamic_cast<TStandInHud&>(*session.HUD); }

// A player whose boat node stands at (x, y).
TPlayer* AddRacer(TGameSession& session, std::vector<std::unique_ptr<TBoat>>& boats, const std::string& name, float x,
                  float y, bool human = false)
{
    boats.push_back(std::make_unique<TBoat>(nullptr, TBoatSetup{name, 0, -1, 0}, false));
    boats.back()->SetLocalPosition(TVec3{x, y, 0});
    boats.back()->UpdateWorld(true);
    const int slot = session.PlayerCount();
    std::unique_ptr<TPlayer> player;
    if (human)
        player = std::make_unique<THumanPlayer>(slot);
    else
        player = std::make_unique<TMachinePlayer>(slot);
    player->Name = name;
    player->Boat = boats.back().get();
    return session.AddPlayer(std::move(player));
}

std::vector<std::string> RankedNames(const TGameSession& session)
{
    std::vector<std::string> names;
    const int count = const_cast<TGameSession&>(session).UpdateRanking();
    for (int place = 0; place < count; ++place) names.push_back(session.RankedPlayer(place)->Name);
    return names;
}

}  // namespace

TEST(TRaceFinalist, TimesAsMinutesSecondsAndTenths)
{
    const std::pair<float, const char*> cases[] = {
        {0, "00:00:0"}, {75.35f, "01:15:3"}, {600, "10:00:0"}, {59.99f, "00:59:9"}};
    for (const auto& [seconds, text] : cases) {
        TRaceFinalist finalist(nullptr);
        finalist.SetTime(seconds);
        EXPECT_EQ(finalist.Time, text) << seconds;
    }
}

TEST(TGameSessionRace, RankingByLapsCheckpointAndHorizontalDistance)
{
    TNoSessionWindows noWindows;
    TGameSession session;
    session.Laps = 2;
    session.CheckPoints = {{1, {0, 0, 0}}, {2, {100, 0, 0}}, {3, {100, 100, 50}}};
    std::vector<std::unique_ptr<TBoat>> boats;
    TPlayer* human = AddRacer(session, boats, "human", 90, 0, true);
    TPlayer* near = AddRacer(session, boats, "near", 95, 0);
    TPlayer* ahead = AddRacer(session, boats, "ahead", 0, 0);
    TPlayer* lapped = AddRacer(session, boats, "lapped", 100, 99);
    TPlayer* tie = AddRacer(session, boats, "tie", 110, 0);
    for (TPlayer* p : {human, near, tie}) p->TargetCheckPoint = &session.CheckPoints[1];
    ahead->TargetCheckPoint = &session.CheckPoints[2];
    lapped->TargetCheckPoint = &session.CheckPoints[2];
    for (TPlayer* p : {human, near, ahead, tie}) p->LapCount = 1;
    // Laps first, then the higher checkpoint, then the nearer boat; the
    // height of the checkpoint does not count, and a tie keeps array order.
    EXPECT_EQ(RankedNames(session), (std::vector<std::string>{"ahead", "near", "human", "tie", "lapped"}));
    tie->Boat->SetLocalPosition(TVec3{105, 0, 0});
    tie->Boat->UpdateWorld(true);
    EXPECT_EQ(RankedNames(session), (std::vector<std::string>{"ahead", "near", "tie", "human", "lapped"}));
    tie->Boat->SetLocalPosition(TVec3{95, 0, 30});
    tie->Boat->UpdateWorld(true);
    EXPECT_EQ(RankedNames(session), (std::vector<std::string>{"ahead", "near", "tie", "human", "lapped"}));
    EXPECT_EQ(session.RacePosition(human), 4);
    EXPECT_EQ(session.RacePosition(lapped), 5);
}

TEST(TGameSessionRace, CheckpointsWrapIntoLapsAndAFinalistIsAddedOnce)
{
    TNoSessionWindows noWindows;
    TGameSession session;
    session.Laps = 2;
    session.CheckPoints = {{1, {0, 0, 0}}, {2, {10, 0, 0}}, {3, {20, 0, 0}}};
    std::vector<std::unique_ptr<TBoat>> boats;
    TPlayer* racer = AddRacer(session, boats, "racer", 0, 0, true);
    std::vector<int> targets;
    std::vector<int> laps;
    for (int pass = 0; pass < 8; ++pass) {
        session.RaceClock = 10.0f * static_cast<float>(pass);
        targets.push_back(session.AdvanceCheckPoint(racer)->Number);
        laps.push_back(racer->LapCount);
    }
    EXPECT_EQ(targets, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2}));
    EXPECT_EQ(laps, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2}));
    ASSERT_EQ(session.FinalistCount(), 1);
    EXPECT_EQ(session.Finalist(0).Player, racer);
    EXPECT_EQ(session.Finalist(0).Time, "01:00:0");
    EXPECT_TRUE(racer->Finished);
}

TEST(TGameSessionRace, TheScoreByKindFreezesOnceTheHumanHasFinished)
{
    TNoSessionWindows noWindows;
    TGameSession session;
    session.IsRace = true;
    std::vector<std::unique_ptr<TBoat>> boats;
    TPlayer* human = AddRacer(session, boats, "human", 0, 0, true);
    const std::pair<int, int> kinds[] = {{0, 1000}, {1, 200}, {2, 400}, {3, 150}, {4, 300},
                                         {5, 400},  {6, 500}, {7, 50},  {8, 250}, {9, 0}};
    int expected = 0;
    for (const auto& [kind, points] : kinds) {
        session.AddScore(kind);
        expected += points;
        EXPECT_EQ(session.Score, expected) << kind;
        EXPECT_EQ(StandIn(session).LastScorePopup, points) << kind;
    }
    session.FinishPlayer(human);
    session.AddScore(0);
    EXPECT_EQ(session.Score, expected);
}

TEST(TGameSessionRace, AFinishedBoatCoastsAndTheSplashIsScaled)
{
    TFlowRig rig;
    TGameSession session;
    std::vector<std::unique_ptr<TBoat>> boats;
    TPlayer* human = AddRacer(session, boats, "human", 0, 0, true);
    TRigidBody* body = reinterpret_cast<TRigidBody*>(0x10);  // only passed on
    std::vector<TVec3> impacts;
    session.CollisionSound = [&](TRigidBody* b, const TVec3& impact, const TVec3&, TRigidBody* other) {
        EXPECT_EQ(b, body);
        EXPECT_EQ(other, nullptr);
        impacts.push_back(impact);
    };
    rig.Instance->PhysicalEnvironment->ScaleValue = 2;
    session.OnWaterContact(body, 6, TVec3{1, 2, 3});
    ASSERT_EQ(impacts.size(), 1u);
    EXPECT_FLOAT_EQ(impacts[0].z, 3);
    EXPECT_FLOAT_EQ(impacts[0].x, 0);
    rig.Instance->PhysicalEnvironment->ScaleValue = 0;
    EXPECT_NE(ErrorOf([&] { session.OnWaterContact(body, 6, TVec3{}); }).find("scale value is not positive"),
              std::string::npos);
    human->SetThrottle(1);
    session.FinishPlayer(human);
    EXPECT_EQ(human->GetThrottle(), 0);
}

TEST(TGameSessionRace, ItsPlayersStopTheVideoDirectorAndAskTheirClockThroughIt)
{
    TNoSessionWindows noWindows;
    TGameSession session;
    std::vector<std::unique_ptr<TBoat>> boats;
    TPlayer* human = AddRacer(session, boats, "human", 0, 0, true);
    session.SessionClock = 12;
    EXPECT_EQ(human->GetSession().GetSessionClock(), 12);
    session.VideoDirector->State = TVideoDirector::vdPlaying;
    EXPECT_FALSE(session.IsVideoDirectorIdle());
    human->Upright();
    EXPECT_FALSE(session.VideoDirector->InVideoMode());
}

TEST(TGameSessionInput, AScreenshotTakesTheFirstFreeNumber)
{
    TFlowRig rig;
    rig.Folder.Write("Shots/Screen0.jpg");
    rig.Folder.Write("Shots/Screen1.jpg");
    rig.Folder.Write("System.ini", "[General]\nScreenshotPath=Shots\\\nScreenshotFormat=bmp\n[Path]\nData\\=\nData\\Sounds\\=\n");
    rig.Files.reset();
    rig.Files = std::make_unique<TFileServices>(rig.Folder.Root);
    rig.Files->SetDefaultPaths();
    rig.Folder.Write("Shots/Screen0.bmp");
    rig.Folder.Write("Shots/Screen1.bmp");
    TGameSession session;
    TInputReader shot;
    shot.Index = ReaderScreenshot;
    session.InputEvent(shot, InputEventDown);
    EXPECT_TRUE(rig.Folder.Exists("Shots/Screen2.bmp"));
    EXPECT_EQ(session.ScreenshotCounter, 3);
}

namespace {

class TRecordingWindows final : public ISessionWindows {
public:
    void Update() override { ++Updates; }
    bool HasOpenWindows() const override { return !Opened.empty(); }
    void OpenWindow(uint8_t kind) override { Opened.push_back(kind); }
    bool IsComputerOpen() const override { return false; }
    void ToggleComputer() override {}
    int Updates = 0;
    std::vector<int> Opened;
};

}  // namespace

TEST(TGameSessionInput, PauseFreezesTheClockNotTheWindowsAndHud)
{
    TFlowRig rig;
    TRecordingWindows* windows = nullptr;
    SessionWindowsMaker = [&](IInputEventListener*) {
        auto made = std::make_unique<TRecordingWindows>();
        windows = made.get();
        return made;
    };
    TGameSession session;
    SessionWindowsMaker = nullptr;
    ASSERT_NE(windows, nullptr);
    session.Update(0.025);
    session.SetPause(true);
    EXPECT_TRUE(rig.Instance->IsPhysicsPaused());
    EXPECT_TRUE(rig.Instance->ParticleManager->Paused);
    session.Update(0.025);
    session.Update(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FLOAT_EQ(session.SessionClock, 0.025f);
    EXPECT_EQ(windows->Updates, 2);
    EXPECT_EQ(StandIn(session).InstrumentUpdates, 2);
    session.SetPause(false);
    session.Update(0.025);
    EXPECT_FLOAT_EQ(session.SessionClock, 0.05f);
    EXPECT_FALSE(rig.Instance->IsPhysicsPaused());

    // Back opens the game menu, help the keyboard help, only with no window open.
    TInputReader back;
    back.Index = ReaderBack;
    session.InputEvent(back, InputEventDown);
    session.InputEvent(back, InputEventDown);
    EXPECT_EQ(windows->Opened, std::vector<int>{WindowGameMenu});
    // The quick menu pauses while it is open; back closes it.
    windows->Opened.clear();
    TInputReader quick;
    quick.Index = ReaderQuickMenu;
    session.InputEvent(quick, InputEventDown);
    EXPECT_TRUE(session.HUD->IsQuickMenuOpen());
    EXPECT_TRUE(session.Paused);
    session.InputEvent(back, InputEventDown);
    EXPECT_FALSE(session.HUD->IsQuickMenuOpen());
    EXPECT_TRUE(windows->Opened.empty());
}

TEST(TGameSessionMusic, TheTrackOfTheSceneAndUseWithTheBestWeight)
{
    // Tracks 0 and 3 suit a free ride on the Pond; 1 is for races, 2 for
    // another map.
    const std::string tracks = R"(
      <Entity Instance="A"><Str Attrib="File" Val="A.ogg"/><Str Attrib="Env" Val="pi"/><Str Attrib="Use" Val="f"/></Entity>
      <Entity Instance="B"><Str Attrib="File" Val="B.ogg"/><Str Attrib="Env" Val="p"/><Str Attrib="Use" Val="r"/></Entity>
      <Entity Instance="C"><Str Attrib="File" Val="C.ogg"/><Str Attrib="Env" Val="i"/><Str Attrib="Use" Val="fr"/></Entity>
      <Entity Instance="D"><Str Attrib="File" Val="D.ogg"/><Str Attrib="Env" Val="p"/><Str Attrib="Use" Val="f"/></Entity>)";
    struct TCase {
        const char* Name;
        std::vector<int> Plays;  // of tracks 0..3
        std::vector<double> Randoms;
        bool Race;
        int Current;
        int Chosen;
    };
    const TCase cases[] = {
        {"fresh profile, equal weights: the later one", {0, 0, 0, 0}, {0.5, 0.5}, false, -1, 3},
        {"the random breaks the tie", {0, 0, 0, 0}, {0.9, 0.1}, false, -1, 0},
        {"played less wins", {0, 0, 0, 4}, {0.1, 0.9}, false, -1, 0},
        {"a race", {0, 0, 0, 0}, {0.5}, true, -1, 1},
        {"not the current track", {0, 0, 0, 0}, {0.5}, false, 3, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlowRig rig(DataSets(RacedBoats, PondMaps, PondRace, tracks));
        const std::string tune = ReadWhole(std::string(SEAWAY_DEMO_DIR) + "/Data/Music/Harbour.ogg");
        for (const char* file : {"A.ogg", "B.ogg", "C.ogg", "D.ogg"})
            rig.Folder.Write(std::string("Data/") + file, tune);
        rig.SelectNewProfile();
        for (int track = 0; track < 4; ++track)
            for (int n = 0; n < c.Plays[static_cast<size_t>(track)]; ++n) GameState->Stats().AddTrackPlay(track);
        TGameScene scene;
        scene.MapName = "Pond";
        TGameSession session;
        session.IsRace = c.Race;
        size_t next = 0;
        session.Random = [&] { return c.Randoms.at(next++); };
        CurrentMusicTrack = c.Current;
        session.ChooseNextTrack();
        EXPECT_EQ(CurrentMusicTrack, c.Chosen);
        EXPECT_TRUE(session.Music->IsPlaying());
        EXPECT_EQ(GameState->Stats().TrackPlays(c.Chosen), c.Plays[static_cast<size_t>(c.Chosen)] + 1);
        EXPECT_EQ(next, c.Randoms.size());
        // Nothing new while it plays.
        session.ChooseNextTrack();
        EXPECT_EQ(next, c.Randoms.size());
    }
}

TEST(TGameSessionMusic, TheConsolePlaysAFileAndStopsTheTrack)
{
    TFlowRig rig;
    rig.Folder.Write("Data/Tune.ogg", ReadWhole(std::string(SEAWAY_DEMO_DIR) + "/Data/Music/Harbour.ogg"));
    TGameSession session;
    const auto run = [&](std::vector<std::string> tokens) {
        rig.Lines.Lines.clear();
        session.ConsoleInput(tokens);
        return rig.Lines.Lines;
    };
    EXPECT_EQ(run({"play", "Missing.ogg"}), std::vector<std::string>{"- Bad file name or other error"});
    EXPECT_EQ(run({"play", "Tune.ogg"}), std::vector<std::string>{"- Playing requested file"});
    EXPECT_TRUE(session.Music->IsPlaying());
    CurrentMusicTrack = 0;
    EXPECT_EQ(run({"stoptrack"}), std::vector<std::string>{"- Track stopped"});
    EXPECT_FALSE(session.Music->IsPlaying());
    CurrentMusicTrack = -1;
}

TEST(TGameSessionInput, TheDemoKeysReachTheSessionsReaders)
{
    TFlowRig rig;
    TRecordingWindows* windows = nullptr;
    SessionWindowsMaker = [&](IInputEventListener*) {
        auto made = std::make_unique<TRecordingWindows>();
        windows = made.get();
        return made;
    };
    TInputManager input;
    input.LoadDefinition(std::string(SEAWAY_DEMO_DIR) + "/Data/InputDefinition.xml");
    input.ApplyScheme(std::string(SEAWAY_DEMO_DIR) + "/Data/InputSchemes.xml", "default");
    TGameSession session;
    SessionWindowsMaker = nullptr;
    session.Start();
    const auto press = [&](int key) {
        for (const bool down : {true, false}) {
            TWindowMessage message;
            message.Message = down ? WM_KEYDOWN : WM_KEYUP;
            message.WParam = static_cast<uint32_t>(key);
            message.LParam = 1u | (down ? 0u : KeyPreviouslyDownBit | KeyTransitionBit);
            input.HandleMessage(message);
        }
    };
    press('Q');
    EXPECT_TRUE(session.HUD->IsQuickMenuOpen());
    press(VK_ESCAPE);
    EXPECT_FALSE(session.HUD->IsQuickMenuOpen());
    press(VK_F1);
    EXPECT_EQ(windows->Opened, std::vector<int>{WindowKeyboardHelp});
    windows->Opened.clear();
    press(VK_F12);
    EXPECT_EQ(session.ScreenshotCounter, 1);
    EXPECT_TRUE(rig.Folder.Exists("Screen0.jpg"));
    // Photo mode takes the keys from the session.
    press('P');
    EXPECT_TRUE(session.PhotoLab->IsActive());
    press(VK_F12);
    EXPECT_EQ(session.ScreenshotCounter, 1);
}

TEST(TGameSessionSound, TheStartPlaysTheQueuedSourcesAndTheListenerFollowsEachPhysicsStep)
{
    TFlowRig rig;
    TWavDescription wav;
    wav.Samples = Sine(440, 0.5, wav.Rate, 1);
    const std::vector<uint8_t> bytes = WriteWav(wav);
    rig.Folder.Write("tick.wav", std::string(bytes.begin(), bytes.end()));
    rig.Folder.Write("Deck.sound", "<SoundScene><SampleSource Sample=\"" + rig.Folder.Path("tick.wav") +
                                       "\" Playing=\"True\" Looping=\"True\"/></SoundScene>");
    TSceneNode deck(nullptr, "deck");
    CreateSoundScene(rig.Folder.Path("Deck.sound"), &deck);
    ASSERT_EQ(deck.GetAttachedCount(), 1);
    auto* source = dynamic_cast<TBasicSoundSource*>(deck.GetAttached(0));
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(IsSoundQueued(source));

    TSceneNode ear(nullptr, "ear");
    ear.SetLocalPosition(TVec3{100, 0, 0});
    ear.UpdateWorld(true);
    SoundManager->SetListenerNode(&ear);
    TGameSession session;
    session.Start();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FALSE(IsSoundQueued(source));
    EXPECT_FLOAT_EQ(SoundManager->GetLastListenerPosition().x, 100);

    ear.SetLocalPosition(TVec3{101, 0, 0});
    ear.UpdateWorld(true);
    session.OnPhysicsStep(0.025);
    EXPECT_FLOAT_EQ(SoundManager->GetLastListenerPosition().x, 101);
    SoundManager->SetListenerNode(nullptr);
}

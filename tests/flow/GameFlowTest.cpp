// The game manager's flow over a small test world: the loading screen and
// its progress, the states a finished session leads to, quick races and the
// NaN step of a pending load, the profile operations and the console.
#include "core/MessageBoxHook.h"
#include "environment/EnvironmentBuilder.h"
#include "flow/FlowTestRig.h"
#include "flow/GameState.h"
#include "flow/NetPlay.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SaveFileRecords.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "support/ErrorOf.h"
#include "support/NetNamespace.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace FlowTest;

namespace {

TTextSprite& NowLoading(const TFlowRig& rig)
{
    return dynamic_cast<TTextSprite&>(*rig.Instance->GuiFramework->GetActiveFrame()->FindComponent("NowLoading"));
}

TTransformableGuiComponent& Bar(const TFlowRig& rig, const char* name = "progress")
{
    return dynamic_cast<TTransformableGuiComponent&>(
        *rig.Instance->GuiFramework->GetActiveFrame()->FindComponent(name));
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(TGameManagerLoading, ProgressTextAndBarFromTheLoadingFile)
{
    struct TCase {
        const char* Name;
        const char* File;  // "" = none
        int64_t Ticks;     // the clock when an [Update<n>] is missing
        const char* Step;
        const char* Text;
        float Bar;  // the bar starts 77 wide
    };
    const TCase cases[] = {
        {"halfway", "[Ticks]\nStart=1000\nStop=3000\n[Update0]\nTime=2000\n", 0, "particle textures",
         "Loading [50 %] particle textures\r\n", 320},
        {"no ticks", "[Update0]\nTime=2000\n", 0, "traffic", "Loading traffic\r\n", 77},
        {"no file", "", 0, "traffic", "Loading traffic\r\n", 77},
        {"start is stop", "[Ticks]\nStart=2000\nStop=2000\n[Update0]\nTime=2000\n", 0, "traffic", "Loading traffic\r\n",
         77},
        {"missing step, late clock", "[Ticks]\nStart=1000\nStop=3000\n", 9000, "starting",
         "Loading [100 %] starting\r\n", 640},
        {"missing step, early clock", "[Ticks]\nStart=1000\nStop=3000\n", 10, "starting", "Loading [0 %] starting\r\n",
         0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlowRig rig;
        if (*c.File != 0) rig.Folder.Write("Precomputed/Pond_race1.la", c.File);
        rig.Manager->TickCount = [&] { return c.Ticks; };
        rig.Manager->FlowState = TFlowState::Loading;
        rig.Manager->ShowLoadingScreen();
        Bar(rig).SetSizeCoord(0, 77);
        rig.Manager->OpenLoadingFile("Pond", "race1");
        rig.Manager->ReportLoadingProgress(c.Step);
        EXPECT_EQ(NowLoading(rig).GetText(), c.Text);
        EXPECT_EQ(Bar(rig).GetSize().x, c.Bar);
    }
}

TEST(TGameManagerLoading, StepsAreCountedAndReportsOutsideALoadFail)
{
    TFlowRig rig;
    rig.Folder.Write("Precomputed/Pond_race1.la",
                     "[Ticks]\nStart=1000\nStop=2000\n[Update0]\nTime=1100\n[Update1]\nTime=1900\n");
    rig.Manager->FlowState = TFlowState::Loading;
    rig.Manager->ShowLoadingScreen();
    rig.Manager->OpenLoadingFile("Pond", "race1");
    rig.Manager->ReportLoadingProgress("a");
    EXPECT_EQ(Bar(rig).GetSize().x, 64);
    rig.Manager->ReportLoadingProgress("b");
    EXPECT_EQ(Bar(rig).GetSize().x, 576);
    rig.Manager->FlowState = TFlowState::Menu;
    EXPECT_NE(ErrorOf([&] { rig.Manager->ReportLoadingProgress("c"); }).find("not loading"), std::string::npos);
}

TEST(TGameManagerLoading, TheScreenFitsAWideWindowAndANetworkRaceShowsItsOwnPicture)
{
    TFlowRig rig(DataSets(RacedBoats, PondMaps, PondRace), 1280, 720);
    rig.SelectNewProfile();
    rig.Manager->StartFreeRide(GameState->FreeRideFeatures());
    rig.Manager->ShowLoadingScreen();
    TGuiFrame& frame = *rig.Instance->GuiFramework->GetActiveFrame();
    EXPECT_EQ(frame.Name, "Loading");
    EXPECT_TRUE(rig.Instance->GuiOnly);
    const float margin = (480.0f * 1280 / 720 - 640) / 2;
    EXPECT_FLOAT_EQ(Bar(rig, "LeftBar").GetSize().x, margin);
    EXPECT_FLOAT_EQ(Bar(rig, "RightBar").GetSize().x, margin);
    EXPECT_FLOAT_EQ(Bar(rig, "RightBar").GetPivot().x, margin);
    EXPECT_EQ(dynamic_cast<TSprite&>(*frame.FindComponent("Background")).GetFilename(), "loading.jpg");
    EXPECT_TRUE(frame.FindComponent("TipBG")->Visible);

    rig.RunPendingLoad();
    rig.Manager->ExecuteCommand({"setnetplay", "gamemode", "race"});
    rig.Manager->ShowLoadingScreen();
    TGuiFrame& network = *rig.Instance->GuiFramework->GetActiveFrame();
    EXPECT_EQ(dynamic_cast<TSprite&>(*network.FindComponent("Background")).GetFilename(), "loadingmp.jpg");
    EXPECT_FALSE(network.FindComponent("TipBG")->Visible);
    EXPECT_FALSE(network.FindComponent("StarsBG")->Visible);
}

TEST(TGameManagerFlow, AFinishedSessionLeadsToTheMenuOrTheFreeRide)
{
    enum class TStart { FreeRide, QuickRace, CareerRace };
    struct TCase {
        const char* Name;
        TStart Start;
        bool Profile;
        TNetRandezVous Lobby;
        int Screen;  // 0: the free ride loads
    };
    const TCase cases[] = {
        {"free ride", TStart::FreeRide, true, TNetRandezVous::HomeAlone, ProfileMainScreen},
        {"free ride without profile", TStart::FreeRide, false, TNetRandezVous::HomeAlone, ProfileChoiceScreen},
        {"quick race", TStart::QuickRace, true, TNetRandezVous::HomeAlone, ProfileMainScreen},
        {"quick race, lobby in its room", TStart::QuickRace, true, TNetRandezVous::Room, NetworkRoomScreen},
        {"career race", TStart::CareerRace, true, TNetRandezVous::HomeAlone, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlowRig rig;
        rig.SelectNewProfile();
        rig.Manager->FlowState = TFlowState::Menu;
        if (c.Start == TStart::QuickRace) {
            rig.Manager->StartQuickRace();
        } else if (c.Start == TStart::FreeRide) {
            rig.Manager->StartFreeRide(GameState->FreeRideFeatures());
        } else {
            auto race = std::make_unique<TSingleRaceFeatures>();
            race->MapName = "Pond";
            race->SetRace(0);
            rig.Manager->StartSingleRace(std::move(race));
        }
        ASSERT_TRUE(rig.RunPendingLoad());
        // Scenes built after the load report to nobody.
        EXPECT_NO_THROW(ReportEnvironmentProgress("later"));
        EXPECT_EQ(rig.Menu.Hides, 1);
        ASSERT_NE(rig.Session(), nullptr);
        EXPECT_EQ(rig.Manager->FlowState, TFlowState::Session);
        EXPECT_EQ(rig.Manager->NextFeatures(), nullptr);
        EXPECT_EQ(GameScene, rig.Manager->Scene());
        EXPECT_EQ(rig.Instance->GetRootNode(), rig.Manager->Scene());
        EXPECT_FALSE(rig.Instance->GuiOnly);
        if (!c.Profile) rig.Manager->SelectProfile(-1);
        rig.Manager->Lobby().SetState(c.Lobby);
        rig.Session()->FinishOnUpdate = true;
        rig.Manager->UpdateGame(*rig.Instance, 0.025);
        if (c.Screen != 0) {
            EXPECT_EQ(rig.Menu.Shown, std::vector<int>{c.Screen});
            EXPECT_EQ(rig.Manager->FlowState, TFlowState::Menu);
            EXPECT_EQ(rig.Manager->Session(), nullptr);
            EXPECT_EQ(GameScene, nullptr);
            EXPECT_EQ(rig.Instance->GetRootNode(), nullptr);
        } else {
            // The race stays until the load of the free ride frees it.
            EXPECT_NE(rig.Session(), nullptr);
            ASSERT_NE(rig.Manager->NextFeatures(), nullptr);
            EXPECT_EQ(rig.Manager->NextFeatures()->RaceName, "free");
            ASSERT_TRUE(rig.RunPendingLoad());
            ASSERT_NE(rig.Session(), nullptr);
            EXPECT_EQ(rig.Session()->Kind, 0);
        }
    }
}

TEST(TGameManagerFlow, ANetworkRacesFeaturesOutliveTheLoad)
{
    TFlowRig rig;
    rig.SelectNewProfile();
    rig.Manager->ExecuteCommand({"setnetplay", "gamemode", "race"});
    TMultiRaceFeatures* race = rig.Manager->Lobby().JoinedSession();
    ASSERT_NE(race, nullptr);
    race->MapName = "Pond";
    race->RaceName = "race1";
    rig.Manager->ExecuteCommand({"startnetplay"});
    ASSERT_TRUE(rig.RunPendingLoad());
    ASSERT_NE(rig.Session(), nullptr);
    EXPECT_TRUE(rig.Session()->BackToMenu);
    EXPECT_EQ(rig.Manager->NextFeatures(), nullptr);
    EXPECT_EQ(rig.Manager->Lobby().JoinedSession(), race);
}

TEST(TGameManagerFlow, ANaNStepReachesNothingInAnyState)
{
    TFlowRig rig;
    rig.SelectNewProfile();
    rig.Manager->FlowState = TFlowState::Menu;
    rig.Manager->UpdateGame(*rig.Instance, NaN);
    EXPECT_EQ(rig.Menu.Updates, 0);
    rig.Manager->UpdateGame(*rig.Instance, 0.025);
    EXPECT_EQ(rig.Menu.Updates, 1);

    rig.Manager->StartFreeRide(GameState->FreeRideFeatures());
    ASSERT_TRUE(rig.RunPendingLoad());
    rig.Manager->UpdateGame(*rig.Instance, NaN);
    EXPECT_EQ(rig.Session()->Updates, 0);
    rig.Manager->UpdateGame(*rig.Instance, 0.025);
    rig.Manager->UpdateGame(*rig.Instance, NaN);
    EXPECT_EQ(rig.Session()->Updates, 1);
    EXPECT_DOUBLE_EQ(rig.Session()->Clock, 0.025);

    rig.Manager->StartIntro();
    rig.Manager->UpdateGame(*rig.Instance, NaN);
    EXPECT_EQ(rig.Manager->FlowState, TFlowState::Intro);
}

TEST(TGameManagerFlow, AQuickRaceNeedsARacedBoatAndAnUnlockedMapWithRaces)
{
    struct TCase {
        const char* Name;
        const char* Boats;
        const char* Maps;
        const char* Races;
        bool Loads;
        const char* Alert;
    };
    const char* const unraced =
        R"(<Entity Instance="Tern"><Int Attrib="Assembly" Val="1"/><Int Attrib="Category" Val="0"/></Entity>)";
    const TCase cases[] = {
        {"raced boat, unlocked pond", RacedBoats, PondMaps, PondRace, true, ""},
        {"no raced boat", unraced, PondMaps, PondRace, false, "no boat has a category"},
        {"the pond has no race", RacedBoats, PondMaps, "", false, "no unlocked map has a race"},
        {"only a locked map", RacedBoats, R"(<Str Attrib="Lake" Val="The Lake"/>)", PondRace, false,
         "no unlocked map has a race"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFlowRig rig(DataSets(c.Boats, c.Maps, c.Races));
        rig.SelectNewProfile();
        rig.Manager->StartQuickRace();
        EXPECT_EQ(static_cast<bool>(rig.Instance->OnLoadEvent), c.Loads);
        if (!c.Loads) {
            EXPECT_TRUE(rig.Lines.Has(std::string("@#! GameManager: StartQuickRace: ") + c.Alert));
            continue;
        }
        auto* race = dynamic_cast<TSingleRaceFeatures*>(rig.Manager->NextFeatures());
        ASSERT_NE(race, nullptr);
        EXPECT_TRUE(race->BackToMenu);
        EXPECT_EQ(race->MapName, "Pond");
        EXPECT_EQ(race->RaceName, "race1");
        EXPECT_EQ(race->Laps, 2);
        EXPECT_NE(race->BoatAssembly, 1);
        // Two opponents without the player's character; ten rounds of
        // chance at 0.85 and more all but always find both.
        ASSERT_EQ(race->OpponentCount(), 2);
        EXPECT_EQ((std::set<std::string>{race->Opponent(0).Name, race->Opponent(1).Name}),
                  (std::set<std::string>{"Petrel", "Tern"}));
    }
}

TEST(TGameManagerProfiles, SelectionNewProfilesAndDeletionWithTheirPhotos)
{
    TFlowRig rig;
    EXPECT_EQ(rig.Manager->NewProfile(), 0);
    EXPECT_EQ(rig.Manager->NewProfile(), 1);
    EXPECT_EQ(rig.Manager->Profiles()->Root().Profiles().Item(1).PlayerName(), "Player");
    EXPECT_EQ(rig.Manager->Profiles()->Root().Profiles().Item(1).Destinations().Current(), "Pond");
    for (const int index : {-2, 2, 7}) {
        SCOPED_TRACE(index);
        rig.Manager->SelectProfile(0);
        ASSERT_NE(GameState, nullptr);
        rig.Manager->SelectProfile(index);
        EXPECT_EQ(rig.Manager->SelectedProfile, -1);
        EXPECT_EQ(GameState, nullptr);
    }
    // Two photos in profile 1's album, one in profile 0's.
    const auto givePhotos = [&](int index, const std::string& signature, std::vector<int> ids) {
        TAlbumRecord album;
        album.Signature = signature;
        for (const int id : ids) {
            album.Photos.push_back({id, false, false});
            rig.Folder.Write("Game/Album/" + PhotoFileName(signature, id, false));
            rig.Folder.Write("Game/Album/" + PhotoFileName(signature, id, true));
        }
        WriteAlbumRecord(rig.Manager->Profiles()->Root().Profiles().Item(index).Album(), album);
    };
    givePhotos(0, "anna", {1});
    givePhotos(1, "bert", {1, 2});
    rig.Manager->SelectProfile(1);
    rig.Manager->DeleteProfile(1);
    EXPECT_EQ(GameState, nullptr);
    EXPECT_EQ(rig.Manager->ProfileCount(), 1);
    for (const char* gone : {"p_bert_1.jpg", "p_bert_1_th.jpg", "p_bert_2.jpg", "p_bert_2_th.jpg"})
        EXPECT_FALSE(rig.Folder.Exists(std::string("Game/Album/") + gone)) << gone;
    EXPECT_TRUE(rig.Folder.Exists("Game/Album/p_anna_1.jpg"));
    rig.Manager->DeleteAllProfiles();
    EXPECT_EQ(rig.Manager->ProfileCount(), 0);
    EXPECT_TRUE(rig.Folder.Exists("Game/Album/p_anna_1.jpg"));
    EXPECT_TRUE(rig.Folder.Exists("Game/Album/p_anna_1_th.jpg"));
}

TEST(TGameManagerProfiles, ASaveWritesTheGameStateAndIsReadBack)
{
    TFlowRig rig;
    rig.SelectNewProfile();
    GameState->SetPlayerName("Anna");
    rig.Manager->SaveProfiles(true);
    // Settings only: the name stays as the file had it.
    EXPECT_EQ(rig.Manager->Profiles()->Root().Profiles().Item(0).PlayerName(), "Player");
    rig.Manager->SaveProfiles(false);
    EXPECT_EQ(rig.Manager->SelectedProfile, 0);
    ASSERT_NE(GameState, nullptr);
    const std::unique_ptr<TXmlDocument> written = LoadProfilesDocument(rig.Folder.Path("Game/Profiles.xml"));
    const TXMLProfiles root = written->DocumentElement().As<TXMLProfiles>();
    EXPECT_TRUE(VerifyProfilesIntegrity(root, DefaultIntegritySalt));
    EXPECT_EQ(root.Profiles().Item(0).PlayerName(), "Anna");
    EXPECT_EQ(rig.Manager->Profiles()->Root().Profiles().Item(0).PlayerName(), "Anna");
}

TEST(TGameManagerProfiles, ASaveThatDoesNotReadBackVerifiedSelectsNoProfile)
{
    TFlowRig rig;
    rig.SelectNewProfile();
    // The digest changes between the write and the read-back.
    int calls = 0;
    rig.Manager->Profiles()->Digest = [&](std::string_view) { return std::string(32, ++calls == 1 ? 'a' : 'b'); };
    static std::vector<std::string> boxes;
    SetMessageBoxHook([](const std::string& title, const std::string&) { boxes.push_back(title); });
    rig.Manager->SaveProfiles(false);
    SetMessageBoxHook(nullptr);
    EXPECT_EQ(boxes, std::vector<std::string>{"Integrity check failed!"});
    EXPECT_EQ(rig.Manager->ProfileCount(), 0);
    EXPECT_EQ(rig.Manager->SelectedProfile, -1);
    EXPECT_EQ(GameState, nullptr);
}

TEST(TGameManagerConsole, CommandsAndTheirReplies)
{
    TFlowRig rig;
    rig.Manager->NewProfile();
    const auto run = [&](std::vector<std::string> tokens) {
        rig.Lines.Lines.clear();
        rig.Manager->ExecuteCommand(tokens);
        return rig.Lines.Lines;
    };
    EXPECT_EQ(run({"selectprofile", "0"}), std::vector<std::string>{"- Current profile changed"});
    EXPECT_EQ(rig.Manager->SelectedProfile, 0);
    EXPECT_EQ(run({"saveprofile"}).back(), "- Current profile saved");
    EXPECT_TRUE(rig.Folder.Exists("Game/Profiles.xml"));
    EXPECT_EQ(run({"arrival"}), std::vector<std::string>{"- Arrived at destination"});
    ASSERT_NE(rig.Manager->NextFeatures(), nullptr);
    EXPECT_EQ(rig.Manager->NextFeatures()->RaceName, "free");
    ASSERT_TRUE(rig.RunPendingLoad());

    EXPECT_EQ(run({"setnetplay", "aiopponents", "3"}).back(),
              "@#! TGameManager: ConsoleInput: setnetplay: aiopponents not available in FreeRide mode");
    EXPECT_NE(ErrorOf([&] {
                  run({"setnetplay", "gamemode", "ride"});
              }).find("TGameManager.ConsoleInput: setnetplay: unknown game mode \"ride\""),
              std::string::npos);
    EXPECT_TRUE(run({"setnetplay", "gamemode", "race"}).empty());
    run({"setnetplay", "humanopponents", "4"});
    EXPECT_EQ(rig.Manager->Lobby().JoinedSession()->MaxHumanPlayers, 4);
    EXPECT_EQ(run({"setnetplay", "dest", "127.0.0.1"}), std::vector<std::string>{"- Destination host set"});
    EXPECT_EQ(NetPlayService->Destination, "127.0.0.1");
    const std::vector<std::string> started = {"NetPlayService: Listening port changed to 2006", "- Is Server"};
    EXPECT_EQ(run({"setnetplay", "isserver", "1"}), started);
    EXPECT_EQ(run({"setnetplay", "isserver", "0"}).back(), "- Is Client");
    EXPECT_FALSE(NetPlayService->IsServer);
    EXPECT_EQ(run({"delprofiles"}), std::vector<std::string>{"- Profiles deleted"});
    EXPECT_EQ(rig.Manager->ProfileCount(), 0);
}

TEST(TGameManagerConsole, TheLobbyMakesTheServiceOnFirstNeedAndRunsInTheMenuOnly)
{
    EnterOwnNetworkNamespace();
    TFlowRig rig;
    rig.SelectNewProfile();
    ASSERT_EQ(NetPlayService, nullptr);
    // A client sends nothing before it asks to join.
    rig.Manager->Lobby().BrowseSessions();
    ASSERT_NE(NetPlayService, nullptr);
    NetPlayService->Destination = "127.255.255.255";
    EXPECT_EQ(NetPlayService->GetListener(), &rig.Manager->Lobby());
    EXPECT_EQ(rig.Manager->Lobby().GetState(), TNetRandezVous::List);

    rig.Manager->FlowState = TFlowState::Session;
    rig.Manager->UpdateGame(*rig.Instance, 0.025);
    EXPECT_EQ(rig.Manager->Lobby().Clock(), 0);
    rig.Manager->FlowState = TFlowState::Menu;
    for (int i = 0; i < 4; ++i) rig.Manager->UpdateGame(*rig.Instance, 0.025);
    EXPECT_FLOAT_EQ(rig.Manager->Lobby().Clock(), 0.1f);
    rig.Manager->Lobby().Leave();
    EXPECT_EQ(NetPlayService->GetListener(), nullptr);
}

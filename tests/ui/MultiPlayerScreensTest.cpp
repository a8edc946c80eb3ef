// The network screens of the main menu over the demo world, the lobby behind
// them on an in-process transport: the other machines of the network are
// datagrams the test hands in, and what the lobby sends is recorded.
#include "ui/MultiPlayerScreens.h"

#include "app/InputManager.h"
#include "app/Root.h"
#include "core/Conversions.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/NetMessage.h"
#include "flow/NetPlay.h"
#include "flow/NetPlayService.h"
#include "gui/FrameSprite.h"
#include "gui/GuiButton.h"
#include "gui/GuiModelViewer.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "platform/PlatformWindow.h"
#include "ui/MainMenu.h"
#include "ui/WindowControl.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/RecordingTransport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

TInputReader Key(int32_t code)
{
    TInputReader reader;
    reader.Index = code;
    reader.Group = 1;
    return reader;
}

// The root on a copy of the demo world with one profile chosen, the menu
// shown, the network service on the recording transport.
class TNetScreensRig {
public:
    TNetScreensRig() : World("netscreens"), Game(World.RootPath())
    {
        Game.Startup();
        GameManager->NewProfile();
        GameManager->SelectProfile(GameManager->ProfileCount() - 1);
        GameState->SetPlayerName("Ana");
        auto transport = std::make_unique<TRecordingTransport>();
        Network = transport->Network;
        Service = std::make_unique<TNetPlayService>(std::move(transport));
        Service->Destination = "127.255.255.255";
        GameManager->ReturnToMenu();
        MainMenu->SwitchScreen(ScreenCenter);
    }

    static void Press(int32_t code) { MainMenu->OnInputEvent(Key(code), InputEventDown); }
    // A real key of that reader, down or up, through the input manager.
    static void Hold(int32_t code, bool down)
    {
        const auto* reader = dynamic_cast<const TKeyboardReader*>(InputManager->GetReader(code));
        ASSERT_NE(reader, nullptr);
        TWindowMessage message;
        message.Message = down ? WM_KEYDOWN : WM_KEYUP;
        message.WParam = static_cast<uint32_t>(reader->KeyCode);
        message.LParam = down ? 1u : (1u | KeyPreviouslyDownBit | KeyTransitionBit);
        InputManager->HandleMessage(message);
    }
    // One game update in the menu: the datagrams in, the lobby, the menu.
    static void Step(float dt)
    {
        NetPlayService->DeliverReceived();
        NetPlayManager->UpdateLobby(dt);
        MainMenu->Update(dt);
    }
    static void StepFor(float seconds, float dt = 0.01f)
    {
        for (int n = static_cast<int>(seconds / dt + 0.5f); n > 0; --n) Step(dt);
    }
    void From(const std::string& address, uint16_t port, TGameControlMsg& message) const
    {
        message.Serialize();
        Network->Incoming.push_back({message.Raw, address, port});
    }
    // A session announced by another machine.
    void Announce(int n, uint8_t joined, uint8_t maximum) const
    {
        TMultiRaceFeatures features;
        features.SessionId = Format("S%03d", n);
        features.HostPlayerName = "Host " + std::to_string(n);
        features.JoinedPlayers = joined;
        features.MaxHumanPlayers = maximum;
        features.SetMapIndex(0);
        features.SetRaceIndex(0);
        TGameControlMsg message(gcSessionAd);
        message.SessionId = "XXXX";
        features.WriteMessage(message);
        From("127.0.0." + std::to_string(10 + n), static_cast<uint16_t>(40000 + n), message);
    }
    // The control codes sent so far.
    std::vector<uint8_t> SentCodes() const
    {
        std::vector<uint8_t> codes;
        for (const auto& bytes : Network->Sent) {
            auto message = TNetMessage::FromDatagram(bytes.data(), bytes.size());
            if (auto* control = dynamic_cast<TGameControlMsg*>(message.get())) codes.push_back(control->Code);
        }
        return codes;
    }
    static std::string Focused()
    {
        const TWindowControl* control = MainMenu->GetCurrentScreen()->FocusedControl();
        return control != nullptr ? control->Name : std::string();
    }
    static TGuiComponent* Component(const std::string& name) { return MainMenu->GetCurrentScreen()->FindSprite(name); }
    static std::string TextOf(const std::string& name)
    {
        const auto& lines = dynamic_cast<TTextSprite*>(Component(name))->GetLines();
        return lines.empty() ? std::string() : lines[0];
    }
    // Hosts a session through the create screen with the default values.
    static void HostSession()
    {
        MainMenu->SwitchScreen(ScreenMultiCreate);
        while (Focused() != "Create") Press(CodeNext);
        Press(CodeSelect);
    }

    TDemoWorldCopy World;
    TRoot Game;
    std::shared_ptr<TRecordingTransport::TNetwork> Network;
    std::unique_ptr<TNetPlayService> Service;  // freed before the root
};

}  // namespace

TEST(TMultiListScreen, AHeldKeyStepsOneSessionPerTenthOfASecondAShortPressNone)
{
    TNetScreensRig rig;
    MainMenu->SwitchScreen(ScreenMultiList);
    ASSERT_EQ(NetPlayManager->GetState(), TNetRandezVous::List);
    for (int n = 1; n <= 12; ++n) rig.Announce(n, 1, static_cast<uint8_t>(n % 8 + 2));
    TNetScreensRig::Step(0.01f);
    ASSERT_EQ(NetPlayManager->SessionCount(), 12);
    auto* list = dynamic_cast<TMultiListScreen*>(MainMenu->GetCurrentScreen());
    EXPECT_EQ(list->GetSelected(), 0);

    // A press shorter than the delay, and two of them split by a release.
    TNetScreensRig::Hold(CodeNext, true);
    TNetScreensRig::StepFor(0.08f);
    TNetScreensRig::Hold(CodeNext, false);
    TNetScreensRig::StepFor(0.05f);
    TNetScreensRig::Hold(CodeNext, true);
    TNetScreensRig::StepFor(0.08f);
    TNetScreensRig::Hold(CodeNext, false);
    TNetScreensRig::Step(0.01f);
    EXPECT_EQ(list->GetSelected(), 0);

    // Held 0.35 s: three rows.
    TNetScreensRig::Hold(CodeNext, true);
    TNetScreensRig::StepFor(0.35f);
    TNetScreensRig::Hold(CodeNext, false);
    TNetScreensRig::Step(0.01f);
    EXPECT_EQ(list->GetSelected(), 3);

    // Up likewise, and never above the first (the sessions announced again,
    // as their hosts do, lest they expire).
    const auto announce = [&] {
        for (int n = 1; n <= 12; ++n) rig.Announce(n, 1, static_cast<uint8_t>(n % 8 + 2));
    };
    announce();
    TNetScreensRig::Hold(CodePrevious, true);
    TNetScreensRig::StepFor(1.0f);
    TNetScreensRig::Hold(CodePrevious, false);
    EXPECT_EQ(list->GetSelected(), 0);
    // Down stops at the last session.
    announce();
    TNetScreensRig::Hold(CodeNext, true);
    TNetScreensRig::StepFor(1.5f);
    TNetScreensRig::Hold(CodeNext, false);
    EXPECT_EQ(list->GetSelected(), 11);
}

TEST(TMultiListScreen, RowsShowThePageOfTheSelectedSession)
{
    TNetScreensRig rig;
    MainMenu->SwitchScreen(ScreenMultiList);
    for (int n = 1; n <= 11; ++n) rig.Announce(n, static_cast<uint8_t>(n % 3 + 1), 4);
    TNetScreensRig::Step(0.01f);
    // The first page: nine rows, the first selected.
    EXPECT_EQ(TNetScreensRig::TextOf("Line1_Name"), "Host 1");
    EXPECT_EQ(TNetScreensRig::TextOf("Line1_Num"), "2/4");
    EXPECT_EQ(TNetScreensRig::TextOf("Line2_Num"), "3/4");
    EXPECT_EQ(TNetScreensRig::TextOf("Line1_Map"), "Island");
    EXPECT_EQ(TNetScreensRig::TextOf("Line1_Ping"), "");
    const auto* first = dynamic_cast<TFrameSprite*>(TNetScreensRig::Component("Line1BG"));
    const auto* second = dynamic_cast<TFrameSprite*>(TNetScreensRig::Component("Line2BG"));
    EXPECT_FLOAT_EQ(first->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(second->GetAlpha(), 0.4f);
    EXPECT_TRUE(TNetScreensRig::Component("Line9BG")->Visible);

    // Held down to the tenth session: the second page with two rows.
    TNetScreensRig::Hold(CodeNext, true);
    while (dynamic_cast<TMultiListScreen*>(MainMenu->GetCurrentScreen())->GetSelected() < 9)
        TNetScreensRig::Step(0.01f);
    TNetScreensRig::Hold(CodeNext, false);
    TNetScreensRig::Step(0.01f);
    EXPECT_EQ(TNetScreensRig::TextOf("Line1_Name"), "Host 10");
    EXPECT_FLOAT_EQ(dynamic_cast<TFrameSprite*>(TNetScreensRig::Component("Line1BG"))->GetAlpha(), 1.0f);
    EXPECT_EQ(TNetScreensRig::TextOf("Line2_Name"), "Host 11");
    EXPECT_FALSE(TNetScreensRig::Component("Line3BG")->Visible);
    EXPECT_FALSE(TNetScreensRig::Component("Line9_Name")->Visible);
}

TEST(TMultiListScreen, EnterAsksToJoinTheSelectedSessionAndBackLeavesForScreen10)
{
    TNetScreensRig rig;
    MainMenu->SwitchScreen(ScreenMultiList);
    rig.Announce(1, 1, 2);
    TNetScreensRig::Step(0.01f);
    rig.Network->Sent.clear();
    TNetScreensRig::Press(CodeSelect);
    EXPECT_EQ(NetPlayManager->GetState(), TNetRandezVous::JoinReqSent);
    EXPECT_EQ(rig.SentCodes(), std::vector<uint8_t>{gcSessionJoin});
    // Unanswered: back to the list after the lobby's wait.
    TNetScreensRig::StepFor(2.5f, 0.1f);
    EXPECT_EQ(NetPlayManager->GetState(), TNetRandezVous::List);
    TNetScreensRig::Press(CodeBack);
    EXPECT_EQ(NetPlayManager->GetState(), TNetRandezVous::HomeAlone);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenMultiMode);
}

TEST(TMultiCreateScreen, ValuesStayInTheirRangesAndGoToTheHostedSession)
{
    TNetScreensRig rig;
    MainMenu->SwitchScreen(ScreenMultiCreate);
    ASSERT_EQ(TNetScreensRig::Focused(), "PlayersList");
    EXPECT_EQ(TNetScreensRig::TextOf("PlayersList"), "2");
    TNetScreensRig::Press(CodeLeft);
    EXPECT_EQ(TNetScreensRig::TextOf("PlayersList"), "2");
    for (int n = 0; n < 10; ++n) TNetScreensRig::Press(CodeRight);
    EXPECT_EQ(TNetScreensRig::TextOf("PlayersList"), "9");
    for (int n = 0; n < 6; ++n) TNetScreensRig::Press(CodeLeft);
    TNetScreensRig::Press(CodeNext);
    EXPECT_EQ(TNetScreensRig::TextOf("ClassList"), "Any boat");
    TNetScreensRig::Press(CodeRight);
    EXPECT_EQ(TNetScreensRig::TextOf("ClassList"), "Light boats");
    TNetScreensRig::Press(CodeNext);
    for (int n = 0; n < 5; ++n) TNetScreensRig::Press(CodeRight);
    EXPECT_EQ(TNetScreensRig::TextOf("UpgradesList"), "Motor and rudder");
    TNetScreensRig::Press(CodeNext);
    TNetScreensRig::Press(CodeSelect);

    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenMultiCenter);
    const TMultiRaceFeatures* hosted = NetPlayManager->HostedSession();
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(hosted->MaxHumanPlayers, 3);
    EXPECT_EQ(hosted->BoatClass, 1);
    EXPECT_EQ(hosted->BoatAssembly, 16);  // the light class's boat
    EXPECT_EQ(hosted->UpgradeLevel, 2);
    EXPECT_EQ(NetPlayManager->Role(), TNetPlayManager::RoleHost);
}

TEST(TMultiCenterScreen, OnlyTheHostSeesRaceAndLeavingAsHostSendsTheQuit)
{
    TNetScreensRig rig;
    TNetScreensRig::HostSession();
    ASSERT_EQ(MainMenu->GetCurrentScreenId(), ScreenMultiCenter);
    TNetScreensRig::Step(0.01f);
    auto* race = dynamic_cast<TButtonControl*>(MainMenu->GetCurrentScreen()->FindControl("Race"));
    EXPECT_TRUE(race->IsEnabled());
    EXPECT_TRUE(race->Button->Visible);
    EXPECT_EQ(TNetScreensRig::TextOf("StartCapt"), "Press Start when everybody is ready: the race begins");
    EXPECT_EQ(TNetScreensRig::TextOf("Line1_Name"), "Ana");
    EXPECT_EQ(TNetScreensRig::TextOf("Line1_Status"), "In the room");
    EXPECT_EQ(TNetScreensRig::TextOf("Line2_Name"), "");
    EXPECT_EQ(TNetScreensRig::TextOf("StatusText"), "Ready: 0/2");
    EXPECT_EQ(TNetScreensRig::TextOf("InfoMap"), "Island");
    EXPECT_EQ(TNetScreensRig::TextOf("InfoLaps"), "Laps: 2");
    EXPECT_EQ(TNetScreensRig::TextOf("BoatNameCapt"), "Boat:");
    EXPECT_EQ(dynamic_cast<TSprite*>(TNetScreensRig::Component("InfoPreview"))->GetFilename(),
              "menu_races_Island_race1.tga");

    rig.Network->Sent.clear();
    TNetScreensRig::Press(CodeBack);
    EXPECT_EQ(rig.SentCodes(), std::vector<uint8_t>{gcSessionQuit});
    EXPECT_EQ(NetPlayManager->GetState(), TNetRandezVous::HomeAlone);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenMultiMode);

    // A client in the room of another machine's session.
    MainMenu->SwitchScreen(ScreenMultiList);
    rig.Announce(1, 1, 2);
    TNetScreensRig::Step(0.01f);
    TNetScreensRig::Press(CodeSelect);
    ASSERT_EQ(NetPlayManager->GetState(), TNetRandezVous::JoinReqSent);
    // The host's answer carries the request's id, sent as the join's bytes 5-9.
    auto join = TNetMessage::FromDatagram(rig.Network->Sent.back().data(), rig.Network->Sent.back().size());
    TGameControlMsg ack(gcSessionJoinAck);
    ack.SessionId = "S001";
    ack.WriteShortString(0, 4, "S001");
    ack.WriteShortString(5, 4, dynamic_cast<TGameControlMsg&>(*join).ReadShortString(5, 4));
    ack.WriteByte(10, 2);
    rig.From("127.0.0.11", 40001, ack);
    TNetScreensRig::Step(0.01f);
    ASSERT_EQ(NetPlayManager->GetState(), TNetRandezVous::Room);
    TNetScreensRig::Step(0.01f);
    ASSERT_EQ(MainMenu->GetCurrentScreenId(), ScreenMultiCenter);
    race = dynamic_cast<TButtonControl*>(MainMenu->GetCurrentScreen()->FindControl("Race"));
    EXPECT_FALSE(race->IsEnabled());
    EXPECT_FALSE(race->Button->Visible);
    EXPECT_EQ(TNetScreensRig::TextOf("StartCapt"), "Press Start when you are ready: the host starts the race");
    // The focus never reaches it.
    for (int n = 0; n < 4; ++n) TNetScreensRig::Press(CodeNext);
    EXPECT_EQ(TNetScreensRig::Focused(), "Boat");
    // Ready, then Esc is not ready again and stays in the room.
    TNetScreensRig::Press(CodePrevious);
    TNetScreensRig::Press(CodeSelect);
    EXPECT_EQ(NetPlayManager->GetState(), TNetRandezVous::ReadyToStart);
    rig.Network->Sent.clear();
    TNetScreensRig::Press(CodeBack);
    EXPECT_EQ(NetPlayManager->GetState(), TNetRandezVous::Room);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenMultiCenter);
    // A client leaving sends no quit.
    TNetScreensRig::Press(CodeBack);
    EXPECT_EQ(rig.SentCodes(), std::vector<uint8_t>{});
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenMultiMode);
}

TEST(TMultiRaceScreen, ChoicesGoToTheHostedSessionOnClose)
{
    TNetScreensRig rig;
    TNetScreensRig::HostSession();
    MainMenu->SwitchScreen(ScreenMultiRace);
    EXPECT_EQ(NetPlayManager->MyPlayer().Status, 2);
    EXPECT_EQ(TNetScreensRig::TextOf("MapList"), "Island");
    EXPECT_EQ(TNetScreensRig::TextOf("RaceList"), "Bay Mouth Loop");
    EXPECT_EQ(dynamic_cast<TSprite*>(TNetScreensRig::Component("Preview"))->GetFilename(),
              "menu_races_Island_race1.tga");
    // One map with one race: both stay; laps within 1..6.
    TNetScreensRig::Press(CodeRight);
    EXPECT_EQ(TNetScreensRig::TextOf("MapList"), "Island");
    TNetScreensRig::Press(CodeNext);
    TNetScreensRig::Press(CodeRight);
    EXPECT_EQ(TNetScreensRig::TextOf("RaceList"), "Bay Mouth Loop");
    TNetScreensRig::Press(CodeNext);
    for (int n = 0; n < 8; ++n) TNetScreensRig::Press(CodeRight);
    EXPECT_EQ(TNetScreensRig::TextOf("LapsList"), "6");
    TNetScreensRig::Press(CodeBack);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenMultiCenter);
    EXPECT_EQ(NetPlayManager->HostedSession()->Laps, 6);
    EXPECT_EQ(NetPlayManager->HostedSession()->RaceName, "race1");
    EXPECT_EQ(NetPlayManager->MyPlayer().Status, 0);
}

TEST(TMultiRaceScreen, PreviewNameTakesEveryMapOutOfTheMapName)
{
    const std::vector<std::tuple<std::string, std::string, std::string>> table = {
        {"Island", "race1", "menu_races_Island_race1.tga"},
        {"russia_map3", "race2", "menu_races_russia3_race2.tga"},
        {"a_map_map", "r", "menu_races_a_r.tga"},
        {"", "", "menu_races__.tga"},
    };
    for (const auto& [map, race, expected] : table) EXPECT_EQ(RacePreviewName(map, race), expected) << map;
}

TEST(TMultiBoatScreen, SteppingFollowsTheClassFilter)
{
    // Categories of a catalogue by index.
    const std::vector<int> catalogue = {1, 2, 1, 3, 0, 1, 2};
    struct TCase {
        int From, Filter, Back, Forward;
    };
    const TCase table[] = {
        {0, 1, 0, 2},  // filter 1: the next light boat; none before the first
        {2, 1, 0, 2},  // the category-0 boat at 4 stops the search before 5
        {3, 2, 1, 3},  // the middle boat before; forward blocked at 4
        {0, 0, 0, 1},  // filter 0: any non-zero category forward
        {3, 0, 2, 3},  // and simply the previous one back; 4 blocks
        {5, 0, 4, 6},  // back onto the category-0 boat itself
        {6, 3, 3, 6},  // past the last nothing
    };
    for (const TCase& c : table) {
        SCOPED_TRACE(testing::Message() << "from " << c.From << " filter " << c.Filter);
        EXPECT_EQ(TMultiBoatScreen::StepBack(catalogue, c.From, c.Filter), c.Back);
        EXPECT_EQ(TMultiBoatScreen::StepForward(catalogue, c.From, c.Filter), c.Forward);
    }
}

TEST(TMultiBoatScreen, TheChosenBoatAndSkinGoToTheJoinedSession)
{
    TNetScreensRig rig;
    TNetScreensRig::HostSession();
    TMultiRaceFeatures* joined = NetPlayManager->JoinedSession();
    ASSERT_NE(joined, nullptr);
    // Any class: the session's default boat first, then every raced boat.
    MainMenu->SwitchScreen(ScreenMultiBoat);
    auto* screen = dynamic_cast<TMultiBoatScreen*>(MainMenu->GetCurrentScreen());
    EXPECT_EQ(NetPlayManager->MyPlayer().Status, 1);
    EXPECT_EQ(TNetScreensRig::TextOf("BoatList_Class"), "Any boat");
    EXPECT_EQ(screen->GetViewer()->GetModelFilename().find("boat21.am") != std::string::npos, true)
        << screen->GetViewer()->GetModelFilename();
    TNetScreensRig::Press(CodeLeft);
    const std::string before = TNetScreensRig::TextOf("BoatList");
    TNetScreensRig::Press(CodeNext);
    TNetScreensRig::Press(CodeRight);
    EXPECT_EQ(TNetScreensRig::TextOf("SkinList"), "2");
    TNetScreensRig::Press(CodeRight);
    EXPECT_EQ(TNetScreensRig::TextOf("SkinList"), "2");
    EXPECT_NE(screen->GetViewer()->GetSkinFilename().find("_skin2.jpg"), std::string::npos);
    TNetScreensRig::Press(CodeBack);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenMultiCenter);
    EXPECT_EQ(joined->Skin, 2);
    TNetScreensRig::Step(0.01f);
    EXPECT_EQ(TNetScreensRig::TextOf("BoatName"), before);
}

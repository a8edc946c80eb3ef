// The network race through the real root on a copy of the demo world, its
// service on an in-process network: the test plays the other machines,
// handing in datagrams from addresses of their own and reading what the
// session sent. The session is loaded as the console loads it ("setnetplay"
// and "startnetplay"), with the id "XXXX".
#include "app/Root.h"
#include "core/Console.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/MultiRace.h"
#include "flow/NetMessage.h"
#include "flow/NetPlayService.h"
#include "flow/SessionFeatures.h"
#include "support/DemoWorldCopy.h"
#include "support/RecordingTransport.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/Item.h"
#include "world/MachinePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class TLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    bool Has(const std::string& part) const
    {
        return std::any_of(Lines.begin(), Lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
    std::vector<std::string> Lines;
};

struct TPeer {
    std::string Address;
    uint16_t Port;
};

const TPeer HostMachine{"127.0.0.9", 40009};
const TPeer ClientA{"127.0.0.10", 40010};
const TPeer ClientB{"127.0.0.11", 40011};
const TPeer Stranger{"127.0.0.66", 40066};

std::unique_ptr<TGameControlMsg> Control(uint8_t code)
{
    auto message = std::make_unique<TGameControlMsg>(code);
    message->SessionId = NoSessionId;
    return message;
}

// A client's gcPlayerAdd with a catalogue boat.
std::unique_ptr<TGameControlMsg> AddRequest(uint32_t requestId, uint8_t boat = 1, uint8_t skin = 1,
                                            uint8_t character = 1, float clock = 0.5f)
{
    auto message = Control(gcPlayerAdd);
    message->WriteByte(0, boat);
    message->WriteByte(1, skin);
    message->WriteByte(2, character);
    message->WriteShortString(3, 16, "Peer");
    message->WriteSingle(20, clock);
    message->WriteValue32(24, requestId);
    return message;
}

std::unique_ptr<TPhysicSyncMsg> Sync(uint8_t netId, float stamp, const TVec3& at)
{
    auto message = std::make_unique<TPhysicSyncMsg>(0);
    message->SessionId = NoSessionId;
    message->NetId = netId;
    message->TimeStamp = stamp;
    message->Position = at;
    message->AxisY = TVec3{0, 1, 0};
    message->AxisZ = TVec3{0, 0, 1};
    return message;
}

class TNetSessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        Console->SetOutputListener(&Output);
        auto transport = std::make_unique<TRecordingTransport>();
        Network = transport->Network;
        Transport = std::move(transport);
        GameManager->TransportMaker = [this]() -> std::unique_ptr<IDatagramTransport> { return std::move(Transport); };
        GameManager->ReturnToMenu();
        GameManager->SelectProfile(GameManager->NewProfile());
    }
    void TearDown() override
    {
        Console->SetOutputListener(nullptr);
        RootObject.reset();
    }

    // The console's network race; humans counts the host too.
    TMultiRace* Load(bool host, int humans, int computerBoats = 0)
    {
        GameManager->ExecuteCommand({"setnetplay", "gamemode", "race"});
        GameManager->ExecuteCommand({"setnetplay", "humanopponents", std::to_string(humans)});
        auto* features = dynamic_cast<TMultiRaceFeatures*>(GameManager->NextFeatures());
        EXPECT_NE(features, nullptr);
        features->BoatAssembly = 1;
        for (int i = 0; i < computerBoats; ++i) {
            auto opponent = std::make_unique<TOpponentFeatures>();
            opponent->Boat.Create(2, true);
            opponent->Name = "Bot" + std::to_string(i);
            opponent->CharacterNumber = i + 2;
            features->AddOpponent(std::move(opponent), true);
        }
        GameManager->ExecuteCommand({"setnetplay", "isserver", host ? "true" : "false"});
        GameManager->ExecuteCommand({"startnetplay"});
        EXPECT_TRUE(static_cast<bool>(Engine->OnLoadEvent));
        bool done = false;
        Engine->RunLoadEvent(done);
        auto* race = dynamic_cast<TMultiRace*>(GameManager->Session());
        EXPECT_NE(race, nullptr);
        if (race == nullptr) return nullptr;
        // A clock the test moves.
        Now = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        race->Counter = [this] { return Now; };
        Network->Sent.clear();
        return race;
    }
    void From(const TPeer& peer, std::unique_ptr<TNetMessage> message)
    {
        message->Serialize();
        Network->Incoming.push_back({message->Raw, peer.Address, peer.Port});
    }
    // One update of the game, the clock moved by the step.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            Now += std::chrono::milliseconds(25);
            GameManager->UpdateGame(*Engine, 0.025);
        }
    }
    std::vector<std::unique_ptr<TGameControlMsg>> SentOf(uint8_t code) const
    {
        std::vector<std::unique_ptr<TGameControlMsg>> found;
        for (const auto& bytes : Network->Sent) {
            auto message = TNetMessage::FromDatagram(bytes.data(), bytes.size());
            if (message == nullptr || message->Class != nmGameControl) continue;
            auto* control = static_cast<TGameControlMsg*>(message.get());
            if (control->Code != code) continue;
            message.release();
            found.emplace_back(control);
        }
        return found;
    }
    int NetPlayers(const TMultiRace& race) const
    {
        int count = 0;
        for (int i = 0; i < race.PlayerCount(); ++i)
            if (dynamic_cast<TNetPlayer*>(race.Player(i)) != nullptr) ++count;
        return count;
    }
    // A client joined as host: its add request answered and every other boat
    // (the host's, net id 1) announced; the session then waits for the start.
    void JoinAsClient(TMultiRace& race, uint8_t netId = 2, uint8_t expected = 2, bool hostSpeaks = true)
    {
        Step();
        const auto requests = SentOf(gcPlayerAdd);
        ASSERT_FALSE(requests.empty());
        auto confirm = Control(gcPlayerAddConfirm);
        confirm->WriteByte(0, netId);
        confirm->WriteValue32(4, requests.back()->ReadValue32(20));
        confirm->WriteSingle(8, 20.0f);
        confirm->WriteByte(12, 1);
        confirm->WriteValue32(16, race.RequestId);
        confirm->WriteByte(20, expected);
        From(HostMachine, std::move(confirm));
        Step();
        ASSERT_EQ(race.HumanPlayer->Boat->NetId, netId);
        From(HostMachine, PlayerInfo(1, TVec3{1000, 1000, 0}));
        Step(2);
        ASSERT_TRUE(race.AllPlayersPresent);
        ASSERT_EQ(race.SessionState, TNetSession::StateRunning);
        if (!hostSpeaks) return;
        // The host's boat speaks: it is not silent when the race starts.
        From(HostMachine, Sync(1, static_cast<float>(race.NetClock), TVec3{1000, 1000, 0}));
        Step();
    }
    static std::unique_ptr<TGameControlMsg> PlayerInfo(uint8_t netId, const TVec3& at, uint8_t boat = 1)
    {
        auto info = Control(gcPlayerInfo);
        info->WriteByte(0, boat);
        info->WriteByte(1, 1);
        info->WriteByte(2, 1);
        info->WriteShortString(3, 16, "Host");
        info->WriteByte(20, netId);
        info->WriteVector(24, TVec3{0, 1, 0});
        info->WriteVector(36, TVec3{0, 0, 1});
        info->WriteVector(48, at);
        return info;
    }
    static std::unique_ptr<TGameControlMsg> RaceStart(double start)
    {
        auto message = Control(gcRaceStart);
        message->WriteDouble(0, start);
        return message;
    }
    static const TNetSyncObject* SyncObject(uint8_t netId)
    {
        TNetSynchronizer& synchronizer = NetPlayService->Synchronizer();
        for (int i = 0; i < synchronizer.Count(); ++i)
            if (synchronizer.Item(i)->NetId == netId) return synchronizer.Item(i);
        return nullptr;
    }

    TDemoWorldCopy World{"net-session"};
    std::unique_ptr<TRoot> RootObject;
    TLines Output;
    std::shared_ptr<TRecordingTransport::TNetwork> Network;
    std::unique_ptr<IDatagramTransport> Transport;
    std::chrono::steady_clock::time_point Now;
};

}  // namespace

TEST_F(TNetSessionTest, TheHostConfirmsARepeatedAddAgainAndRefusesAddsPastTheMaximumOrWithUnknownBytes)
{
    TMultiRace* race = Load(true, 2);
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->IsHost);
    EXPECT_EQ(race->SessionState, TNetSession::StateRunning);
    EXPECT_EQ(race->HumanPlayer->Boat->NetId, 1) << "the host's boat";
    EXPECT_EQ(race->ExpectedPlayers, 2);

    // Unknown bytes first: nothing is built and nothing confirmed.
    struct TCase {
        const char* Name;
        uint8_t Boat, Skin, Character;
    };
    const TCase refused[] = {
        {"boat outside the catalogue", 99, 1, 1},
        {"skin past the boat's skins", 1, 9, 1},
        {"skin 0", 1, 0, 1},
        {"unknown character", 1, 1, 200},
    };
    for (const TCase& c : refused) {
        SCOPED_TRACE(c.Name);
        Output.Lines.clear();
        From(ClientA, AddRequest(7, c.Boat, c.Skin, c.Character));
        Step();
        EXPECT_EQ(race->PlayerCount(), 1);
        EXPECT_TRUE(SentOf(gcPlayerAddConfirm).empty());
        EXPECT_TRUE(Output.Has("NetSession: Boat refused"));
    }

    // The add, then the same add again as after a lost confirmation.
    From(ClientA, AddRequest(7));
    Step();
    From(ClientA, AddRequest(7, 1, 1, 1, 0.75f));
    Step();
    ASSERT_EQ(NetPlayers(*race), 1);
    const auto confirms = SentOf(gcPlayerAddConfirm);
    ASSERT_EQ(confirms.size(), 2u);
    for (const auto& confirm : confirms) {
        EXPECT_EQ(confirm->ReadByte(0), 2) << "the same net id";
        EXPECT_EQ(confirm->ReadByte(12), 1) << "the same start slot";
        EXPECT_EQ(confirm->ReadByte(20), 2) << "the same count";
        EXPECT_EQ(confirm->ReadValue32(16), 7u);
    }
    EXPECT_FLOAT_EQ(confirms[1]->ReadSingle(4), 0.75f) << "the repeat's own clock is echoed";
    EXPECT_EQ(race->Player(1)->Boat->NetId, 2);
    EXPECT_FALSE(SentOf(gcPlayerInfo).empty());

    // A second client is one too many.
    Network->Sent.clear();
    Output.Lines.clear();
    From(ClientB, AddRequest(8));
    Step();
    EXPECT_EQ(race->PlayerCount(), 2);
    EXPECT_TRUE(SentOf(gcPlayerAddConfirm).empty());
    EXPECT_TRUE(Output.Has("gcPlayerAdd refused"));
}

TEST_F(TNetSessionTest, AClientSpeaksOnTheHostOnlyForItsOwnBoat)
{
    TMultiRace* race = Load(true, 3);
    ASSERT_NE(race, nullptr);
    From(ClientA, AddRequest(7));
    Step();
    From(ClientB, AddRequest(8));
    Step();
    ASSERT_EQ(NetPlayers(*race), 2);
    auto* a = dynamic_cast<TNetPlayer*>(race->Player(1));
    auto* b = dynamic_cast<TNetPlayer*>(race->Player(2));
    ASSERT_EQ(a->Boat->NetId, 2);
    ASSERT_EQ(b->Boat->NetId, 3);

    struct TCase {
        const char* Name;
        TPeer Sender;
        uint8_t Code;
        uint8_t NetId;
        uint8_t HostFlag;
    };
    const TCase ignored[] = {
        {"exit of the host's boat", ClientA, gcPlayerExit, 1, 0},
        {"exit of another's boat", ClientA, gcPlayerExit, 3, 0},
        {"exit from a stranger", Stranger, gcPlayerExit, 2, 0},
        {"exit posing as the host", ClientA, gcPlayerExit, 2, 1},
        {"ready for another's boat", ClientB, gcPlayerReady, 2, 0},
        {"ready for the host's boat", ClientA, gcPlayerReady, 1, 0},
        {"ready from a stranger", Stranger, gcPlayerReady, 3, 0},
    };
    for (const TCase& c : ignored) {
        SCOPED_TRACE(c.Name);
        auto message = Control(c.Code);
        message->WriteByte(0, c.NetId);
        message->WriteByte(1, c.HostFlag);
        From(c.Sender, std::move(message));
        Step();
        EXPECT_FALSE(race->Finished);
        EXPECT_FALSE(a->Gone);
        EXPECT_FALSE(b->Gone);
        EXPECT_FALSE(a->Ready);
        EXPECT_FALSE(b->Ready);
        EXPECT_FALSE(race->RaceStarted);
    }

    // Sync counts only from the boat's own client.
    const TVec3 far{1500, 1200, 0};
    From(ClientB, Sync(2, 0, far));
    From(Stranger, Sync(2, 0, far));
    Step();
    ASSERT_NE(SyncObject(2), nullptr);
    EXPECT_LT(SyncObject(2)->Lag, 0) << "no message applied";
    From(ClientA, Sync(2, 0, far));
    Step();
    EXPECT_GE(SyncObject(2)->Lag, 0);

    // Its own exit removes it; the race goes on.
    auto exit = Control(gcPlayerExit);
    exit->WriteByte(0, 2);
    From(ClientA, std::move(exit));
    Step();
    EXPECT_TRUE(a->Gone);
    EXPECT_EQ(SyncObject(2), nullptr);
    EXPECT_FALSE(race->Finished);
}

TEST_F(TNetSessionTest, NewNetIdSkipsTakenIdsAndTheExcludedOneAndNeverPasses255)
{
    TMultiRace* race = Load(true, 2);
    ASSERT_NE(race, nullptr);
    const int count = GameScene->GetGameObjectCount();
    ASSERT_GE(count, 4);
    std::vector<uint8_t> saved;
    for (int i = 0; i < count; ++i) saved.push_back(GameScene->GetGameObject(i)->NetId);

    struct TCase {
        const char* Name;
        std::vector<uint8_t> Ids;  // of the first game objects, the rest 0
        uint8_t Exclude;
        uint8_t Expected;
    };
    const TCase cases[] = {
        {"none taken", {}, 0, 1},
        {"the excluded one", {}, 1, 2},
        {"taken ids in any order", {0, 3, 1, 2}, 0, 4},
        {"a gap is filled", {0, 1, 3}, 0, 2},
        {"a gap and the exclusion", {0, 1, 3}, 2, 4},
        {"after the first object's id", {5}, 0, 6},
        {"255 is the last", {254}, 0, 255},
        {"255 taken: none", {254, 255}, 0, 0},
        {"the first at 255: none", {255}, 0, 0},
        {"the excluded 255: none", {254}, 255, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (int i = 0; i < count; ++i)
            GameScene->GetGameObject(i)->NetId = static_cast<size_t>(i) < c.Ids.size() ? c.Ids[i] : 0;
        Output.Lines.clear();
        EXPECT_EQ(race->NewNetId(c.Exclude), c.Expected);
        EXPECT_EQ(Output.Has("no free net id"), c.Expected == 0);
    }
    for (int i = 0; i < count; ++i) GameScene->GetGameObject(i)->NetId = saved[static_cast<size_t>(i)];
}

TEST_F(TNetSessionTest, TheRankingHoldsTwoHumansAndThreeComputerBoats)
{
    TMultiRace* race = Load(true, 2, 3);
    ASSERT_NE(race, nullptr);
    ASSERT_EQ(race->PlayerCount(), 4);
    EXPECT_EQ(race->ExpectedPlayers, 5) << "the humans and the computer boats";
    for (int i = 1; i < 4; ++i) {
        ASSERT_NE(dynamic_cast<TMachinePlayer*>(race->Player(i)), nullptr);
        EXPECT_EQ(race->Player(i)->Boat->NetId, i + 1);
        EXPECT_EQ(race->Player(i)->Boat->GetParameter("TODO_Boat").AsInteger(), 2);
    }
    From(ClientA, AddRequest(7));
    Step();
    ASSERT_EQ(race->PlayerCount(), 5);
    EXPECT_EQ(race->Player(4)->Boat->NetId, 5);
    EXPECT_EQ(SentOf(gcPlayerAddConfirm).back()->ReadByte(12), 4) << "the start slot after the computer boats";

    // The client asks for every boat and gets them all.
    Network->Sent.clear();
    From(ClientA, Control(gcGameInfoNeeded));
    Step();
    EXPECT_EQ(SentOf(gcPlayerInfo).size(), 5u);

    auto ready = Control(gcPlayerReady);
    ready->WriteByte(0, 5);
    From(ClientA, std::move(ready));
    Step();
    ASSERT_TRUE(race->RaceStarted);
    ASSERT_EQ(SentOf(gcRaceStart).size(), 1u);
    for (int i = 0; i < 200; ++i) {
        From(ClientA, Sync(5, static_cast<float>(race->NetClock), race->Player(4)->BoatPosition()));
        Step();
    }
    EXPECT_EQ(race->ControlsPhase, 1);
    EXPECT_EQ(race->UpdateRanking(), 5);
    EXPECT_GE(race->Ranking.size(), 5u);
    std::vector<int> ranked(race->Ranking.begin(), race->Ranking.begin() + 5);
    std::sort(ranked.begin(), ranked.end());
    EXPECT_EQ(ranked, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(TNetSessionTest, TheClientsClockIsTheHostsPlusTheHalfRoundTripPresetWhateverTheMeasure)
{
    TMultiRace* race = Load(false, 2);
    ASSERT_NE(race, nullptr);
    EXPECT_FALSE(race->IsHost);
    EXPECT_EQ(race->SessionState, TNetSession::StateSendAdd);
    Step();
    ASSERT_EQ(race->SessionState, TNetSession::StateWaitConfirm);
    auto requests = SentOf(gcPlayerAdd);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->SessionId, "XXXX");
    EXPECT_EQ(requests[0]->ReadValue32(24), race->RequestId);
    // Unanswered, the request is repeated every 0.5 s.
    Step(22);
    EXPECT_EQ(SentOf(gcPlayerAdd).size(), 2u);

    // The early start is ignored.
    Output.Lines.clear();
    From(HostMachine, RaceStart(1.0));
    Step();
    EXPECT_FALSE(race->RaceStarted);
    EXPECT_TRUE(Output.Has("gcRaceStart ignored"));

    struct TCase {
        const char* Name;
        float EchoedClock;  // the client's clock as the host echoes it
        float HostClock;
    };
    const TCase cases[] = {
        {"a short trip", 0, 20.0f},
        {"a trip of seconds", -4.0f, 40.0f},
        {"an echo from the future", 1000.0f, 60.0f},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto confirm = Control(gcPlayerAddConfirm);
        confirm->WriteByte(0, 2);
        confirm->WriteSingle(4, c.EchoedClock);
        confirm->WriteSingle(8, c.HostClock);
        confirm->WriteByte(12, 1);
        confirm->WriteValue32(16, race->RequestId);
        confirm->WriteByte(20, 3);
        From(HostMachine, std::move(confirm));
        // Delivered at the start of the update and handled at its end, on
        // the clock of that update.
        Step();
        EXPECT_NEAR(race->NetClock, c.HostClock + 0.01, 1e-4);
        EXPECT_EQ(race->HumanPlayer->Boat->NetId, 2);
        EXPECT_EQ(race->ExpectedPlayers, 3);
    }
    EXPECT_FALSE(SentOf(gcGameInfoNeeded).empty());
}

TEST_F(TNetSessionTest, HostOnlyMessagesFromAnyoneButTheHostAreIgnored)
{
    TMultiRace* race = Load(false, 2);
    ASSERT_NE(race, nullptr);
    JoinAsClient(*race);
    ASSERT_EQ(NetPlayers(*race), 1);
    TNetPlayer* host = race->NetPlayerByNetId(1);
    ASSERT_NE(host, nullptr);

    // A stranger's word for the host.
    From(Stranger, PlayerInfo(9, TVec3{900, 900, 0}));
    From(Stranger, RaceStart(race->NetClock));
    auto created = Control(gcItemCreated);
    created->WriteByte(0, 40);
    created->WriteByte(2, 1);
    created->WriteByte(3, itMine);
    From(Stranger, std::move(created));
    auto exit = Control(gcPlayerExit);
    exit->WriteByte(0, 1);
    exit->WriteByte(1, 1);
    From(Stranger, std::move(exit));
    const float stamp = SyncObject(1)->TimeStamp;
    From(Stranger, Sync(1, static_cast<float>(race->NetClock), TVec3{0, 0, 0}));
    Step();
    EXPECT_EQ(race->PlayerCount(), 2);
    EXPECT_FALSE(race->RaceStarted);
    EXPECT_EQ(race->FindItemByNetId(40), nullptr);
    EXPECT_FALSE(race->Finished);
    EXPECT_FALSE(host->Gone);
    EXPECT_EQ(SyncObject(1)->TimeStamp, stamp) << "the stranger's sync not applied";
    Step(20);
    EXPECT_FALSE(SentOf(gcPlayerReady).empty()) << "the client waits for the start";
    EXPECT_FALSE(race->RaceStarted);

    // The host starts it.
    From(HostMachine, RaceStart(race->NetClock));
    Step();
    EXPECT_TRUE(race->RaceStarted);
}

TEST_F(TNetSessionTest, AFutureSyncPullsTheClockAndCountsOld_NoRespawnBefore7s_TheHostsExitEndsTheRace)
{
    TMultiRace* race = Load(false, 2);
    ASSERT_NE(race, nullptr);
    JoinAsClient(*race);
    From(HostMachine, RaceStart(race->NetClock));
    Step();
    ASSERT_TRUE(race->RaceStarted);

    // Stamped a second ahead: the clock moves 0.001 s on, the message counts
    // 0.025 s old.
    Output.Lines.clear();
    From(HostMachine, Sync(1, static_cast<float>(race->NetClock + 1.0), TVec3{1000, 1000, 0}));
    Now += std::chrono::milliseconds(25);
    const double before = race->NetClock + 0.025;
    GameManager->UpdateGame(*Engine, 0.025);
    EXPECT_NEAR(race->NetClock, before + 0.001, 1e-6);
    ASSERT_NE(SyncObject(1), nullptr);
    EXPECT_NEAR(SyncObject(1)->Lag, 0.025, 1e-3);
    EXPECT_TRUE(Output.Has("NetSession: FNetSessionTime < TPhysicSyncMsg(Msg).TimeStamp"));

    // The respawn key does nothing before 7 s of racing.
    TInputReader respawn;
    respawn.Index = 14;
    struct TCase {
        float RaceClock;
        int Respawns;
    };
    for (const TCase& c : {TCase{6.9f, 0}, TCase{7.0f, 0}, TCase{7.1f, 1}}) {
        race->RaceClock = c.RaceClock;
        race->InputEvent(respawn, InputEventDown);
        EXPECT_EQ(race->Respawns, c.Respawns) << c.RaceClock;
    }

    // The host's boat leaves: so does the client, back to the menu.
    auto exit = Control(gcPlayerExit);
    exit->WriteByte(0, 1);
    exit->WriteByte(1, 1);
    From(HostMachine, std::move(exit));
    Network->Sent.clear();
    Step();
    EXPECT_EQ(GameManager->Session(), nullptr);
    EXPECT_EQ(GameManager->FlowState, TFlowState::Menu);
    const auto exits = SentOf(gcPlayerExit);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0]->ReadByte(0), 2);
    EXPECT_EQ(exits[0]->ReadByte(1), 0);
}

// Its syncs before the start were not taken: a boat counts as silent from
// the start on, not from the session's beginning.
TEST_F(TNetSessionTest, ABoatSilentForFiveSecondsOfTheRaceIsRemoved)
{
    TMultiRace* race = Load(false, 2);
    ASSERT_NE(race, nullptr);
    JoinAsClient(*race, 2, 2, false);
    ASSERT_GT(race->NetClock, 20) << "the host's clock, long past any boat's first word";
    From(HostMachine, RaceStart(race->NetClock));
    Step();
    ASSERT_TRUE(race->RaceStarted);
    Step(150);
    ASSERT_EQ(GameManager->Session(), race) << "3.75 s without a word";
    From(HostMachine, Sync(1, static_cast<float>(race->NetClock), TVec3{1000, 1000, 0}));
    Step(180);
    ASSERT_EQ(GameManager->Session(), race) << "4.5 s after its last word";
    Output.Lines.clear();
    Step(40);
    // The host's boat gone, the race is over for the client.
    EXPECT_TRUE(Output.Has("TMultiRace: Boat silent, removed: NetID=1"));
    EXPECT_EQ(GameManager->Session(), nullptr);
}

TEST_F(TNetSessionTest, AClientArmsTheItemsOfOtherBoatsByTheArmingTable)
{
    TMultiRace* race = Load(false, 2);
    ASSERT_NE(race, nullptr);
    JoinAsClient(*race);
    struct TCase {
        uint8_t Type;
        bool Armed;
    };
    const TCase table[] = {
        {itMine, true},     {itTorpedo, true}, {itDragnet, false},    {itMissile, true},   {itBalloonBomb, true},
        {itFrogBomb, true}, {itPulse, false},  {itDepthCharge, true}, {itFakeCrate, true},
    };
    uint8_t id = 50;
    for (const TCase& c : table) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        EXPECT_EQ(TNetSession::ClientArmed(c.Type), c.Armed);
        if (c.Type == itFakeCrate) continue;  // no item the host announces
        auto created = Control(gcItemCreated);
        created->WriteByte(0, id);
        created->WriteByte(1, static_cast<uint8_t>(id + 1));
        created->WriteByte(2, 1);
        created->WriteByte(3, c.Type);
        From(HostMachine, std::move(created));
        Step();
        TItem* item = race->FindItemByNetId(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ItemType, c.Type);
        EXPECT_EQ(item->Passive, c.Armed);
        EXPECT_EQ(NetPlayService->Synchronizer().FindNode(id), item);
        if (TItem* second = TNetSession::SecondPart(*item)) {
            EXPECT_EQ(second->NetId, id + 1);
            EXPECT_EQ(second->Passive, c.Armed);
        }
        // The host decides its effect.
        auto effect = Control(gcItemTakeEffect);
        effect->WriteByte(0, id);
        effect->WriteVector(4, item->GetWorldPosition());
        From(HostMachine, std::move(effect));
        Step();
        EXPECT_EQ(NetPlayService->Synchronizer().FindNode(id), nullptr);
        id = static_cast<uint8_t>(id + 2);
    }
    // An item of an unknown owner is an alert and nothing more.
    Output.Lines.clear();
    auto created = Control(gcItemCreated);
    created->WriteByte(0, 90);
    created->WriteByte(2, 77);
    created->WriteByte(3, itMine);
    From(HostMachine, std::move(created));
    Step();
    EXPECT_EQ(race->FindItemByNetId(90), nullptr);
    EXPECT_TRUE(Output.Has("gcItemCreated received, but OwnerBoat not found!"));
}

TEST_F(TNetSessionTest, TheReceivedQueueKeeps1024AndCountsTheRest)
{
    TMultiRace* race = Load(true, 2);
    ASSERT_NE(race, nullptr);
    for (int i = 0; i < 1100; ++i) race->ReceiveMessage(Control(gcGameInfoNeeded));
    EXPECT_EQ(race->QueuedCount(), 1024u);
    EXPECT_EQ(race->DroppedCount(), 76u);
    // Another session's message is not queued at all.
    auto other = Control(gcGameInfoNeeded);
    other->SessionId = "ABCD";
    race->ReceiveMessage(std::move(other));
    EXPECT_EQ(race->DroppedCount(), 76u);
    Output.Lines.clear();
    Step();
    EXPECT_EQ(race->QueuedCount(), 0u);
    EXPECT_TRUE(Output.Has("NetSession: 76 messages dropped: the received queue is full"));
}

// Random payloads of every code, from the peers and from strangers, through
// the host's, the joining client's and the running client's handlers.
TEST_F(TNetSessionTest, RandomControlPayloadsThroughAllThreeHandlers)
{
    std::mt19937 random(2006);
    const TPeer senders[] = {HostMachine, ClientA, ClientB, Stranger};
    const auto flood = [&](TMultiRace& race, int count) {
        for (int i = 0; i < count; ++i) {
            auto message = Control(static_cast<uint8_t>(random() % 19));
            for (auto& byte : message->Payload()) byte = static_cast<uint8_t>(random());
            // Small ids and known catalogue bytes now and then, so that the
            // handlers get past their first checks.
            if (random() % 2 == 0) message->Payload()[0] = static_cast<uint8_t>(random() % 8);
            if (random() % 3 == 0) message->WriteValue32(16, race.RequestId);
            From(senders[random() % 4], std::move(message));
            if (i % 16 == 0) Step();
            if (GameManager->Session() != &race) return;
        }
        Step();
    };
    {
        TMultiRace* host = Load(true, 4, 2);
        ASSERT_NE(host, nullptr);
        flood(*host, 3000);
        if (GameManager->Session() == host) {
            EXPECT_LE(host->PlayerCount(), host->ExpectedPlayers);
            for (int i = 0; i < host->PlayerCount(); ++i) EXPECT_NE(host->Player(i)->Boat, nullptr);
        }
    }
}

TEST_F(TNetSessionTest, RandomControlPayloadsThroughAJoiningClient)
{
    std::mt19937 random(59);
    const TPeer senders[] = {HostMachine, ClientA, Stranger};
    TMultiRace* race = Load(false, 2);
    ASSERT_NE(race, nullptr);
    Step();
    // Whoever answers the request first speaks for the host from then on.
    for (int i = 0; i < 3000 && GameManager->Session() == race; ++i) {
        auto message = Control(static_cast<uint8_t>(random() % 19));
        for (auto& byte : message->Payload()) byte = static_cast<uint8_t>(random());
        if (random() % 4 == 0) message->WriteValue32(16, race->RequestId);
        if (random() % 2 == 0) message->Payload()[12] = static_cast<uint8_t>(random() % 10);
        if (random() % 2 == 0) message->Payload()[0] = static_cast<uint8_t>(random() % 4);
        From(senders[random() % 3], std::move(message));
        if (i % 16 == 0) Step();
    }
    Step();
    ASSERT_EQ(GameManager->Session(), race);
    EXPECT_FALSE(race->RaceStarted);
}

TEST_F(TNetSessionTest, RandomControlPayloadsThroughARunningClient)
{
    std::mt19937 random(60);
    const TPeer senders[] = {HostMachine, ClientA, Stranger};
    TMultiRace* race = Load(false, 2);
    ASSERT_NE(race, nullptr);
    JoinAsClient(*race);
    for (int i = 0; i < 3000; ++i) {
        const TPeer& sender = senders[random() % 3];
        auto message = Control(static_cast<uint8_t>(random() % 19));
        for (auto& byte : message->Payload()) byte = static_cast<uint8_t>(random());
        if (random() % 2 == 0) message->Payload()[0] = static_cast<uint8_t>(random() % 60);
        if (random() % 2 == 0) message->Payload()[2] = static_cast<uint8_t>(random() % 3);
        if (random() % 2 == 0) message->Payload()[3] = static_cast<uint8_t>(random() % 10);
        // The host's own exit would end it all at once: it comes last.
        if (message->Code == gcPlayerExit && &sender == &senders[0]) {
            message->WriteByte(0, static_cast<uint8_t>(2 + random() % 50));
            message->WriteByte(1, 0);
        }
        From(sender, std::move(message));
        if (i % 16 == 0) {
            // The host's boat keeps speaking.
            From(HostMachine, Sync(1, static_cast<float>(race->NetClock), TVec3{1000, 1000, 0}));
            Step();
        }
        ASSERT_EQ(GameManager->Session(), race);
    }
    auto exit = Control(gcPlayerExit);
    exit->WriteByte(0, 1);
    exit->WriteByte(1, 1);
    From(HostMachine, std::move(exit));
    Step();
    EXPECT_EQ(GameManager->Session(), nullptr);
}

// The start-up batch runs before the game manager has its data and engine:
// its network lines wait for the first update and then prepare, start and
// load the race.
TEST(TNetSessionStartup, TheStartupBatchStartsTheServiceAndLoadsTheRace)
{
    TDemoWorldCopy world("net-batch");
    {
        std::ofstream batch(world.RootPath() + "Data/Commands.batch", std::ios::app);
        batch << "\nsetnetplay gamemode race\nsetnetplay humanopponents 2\nsetnetplay isserver false\nstartnetplay\n";
    }
    auto root = std::make_unique<TRoot>(world.RootPath());
    auto transport = std::make_unique<TRecordingTransport>();
    const auto network = transport->Network;
    std::unique_ptr<IDatagramTransport> held = std::move(transport);
    GameManager->TransportMaker = [&held]() -> std::unique_ptr<IDatagramTransport> { return std::move(held); };
    root->Startup();
    // They wait for the frame loop's first update.
    EXPECT_EQ(NetPlayService, nullptr);
    GameManager->UpdateGame(*Engine, 0.025);
    ASSERT_NE(NetPlayService, nullptr);
    EXPECT_TRUE(NetPlayService->Started);
    EXPECT_FALSE(NetPlayService->IsServer);
    ASSERT_TRUE(static_cast<bool>(Engine->OnLoadEvent));
    bool done = false;
    Engine->RunLoadEvent(done);
    auto* race = dynamic_cast<TMultiRace*>(GameManager->Session());
    ASSERT_NE(race, nullptr);
    EXPECT_FALSE(race->IsHost);
    EXPECT_EQ(race->SessionId(), "XXXX");
    GameManager->UpdateGame(*Engine, 0.025);
    ASSERT_FALSE(network->Sent.empty());
    auto request = TNetMessage::FromDatagram(network->Sent.back().data(), network->Sent.back().size());
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->SessionId, "XXXX");
    root.reset();
}

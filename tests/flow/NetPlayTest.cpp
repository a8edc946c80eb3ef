// The lobby: its state machine, timers and logs with the other machines of
// the network played by the test through an in-process transport, who may
// speak for a session or a player, its bounded lists under a flood of random
// datagrams, and (suite TNetPlayManagerSockets, under the port's resource
// lock) a port that real sockets cannot bind.
#include "flow/NetPlay.h"

#include "core/Console.h"
#include "core/EngineError.h"

#include <gtest/gtest.h>

#include "support/DatagramFlood.h"
#include "support/NetNamespace.h"
#include "support/RecordingTransport.h"
#include "support/TempFolder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace {

class TLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    bool Has(const std::string& line) const { return std::find(Lines.begin(), Lines.end(), line) != Lines.end(); }
    std::vector<std::string> Lines;
};

// Another machine of the network.
struct TPeer {
    std::string Address;
    uint16_t Port;
};

const TPeer HostMachine{"127.0.0.9", 40009};
const TPeer Stranger{"127.0.0.66", 40066};
const TPeer SecondClient{"127.0.0.10", 40010};

const std::string Guid = "G\x01\xfe\x7f";

std::unique_ptr<TGameControlMsg> Control(uint8_t code, const std::string& sessionId = "XXXX")
{
    auto message = std::make_unique<TGameControlMsg>(code);
    message->SessionId = sessionId;
    return message;
}

std::unique_ptr<TGameControlMsg> SessionAd(const std::string& guid, const std::string& host, uint8_t maximum = 2)
{
    TMultiRaceFeatures features;
    features.SessionId = guid;
    features.HostPlayerName = host;
    features.MaxHumanPlayers = maximum;
    features.JoinedPlayers = 1;
    features.MapIndex = 1;
    auto message = Control(gcSessionAd);
    features.WriteMessage(*message);
    return message;
}

std::unique_ptr<TGameControlMsg> Status(uint8_t number, const std::string& name, uint8_t status,
                                        const std::string& sessionId = Guid)
{
    auto message = Control(gcPlayerStatus, sessionId);
    TPlayerStatus(number, name, 0).WriteMessage(*message);
    message->WriteByte(18, status);
    return message;
}

std::unique_ptr<TGameControlMsg> GuidMessage(uint8_t code, const std::string& sessionId = Guid)
{
    auto message = Control(code, sessionId);
    message->WriteShortString(0, 4, Guid);
    return message;
}

class TNetPlayManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        console.SetOutputListener(&lines);
        auto transport = std::make_unique<TRecordingTransport>();
        Network = transport->Network;
        Service = std::make_unique<TNetPlayService>(std::move(transport));
        Service->Destination = "127.255.255.255";
        lines.Lines.clear();
    }

    void From(const TPeer& peer, std::unique_ptr<TGameControlMsg> message)
    {
        message->Serialize();
        Network->Incoming.push_back({message->Raw, peer.Address, peer.Port});
    }
    // One update of the game: received datagrams first, then the lobby.
    void Update(double step = 0.1)
    {
        Service->DeliverReceived();
        Lobby.UpdateLobby(step);
    }
    void UpdateFor(double seconds)
    {
        for (double t = 0; t < seconds - 1e-6; t += 0.1) Update();
    }
    // The messages the lobby sent of that code, as the network reads them.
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
    // A client in the room of HostMachine's session, as player 2.
    void JoinAsClient()
    {
        Lobby.BrowseSessions();
        From(HostMachine, SessionAd(Guid, "Skipper"));
        Update();
        Lobby.RequestJoin(Guid);
        auto ack = GuidMessage(gcSessionJoinAck, "XXXX");
        ack->WriteShortString(5, 4, SentOf(gcSessionJoin).back()->ReadShortString(5, 4));
        ack->WriteByte(10, 2);
        From(HostMachine, std::move(ack));
        Update();
        ASSERT_EQ(Lobby.GetState(), TNetRandezVous::Room);
    }

    TConsole console{false};
    TLines lines;
    std::shared_ptr<TRecordingTransport::TNetwork> Network;
    std::unique_ptr<TNetPlayService> Service;
    TNetPlayManager Lobby;
};

}  // namespace

TEST_F(TNetPlayManagerTest, AHostAnnouncesAcceptsAJoinAndFiresOnlyWhenItsOwnReadyComesLast)
{
    Lobby.CreateSession();
    ASSERT_EQ(Lobby.GetState(), TNetRandezVous::Room);
    ASSERT_NE(Lobby.HostedSession(), nullptr);
    const std::string guid = Lobby.HostedSession()->SessionId;
    EXPECT_EQ(Lobby.JoinedSession(), Lobby.HostedSession());
    EXPECT_EQ(Lobby.Role(), TNetPlayManager::RoleHost);
    EXPECT_EQ(Lobby.MyPlayer().Number, 1);
    EXPECT_EQ(Lobby.HostedSession()->JoinedPlayers, 1);
    EXPECT_TRUE(lines.Has("NetPlayManager: NetRandezVous state changed: HomeAlone -> Room"));
    EXPECT_TRUE(lines.Has("NetPlayManager: Session created (GUID = " + BytesToHex(guid) + ")"));

    UpdateFor(0.4);
    EXPECT_TRUE(SentOf(gcSessionAd).empty()) << "announced only past 0.5 s";
    UpdateFor(0.2);
    auto ads = SentOf(gcSessionAd);
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0]->SessionId, guid) << "stamped with the hosted session";
    EXPECT_EQ(ads[0]->ReadShortString(17, 4), guid);
    EXPECT_EQ(ads[0]->ReadByte(23), 2);
    EXPECT_FALSE(SentOf(gcPlayerStatus).empty()) << "the host's own status every 0.2 s";
    Update();  // its own advertisement comes back: the session's source is known

    // Another host's messages are not the session's.
    auto join = GuidMessage(gcSessionJoin, "XXXX");
    join->WriteShortString(0, 4, guid);
    join->WriteShortString(5, 4, "REQ1");
    From(SecondClient, std::move(join));
    Update();
    auto acks = SentOf(gcSessionJoinAck);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0]->ReadShortString(0, 4), guid);
    EXPECT_EQ(acks[0]->ReadShortString(5, 4), "REQ1");
    EXPECT_EQ(acks[0]->ReadByte(10), 2);
    EXPECT_EQ(Lobby.HostedSession()->JoinedPlayers, 2);
    EXPECT_TRUE(lines.Has("NetPlayManager: Player 2 joined (ReqID = " + BytesToHex("REQ1") + ")"));

    auto full = GuidMessage(gcSessionJoin, "XXXX");
    full->WriteShortString(0, 4, guid);
    From(Stranger, std::move(full));
    Update();
    EXPECT_EQ(SentOf(gcSessionJoinAck).size(), 1u) << "the session is full";

    From(SecondClient, Status(2, "Deckhand", PlayerNotReady, guid));
    Update();
    ASSERT_NE(Lobby.FindPlayer(2), nullptr);
    EXPECT_TRUE(lines.Has("PlayerStatus: Player Deckhand joined (PID = 2)"));

    // Ready first: nothing fires, and the host does not look again by itself.
    Lobby.SetReady();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::Room);
    From(SecondClient, Status(2, "Deckhand", PlayerReady, guid));
    UpdateFor(0.3);
    EXPECT_EQ(Lobby.ReadyPlayerCount(), 2);
    EXPECT_TRUE(SentOf(gcSessionFired).empty());

    // Fired by anyone but the session's source changes nothing.
    Lobby.SetReady();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::ReadyToStart);
    EXPECT_TRUE(lines.Has("NetPlayManager: Session fired msg sent"));
    EXPECT_EQ(SentOf(gcSessionFired).size(), 1u);
    Network->Incoming.clear();  // the host's own Fired is held back for a moment
    From(SecondClient, Control(gcSessionFired, guid));
    Update();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::ReadyToStart);
    Network->Incoming.push_back(
        {SentOf(gcSessionFired)[0]->Raw, TRecordingTransport::OwnAddress, TRecordingTransport::OwnPort});
    Update();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::SessionFired);
}

TEST_F(TNetPlayManagerTest, AClientsUnansweredJoinReturnsToTheListAndOnlyTheHostCanAnswer)
{
    Lobby.BrowseSessions();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::List);
    EXPECT_EQ(Lobby.Role(), TNetPlayManager::RoleClient);
    From(HostMachine, SessionAd(Guid, "Skipper"));
    Update();
    ASSERT_EQ(Lobby.SessionCount(), 1);
    EXPECT_EQ(Lobby.Session(0).HostPlayerName, "Skipper");
    EXPECT_EQ(Lobby.Session(0).MapIndex, 1);

    Lobby.RequestJoin(Guid);
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::JoinReqSent);
    auto joins = SentOf(gcSessionJoin);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0]->ReadShortString(0, 4), Guid);
    const std::string requestId = joins[0]->ReadShortString(5, 4);
    EXPECT_TRUE(lines.Has("NetPlayManager: Request to join session " + BytesToHex(Guid) +
                          " sent (ReqID = " + BytesToHex(requestId) + ")"));

    // An acknowledgement from elsewhere, or for another request, is ignored.
    auto forged = GuidMessage(gcSessionJoinAck, "XXXX");
    forged->WriteShortString(5, 4, requestId);
    forged->WriteByte(10, 7);
    From(Stranger, std::move(forged));
    auto other = GuidMessage(gcSessionJoinAck, "XXXX");
    other->WriteShortString(5, 4, "NOPE");
    From(HostMachine, std::move(other));
    for (int i = 0; i < 19; ++i) {
        if (i % 4 == 0) From(HostMachine, SessionAd(Guid, "Skipper"));  // still announced
        Update();
    }
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::JoinReqSent) << "1.9 s";
    Update();
    Update();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::List);
    EXPECT_TRUE(lines.Has("NetPlayManager: Join request timeout"));
    EXPECT_EQ(Lobby.MyNumber(), 0);

    // An acknowledgement of a session nobody announced is reported.
    Lobby.RequestJoin("ABCD");
    auto unknown = Control(gcSessionJoinAck);
    unknown->WriteShortString(0, 4, "ABCD");
    unknown->WriteShortString(5, 4, SentOf(gcSessionJoin).back()->ReadShortString(5, 4));
    From(HostMachine, std::move(unknown));
    Update();
    EXPECT_TRUE(lines.Has("@#! NetPlayManager: We were joined but session of GUID 41424344 not found"));
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::JoinReqSent);
}

TEST_F(TNetPlayManagerTest, AJoinedSessionsHostAloneSpeaksForItAndItsSilenceEndsAtHome)
{
    JoinAsClient();
    EXPECT_EQ(Lobby.MyNumber(), 2);
    EXPECT_EQ(Lobby.JoinedSession(), Lobby.FindSession(Guid));
    EXPECT_TRUE(lines.Has("NetPlayManager: We are in as no 2 (ReqID = " +
                          BytesToHex(SentOf(gcSessionJoin).back()->ReadShortString(5, 4)) + ")"));
    EXPECT_EQ(SentOf(gcPlayerStatus).size(), 0u);
    Update();
    Update();
    Update();
    auto own = SentOf(gcPlayerStatus);
    ASSERT_FALSE(own.empty()) << "the own status past 0.2 s";
    EXPECT_EQ(own[0]->SessionId, Guid);
    EXPECT_EQ(own[0]->ReadByte(0), 2);

    // Player 1 is the host: a status claiming it from elsewhere is not taken,
    // nor one of another session, nor the own number's.
    auto claimed = Status(1, "Pirate", PlayerReady);
    claimed->WriteByte(19, 9);
    From(Stranger, std::move(claimed));
    From(HostMachine, Status(3, "Elsewhere", PlayerReady, "OTHR"));
    From(Stranger, Status(2, "Me?", PlayerReady));
    Update();
    EXPECT_EQ(Lobby.FindPlayer(1), nullptr);
    EXPECT_EQ(Lobby.FindPlayer(3), nullptr);
    EXPECT_EQ(Lobby.MyPlayer().Status, PlayerNotReady);
    EXPECT_EQ(Lobby.JoinedSession()->MapIndex, 1);

    auto host = Status(1, "Skipper", PlayerNotReady);
    host->WriteByte(19, 2);
    host->WriteByte(20, 1);
    host->WriteByte(21, 5);
    From(HostMachine, std::move(host));
    From(SecondClient, Status(3, "Deckhand", PlayerNotReady));
    Update();
    ASSERT_NE(Lobby.FindPlayer(1), nullptr);
    EXPECT_EQ(Lobby.JoinedSession()->MapIndex, 2);
    EXPECT_EQ(Lobby.JoinedSession()->RaceIndex, 1);
    EXPECT_EQ(Lobby.JoinedSession()->Laps, 5);
    // Player 3 is whoever first spoke for it.
    From(Stranger, Status(3, "Impostor", PlayerReady));
    Update();
    EXPECT_EQ(Lobby.FindPlayer(3)->Name, "Deckhand");

    // Fired or quit by a stranger: nothing.
    Lobby.SetReady();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::ReadyToStart);
    From(Stranger, Control(gcSessionFired, Guid));
    From(Stranger, GuidMessage(gcSessionQuit));
    Update();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::ReadyToStart);
    From(HostMachine, Control(gcSessionFired, "OTHR"));
    Update();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::ReadyToStart) << "another session's";

    // The host falls silent: 2 s later the session expires, Leaving, home.
    lines.Lines.clear();
    for (int i = 0; i < 25 && Lobby.GetState() == TNetRandezVous::ReadyToStart; ++i) Update();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::Leaving);
    EXPECT_TRUE(lines.Has("NetPlayManager: Our netsession expired!"));
    Lobby.SetState(TNetRandezVous::Room);
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::Leaving) << "only HomeAlone follows Leaving";
    Update();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::HomeAlone);
    EXPECT_EQ(Lobby.SessionCount(), 0);
    EXPECT_EQ(Lobby.PlayerCount(), 0);
    EXPECT_EQ(Service->GetListener(), nullptr);
}

TEST_F(TNetPlayManagerTest, TheHostsQuitSendsTheClientHomeAndAFiredOutsideReadyIsOnlyLogged)
{
    JoinAsClient();
    From(HostMachine, Control(gcSessionFired, Guid));
    Update();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::Room);
    EXPECT_TRUE(lines.Has("NetPlayManagement: SessionFired received but not in nrReadyToStart"));
    From(HostMachine, GuidMessage(gcSessionQuit, "XXXX"));
    Update();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::HomeAlone);
}

TEST_F(TNetPlayManagerTest, SilentPlayersAreDroppedOneAnUpdateInTheRoomOnly)
{
    Lobby.CreateSession();
    UpdateFor(0.6);  // the own advertisement has come back
    const std::string guid = Lobby.HostedSession()->SessionId;
    for (const auto& [peer, number] : {std::pair{SecondClient, 2}, std::pair{Stranger, 3}}) {
        auto join = GuidMessage(gcSessionJoin, "XXXX");
        join->WriteShortString(0, 4, guid);
        From(peer, std::move(join));
        From(peer, Status(static_cast<uint8_t>(number), "P" + std::to_string(number), PlayerNotReady, guid));
    }
    Lobby.HostedSession()->MaxHumanPlayers = 3;
    Update();
    ASSERT_EQ(Lobby.PlayerCount(), 3);
    EXPECT_EQ(Lobby.HostedSession()->JoinedPlayers, 3);

    // Silent from here: ready, nobody is dropped.
    Lobby.SetReady();
    ASSERT_EQ(Lobby.GetState(), TNetRandezVous::Room) << "not all are ready";
    Lobby.SetState(TNetRandezVous::ReadyToStart);
    UpdateFor(1.5);
    EXPECT_EQ(Lobby.PlayerCount(), 3);
    Lobby.SetNotReady();
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::Room);
    lines.Lines.clear();
    Update();
    EXPECT_EQ(Lobby.PlayerCount(), 2);
    EXPECT_TRUE(lines.Has("NetPlayManager: Player P2 is out"));
    Update();
    EXPECT_EQ(Lobby.PlayerCount(), 1);
    EXPECT_EQ(Lobby.HostedSession()->JoinedPlayers, 1);
    Update();
    EXPECT_EQ(Lobby.PlayerCount(), 1) << "the host itself stays";

    // After a race everybody has 2 s of grace, not ready.
    From(SecondClient, Status(2, "P2", PlayerReady, guid));
    Update();
    Lobby.SetState(TNetRandezVous::SessionFired);
    Service->SetListener(nullptr);
    Lobby.ReturnToRoom();
    EXPECT_EQ(Service->GetListener(), &Lobby);
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::Room);
    EXPECT_EQ(Lobby.ReadyPlayerCount(), 0);
    UpdateFor(2.5);
    EXPECT_EQ(Lobby.PlayerCount(), 2);
    UpdateFor(0.8);
    EXPECT_EQ(Lobby.PlayerCount(), 1);

    // Leaving from the room tells the clients.
    Lobby.Leave();
    ASSERT_EQ(SentOf(gcSessionQuit).size(), 1u);
    EXPECT_EQ(SentOf(gcSessionQuit)[0]->ReadShortString(0, 4), guid);
    EXPECT_TRUE(lines.Has("NetPlayManager: Session quit sent"));
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::HomeAlone);
}

TEST_F(TNetPlayManagerTest, AnotherSessionExpiresFromTheListOneAnUpdate)
{
    Lobby.BrowseSessions();
    From(HostMachine, SessionAd("AAAA", "First"));
    From(Stranger, SessionAd("BBBB", "Second"));
    Update();
    ASSERT_EQ(Lobby.SessionCount(), 2);
    // A stranger's advertisement of a known session neither changes nor refreshes it.
    for (int i = 0; i < 18; ++i) {  // 1.9 s since they were heard
        From(Stranger, SessionAd("AAAA", "Usurper"));
        Update();
    }
    ASSERT_EQ(Lobby.SessionCount(), 2);
    EXPECT_EQ(Lobby.FindSession("AAAA")->HostPlayerName, "First");
    lines.Lines.clear();
    for (int i = 0; i < 3 && Lobby.SessionCount() == 2; ++i) Update();
    EXPECT_EQ(Lobby.SessionCount(), 1);
    EXPECT_TRUE(lines.Has("NetPlayManager: NetSession from First expired"));
    Update();
    EXPECT_EQ(Lobby.SessionCount(), 0);
    EXPECT_EQ(Lobby.GetState(), TNetRandezVous::List);
}

TEST_F(TNetPlayManagerTest, MyPlayerWithoutANumberIsAnAssertion)
{
    EXPECT_THROW(Lobby.MyPlayer(), EAssertionFailed);
    Lobby.BrowseSessions();
    EXPECT_THROW(Lobby.MyPlayer(), EAssertionFailed);
}

TEST_F(TNetPlayManagerTest, RandomAndCutDatagramsFromAnyoneLeaveTheListsBoundedAndCutOnesDoNothing)
{
    std::mt19937 random(2006);
    const auto byte = [&] { return static_cast<uint8_t>(random() & 0xFF); };
    const auto sender = [&]() -> TPeer {
        return {"127." + std::to_string(byte()) + "." + std::to_string(byte()) + "." + std::to_string(byte()),
                static_cast<uint16_t>(1024 + random() % 60000)};
    };
    const std::string ids[] = {Guid, "XXXX", "OTHR"};

    // Every state that listens: a host in its room, a client in the list and in a room.
    for (int setup = 0; setup < 3; ++setup) {
        SCOPED_TRACE(setup);
        if (setup == 0) Lobby.CreateSession();
        if (setup == 1) Lobby.BrowseSessions();
        if (setup == 2) JoinAsClient();
        UpdateFor(0.6);
        const int sessionsBefore = Lobby.SessionCount();
        const TNetRandezVous stateBefore = Lobby.GetState();
        const size_t sentBefore = Network->Sent.size();

        // Each valid lobby message cut at every length: no message, no change.
        for (uint8_t code = gcSessionAd; code <= gcSessionQuit; ++code) {
            const std::string guid = Lobby.JoinedSession() != nullptr ? Lobby.JoinedSession()->SessionId : Guid;
            auto message = code == gcSessionAd ? SessionAd("CUT!", "Cut") : GuidMessage(code, guid);
            if (code != gcSessionAd) message->WriteShortString(0, 4, guid);
            message->Serialize();
            for (size_t length = 0; length < message->Raw.size(); ++length) {
                const TPeer peer = code == gcSessionAd ? sender() : HostMachine;
                Network->Incoming.push_back({std::vector<uint8_t>(message->Raw.begin(), message->Raw.begin() + length),
                                             peer.Address, peer.Port});
            }
            Service->DeliverReceived();
        }
        EXPECT_EQ(Lobby.SessionCount(), sessionsBefore);
        EXPECT_EQ(Lobby.GetState(), stateBefore);
        EXPECT_EQ(Network->Sent.size(), sentBefore) << "nothing answered";

        // Thousands of random datagrams, half of them with a lobby header.
        for (int round = 0; round < 40; ++round) {
            for (int i = 0; i < 100; ++i) {
                std::vector<uint8_t> bytes(random() % 601);
                for (uint8_t& b : bytes) b = byte();
                if (bytes.size() >= 6 && (i & 1) == 0) {
                    bytes[0] = nmGameControl;
                    const std::string& id = ids[random() % 3];
                    std::copy(id.begin(), id.end(), bytes.begin() + 1);
                    bytes[5] = static_cast<uint8_t>(gcSessionAd + random() % 6);
                }
                const TPeer peer = sender();
                Network->Incoming.push_back({bytes, peer.Address, peer.Port});
            }
            Update();
            ASSERT_LE(Lobby.SessionCount(), static_cast<int>(TNetPlayManager::MaxSessions));
            ASSERT_LE(Lobby.PlayerCount(), static_cast<int>(TNetPlayManager::MaxPlayers));
        }
        Lobby.Leave();
    }

    // A flood of advertisements fills the list to its bound; the rest is counted.
    Lobby.BrowseSessions();
    for (uint32_t i = 0; i < TNetPlayManager::MaxSessions + 100; ++i) {
        const auto id = PackValue32(i);
        From(sender(), SessionAd(std::string(id.begin(), id.end()), "Flood"));
    }
    lines.Lines.clear();
    Update();
    EXPECT_EQ(Lobby.SessionCount(), static_cast<int>(TNetPlayManager::MaxSessions));
    EXPECT_TRUE(lines.Has("NetPlayManager: 100 session advertisements dropped: the list is full"));
}

// --- real sockets ---

TEST(TNetPlayManagerSockets, APortHeldWithoutSharingLeavesTheLobbyAtHome)
{
    const bool isolated = EnterOwnNetworkNamespace();
    const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(TNetPlayService::Port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(holder, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(holder);
        GTEST_SKIP() << "port 2006 is in use outside a namespace of our own (isolated: " << isolated << ")";
    }
    TConsole console(false);
    TLines lines;
    console.SetOutputListener(&lines);
    TNetPlayService service;
    service.Destination = "127.255.255.255";
    TNetPlayManager lobby;
    lobby.CreateSession();
    EXPECT_EQ(lobby.GetState(), TNetRandezVous::HomeAlone);
    EXPECT_EQ(lobby.SessionCount(), 0);
    EXPECT_EQ(lobby.HostedSession(), nullptr);
    EXPECT_TRUE(lines.Has("@#! NetPlayManager: Problem with binding sockets (firewall?)"));
    lines.Lines.clear();
    lobby.BrowseSessions();
    EXPECT_EQ(lobby.GetState(), TNetRandezVous::HomeAlone);
    EXPECT_TRUE(lines.Has("@#! NetPlayManager: Problem with binding sockets (firewall?)"));
    ::close(holder);
}

extern char** environ;

namespace {

// A peer program with its output in a file; ended by the test only when it
// outlives its time.
class TPeerProcess {
public:
    TPeerProcess(const TTempFolder& folder, const std::string& role, const std::string& seconds = "15")
        : Output(folder.Path(role + ".log"))
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, Output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::string program = SEAWAY_NET_PEER;
        std::vector<std::string> arguments = {program, role, "127.255.255.255", seconds};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&Pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~TPeerProcess()
    {
        if (Pid > 0 && !Ended) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
        }
    }
    // The exit code, or -1 when it has not ended within the time.
    int Wait(std::chrono::seconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Pid > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(Pid, &status, WNOHANG) == Pid) {
                Ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

    std::string Output;
    pid_t Pid = -1;
    bool Ended = false;
};

bool Contains(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

}  // namespace

TEST(TNetPlayManagerSockets, TwoPeerProcessesFindJoinReadyAndFireASession)
{
    // The children share the namespace, whose loopback is theirs alone.
    EnterOwnNetworkNamespace();
    TTempFolder folder("netpeers");
    TPeerProcess host(folder, "host");
    ASSERT_GT(host.Pid, 0);
    TPeerProcess client(folder, "client");
    ASSERT_GT(client.Pid, 0);
    const int hostCode = host.Wait(std::chrono::seconds(25));
    const int clientCode = client.Wait(std::chrono::seconds(5));
    const std::string hostLog = folder.Read("host.log");
    const std::string clientLog = folder.Read("client.log");
    EXPECT_EQ(hostCode, 0) << hostLog;
    EXPECT_EQ(clientCode, 0) << clientLog;

    EXPECT_TRUE(Contains(hostLog, "NetPlayManager: NetRandezVous state changed: HomeAlone -> Room")) << hostLog;
    EXPECT_TRUE(Contains(hostLog, "NetPlayManager: Player 2 joined (ReqID = ")) << hostLog;
    EXPECT_TRUE(Contains(hostLog, "PlayerStatus: Player  joined (PID = 2)")) << hostLog;
    EXPECT_TRUE(Contains(hostLog, "NetPlayManager: Session fired msg sent")) << hostLog;
    EXPECT_TRUE(Contains(hostLog, "NetRandezVous state changed: ReadyToStart -> SessionFired")) << hostLog;

    for (const char* line :
         {"NetRandezVous state changed: HomeAlone -> List", "NetRandezVous state changed: List -> JoinReqSent",
          "NetPlayManager: We are in as no 2", "NetRandezVous state changed: JoinReqSent -> Room",
          "NetRandezVous state changed: Room -> ReadyToStart",
          "NetRandezVous state changed: ReadyToStart -> SessionFired"})
        EXPECT_TRUE(Contains(clientLog, line)) << line << "\n" << clientLog;
}

namespace {

// The hexadecimal text of a log line back to its bytes.
std::string HexToBytes(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace

TEST(TNetPlayManagerSockets, AHostTakesAMinuteOfRandomAndCutDatagramsStaysResponsiveAndEndsOnSigterm)
{
    EnterOwnNetworkNamespace();
    TTempFolder folder("netsoak");
    TPeerProcess host(folder, "host", "240");
    ASSERT_GT(host.Pid, 0);
    std::string guid;
    for (int i = 0; i < 200 && guid.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        const std::string log = folder.Read("host.log");
        const size_t at = log.find("Session created (GUID = ");
        if (at != std::string::npos && log.size() >= at + 32) guid = HexToBytes(log.substr(at + 24, 8));
    }
    ASSERT_EQ(guid.size(), 4u) << folder.Read("host.log");

    // Random datagrams of 0 to 600 bytes, half with a lobby header, and every
    // lobby message of this session cut at every length: 400 a second.
    const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(TNetPlayService::Port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto send = [&](const std::vector<uint8_t>& bytes) {
        ::sendto(sender, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    };
    std::vector<std::vector<uint8_t>> whole;
    for (uint8_t code = gcSessionAd; code <= gcSessionQuit; ++code) {
        auto message = Control(code, guid);
        message->WriteShortString(0, 4, guid);
        message->Serialize();
        whole.push_back(message->Raw);
    }
    TDatagramFlood flood(whole, 59);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto next = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        for (int i = 0; i < 10; ++i) send(flood.Next());
        next += std::chrono::milliseconds(25);
        std::this_thread::sleep_until(next);
    }
    const size_t sent = flood.Sent;

    // Still answering: a join request of the session is taken within a second.
    auto join = Control(gcSessionJoin);
    join->WriteShortString(0, 4, guid);
    join->WriteShortString(5, 4, "E2E!");
    join->Serialize();
    send(join->Raw);
    const std::string joined = "NetPlayManager: Player 2 joined (ReqID = " + BytesToHex("E2E!") + ")";
    bool answered = false;
    for (int i = 0; i < 40 && !answered; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        answered = Contains(folder.Read("host.log"), joined);
    }
    ::close(sender);
    EXPECT_TRUE(answered) << "after " << sent << " datagrams";

    ASSERT_EQ(::kill(host.Pid, SIGTERM), 0);
    EXPECT_EQ(host.Wait(std::chrono::seconds(5)), 0);
    const std::string log = folder.Read("host.log");
    EXPECT_TRUE(Contains(log, "NetPlayService: Unknown class of incoming message"));
    EXPECT_TRUE(Contains(log, "Stopped in state Room"));
}

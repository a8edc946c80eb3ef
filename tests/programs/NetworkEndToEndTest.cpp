// End to end: network play in the built Run on virtual X servers of the
// test's own, driven with keys sent by xdotool, on the loopback interface
// only (a network namespace of the test's own where the machine allows one,
// every broadcast to 127.255.255.255). Two games meet in the room, race and
// part again; the menu's session list takes a minute of random and cut
// datagrams on port 2006 and goes on answering.
// SEAWAY_SAVE_IMAGES=<folder> keeps the screenshots.
#include "flow/NetMessage.h"
#include "flow/NetPlayService.h"
#include "flow/SessionFeatures.h"

#include <gtest/gtest.h>
#include "support/DatagramFlood.h"
#include "support/DemoWorldCopy.h"
#include "support/NetNamespace.h"
#include "support/RunOnXvfb.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The world's settings send every broadcast to the loopback interface.
void BroadcastOnLoopback(const TDemoWorldCopy& world)
{
    std::ofstream ini(world.RootPath() + "System.ini", std::ios::app);
    ini << "\n[Network]\nBroadcastAddress=127.255.255.255\n";
}

// A datagram socket of the test that sends to 127.0.0.1:2006.
class TSender {
public:
    TSender() : Socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        To.sin_family = AF_INET;
        To.sin_port = htons(TNetPlayService::Port);
        To.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    ~TSender() { ::close(Socket); }
    TSender(const TSender&) = delete;
    TSender& operator=(const TSender&) = delete;

    void Send(const std::vector<uint8_t>& bytes) const
    {
        ::sendto(Socket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&To), sizeof To);
    }

private:
    int Socket;
    sockaddr_in To{};
};

std::vector<uint8_t> Serialized(TGameControlMsg& message)
{
    message.Serialize();
    return message.Raw;
}

// A session on the island announced by a host named name.
std::vector<uint8_t> SessionAd(const std::string& guid, const std::string& name)
{
    TMultiRaceFeatures features;
    features.SessionId = guid;
    features.HostPlayerName = name;
    features.JoinedPlayers = 1;
    features.MaxHumanPlayers = 2;
    TGameControlMsg message(gcSessionAd);
    message.SessionId = "XXXX";
    features.WriteMessage(message);
    return Serialized(message);
}

// From the intro to host or join (screen 10) through a new profile, the
// character after the template's with otherCharacter, and the centre's
// "Multi".
bool ToHostOrJoin(TRunOnXvfb& game, bool otherCharacter = false)
{
    if (!game.PastTheIntro()) return false;
    game.Keys("Return");
    if (!game.WaitForScreen(2)) return false;
    if (otherCharacter) game.Keys("Right");
    game.Keys("Down Down");
    game.Keys("Return");
    if (!game.WaitForScreen(3)) return false;
    game.Keys("Down Return");
    return game.WaitForScreen(10);
}

bool ToTheSessionList(TRunOnXvfb& game)
{
    if (!ToHostOrJoin(game)) return false;
    game.Keys("Down Return");
    return game.WaitForScreen(9);
}

// The name a log gives a player of the room ("PlayerStatus: Player <name>
// joined (PID = <number>)"), empty before it joined.
std::string PlayerName(const std::string& log, int number)
{
    const std::string tail = " joined (PID = " + std::to_string(number) + ")";
    const size_t end = log.find(tail);
    if (end == std::string::npos) return {};
    const std::string head = "PlayerStatus: Player ";
    const size_t start = log.rfind(head, end);
    return start == std::string::npos ? std::string() : log.substr(start + head.size(), end - start - head.size());
}

// The share of pixels that differ clearly between two shots of one size.
double Changed(const TImageFileData& a, const TImageFileData& b)
{
    int changed = 0;
    for (int y = 0; y < a.Height; y += 2)
        for (int x = 0; x < a.Width; x += 2) {
            const TScreenRgb p = ScreenPixel(a, x, y), q = ScreenPixel(b, x, y);
            if (std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 60) ++changed;
        }
    return double(changed) / double((a.Width / 2) * (a.Height / 2));
}

// The data home of a world copy: its player folder without "seaway/".
std::string DataHome(const TDemoWorldCopy& world)
{
    std::string user = world.UserPath();
    user.erase(user.size() - std::string("seaway/").size());
    return user;
}

}  // namespace

TEST(RunNetworkEndToEnd, AHostAndAClientMeetInTheRoomRaceAndTheClientLeavesBackToTheRoom)
{
    // First, while the test has one thread.
    EnterOwnNetworkNamespace();
    TTestDisplay hostDisplay, clientDisplay;
    if (!hostDisplay.Missing().empty()) GTEST_SKIP() << hostDisplay.Missing();
    if (!clientDisplay.Missing().empty()) GTEST_SKIP() << clientDisplay.Missing();
    TDemoWorldCopy hostWorld("net-host", /*withProgram*/ true);
    TDemoWorldCopy clientWorld("net-client", /*withProgram*/ true);
    BroadcastOnLoopback(hostWorld);
    BroadcastOnLoopback(clientWorld);
    // Each game keeps its settings and log in its own world's player folder.
    TRunOnXvfb host(hostWorld, hostDisplay.Display, {"XDG_DATA_HOME=" + DataHome(hostWorld)});
    TRunOnXvfb client(clientWorld, clientDisplay.Display, {"XDG_DATA_HOME=" + DataHome(clientWorld)});
    ASSERT_TRUE(host.Start());
    ASSERT_TRUE(client.Start());

    // The host creates a session for two with the create screen's values.
    ASSERT_TRUE(ToHostOrJoin(host)) << host.Log();
    host.Keys("Return");
    ASSERT_TRUE(host.WaitForScreen(11)) << host.Log();
    host.Keys("Down Down Down Return");
    ASSERT_TRUE(host.WaitForScreen(14)) << host.Log();
    ASSERT_TRUE(host.WaitForLog("NetPlayManager: Session created (GUID = ")) << host.Log();

    // The client's list shows it (the rows of the session list), and it joins.
    ASSERT_TRUE(ToHostOrJoin(client, /*otherCharacter*/ true)) << client.Log();
    client.Keys("Down Return");
    ASSERT_TRUE(client.WaitForScreen(9)) << client.Log();
    SleepSeconds(1.5);  // two of the host's announcements
    client.DisplayScreenshot("net-client-list");
    client.Keys("Return");
    ASSERT_TRUE(client.WaitForLog("NetPlayManager: We are in as no 2")) << client.Log();
    ASSERT_TRUE(client.WaitForScreen(14)) << client.Log();

    // Both rooms list both names.
    ASSERT_TRUE(host.WaitForLog(" joined (PID = 2)")) << host.Log();
    ASSERT_TRUE(client.WaitForLog(" joined (PID = 1)")) << client.Log();
    const std::string hostName = PlayerName(client.Log(), 1);
    const std::string clientName = PlayerName(host.Log(), 2);
    EXPECT_FALSE(hostName.empty());
    EXPECT_FALSE(clientName.empty());
    EXPECT_NE(hostName, clientName);
    SleepSeconds(1);
    host.DisplayScreenshot("net-host-room");
    client.DisplayScreenshot("net-client-room");

    // The client, then the host, press Start: the session fires and both load
    // the race.
    client.Keys("Return");
    ASSERT_TRUE(client.WaitForLog("NetRandezVous state changed: Room -> ReadyToStart")) << client.Log();
    SleepSeconds(0.5);
    host.Keys("Return");
    ASSERT_TRUE(host.WaitForLog("NetPlayManager: Session fired msg sent")) << host.Log();
    ASSERT_TRUE(client.WaitForLog("NetRandezVous state changed: ReadyToStart -> SessionFired")) << client.Log();
    ASSERT_TRUE(host.WaitForLog("GameManager: Loading session")) << host.Log();
    ASSERT_TRUE(client.WaitForLog("GameManager: Loading session")) << client.Log();
    ASSERT_TRUE(host.WaitForLog("TMultiRace: Sending gcRaceStart to Clients", 1, std::chrono::seconds(300)))
        << host.Log();
    ASSERT_TRUE(client.WaitForLog("TMultiRace: RaceStart", 1, std::chrono::seconds(120))) << client.Log();

    // 3 s after the start the client drives with Up: its boat moves in the
    // host's shots, the host's computer boats in the client's.
    SleepSeconds(3);
    client.KeyDown("Up");
    SleepSeconds(1);
    const auto hostBefore = host.GameScreenshot("net-host-race1");
    const auto clientBefore = client.GameScreenshot("net-client-race1");
    client.KeyDown("Up");  // a lost focus lets go of every key
    SleepSeconds(2);
    const auto hostAfter = host.GameScreenshot("net-host-race2");
    const auto clientAfter = client.GameScreenshot("net-client-race2");
    ASSERT_TRUE(hostBefore && hostAfter && clientBefore && clientAfter) << host.Log() << client.Log();
    EXPECT_GT(Changed(*hostBefore, *hostAfter), 0.002);
    EXPECT_GT(Changed(*clientBefore, *clientAfter), 0.002);
    client.KeyUp("Up");

    // The client leaves by the game menu: back in its room, gone on the host.
    client.Keys("Escape");
    ASSERT_TRUE(client.WaitForDisplay("net-client-game-menu", GameMenuShown)) << "no game menu";
    client.Keys("Down Down Return");  // "Return", "Options", "Exit": restart is off
    ASSERT_TRUE(client.WaitForScreen(14, 2, std::chrono::seconds(60))) << client.Log();
    SleepSeconds(2);  // for the host to hear of it: an exit it ignores is told in its log
    host.GameScreenshot("net-host-race3");
    client.DisplayScreenshot("net-client-room2");
    EXPECT_EQ(host.Log().find("gcPlayerExit ignored"), std::string::npos) << host.Log();

    host.Signal(SIGTERM);
    client.Signal(SIGTERM);
    EXPECT_EQ(host.WaitForExit(), 0) << host.Log();
    EXPECT_EQ(client.WaitForExit(), 0) << client.Log();
}

TEST(RunNetworkEndToEnd, TheSessionListTakesAMinuteOfRandomAndCutDatagramsAndGoesOnAnswering)
{
    // First, while the test has one thread.
    EnterOwnNetworkNamespace();
    TTestDisplay display;
    if (!display.Missing().empty()) GTEST_SKIP() << display.Missing();
    TDemoWorldCopy world("net-soak", /*withProgram*/ true);
    BroadcastOnLoopback(world);
    TRunOnXvfb game(world, display.Display);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(ToTheSessionList(game)) << game.Log();
    ASSERT_TRUE(game.WaitForLog("NetRandezVous state changed: HomeAlone -> List")) << game.Log();

    // Every lobby message cut anywhere, among random datagrams: 400 a second.
    const std::string guid = "SOAK";
    std::vector<std::vector<uint8_t>> whole;
    for (uint8_t code = gcSessionAd; code <= gcSessionQuit; ++code) {
        TGameControlMsg message(code);
        message.SessionId = guid;
        message.WriteShortString(0, 4, guid);
        whole.push_back(Serialized(message));
    }
    whole.push_back(SessionAd(guid, "Cut"));
    TSender sender;
    TDatagramFlood flood(whole, 2006);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto next = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end && !game.Ended()) {
        for (int i = 0; i < 10; ++i) sender.Send(flood.Next());
        next += std::chrono::milliseconds(25);
        std::this_thread::sleep_until(next);
    }
    ASSERT_FALSE(game.Ended()) << game.Log();
    EXPECT_NE(game.Log().find("NetPlayService: Unknown class of incoming message"), std::string::npos);

    // Still answering: a session announced for a second is listed and, once
    // silent, expires; the keys still lead back to host or join.
    for (int i = 0; i < 5; ++i) {
        sender.Send(SessionAd("E2E!", "Soak"));
        SleepSeconds(0.2);
    }
    const auto shot = game.DisplayScreenshot("net-soak-list");
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(game.WaitForLog("NetPlayManager: NetSession from Soak expired", 1, std::chrono::seconds(10)))
        << "after " << flood.Sent << " datagrams\n"
        << game.Log();
    game.Keys("Escape");
    EXPECT_TRUE(game.WaitForScreen(10)) << game.Log();

    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0) << game.Log();
}

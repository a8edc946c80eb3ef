// End to end: network play in the built Run on virtual X servers of the
// test's own, driven with keys sent by xdotool, on the loopback interface
// only (a network namespace of the test's own where the machine allows one,
// every broadcast to 127.255.255.255). The menu's session list takes a
// minute of random and cut datagrams on port 2006 and goes on answering.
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

// From the intro to the list of sessions through a new profile, the
// centre's "Multi" and "Join".
bool ToTheSessionList(TRunOnXvfb& game)
{
    if (!game.WaitForLog("Engine: Run")) return false;
    SleepSeconds(1.5);
    game.Keys("space");
    if (!game.WaitForScreen(1)) return false;
    game.Keys("Return");
    if (!game.WaitForScreen(2)) return false;
    game.Keys("Down Down");
    game.Keys("Return");
    if (!game.WaitForScreen(3)) return false;
    game.Keys("Down Return");
    if (!game.WaitForScreen(10)) return false;
    game.Keys("Down Return");
    return game.WaitForScreen(9);
}

}  // namespace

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

// A network race of four Run processes on the loopback interface: a host
// and three clients, each from its own copy of the demo world, all on one
// virtual X server, joined by their start-up batch ("setnetplay ...",
// "startnetplay") with the id "XXXX". Once every client has its start the
// race runs for 60 s, then each game ends on SIGTERM and its session logs
// its traffic (the service's counters).
//
// Reported per player and second: datagrams and bytes sent and received,
// also as a ratio to one 97-byte kind-0 sync per boat per update; and the
// game's main-thread time per received datagram (delivery and handling)
// against a bare recvfrom loop on a socket of port 2006 of its own in the
// same run, which receives the same broadcasts.
//
// Runs in a network namespace of its own where the machine allows one
// (else on the machine's loopback: other network tests must not run then).
#include "support/DemoWorldCopy.h"
#include "support/NetNamespace.h"
#include "support/RunOnXvfb.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Players = 4;
constexpr auto RaceTime = std::chrono::seconds(60);
constexpr double SyncBytes = 97;

struct TTraffic {
    bool Found = false;
    unsigned long long Updates = 0, DatagramsSent = 0, BytesSent = 0, DatagramsReceived = 0, BytesReceived = 0;
    double Seconds = 0, MicrosPerDatagram = 0;
};

// The last traffic line of the session in the game's log.
TTraffic ParseTraffic(const std::string& log)
{
    TTraffic traffic;
    const size_t at = log.rfind("Traffic: ");
    if (at == std::string::npos) return traffic;
    traffic.Found = std::sscanf(log.c_str() + at,
                                "Traffic: %llu updates in %lf s; sent %llu datagrams, %llu bytes; received %llu "
                                "datagrams, %llu bytes; main thread %lf us per received datagram",
                                &traffic.Updates, &traffic.Seconds, &traffic.DatagramsSent, &traffic.BytesSent,
                                &traffic.DatagramsReceived, &traffic.BytesReceived, &traffic.MicrosPerDatagram) == 7;
    return traffic;
}

// recvfrom and nothing else, on port 2006 beside the games.
class TBareReceiver {
public:
    TBareReceiver()
    {
        Socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        ::setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        ::setsockopt(Socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(2006);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        Bound = ::bind(Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~TBareReceiver()
    {
        Stop();
        if (Socket >= 0) ::close(Socket);
    }
    void Start()
    {
        Thread = std::thread([this] {
            uint8_t buffer[512];
            pollfd wait{Socket, POLLIN, 0};
            while (!Stopping) {
                if (::poll(&wait, 1, 100) <= 0) continue;
                // Only the reading is timed, not the waiting.
                const auto begin = std::chrono::steady_clock::now();
                while (::recvfrom(Socket, buffer, sizeof buffer, MSG_DONTWAIT, nullptr, nullptr) >= 0) ++Count;
                Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            }
        });
    }
    void Stop()
    {
        Stopping = true;
        if (Thread.joinable()) Thread.join();
    }

    int Socket = -1;
    bool Bound = false;
    uint64_t Count = 0;
    double Seconds = 0;

private:
    std::atomic<bool> Stopping{false};
    std::thread Thread;
};

void AppendBatch(const TDemoWorldCopy& world, bool host)
{
    std::ofstream batch(world.RootPath() + "Data/Commands.batch", std::ios::app);
    batch << "\nnomenu\nsetnetplay gamemode race\nsetnetplay humanopponents " << Players
          << "\nsetnetplay dest 127.255.255.255\nsetnetplay isserver " << (host ? "true" : "false")
          << "\nstartnetplay\n";
}

void NetRace(benchmark::State& state)
{
    const bool ownNamespace = EnterOwnNetworkNamespace();
    for (auto _ : state) {
        TTestDisplay display("800x600x24");
        if (!display.Missing().empty()) {
            state.SkipWithError(display.Missing().c_str());
            return;
        }
        std::vector<std::unique_ptr<TDemoWorldCopy>> worlds;
        std::vector<std::unique_ptr<TRunOnXvfb>> games;
        for (int i = 0; i < Players; ++i) {
            worlds.push_back(std::make_unique<TDemoWorldCopy>("net-race-bench", true));
            AppendBatch(*worlds.back(), i == 0);
            // Each game keeps its files in its own player folder.
            std::string home = worlds.back()->UserPath();
            home.erase(home.size() - std::string("seaway/").size());
            games.push_back(std::make_unique<TRunOnXvfb>(*worlds.back(), display.Display,
                                                         std::vector<std::string>{"XDG_DATA_HOME=" + home}));
            if (!games.back()->Start()) {
                state.SkipWithError("Run did not start");
                return;
            }
            // The host first: the clients' requests find it listening.
            if (i == 0 &&
                !games[0]->WaitForLog("NetPlayService: Listening port changed", 1, std::chrono::seconds(120))) {
                state.SkipWithError("the host did not start its service");
                return;
            }
        }
        for (int i = 1; i < Players; ++i)
            if (!games[static_cast<size_t>(i)]->WaitForLog("TMultiRace: RaceStart", 1, std::chrono::seconds(300))) {
                state.SkipWithError(("client " + std::to_string(i) + " did not start the race").c_str());
                return;
            }
        TBareReceiver bare;
        bare.Start();
        std::this_thread::sleep_for(RaceTime);
        bare.Stop();
        for (const auto& game : games) game->Signal(SIGTERM);
        std::vector<TTraffic> traffic;
        for (const auto& game : games) {
            game->WaitForExit(std::chrono::seconds(60));
            const std::string log = game->Log();
            traffic.push_back(ParseTraffic(log));
            // What the session said of its traffic and losses, for the reader.
            std::istringstream lines(log);
            for (std::string line; std::getline(lines, line);)
                if (line.find("Traffic: ") != std::string::npos || line.find("dropped") != std::string::npos ||
                    line.find("silent") != std::string::npos)
                    std::fprintf(stderr, "%s\n", line.c_str());
        }
        double sent = 0, sentBytes = 0, received = 0, receivedBytes = 0, micros = 0, ratioSent = 0, ratioReceived = 0;
        for (const TTraffic& t : traffic) {
            if (!t.Found || t.Seconds <= 0 || t.Updates == 0) {
                state.SkipWithError("a game logged no traffic");
                return;
            }
            const double updatesPerSecond = static_cast<double>(t.Updates) / t.Seconds;
            sent += static_cast<double>(t.DatagramsSent) / t.Seconds / Players;
            sentBytes += static_cast<double>(t.BytesSent) / t.Seconds / Players;
            received += static_cast<double>(t.DatagramsReceived) / t.Seconds / Players;
            receivedBytes += static_cast<double>(t.BytesReceived) / t.Seconds / Players;
            // One sync of its own boat per update out, one of every boat in
            // (its own comes back as every broadcast does).
            ratioSent += static_cast<double>(t.BytesSent) / t.Seconds / (SyncBytes * updatesPerSecond) / Players;
            ratioReceived +=
                static_cast<double>(t.BytesReceived) / t.Seconds / (SyncBytes * Players * updatesPerSecond) / Players;
            micros += t.MicrosPerDatagram / Players;
        }
        state.counters["datagrams_sent_per_player_s"] = sent;
        state.counters["bytes_sent_per_player_s"] = sentBytes;
        state.counters["datagrams_received_per_player_s"] = received;
        state.counters["bytes_received_per_player_s"] = receivedBytes;
        state.counters["sent_vs_one_sync_per_update"] = ratioSent;
        state.counters["received_vs_one_sync_per_boat_update"] = ratioReceived;
        state.counters["game_main_thread_us_per_received"] = micros;
        state.counters["bare_recvfrom_us_per_datagram"] =
            bare.Count > 0 ? bare.Seconds / static_cast<double>(bare.Count) * 1e6 : 0.0;
        state.counters["bare_datagrams"] = static_cast<double>(bare.Count);
        state.counters["own_network_namespace"] = ownNamespace ? 1 : 0;
    }
}

}  // namespace

BENCHMARK(NetRace)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

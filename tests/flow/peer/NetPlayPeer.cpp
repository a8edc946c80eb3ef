// One network service and lobby without a window, as a host or a client, so
// that two processes of one machine can meet on port 2006. Every log line
// goes to standard output. The host waits for its session to fill and the
// others to be ready, then sets itself ready (so it fires); a client joins
// the first session it hears of and sets itself ready in the room. Either
// ends with 0 once the session is fired, with 1 when the time runs out.
// SIGTERM or SIGINT end it at any time with 0, as they end the game.
//
//   NetPlayPeer host|client [destination [seconds]]
//
// The destination defaults to 127.255.255.255: never a real interface's.
#include "core/Console.h"
#include "core/EngineError.h"
#include "core/StopRequest.h"
#include "flow/NetPlay.h"
#include "flow/NetPlayService.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

namespace {

class TStdoutLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override
    {
        std::fputs((text + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
};

constexpr double Step = 0.025;

}  // namespace

int main(int argc, char** argv)
{
    InstallStopSignals();
    const std::string role = argc > 1 ? argv[1] : "";
    if (role != "host" && role != "client") {
        std::fputs("usage: NetPlayPeer host|client [destination [seconds]]\n", stderr);
        return 2;
    }
    const std::string destination = argc > 2 ? argv[2] : "127.255.255.255";
    const double seconds = argc > 3 ? std::atof(argv[3]) : 20.0;
    try {
        TConsole console(false);
        TStdoutLines lines;
        console.SetOutputListener(&lines);
        TNetPlayService service;
        service.Destination = destination;
        TNetPlayManager lobby;
        if (role == "host")
            lobby.CreateSession();
        else
            lobby.BrowseSessions();
        if (lobby.GetState() == TNetRandezVous::HomeAlone) return 1;

        auto next = std::chrono::steady_clock::now();
        for (double clock = 0; clock < seconds; clock += Step) {
            if (StopRequested()) {
                console.WriteLine("Stopped in state " + std::string(NetRandezVousName(lobby.GetState())));
                return 0;
            }
            service.DeliverReceived();
            lobby.UpdateLobby(Step);
            const TNetRandezVous state = lobby.GetState();
            if (state == TNetRandezVous::SessionFired) return 0;
            if (role == "host") {
                const TMultiRaceFeatures* session = lobby.HostedSession();
                if (state == TNetRandezVous::Room && session != nullptr &&
                    lobby.PlayerCount() == session->MaxHumanPlayers &&
                    lobby.ReadyPlayerCount() == session->MaxHumanPlayers - 1)
                    lobby.SetReady();
            } else if (state == TNetRandezVous::List && lobby.SessionCount() > 0) {
                lobby.RequestJoin(lobby.Session(0).SessionId);
            } else if (state == TNetRandezVous::Room) {
                lobby.SetReady();
            } else if (state == TNetRandezVous::HomeAlone) {
                return 1;
            }
            next += std::chrono::milliseconds(25);
            std::this_thread::sleep_until(next);
        }
        console.WriteLine("Time out in state " + std::string(NetRandezVousName(lobby.GetState())));
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "NetPlayPeer: %s\n", error.what());
        return 1;
    }
}

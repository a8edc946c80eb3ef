// The network lobby and the network service as the game manager drives them.
//
// Stand-in: the lobby stays at home (it never lists, joins or fires a
// session). The game manager owns the lobby for its lifetime; the service
// (flow/NetPlayService.h) is made by "setnetplay" and owned by the game
// manager too. The lobby owns the network race it has joined.
#pragma once

#include "flow/NetPlayService.h"
#include "flow/SessionFeatures.h"

#include <cstdint>
#include <memory>
#include <string>

enum class TNetRandezVous : std::uint8_t {
    HomeAlone = 0,
    List = 1,
    JoinReqSent = 2,
    Room = 3,
    ReadyToStart = 4,
    SessionFired = 5,
    Leaving = 6,
};

class TNetPlayManager {
public:
    TNetPlayManager();
    ~TNetPlayManager();
    TNetPlayManager(const TNetPlayManager&) = delete;
    TNetPlayManager& operator=(const TNetPlayManager&) = delete;

    void UpdateLobby(double /*step*/) {}
    // The joined session's id for the messages sent; nullptr outside one.
    const std::string* JoinedSessionId() const
    {
        return JoinedSession != nullptr && JoinedSession->SessionId.size() == 4 ? &JoinedSession->SessionId : nullptr;
    }

    TNetRandezVous State = TNetRandezVous::HomeAlone;
    std::unique_ptr<TMultiRaceFeatures> JoinedSession;
};

extern TNetPlayManager* NetPlayManager;

// The network lobby and the network service as the game manager drives them.
//
// Stand-ins: the lobby stays at home (it never lists, joins or fires a
// session) and the service only remembers its destination and role; neither
// opens a socket. The game manager owns the lobby for its lifetime; the
// service is made by "setnetplay" and owned by the game manager too. The
// lobby owns the network race it has joined.
#pragma once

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

    TNetRandezVous State = TNetRandezVous::HomeAlone;
    std::unique_ptr<TMultiRaceFeatures> JoinedSession;
};

class TNetPlayService {
public:
    TNetPlayService();
    ~TNetPlayService();
    TNetPlayService(const TNetPlayService&) = delete;
    TNetPlayService& operator=(const TNetPlayService&) = delete;

    void Start(bool server)
    {
        IsServer = server;
        Started = true;
    }

    std::string Destination;
    bool IsServer = false;
    bool Started = false;
};

extern TNetPlayManager* NetPlayManager;
extern TNetPlayService* NetPlayService;

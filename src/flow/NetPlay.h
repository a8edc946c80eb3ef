// The lobby of local network play: a host creates and announces a session,
// clients list the announced sessions, ask to join one and exchange their
// ready status in the room, and the host fires the session, upon which the
// game manager loads the network race on every machine.
//
// One instance, made by the game manager's constructor and reached through
// the global NetPlayManager. It owns the announced sessions (the hosted one
// among them) and the players of the room; the hosted and joined sessions
// are references into that list, valid until the next Reset. It borrows the
// network service (the global NetPlayService, made through ServiceMaker on
// first need) and is the service's listener between a create or browse and
// the next Leave; everything runs on the main thread.
//
// Who may speak for whom: a session's source is the address and port its
// first advertisement came from (a host hears its own). Only that source may
// acknowledge a join, fire or quit the session, or send player 1's status;
// any other player's status is taken only from the address and port that
// first sent it. The session and player lists keep at most MaxSessions and
// MaxPlayers entries; the excess is dropped and counted in the log.
#pragma once

#include "core/NonRefInterfacedObject.h"
#include "flow/NetPlayService.h"
#include "flow/SessionFeatures.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class TNetRandezVous : std::uint8_t {
    HomeAlone = 0,
    List = 1,
    JoinReqSent = 2,
    Room = 3,
    ReadyToStart = 4,
    SessionFired = 5,
    Leaving = 6,
};

// "HomeAlone" ... "Leaving".
const char* NetRandezVousName(TNetRandezVous state);

inline constexpr uint8_t PlayerReady = 3;
inline constexpr uint8_t PlayerNotReady = 0;

// One member of the room.
class TPlayerStatus {
public:
    TPlayerStatus(uint8_t number, std::string name, float lastHeard);
    // From a gcPlayerStatus message; logs the arrival under "PlayerStatus".
    TPlayerStatus(const TGameControlMsg& message, float lastHeard);

    // Number, name and status into a gcPlayerStatus payload.
    void WriteMessage(TGameControlMsg& message) const;

    uint8_t Number;  // 1 = the host
    std::string Name;
    uint8_t Status = PlayerNotReady;
    float LastHeard;  // lobby clock; for the own entry the time last sent
    // Where the entry's first status came from; empty for the own entry.
    std::string SourceAddress;
    uint32_t SourcePort = 0;
};

class TNetPlayManager final : public TNonRefInterfacedObject, public INetMessageListener {
public:
    static constexpr uint8_t RoleHost = 1;
    static constexpr uint8_t RoleClient = 2;
    static constexpr size_t MaxSessions = 1024;
    static constexpr size_t MaxPlayers = 1024;
    // NetworkKind: chosen on the network screen; only the local network is played.
    static constexpr uint8_t KindLan = 1;
    static constexpr uint8_t KindOnline = 2;

    TNetPlayManager();
    ~TNetPlayManager();
    TNetPlayManager(const TNetPlayManager&) = delete;
    TNetPlayManager& operator=(const TNetPlayManager&) = delete;

    void CreateSession();
    void BrowseSessions();
    void RequestJoin(const std::string& guid);
    void SetReady();
    void SetNotReady();
    void SetMyStatus(uint8_t value);
    void Leave();
    void SendSessionQuit();
    // After the network race: everybody not ready, and the room again.
    void ReturnToRoom();
    // The game manager's update in the menu; a step that is not a finite,
    // non-negative number reaches no clock.
    void UpdateLobby(double step);
    void ReceiveMessage(std::unique_ptr<TNetMessage> message) override;

    // While the state is Leaving only HomeAlone is taken.
    void SetState(TNetRandezVous state);
    void Reset();

    int SessionCount() const { return static_cast<int>(Sessions.size()); }
    TMultiRaceFeatures& Session(int index) const { return *Sessions.at(static_cast<size_t>(index)).Features; }
    TMultiRaceFeatures* FindSession(const std::string& guid) const;
    int PlayerCount() const { return static_cast<int>(Players.size()); }
    TPlayerStatus& Player(int index) const { return *Players.at(static_cast<size_t>(index)); }
    TPlayerStatus* FindPlayer(uint8_t number) const;
    // Asserts "My PID not assigned" without an own entry.
    TPlayerStatus& MyPlayer() const;
    int ReadyPlayerCount() const;
    bool IsJoinedSessionMessage(const TNetMessage& message) const;

    TNetRandezVous GetState() const { return State; }
    uint8_t Role() const { return RoleValue; }
    uint8_t MyNumber() const { return MyPlayerNumber; }
    TMultiRaceFeatures* HostedSession() const { return Hosted; }
    TMultiRaceFeatures* JoinedSession() const { return Joined; }
    float Clock() const { return LobbyClock; }
    // The joined session's id for the messages sent; nullptr outside one.
    const std::string* JoinedSessionId() const;

    // Empty network-race features for the console's "setnetplay gamemode
    // race", kept apart from the announced sessions (a Reset leaves them)
    // until the next call; they become the joined session.
    TMultiRaceFeatures& MakeConsoleSession();

    uint8_t NetworkKind = KindLan;

    // Makes the network service when the global is not set yet.
    std::function<TNetPlayService&()> ServiceMaker;

private:
    struct TAnnounced {
        std::unique_ptr<TMultiRaceFeatures> Features;
        std::string SourceAddress;  // of its first advertisement; empty until heard
        uint32_t SourcePort = 0;
    };

    TNetPlayService* Service();
    void Broadcast(std::unique_ptr<TNetMessage> message);
    // Starts the service in the role and listens; false (lobby reset, alert
    // logged) when the sockets cannot be set up.
    bool StartService(bool isServer);
    void BroadcastSessionAd();
    void BroadcastMyStatus();
    void DropPlayer(uint8_t number);
    TAnnounced* FindAnnounced(const std::string& guid);
    TAnnounced* JoinedAnnounced();
    // The message comes from where the joined session's advertisements do.
    bool FromJoinedSource(const TNetMessage& message);

    void OnSessionAd(const TGameControlMsg& message);
    void OnJoinRequest(const TGameControlMsg& message);
    void OnJoinAck(const TGameControlMsg& message);
    void OnPlayerStatus(const TGameControlMsg& message);
    void OnSessionFired(const TGameControlMsg& message);
    void OnSessionQuit(const TGameControlMsg& message);

    uint8_t RoleValue = 0;
    bool Announcing = false;
    TNetRandezVous State = TNetRandezVous::HomeAlone;
    float LobbyClock = 0;
    std::vector<TAnnounced> Sessions;
    std::vector<std::unique_ptr<TPlayerStatus>> Players;
    uint8_t MyPlayerNumber = 0;
    TMultiRaceFeatures* Hosted = nullptr;  // into Sessions
    TMultiRaceFeatures* Joined = nullptr;  // into Sessions, or the console's
    uint32_t PlayerCounter = 0;
    std::string MyRequestId;
    float AnnounceTimer = 0;
    float JoinTimer = 0;
    size_t DroppedAds = 0;       // since the last update, for the log
    size_t DroppedStatuses = 0;  // since the last update, for the log
    std::unique_ptr<TMultiRaceFeatures> ConsoleSession;
};

extern TNetPlayManager* NetPlayManager;

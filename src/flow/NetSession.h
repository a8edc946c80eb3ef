// The base of a session played over the local network, on the host and on
// every client: players added as they announce themselves, a net clock
// aligned with the host's, boats and weapons kept in step through
// physics-sync and game-control messages. TMultiRace (MultiRace.h) is its
// one concrete kind.
//
// Made by the game manager's load for network-race features (the lobby's
// joined session, or the console's with the id "XXXX") and freed by its
// StopSession; the network service (the global NetPlayService) must exist
// and outlives it. While it lives it is the service's listener and the
// console listener "MultiFreeRide". Received messages wait in the session's
// queue (at most MaxQueued, the excess dropped and counted in the log) and
// are handled on the main thread at the end of each update.
//
// Who may speak for whom: the host's address is where the add confirmation
// came from (a host is its own). Messages only the host sends are taken
// only from there. Each remote boat is tied to one address and port: on the
// host the one that added it, on a client the one of its first sync; its
// ready, exit and sync count only from there, and nobody but the host
// speaks for net id 1, the computer boats or the items.
//
// The host owns every net id (one byte, 0 none); NewNetId never passes 255.
// Main thread only.
#pragma once

#include "flow/GameSession.h"
#include "flow/NetPlayService.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBoat;
class TGameControlMsg;
class TItem;
class TMultiRaceFeatures;
class TNetPlayer;
class TPhysicSyncMsg;

class TNetSession : public TGameSession, public INetMessageListener {
public:
    using TCounter = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr size_t MaxQueued = 1024;
    static constexpr float AddRetry = 0.5f;  // seconds between add requests
    static constexpr double PresetHalfRoundTrip = 0.01;
    // A sync stamped ahead of the net clock pulls it this far and counts
    // this old.
    static constexpr double FutureStep = 0.001;
    static constexpr double FutureAge = 0.025;

    enum TState : uint8_t { StateNone = 0, StateSendAdd = 1, StateWaitConfirm = 2, StateRunning = 3 };

    explicit TNetSession(const TMultiRaceFeatures& features);
    ~TNetSession() override;

    // A network session never pauses.
    void SetPause(bool paused) override;
    bool IsNetworkSession() const override { return true; }
    void ConsoleInput(const std::vector<std::string>& tokens) override;
    void Start() override;
    void Update(double step) override;

    // Slots 8-10.
    virtual void HandleHostMessage(const TNetMessage& message);
    virtual void HandleJoiningMessage(const TNetMessage& message);
    virtual void HandleClientMessage(const TNetMessage& message);

    // The service's listener: messages of this session wait in the queue.
    void ReceiveMessage(std::unique_ptr<TNetMessage> message) override;

    // Host only. The lowest id above the last game object's that no game
    // object carries and that is not exclude; 0 (logged) when none is left
    // up to 255.
    uint8_t NewNetId(uint8_t exclude);
    // Two distinct ids; either 0 when the ids ran out.
    std::pair<uint8_t, uint8_t> NewNetIdPair();
    // Advances the net clock by the counter; -1 without one.
    double UpdateClock();
    void ProcessMessageQueue();
    TNetPlayer* AddNetPlayer(uint8_t boat, uint8_t skin, uint8_t netId, const std::string& name, uint8_t character);
    void RemoveNetPlayer(uint8_t netId);
    TBoat* BoatByNetId(uint8_t netId) const;
    TItem* FindItemByNetId(uint8_t netId) const;
    TNetPlayer* NetPlayerByNetId(uint8_t netId) const;
    TNetPlayer* NetPlayerFrom(const std::string& address, uint32_t port) const;

    void SendAddRequest();
    void SendPlayerInfo(int index);
    void SendPhysicsSync();
    void SyncItems();
    void SendItemLaunched(TItem& item);
    void SendItemCreated(uint8_t itemId, uint8_t secondId, uint8_t owner, uint8_t type);
    void SendItemTakeEffect(TItem& item);
    void SendBalloonDrop(TItem& item);
    // Host: the item of the type for the owner, with its ids, announced.
    void LaunchItemForBoat(uint8_t type, TBoat* owner);
    // Client: the item the host announced.
    void ReceiveItem(uint8_t itemId, uint8_t secondId, uint8_t type, TBoat* owner);

    // Whether the bytes of an announced boat name a catalogue assembly, one
    // of its skins and a known character; logs the refusal.
    static bool ValidBoatBytes(uint8_t boat, uint8_t skin, uint8_t character);
    // The harbour slots of the scene.
    static int HarbourSlotCount();
    // A client's copy of an item of the type waits for the host's word
    // (passive) when armed.
    static bool ClientArmed(uint8_t type);
    // The second part of a pair (missile, dragnet); nullptr for the others.
    static TItem* SecondPart(TItem& item);

    // The session id the messages of this session carry.
    const std::string& SessionId() const { return SessionIdValue; }
    size_t QueuedCount() const { return Queue.size(); }
    size_t DroppedCount() const { return Dropped; }

    uint8_t ExpectedPlayers = 0;  // 0 until known
    uint32_t RequestId = 0;
    TItem* PendingOwnItem = nullptr;  // a client's, waiting for its ids
    bool IsHost = false;
    double HalfRoundTrip = PresetHalfRoundTrip;
    double PresetHalfRTT = PresetHalfRoundTrip;  // a negative preset lets the measured value stand
    double NetClock = 0;                         // seconds
    uint8_t SessionState = StateNone;
    float RetryTimer = 0;
    uint8_t UpgradeLevel = 0;
    int BoatAssembly = 0;  // the session's boat, as announced
    int BoatSkin = 1;
    std::string HostAddress;  // where the host speaks from; empty until known
    uint32_t HostPort = 0;
    TCounter Counter;

protected:
    // Whether the message came from the host.
    bool FromHost(const TNetMessage& message) const;
    void Broadcast(std::unique_ptr<TNetMessage> message);
    void HandleSync(TPhysicSyncMsg& message);
    // Take-effect callback of a host-driven item.
    void WatchItem(TItem& item);
    // The item is registered with the synchroniser under its net id, until
    // it goes.
    void RegisterItem(TItem& item);
    // Whether a sync for the net id may come from the sender; ties a remote
    // boat to the sender of its first sync on a client.
    bool SyncAllowed(const TPhysicSyncMsg& message);
    uint32_t WindowInitFlags = 0;

private:
    void CreateLocalPlayer(const TMultiRaceFeatures& features);
    static void MarkChecked(TItem& item);
    static bool IsChecked(const TItem& item);

    std::deque<std::unique_ptr<TNetMessage>> Queue;
    size_t Dropped = 0;  // since the last log line
    bool Listening = false;
    bool ClockStarted = false;
    std::chrono::steady_clock::time_point LastCounter;
    std::string SessionIdValue;
    // The session's traffic, logged when it ends.
    TNetTraffic TrafficAtStart;
    std::chrono::steady_clock::time_point StartedAt;
    double HandleSeconds = 0;  // of the main thread in ProcessMessageQueue
    uint64_t Updates = 0;
};

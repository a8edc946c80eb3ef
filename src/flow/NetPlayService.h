// The UDP transport of network play: every message goes out as one
// broadcast datagram to port 2006, and every datagram received becomes a
// message for the one current listener (the lobby or the network session).
//
// Made on first need and kept until the process ends (the game manager owns
// it); reached through the global NetPlayService. The transport's receive
// thread only queues datagrams: DeliverReceived, which the game manager
// calls at the start of every update, turns them into messages on the main
// thread. With no listener set they wait in a list that keeps at most
// MaxWaiting messages; the excess is dropped, and counted in the log the
// first time the list overflows while no listener is set.
//
// The destination is System.ini's [Network] BroadcastAddress when it is set,
// else the broadcast address of the local interface (FindBroadcastAddress),
// or what "setnetplay dest" gives.
#pragma once

#include "flow/NetMessage.h"
#include "flow/NetSynchronizer.h"
#include "platform/UdpSocket.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class INetMessageListener {
public:
    // The listener owns the message from here on.
    virtual void ReceiveMessage(std::unique_ptr<TNetMessage> message) = 0;

protected:
    ~INetMessageListener() = default;
};

// What went over the wire since the service was made, for the logs and the
// benchmarks; Seconds are the main thread's in DeliverReceived.
struct TNetTraffic {
    uint64_t DatagramsSent = 0;
    uint64_t BytesSent = 0;
    uint64_t DatagramsReceived = 0;
    uint64_t BytesReceived = 0;
    double DeliverSeconds = 0;
};

class TNetPlayService {
public:
    static constexpr uint16_t Port = 2006;
    static constexpr size_t MaxWaiting = 1024;

    // Without a transport, the service makes a UDP socket of its own.
    explicit TNetPlayService(std::unique_ptr<IDatagramTransport> transport = nullptr);
    ~TNetPlayService();
    TNetPlayService(const TNetPlayService&) = delete;
    TNetPlayService& operator=(const TNetPlayService&) = delete;

    // Opens the port for either role; socket errors propagate.
    void Start(bool isServer);
    // Stamped with the joined session's id, serialised, sent to the
    // destination's port 2006, freed.
    void Broadcast(std::unique_ptr<TNetMessage> message);
    // No directed send exists: the same as Broadcast.
    void SendToServer(std::unique_ptr<TNetMessage> message) { Broadcast(std::move(message)); }

    void SetListener(INetMessageListener* listener);
    INetMessageListener* GetListener() const { return Listener; }
    // The waiting messages freed, the synchroniser cleared.
    void ClearQueues();
    // Main thread: every queued datagram to the listener or the waiting list.
    void DeliverReceived();

    // From the system's interfaces, or the ones given: the interface of the
    // local address is logged, and its broadcast address becomes the
    // destination.
    void FindBroadcastAddress();
    void FindBroadcastAddress(const std::vector<TLocalAddress>& interfaces);
    // The address the machine is known by: the first interface up that is
    // not loopback, else the first loopback; 0 without any.
    static uint32_t LocalAddress(const std::vector<TLocalAddress>& interfaces);

    TNetSynchronizer& Synchronizer() { return SynchronizerObject; }
    const TNetTraffic& Traffic() const { return TrafficCount; }
    IDatagramTransport& Transport() { return *TransportObject; }
    const std::vector<std::unique_ptr<TNetMessage>>& Waiting() const { return WaitingList; }

    std::string Destination;  // dotted IPv4
    bool IsServer = false;
    bool Started = false;
    bool BroadcastKnown = false;

private:
    std::unique_ptr<IDatagramTransport> TransportObject;
    INetMessageListener* Listener = nullptr;  // borrowed
    std::vector<std::unique_ptr<TNetMessage>> WaitingList;
    bool WaitingOverflowLogged = false;  // since the last listener or ClearQueues
    std::vector<TDatagram> Received;     // kept between updates for its memory
    TNetSynchronizer SynchronizerObject;
    TNetTraffic TrafficCount;
};

extern TNetPlayService* NetPlayService;

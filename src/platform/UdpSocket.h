// UDP datagrams on the local network, as network play sends and receives
// them, and the machine's IPv4 interfaces.
//
// TUdpSocket receives on one port (SO_REUSEADDR, so several games of one
// machine share it, and SO_BROADCAST) and sends from a second socket of its
// own, both reading and sending at most 512 bytes a datagram. One receive
// thread only waits for datagrams (poll, woken through a pipe to stop) and
// queues each with its sender's address and port under a mutex; the main
// thread takes them with Drain. The queue keeps at most MaxQueued datagrams and counts the rest as
// dropped. Close (and the destructor) stops and joins the thread.
//
// IDatagramTransport is what network play needs of it, so that tests can
// run the lobby on an in-process transport instead.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TDatagram {
    std::vector<uint8_t> Bytes;
    std::string Address;  // the sender's, dotted IPv4
    uint16_t Port = 0;    // the sender's
};

class IDatagramTransport {
public:
    virtual ~IDatagramTransport() = default;
    // Listens on the port; EEngineError when the sockets cannot be set up.
    // Opening again first closes.
    virtual void Open(uint16_t port) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Sends one datagram; false when it could not be sent (not open, bad
    // address, the system refused).
    virtual bool Send(const std::string& address, uint16_t port, const uint8_t* data, size_t size) = 0;
    // Main thread: appends the waiting datagrams to out in arrival order.
    virtual void Drain(std::vector<TDatagram>& out) = 0;
    // Datagrams lost to a full queue since the last call; resets the count.
    virtual size_t TakeDroppedCount() = 0;
};

class TUdpSocket final : public IDatagramTransport {
public:
    static constexpr size_t BufferSize = 512;
    static constexpr size_t MaxQueued = 1024;

    TUdpSocket() = default;
    ~TUdpSocket() override;
    TUdpSocket(const TUdpSocket&) = delete;
    TUdpSocket& operator=(const TUdpSocket&) = delete;

    void Open(uint16_t port) override;
    void Close() override;
    bool IsOpen() const override { return Receiver >= 0; }
    bool Send(const std::string& address, uint16_t port, const uint8_t* data, size_t size) override;
    void Drain(std::vector<TDatagram>& out) override;
    size_t TakeDroppedCount() override;

    // The port the sending socket sends from (0 while closed).
    uint16_t SenderPort() const;

private:
    void ReceiveLoop();

    int Receiver = -1;
    int Sender = -1;
    int WakeRead = -1;
    int WakeWrite = -1;
    std::thread Thread;
    std::mutex QueueLock;  // guards Queue and Dropped
    std::vector<TDatagram> Queue;
    size_t Dropped = 0;
};

struct TLocalAddress {
    std::string Name;        // the interface's
    uint32_t Address = 0;    // host byte order
    uint32_t Netmask = 0;    // host byte order
    uint32_t Broadcast = 0;  // host byte order, 0 when it has none
    bool Up = false;
    bool BroadcastSupported = false;
    bool Loopback = false;
};

// The IPv4 interfaces (getifaddrs); empty when the system will not say.
std::vector<TLocalAddress> LocalAddresses();
// Dotted notation of a host-order address, and back (false: not one).
std::string DottedAddress(uint32_t address);
bool ParseDottedAddress(const std::string& text, uint32_t& address);

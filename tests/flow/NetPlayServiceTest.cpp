// The network service: the broadcast address from the interface table, the
// delivery of datagrams to the listener or the bounded waiting list, the
// stamped broadcast, and (suite TNetPlayServiceSockets, under the port's
// resource lock, in a network namespace of its own where allowed) real
// datagrams on the loopback interface.
#include "flow/NetPlay.h"
#include "flow/NetPlayService.h"

#include "core/Console.h"

#include <gtest/gtest.h>

#include "support/NetNamespace.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <thread>

namespace {

class TLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

// Datagrams handed in by the test, sends recorded.
class TFakeTransport final : public IDatagramTransport {
public:
    struct TSent {
        std::string Address;
        uint16_t Port;
        std::vector<uint8_t> Bytes;
    };
    void Open(uint16_t port) override { OpenPort = port; }
    void Close() override { OpenPort = 0; }
    bool IsOpen() const override { return OpenPort != 0; }
    bool Send(const std::string& address, uint16_t port, const uint8_t* data, size_t size) override
    {
        Sent->push_back({address, port, std::vector<uint8_t>(data, data + size)});
        return true;
    }
    void Drain(std::vector<TDatagram>& out) override
    {
        for (auto& datagram : *Incoming) out.push_back(std::move(datagram));
        Incoming->clear();
    }
    size_t TakeDroppedCount() override { return std::exchange(*Dropped, 0); }

    uint16_t OpenPort = 0;
    // Shared with the test, which keeps them after the service took the transport.
    std::shared_ptr<std::vector<TDatagram>> Incoming = std::make_shared<std::vector<TDatagram>>();
    std::shared_ptr<std::vector<TSent>> Sent = std::make_shared<std::vector<TSent>>();
    std::shared_ptr<size_t> Dropped = std::make_shared<size_t>(0);
};

class TRecordingListener final : public INetMessageListener {
public:
    void ReceiveMessage(std::unique_ptr<TNetMessage> message) override
    {
        Threads.push_back(std::this_thread::get_id());
        Messages.push_back(std::move(message));
    }
    std::vector<std::unique_ptr<TNetMessage>> Messages;
    std::vector<std::thread::id> Threads;
};

std::vector<uint8_t> ControlDatagram(uint8_t code)
{
    TGameControlMsg message(code);
    message.Serialize();
    return message.Raw;
}

TLocalAddress Interface(const char* address, const char* mask, bool loopback, bool up = true)
{
    TLocalAddress entry;
    ParseDottedAddress(address, entry.Address);
    ParseDottedAddress(mask, entry.Netmask);
    entry.Loopback = loopback;
    entry.Up = up;
    entry.BroadcastSupported = !loopback;
    if (!loopback) entry.Broadcast = entry.Address | ~entry.Netmask;
    return entry;
}

class TNetPlayServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        console.SetOutputListener(&lines);
        auto transport = std::make_unique<TFakeTransport>();
        Transport = transport.get();
        Service = std::make_unique<TNetPlayService>(std::move(transport));
        lines.Lines.clear();
    }

    TConsole console{false};
    TLines lines;
    TFakeTransport* Transport = nullptr;
    std::unique_ptr<TNetPlayService> Service;
};

}  // namespace

TEST_F(TNetPlayServiceTest, TheBroadcastAddressOfTheLocalInterface)
{
    Service->Destination.clear();
    Service->BroadcastKnown = false;
    Service->FindBroadcastAddress(
        {Interface("127.0.0.1", "255.0.0.0", true), Interface("192.168.1.23", "255.255.255.0", false)});
    EXPECT_EQ(Service->Destination, "192.168.1.255");
    EXPECT_TRUE(Service->BroadcastKnown);
    ASSERT_EQ(lines.Lines.size(), 2u);
    EXPECT_EQ(lines.Lines[0],
              "NetPlayService:  IP=192.168.1.23, Mask=255.255.255.0, Broadcast=192.168.1.255, "
              "Interface UP, Broadcasts supported, Network interface");
    EXPECT_EQ(lines.Lines[1], "NetPlayService: Calculated broadcast IP=192.168.1.255");

    lines.Lines.clear();
    Service->FindBroadcastAddress({Interface("10.1.0.0", "255.255.0.0", false, false),  // down
                                   Interface("127.0.0.1", "255.0.0.0", true)});
    EXPECT_EQ(Service->Destination, "127.255.255.255");
    EXPECT_EQ(lines.Lines[0],
              "NetPlayService:  IP=127.0.0.1, Mask=255.0.0.0, Broadcast=0.0.0.0, "
              "Interface UP, Broadcasts NOT supported, Loopback interface");

    Service->Destination.clear();
    Service->BroadcastKnown = false;
    Service->FindBroadcastAddress({});
    EXPECT_EQ(Service->Destination, "");
    EXPECT_FALSE(Service->BroadcastKnown);
}

TEST_F(TNetPlayServiceTest, DatagramsReachTheListenerOrTheBoundedWaitingList)
{
    Service->Start(true);
    EXPECT_EQ(Transport->OpenPort, 2006);
    EXPECT_EQ(lines.Lines.back(), "NetPlayService: Listening port changed to 2006");

    auto cut = ControlDatagram(gcSessionAd);
    cut.resize(40);
    Transport->Incoming->push_back({ControlDatagram(gcSessionAd), "127.0.0.5", 40001});
    Transport->Incoming->push_back({cut, "127.0.0.5", 40001});
    Transport->Incoming->push_back({{1, 'X', 'X', 'X', 'X', 'a'}, "127.0.0.6", 40002});
    TRecordingListener listener;
    Service->SetListener(&listener);
    Service->DeliverReceived();
    ASSERT_EQ(listener.Messages.size(), 2u) << "the cut datagram gives none";
    EXPECT_EQ(listener.Messages[0]->SenderAddress, "127.0.0.5");
    EXPECT_EQ(listener.Messages[0]->SenderPort, 40001u);
    EXPECT_EQ(listener.Messages[1]->Class, nmText);
    EXPECT_EQ(listener.Threads[0], std::this_thread::get_id());

    Service->SetListener(nullptr);
    for (size_t i = 0; i < TNetPlayService::MaxWaiting + 5; ++i)
        Transport->Incoming->push_back({ControlDatagram(gcPlayerStatus), "127.0.0.5", 40001});
    *Transport->Dropped = 7;
    lines.Lines.clear();
    Service->DeliverReceived();
    EXPECT_EQ(Service->Waiting().size(), TNetPlayService::MaxWaiting);
    EXPECT_EQ(lines.Lines, (std::vector<std::string>{"NetPlayService: 7 datagrams dropped: the receive queue is full",
                                                     "NetPlayService: 5 messages dropped: the waiting list is full"}));
    // Still no listener, as after a session has ended: the full list is not
    // logged again on every update, until a listener has come and gone.
    const auto overflowAgain = [&] {
        lines.Lines.clear();
        for (int i = 0; i < 3; ++i)
            Transport->Incoming->push_back({ControlDatagram(gcPlayerStatus), "127.0.0.5", 40001});
        Service->DeliverReceived();
        return lines.Lines;
    };
    EXPECT_TRUE(overflowAgain().empty());
    EXPECT_TRUE(overflowAgain().empty());
    Service->SetListener(&listener);
    Service->SetListener(nullptr);
    EXPECT_EQ(overflowAgain(),
              std::vector<std::string>{"NetPlayService: 3 messages dropped: the waiting list is full"});
    Service->ClearQueues();
    EXPECT_TRUE(Service->Waiting().empty());
}

TEST_F(TNetPlayServiceTest, BroadcastStampsTheJoinedSessionAndSendsToPort2006)
{
    Service->Destination = "127.255.255.255";
    Service->Broadcast(std::make_unique<TGameControlMsg>(gcSessionFired));
    TNetPlayManager lobby;
    lobby.MakeConsoleSession().SessionId = "G\x01\x02\xff";
    Service->SendToServer(std::make_unique<TGameControlMsg>(gcPlayerStatus));
    ASSERT_EQ(Transport->Sent->size(), 2u);
    const auto& outside = (*Transport->Sent)[0];
    EXPECT_EQ(outside.Address, "127.255.255.255");
    EXPECT_EQ(outside.Port, 2006);
    EXPECT_EQ(outside.Bytes.size(), 70u);
    EXPECT_EQ(std::string(outside.Bytes.begin() + 1, outside.Bytes.begin() + 5), "XXXX");
    const auto& inside = (*Transport->Sent)[1];
    EXPECT_EQ(std::string(inside.Bytes.begin() + 1, inside.Bytes.begin() + 5), "G\x01\x02\xff");
    EXPECT_EQ(inside.Bytes[5], gcPlayerStatus);
}

// --- real sockets ---

namespace {

// A plain UDP socket of the test on 127.0.0.1 (port 0: the system's choice).
class TTestSocket {
public:
    explicit TTestSocket(uint16_t port = 0, bool reuse = false)
    {
        Fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (reuse) ::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(reuse ? INADDR_ANY : INADDR_LOOPBACK);
        Bound = ::bind(Fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
        socklen_t size = sizeof local;
        ::getsockname(Fd, reinterpret_cast<sockaddr*>(&local), &size);
        Port = ntohs(local.sin_port);
        timeval wait{2, 0};
        ::setsockopt(Fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    }
    ~TTestSocket() { ::close(Fd); }
    void SendTo(uint16_t port, const std::vector<uint8_t>& bytes) const
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(Fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    std::vector<uint8_t> Receive() const
    {
        uint8_t buffer[600];
        const ssize_t got = ::recv(Fd, buffer, sizeof buffer, 0);
        return got > 0 ? std::vector<uint8_t>(buffer, buffer + got) : std::vector<uint8_t>{};
    }
    int Fd;
    bool Bound = false;
    uint16_t Port = 0;
};

// Delivers until the listener has count messages, 3 s at most.
void DeliverUntil(TNetPlayService& service, const TRecordingListener& listener, size_t count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (listener.Messages.size() < count && std::chrono::steady_clock::now() < end) {
        service.DeliverReceived();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

TEST(TNetPlayServiceSockets, DatagramsArriveOnTheMainThreadWithTheSendersPortAndBroadcastsComeBack)
{
    const bool isolated = EnterOwnNetworkNamespace();
    TNetPlayService service;
    if (isolated)
        EXPECT_EQ(service.Destination, "127.255.255.255") << "loopback is the namespace's only interface";
    else
        service.Destination = "127.255.255.255";  // never a real interface's
    service.Start(true);
    TRecordingListener listener;
    service.SetListener(&listener);

    const TTestSocket sender;
    ASSERT_TRUE(sender.Bound);
    sender.SendTo(2006, ControlDatagram(gcSessionJoin));
    DeliverUntil(service, listener, 1);
    ASSERT_EQ(listener.Messages.size(), 1u);
    EXPECT_EQ(listener.Messages[0]->SenderAddress, "127.0.0.1");
    EXPECT_EQ(listener.Messages[0]->SenderPort, sender.Port);
    EXPECT_EQ(listener.Threads[0], std::this_thread::get_id());
    EXPECT_EQ(dynamic_cast<TGameControlMsg&>(*listener.Messages[0]).Code, gcSessionJoin);

    // A broadcast reaches every socket on the port, the sender's own too.
    const TTestSocket other(2006, true);
    ASSERT_TRUE(other.Bound);
    service.Broadcast(std::make_unique<TGameControlMsg>(gcSessionAd));
    DeliverUntil(service, listener, 2);
    ASSERT_EQ(listener.Messages.size(), 2u);
    EXPECT_EQ(dynamic_cast<TGameControlMsg&>(*listener.Messages[1]).Code, gcSessionAd);
    const auto heard = other.Receive();
    ASSERT_EQ(heard.size(), 70u);
    EXPECT_EQ(heard[5], gcSessionAd);
}

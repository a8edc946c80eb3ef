// The UDP socket on the loopback interface, in a network namespace of the
// test's own where allowed (suite TUdpSocket holds the port's resource
// lock): a port held without SO_REUSEADDR refuses, datagrams keep their
// sender, an oversized one is cut to the buffer, and closing joins the
// receive thread.
#include "platform/UdpSocket.h"

#include "core/EngineError.h"

#include <gtest/gtest.h>

#include "support/ErrorOf.h"
#include "support/NetNamespace.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <chrono>
#include <thread>

namespace {

constexpr uint16_t Port = 2006;

// What either socket received, once count datagrams are in or after 3 s.
std::vector<TDatagram> WaitFor(TUdpSocket& one, TUdpSocket& other, size_t count)
{
    std::vector<TDatagram> got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        one.Drain(got);
        other.Drain(got);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
}

}  // namespace

TEST(TUdpSocket, APortHeldWithoutReuseRefusesAndAFreedOneOpens)
{
    EnterOwnNetworkNamespace();
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(Port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    TUdpSocket socket;
    EXPECT_EQ(ErrorOf<EEngineError>([&] { socket.Open(Port); }),
              "UDP socket: bind to port 2006: Address already in use");
    EXPECT_FALSE(socket.IsOpen());
    ::close(holder);

    socket.Open(Port);
    EXPECT_TRUE(socket.IsOpen());
    TUdpSocket second;  // both with SO_REUSEADDR: the port is shared
    second.Open(Port);
    socket.Close();
    EXPECT_FALSE(socket.IsOpen());
}

TEST(TUdpSocket, DatagramsKeepTheirSenderAndAreCutToTheBuffer)
{
    EnterOwnNetworkNamespace();
    TUdpSocket receiver, sender;
    receiver.Open(Port);
    sender.Open(Port);
    const std::vector<uint8_t> small = {1, 2, 3};
    const std::vector<uint8_t> large(700, 0x5A);
    ASSERT_TRUE(sender.Send("127.0.0.1", Port, small.data(), small.size()));
    EXPECT_FALSE(sender.Send("127.0.0.1", Port, large.data(), large.size())) << "beyond the buffer";
    EXPECT_FALSE(sender.Send("not an address", Port, small.data(), small.size()));

    // Unicast reaches one of the two sockets on the port.
    std::vector<TDatagram> got = WaitFor(receiver, sender, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Bytes, small);
    EXPECT_EQ(got[0].Address, "127.0.0.1");
    EXPECT_EQ(got[0].Port, sender.SenderPort());
    EXPECT_NE(got[0].Port, Port) << "sent from a socket of its own";

    // Another program's oversized datagram arrives cut to 512 bytes.
    const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(Port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(raw, large.data(), large.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(raw);
    got = WaitFor(receiver, sender, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Bytes.size(), TUdpSocket::BufferSize);
}

TEST(TUdpSocket, ABurstOfSyncsSentFasterThanTheThreadWakesIsKeptWhole)
{
    // A race sends a sync per boat per update at once; the system's queue
    // must hold such a burst until the receive thread gets to it.
    EnterOwnNetworkNamespace();
    TUdpSocket receiver;
    receiver.Open(Port);
    const int raw = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(Port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::vector<uint8_t> sync(97, 0x11);
    constexpr size_t Burst = 100;
    for (size_t i = 0; i < Burst; ++i)
        ::sendto(raw, sync.data(), sync.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(raw);
    TUdpSocket idle;  // WaitFor drains two sockets
    EXPECT_EQ(WaitFor(receiver, idle, Burst).size(), Burst);
}

TEST(TUdpSocket, TheLoopbackInterfaceIsListed)
{
    bool found = false;
    for (const TLocalAddress& entry : LocalAddresses())
        if (entry.Loopback && entry.Address == 0x7F000001) {
            found = true;
            EXPECT_EQ(entry.Netmask, 0xFF000000u);
            EXPECT_TRUE(entry.Up);
            EXPECT_EQ(entry.Name, "lo");
        }
    EXPECT_TRUE(found);
    uint32_t address = 0;
    EXPECT_TRUE(ParseDottedAddress("192.168.1.23", address));
    EXPECT_EQ(address, 0xC0A80117u);
    EXPECT_EQ(DottedAddress(address), "192.168.1.23");
    EXPECT_FALSE(ParseDottedAddress("", address));
}

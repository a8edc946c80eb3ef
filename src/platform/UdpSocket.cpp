#include "platform/UdpSocket.h"

#include "core/EngineError.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

void CloseDescriptor(int& fd)
{
    if (fd >= 0) ::close(fd);
    fd = -1;
}

[[noreturn]] void Fail(const std::string& what)
{
    throw EEngineError("UDP socket: " + what + ": " + std::strerror(errno));
}

int MakeSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) Fail("socket");
    // The 512 bytes are what one read and one send take; the system's own
    // queues keep their default size, as a queue of 512 bytes holds two or
    // three datagrams and loses the rest of a burst without a word.
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        Fail("setsockopt");
    }
    return fd;
}

}  // namespace

TUdpSocket::~TUdpSocket() { Close(); }

void TUdpSocket::Open(uint16_t port)
{
    Close();
    try {
        Receiver = MakeSocket();
        const int on = 1;
        if (::setsockopt(Receiver, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) Fail("SO_REUSEADDR");
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_port = htons(port);
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        if (::bind(Receiver, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
            Fail("bind to port " + std::to_string(port));
        Sender = MakeSocket();
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) Fail("pipe");
        WakeRead = pipeEnds[0];
        WakeWrite = pipeEnds[1];
        Thread = std::thread(&TUdpSocket::ReceiveLoop, this);
    } catch (...) {
        Close();
        throw;
    }
}

void TUdpSocket::Close()
{
    if (Thread.joinable()) {
        const char wake = 1;
        while (::write(WakeWrite, &wake, 1) < 0 && errno == EINTR) {
        }
        Thread.join();
    }
    CloseDescriptor(WakeRead);
    CloseDescriptor(WakeWrite);
    CloseDescriptor(Receiver);
    CloseDescriptor(Sender);
}

void TUdpSocket::ReceiveLoop()
{
    // A datagram beyond the buffer is kept cut to it, as a 512-byte buffer
    // reads it.
    uint8_t buffer[BufferSize];
    pollfd waits[2] = {{Receiver, POLLIN, 0}, {WakeRead, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(waits, 2, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waits[1].revents != 0) return;
        if ((waits[0].revents & POLLNVAL) != 0) return;
        if ((waits[0].revents & POLLIN) == 0) {
            // A pending error (an ICMP answer, say) is read and forgotten.
            int error = 0;
            socklen_t errorSize = sizeof error;
            ::getsockopt(Receiver, SOL_SOCKET, SO_ERROR, &error, &errorSize);
            continue;
        }
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        const ssize_t got = ::recvfrom(Receiver, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC,
                                       reinterpret_cast<sockaddr*>(&from), &fromSize);
        if (got < 0) continue;
        TDatagram datagram;
        datagram.Bytes.assign(buffer, buffer + std::min(static_cast<size_t>(got), sizeof buffer));
        datagram.Address = DottedAddress(ntohl(from.sin_addr.s_addr));
        datagram.Port = ntohs(from.sin_port);
        const std::lock_guard lock(QueueLock);
        if (Queue.size() >= MaxQueued)
            ++Dropped;
        else
            Queue.push_back(std::move(datagram));
    }
}

bool TUdpSocket::Send(const std::string& address, uint16_t port, const uint8_t* data, size_t size)
{
    uint32_t host = 0;
    if (Sender < 0 || !ParseDottedAddress(address, host) || size > BufferSize) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(host);
    return ::sendto(Sender, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(size);
}

void TUdpSocket::Drain(std::vector<TDatagram>& out)
{
    const std::lock_guard lock(QueueLock);
    for (TDatagram& datagram : Queue) out.push_back(std::move(datagram));
    Queue.clear();
}

size_t TUdpSocket::TakeDroppedCount()
{
    const std::lock_guard lock(QueueLock);
    const size_t dropped = Dropped;
    Dropped = 0;
    return dropped;
}

uint16_t TUdpSocket::SenderPort() const
{
    if (Sender < 0) return 0;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    // Unbound until its first send: the system picks the port then.
    if (::getsockname(Sender, reinterpret_cast<sockaddr*>(&local), &size) != 0) return 0;
    return ntohs(local.sin_port);
}

std::vector<TLocalAddress> LocalAddresses()
{
    std::vector<TLocalAddress> addresses;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return addresses;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
        TLocalAddress address;
        address.Name = entry->ifa_name != nullptr ? entry->ifa_name : "";
        address.Address = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        if (entry->ifa_netmask != nullptr)
            address.Netmask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        if ((entry->ifa_flags & IFF_BROADCAST) != 0 && entry->ifa_broadaddr != nullptr)
            address.Broadcast = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)->sin_addr.s_addr);
        address.Up = (entry->ifa_flags & IFF_UP) != 0;
        address.BroadcastSupported = (entry->ifa_flags & IFF_BROADCAST) != 0;
        address.Loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        addresses.push_back(address);
    }
    ::freeifaddrs(list);
    return addresses;
}

std::string DottedAddress(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

bool ParseDottedAddress(const std::string& text, uint32_t& address)
{
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
    address = ntohl(parsed.s_addr);
    return true;
}

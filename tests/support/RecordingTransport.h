// An in-process datagram transport for the network tests: what the service
// sends is recorded and, sent to the port it listens on, comes back to it
// from its own address and port, as a broadcast reaches its sender; the
// test's peers hand in datagrams from addresses of their own. A closed
// transport receives nothing: what waits is lost when it is drained.
//
// The network (what was sent, what waits) is shared with the test, which
// keeps it after the service has taken the transport.
#pragma once

#include "platform/UdpSocket.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TRecordingTransport final : public IDatagramTransport {
public:
    static constexpr const char* OwnAddress = "127.0.0.1";
    static constexpr uint16_t OwnPort = 50000;

    struct TNetwork {
        std::vector<std::vector<uint8_t>> Sent;
        std::vector<TDatagram> Incoming;
    };

    void Open(uint16_t port) override { OpenPort = port; }
    void Close() override { OpenPort = 0; }
    bool IsOpen() const override { return OpenPort != 0; }
    bool Send(const std::string& /*address*/, uint16_t port, const uint8_t* data, size_t size) override
    {
        std::vector<uint8_t> bytes(data, data + size);
        Network->Sent.push_back(bytes);
        if (OpenPort != 0 && port == OpenPort) Network->Incoming.push_back({bytes, OwnAddress, OwnPort});
        return true;
    }
    void Drain(std::vector<TDatagram>& out) override
    {
        if (OpenPort != 0)
            for (TDatagram& datagram : Network->Incoming) out.push_back(std::move(datagram));
        Network->Incoming.clear();
    }
    size_t TakeDroppedCount() override { return 0; }

    std::shared_ptr<TNetwork> Network = std::make_shared<TNetwork>();
    uint16_t OpenPort = 0;
};

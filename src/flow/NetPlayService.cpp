#include "flow/NetPlayService.h"

#include "app/Root.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "core/IniFile.h"
#include "flow/NetPlay.h"

#include <chrono>

TNetPlayService* NetPlayService = nullptr;

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("NetPlayService", text);
}

}  // namespace

TNetPlayService::TNetPlayService(std::unique_ptr<IDatagramTransport> transport)
    : TransportObject(transport != nullptr ? std::move(transport) : std::make_unique<TUdpSocket>())
{
    ENGINE_ASSERT(NetPlayService == nullptr, "Only one instance of TNetPlayService allowed");
    NetPlayService = this;
    ClearQueues();
    std::string setting;
    if (Root != nullptr && Root->SystemIni != nullptr)
        setting = Root->SystemIni->ReadString("Network", "BroadcastAddress", "");
    if (setting.empty()) {
        FindBroadcastAddress();
    } else {
        Destination = setting;
        BroadcastKnown = true;
    }
}

TNetPlayService::~TNetPlayService()
{
    TransportObject->Close();
    SynchronizerObject.Clear();
    if (NetPlayService == this) NetPlayService = nullptr;
}

void TNetPlayService::Start(bool isServer)
{
    IsServer = isServer;
    TransportObject->Open(Port);
    Started = true;
    Log("Listening port changed to " + std::to_string(Port));
}

void TNetPlayService::Broadcast(std::unique_ptr<TNetMessage> message)
{
    if (message == nullptr) return;
    if (NetPlayManager != nullptr) {
        const std::string* id = NetPlayManager->JoinedSessionId();
        if (id != nullptr) message->SessionId = *id;
    }
    message->Serialize();
    if (TransportObject->Send(Destination, Port, message->Raw.data(), message->Raw.size())) {
        ++TrafficCount.DatagramsSent;
        TrafficCount.BytesSent += message->Raw.size();
    }
}

void TNetPlayService::SetListener(INetMessageListener* listener)
{
    Listener = listener;
    if (listener != nullptr) WaitingOverflowLogged = false;
}

void TNetPlayService::ClearQueues()
{
    WaitingList.clear();
    SynchronizerObject.Clear();
    WaitingOverflowLogged = false;
}

void TNetPlayService::DeliverReceived()
{
    const auto begin = std::chrono::steady_clock::now();
    Received.clear();
    TransportObject->Drain(Received);
    size_t overflow = 0;
    for (TDatagram& datagram : Received) {
        ++TrafficCount.DatagramsReceived;
        TrafficCount.BytesReceived += datagram.Bytes.size();
        std::unique_ptr<TNetMessage> message = TNetMessage::FromDatagram(datagram.Bytes.data(), datagram.Bytes.size());
        if (message == nullptr) continue;
        message->SenderAddress = datagram.Address;
        message->SenderPort = datagram.Port;
        if (Listener != nullptr)
            Listener->ReceiveMessage(std::move(message));
        else if (WaitingList.size() < MaxWaiting)
            WaitingList.push_back(std::move(message));
        else
            ++overflow;
    }
    const size_t dropped = TransportObject->TakeDroppedCount();
    if (dropped > 0) Log(std::to_string(dropped) + " datagrams dropped: the receive queue is full");
    // Without a listener the list stays full on every update after: that is
    // said once, until a listener is set or the queues are cleared.
    if (overflow > 0 && !WaitingOverflowLogged) {
        Log(std::to_string(overflow) + " messages dropped: the waiting list is full");
        WaitingOverflowLogged = true;
    }
    TrafficCount.DeliverSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

uint32_t TNetPlayService::LocalAddress(const std::vector<TLocalAddress>& interfaces)
{
    for (const TLocalAddress& entry : interfaces)
        if (entry.Up && !entry.Loopback) return entry.Address;
    for (const TLocalAddress& entry : interfaces)
        if (entry.Loopback) return entry.Address;
    return 0;
}

void TNetPlayService::FindBroadcastAddress() { FindBroadcastAddress(LocalAddresses()); }

void TNetPlayService::FindBroadcastAddress(const std::vector<TLocalAddress>& interfaces)
{
    const uint32_t local = LocalAddress(interfaces);
    std::string text;
    const TLocalAddress* found = nullptr;
    for (const TLocalAddress& entry : interfaces) {
        if (local == 0 || entry.Address != local) continue;
        found = &entry;
        text += " IP=" + DottedAddress(entry.Address) + ",";
        text += " Mask=" + DottedAddress(entry.Netmask) + ",";
        text += " Broadcast=" + DottedAddress(entry.Broadcast) + ",";
        text += entry.Up ? " Interface UP," : " Interface DOWN,";
        text += entry.BroadcastSupported ? " Broadcasts supported," : " Broadcasts NOT supported,";
        text += entry.Loopback ? " Loopback interface" : " Network interface";
    }
    Log(text);
    if (found == nullptr) return;
    Destination = DottedAddress(found->Address | ~found->Netmask);
    BroadcastKnown = true;
    Log("Calculated broadcast IP=" + Destination);
}

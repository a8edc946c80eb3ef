#include "flow/NetPlay.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "flow/GameState.h"

#include <algorithm>
#include <cmath>
#include <utility>

TNetPlayManager* NetPlayManager = nullptr;

namespace {

constexpr float AnnouncePeriod = 0.5f;
constexpr float JoinTimeout = 2.0f;
constexpr float PlayerSilence = 1.0f;
constexpr float StatusPeriod = 0.2f;
constexpr float SessionSilence = 2.0f;
constexpr float ReturnGrace = 2.0f;

void Log(const char* source, const std::string& text)
{
    if (Console != nullptr) Console->Log(source, text);
}

void Log(const std::string& text) { Log("NetPlayManager", text); }

void Alert(const std::string& text) { Log("@#! NetPlayManager", text); }

std::string ProfilePlayerName() { return GameState != nullptr ? GameState->PlayerName() : std::string(); }

bool SameSource(const std::string& address, uint32_t port, const TNetMessage& message)
{
    return !address.empty() && address == message.SenderAddress && port == message.SenderPort;
}

}  // namespace

const char* NetRandezVousName(TNetRandezVous state)
{
    switch (state) {
    case TNetRandezVous::HomeAlone: return "HomeAlone";
    case TNetRandezVous::List: return "List";
    case TNetRandezVous::JoinReqSent: return "JoinReqSent";
    case TNetRandezVous::Room: return "Room";
    case TNetRandezVous::ReadyToStart: return "ReadyToStart";
    case TNetRandezVous::SessionFired: return "SessionFired";
    case TNetRandezVous::Leaving: return "Leaving";
    }
    return "?";
}

// TPlayerStatus -----------------------------------------------------------------------

TPlayerStatus::TPlayerStatus(uint8_t number, std::string name, float lastHeard)
    : Number(number), Name(std::move(name)), LastHeard(lastHeard)
{
}

TPlayerStatus::TPlayerStatus(const TGameControlMsg& message, float lastHeard)
    : Number(message.ReadByte(0)),
      Name(message.ReadShortString(1, 16)),
      Status(message.ReadByte(18)),
      LastHeard(lastHeard),
      SourceAddress(message.SenderAddress),
      SourcePort(message.SenderPort)
{
    Log("PlayerStatus", "Player " + Name + " joined (PID = " + std::to_string(Number) + ")");
}

void TPlayerStatus::WriteMessage(TGameControlMsg& message) const
{
    message.WriteByte(0, Number);
    message.WriteShortString(1, 16, Name);
    message.WriteByte(18, Status);
}

// TNetPlayManager ---------------------------------------------------------------------

TNetPlayManager::TNetPlayManager()
{
    ENGINE_ASSERT(NetPlayManager == nullptr, "Only one instance of TNetPlayManager allowed");
    NetPlayManager = this;
}

TNetPlayManager::~TNetPlayManager()
{
    Reset();
    if (NetPlayService != nullptr && NetPlayService->GetListener() == this) NetPlayService->SetListener(nullptr);
    if (NetPlayManager == this) NetPlayManager = nullptr;
}

TNetPlayService* TNetPlayManager::Service()
{
    if (NetPlayService == nullptr && ServiceMaker) ServiceMaker();
    return NetPlayService;
}

void TNetPlayManager::Broadcast(std::unique_ptr<TNetMessage> message)
{
    if (TNetPlayService* service = Service()) service->Broadcast(std::move(message));
}

void TNetPlayManager::SetState(TNetRandezVous state)
{
    if (State == TNetRandezVous::Leaving && state != TNetRandezVous::HomeAlone) return;
    Log(std::string("NetRandezVous state changed: ") + NetRandezVousName(State) + " -> " + NetRandezVousName(state));
    State = state;
}

void TNetPlayManager::Reset()
{
    Players.clear();
    Hosted = nullptr;
    Joined = nullptr;
    Sessions.clear();
    MyPlayerNumber = 0;
}

bool TNetPlayManager::StartService(bool isServer)
{
    try {
        TNetPlayService* service = Service();
        if (service == nullptr) throw EEngineError("TNetPlayManager: no network service");
        service->Start(isServer);
        service->SetListener(this);
        return true;
    } catch (const std::exception&) {
        Reset();
        SetState(TNetRandezVous::HomeAlone);
        Alert("Problem with binding sockets (firewall?)");
        return false;
    }
}

void TNetPlayManager::CreateSession()
{
    Reset();
    auto features = std::make_unique<TMultiRaceFeatures>();
    features->HostPlayerName = ProfilePlayerName();
    do {
        features->SessionId = NewRandomId();
    } while (FindSession(features->SessionId) != nullptr);
    Hosted = features.get();
    Joined = features.get();
    Sessions.push_back({std::move(features), {}, 0});
    RoleValue = RoleHost;
    Announcing = true;
    SetState(TNetRandezVous::Room);
    if (!StartService(true)) return;
    Hosted->JoinedPlayers = 1;
    Players.push_back(std::make_unique<TPlayerStatus>(1, ProfilePlayerName(), LobbyClock));
    MyPlayerNumber = 1;
    PlayerCounter = 1;
    Log("Session created (GUID = " + BytesToHex(Hosted->SessionId) + ")");
}

void TNetPlayManager::BrowseSessions()
{
    Reset();
    RoleValue = RoleClient;
    Announcing = false;
    SetState(TNetRandezVous::List);
    StartService(false);
}

void TNetPlayManager::RequestJoin(const std::string& guid)
{
    SetState(TNetRandezVous::JoinReqSent);
    JoinTimer = 0;
    MyRequestId = NewRandomId();
    auto message = std::make_unique<TGameControlMsg>(gcSessionJoin);
    message->WriteShortString(0, 4, guid);
    message->WriteShortString(5, 4, MyRequestId);
    Broadcast(std::move(message));
    Log("Request to join session " + BytesToHex(guid) + " sent (ReqID = " + BytesToHex(MyRequestId) + ")");
}

void TNetPlayManager::SetReady()
{
    SetMyStatus(PlayerReady);
    if (RoleValue != RoleHost) {
        SetState(TNetRandezVous::ReadyToStart);
        return;
    }
    if (Joined != nullptr && ReadyPlayerCount() == Joined->MaxHumanPlayers) {
        Broadcast(std::make_unique<TGameControlMsg>(gcSessionFired));
        SetState(TNetRandezVous::ReadyToStart);
        Log("Session fired msg sent");
    }
}

void TNetPlayManager::SetNotReady()
{
    SetMyStatus(PlayerNotReady);
    SetState(TNetRandezVous::Room);
}

void TNetPlayManager::SetMyStatus(uint8_t value)
{
    if (MyPlayerNumber == 0) return;
    if (TPlayerStatus* own = FindPlayer(MyPlayerNumber)) own->Status = value;
}

void TNetPlayManager::SendSessionQuit()
{
    auto message = std::make_unique<TGameControlMsg>(gcSessionQuit);
    message->WriteShortString(0, 4, Hosted != nullptr ? Hosted->SessionId : std::string());
    Broadcast(std::move(message));
    Log("Session quit sent");
}

void TNetPlayManager::Leave()
{
    if (RoleValue == RoleHost && State == TNetRandezVous::Room) SendSessionQuit();
    // The network session may be the listener by now: only our own place is given up.
    if (NetPlayService != nullptr && NetPlayService->GetListener() == this) NetPlayService->SetListener(nullptr);
    SetState(TNetRandezVous::HomeAlone);
    Reset();
}

void TNetPlayManager::ReturnToRoom()
{
    for (const auto& player : Players) {
        player->Status = PlayerNotReady;
        player->LastHeard = LobbyClock + ReturnGrace;
    }
    if (TNetPlayService* service = Service()) service->SetListener(this);
    SetState(TNetRandezVous::Room);
}

void TNetPlayManager::BroadcastSessionAd()
{
    if (Hosted == nullptr) return;
    auto message = std::make_unique<TGameControlMsg>(gcSessionAd);
    Hosted->WriteMessage(*message);
    Hosted->LastHeard = LobbyClock;
    Broadcast(std::move(message));
}

void TNetPlayManager::BroadcastMyStatus()
{
    TPlayerStatus* own = FindPlayer(MyPlayerNumber);
    if (own == nullptr) return;
    auto message = std::make_unique<TGameControlMsg>(gcPlayerStatus);
    own->WriteMessage(*message);
    if (MyPlayerNumber == 1 && Hosted != nullptr) {
        message->WriteByte(19, Hosted->MapIndex);
        message->WriteByte(20, Hosted->RaceIndex);
        message->WriteByte(21, static_cast<uint8_t>(Hosted->Laps));
    }
    own->LastHeard = LobbyClock;
    Broadcast(std::move(message));
}

void TNetPlayManager::DropPlayer(uint8_t number)
{
    const auto found =
        std::find_if(Players.begin(), Players.end(), [&](const auto& player) { return player->Number == number; });
    if (found == Players.end()) return;
    Log("Player " + (*found)->Name + " is out");
    Players.erase(found);
    if (RoleValue == RoleHost && Hosted != nullptr && Hosted->JoinedPlayers > 0) --Hosted->JoinedPlayers;
}

void TNetPlayManager::UpdateLobby(double step)
{
    if (DroppedAds > 0)
        Log(std::to_string(std::exchange(DroppedAds, 0)) + " session advertisements dropped: the list is full");
    if (DroppedStatuses > 0)
        Log(std::to_string(std::exchange(DroppedStatuses, 0)) + " player statuses dropped: the list is full");
    if (State == TNetRandezVous::Leaving) Leave();
    if (State == TNetRandezVous::HomeAlone) return;
    if (!std::isfinite(step) || step < 0) return;
    const auto dt = static_cast<float>(step);
    LobbyClock += dt;

    if (Announcing) {
        AnnounceTimer += dt;
        if (AnnounceTimer > AnnouncePeriod) {
            BroadcastSessionAd();
            AnnounceTimer = 0;
        }
    }
    if (State == TNetRandezVous::JoinReqSent) {
        JoinTimer += dt;
        if (JoinTimer > JoinTimeout) {
            Log("Join request timeout");
            SetState(TNetRandezVous::List);
        }
    }
    if (State == TNetRandezVous::Room) {
        for (const auto& player : Players) {
            if (player->Number == MyPlayerNumber || player->LastHeard + PlayerSilence >= LobbyClock) continue;
            DropPlayer(player->Number);
            break;
        }
    }
    if ((State == TNetRandezVous::Room || State == TNetRandezVous::ReadyToStart) && MyPlayerNumber != 0) {
        const TPlayerStatus* own = FindPlayer(MyPlayerNumber);
        if (own != nullptr && own->LastHeard + StatusPeriod < LobbyClock) BroadcastMyStatus();
    }
    for (auto entry = Sessions.begin(); entry != Sessions.end(); ++entry) {
        TMultiRaceFeatures* session = entry->Features.get();
        if (session == Hosted || session->LastHeard + SessionSilence >= LobbyClock) continue;
        if (session == Joined) {
            SetState(TNetRandezVous::Leaving);
            Log("Our netsession expired!");
        } else {
            Log("NetSession from " + session->HostPlayerName + " expired");
            Sessions.erase(entry);
        }
        break;
    }
}

// Incoming ----------------------------------------------------------------------------

void TNetPlayManager::ReceiveMessage(std::unique_ptr<TNetMessage> message)
{
    if (State == TNetRandezVous::HomeAlone || message == nullptr || message->Class != nmGameControl) return;
    const auto& control = static_cast<const TGameControlMsg&>(*message);
    switch (control.Code) {
    case gcSessionAd: OnSessionAd(control); break;
    case gcSessionJoin: OnJoinRequest(control); break;
    case gcSessionJoinAck: OnJoinAck(control); break;
    case gcSessionFired:
        if (IsJoinedSessionMessage(control)) OnSessionFired(control);
        break;
    case gcPlayerStatus:
        if (IsJoinedSessionMessage(control)) OnPlayerStatus(control);
        break;
    case gcSessionQuit: OnSessionQuit(control); break;
    default: break;
    }
}

TNetPlayManager::TAnnounced* TNetPlayManager::FindAnnounced(const std::string& guid)
{
    for (TAnnounced& entry : Sessions)
        if (entry.Features->SessionId == guid) return &entry;
    return nullptr;
}

TNetPlayManager::TAnnounced* TNetPlayManager::JoinedAnnounced()
{
    for (TAnnounced& entry : Sessions)
        if (entry.Features.get() == Joined) return &entry;
    return nullptr;
}

bool TNetPlayManager::FromJoinedSource(const TNetMessage& message)
{
    const TAnnounced* joined = JoinedAnnounced();
    return joined != nullptr && SameSource(joined->SourceAddress, joined->SourcePort, message);
}

void TNetPlayManager::OnSessionAd(const TGameControlMsg& message)
{
    const std::string guid = message.ReadShortString(17, 4);
    if (TAnnounced* known = FindAnnounced(guid)) {
        if (known->SourceAddress.empty()) {
            // The first advertisement says where the session speaks from;
            // for a host, its own coming back.
            known->SourceAddress = message.SenderAddress;
            known->SourcePort = message.SenderPort;
        } else if (!SameSource(known->SourceAddress, known->SourcePort, message)) {
            return;
        }
        // A host knows its own session better than the wire does.
        if (known->Features.get() != Hosted) known->Features->ReadMessage(message);
        known->Features->LastHeard = LobbyClock;
        return;
    }
    if (Sessions.size() >= MaxSessions) {
        ++DroppedAds;
        return;
    }
    auto features = std::make_unique<TMultiRaceFeatures>();
    // Indices outside the game data's lists: not a session to show.
    if (!features->ReadMessage(message)) return;
    features->SessionId = guid;
    features->LastHeard = LobbyClock;
    Sessions.push_back({std::move(features), message.SenderAddress, message.SenderPort});
}

void TNetPlayManager::OnJoinRequest(const TGameControlMsg& message)
{
    if (RoleValue != RoleHost || Hosted == nullptr || State != TNetRandezVous::Room) return;
    if (message.ReadShortString(0, 4) != Hosted->SessionId || Hosted->JoinedPlayers >= Hosted->MaxHumanPlayers) return;
    ++Hosted->JoinedPlayers;
    ++PlayerCounter;
    const std::string requestId = message.ReadShortString(5, 4);
    auto ack = std::make_unique<TGameControlMsg>(gcSessionJoinAck);
    ack->WriteShortString(0, 4, Hosted->SessionId);
    ack->WriteShortString(5, 4, requestId);
    ack->WriteByte(10, static_cast<uint8_t>(PlayerCounter));
    Broadcast(std::move(ack));
    Log("Player " + std::to_string(PlayerCounter) + " joined (ReqID = " + BytesToHex(requestId) + ")");
}

void TNetPlayManager::OnJoinAck(const TGameControlMsg& message)
{
    if (RoleValue != RoleClient || State != TNetRandezVous::JoinReqSent) return;
    if (message.ReadShortString(5, 4) != MyRequestId) return;
    const std::string guid = message.ReadShortString(0, 4);
    TAnnounced* session = FindAnnounced(guid);
    if (session == nullptr) {
        Alert("We were joined but session of GUID " + BytesToHex(guid) + " not found");
        return;
    }
    if (!SameSource(session->SourceAddress, session->SourcePort, message)) return;
    Joined = session->Features.get();
    MyPlayerNumber = message.ReadByte(10);
    Players.push_back(std::make_unique<TPlayerStatus>(MyPlayerNumber, ProfilePlayerName(), LobbyClock));
    Log("We are in as no " + std::to_string(MyPlayerNumber) + " (ReqID = " + BytesToHex(MyRequestId) + ")");
    SetState(TNetRandezVous::Room);
}

void TNetPlayManager::OnPlayerStatus(const TGameControlMsg& message)
{
    if (State != TNetRandezVous::Room && State != TNetRandezVous::ReadyToStart) return;
    const uint8_t number = message.ReadByte(0);
    // Our own entry is ours alone: an echo of an older status must not undo a newer one.
    if (number == 0 || number == MyPlayerNumber) return;
    // Player 1 is the host: it speaks from where the session does.
    if (number == 1 && !FromJoinedSource(message)) return;
    TPlayerStatus* player = FindPlayer(number);
    if (player == nullptr) {
        if (Players.size() >= MaxPlayers) {
            ++DroppedStatuses;
            return;
        }
        Players.push_back(std::make_unique<TPlayerStatus>(message, LobbyClock));
        player = Players.back().get();
    } else {
        if (!SameSource(player->SourceAddress, player->SourcePort, message)) return;
        player->Name = message.ReadShortString(1, 16);
        player->Status = message.ReadByte(18);
        player->LastHeard = LobbyClock;
    }
    if (number == 1 && Joined != nullptr) {
        Joined->MapIndex = message.ReadByte(19);
        Joined->RaceIndex = message.ReadByte(20);
        Joined->Laps = message.ReadByte(21);
    }
}

void TNetPlayManager::OnSessionFired(const TGameControlMsg& message)
{
    if (!FromJoinedSource(message)) return;
    if (State == TNetRandezVous::ReadyToStart)
        SetState(TNetRandezVous::SessionFired);
    else
        Log("NetPlayManagement", "SessionFired received but not in nrReadyToStart");
}

void TNetPlayManager::OnSessionQuit(const TGameControlMsg& message)
{
    if (Joined == nullptr || message.ReadShortString(0, 4) != Joined->SessionId || !FromJoinedSource(message)) return;
    SetState(TNetRandezVous::Leaving);
}

// Queries -----------------------------------------------------------------------------

TMultiRaceFeatures* TNetPlayManager::FindSession(const std::string& guid) const
{
    for (const TAnnounced& entry : Sessions)
        if (entry.Features->SessionId == guid) return entry.Features.get();
    return nullptr;
}

TPlayerStatus* TNetPlayManager::FindPlayer(uint8_t number) const
{
    for (const auto& player : Players)
        if (player->Number == number) return player.get();
    return nullptr;
}

TPlayerStatus& TNetPlayManager::MyPlayer() const
{
    TPlayerStatus* own = MyPlayerNumber != 0 ? FindPlayer(MyPlayerNumber) : nullptr;
    ENGINE_ASSERT(own != nullptr, "My PID not assigned");
    return *own;
}

int TNetPlayManager::ReadyPlayerCount() const
{
    return static_cast<int>(std::count_if(Players.begin(), Players.end(),
                                          [](const auto& player) { return player->Status == PlayerReady; }));
}

bool TNetPlayManager::IsJoinedSessionMessage(const TNetMessage& message) const
{
    return Joined != nullptr && message.SessionId == Joined->SessionId;
}

const std::string* TNetPlayManager::JoinedSessionId() const
{
    return Joined != nullptr && Joined->SessionId.size() == 4 ? &Joined->SessionId : nullptr;
}

TMultiRaceFeatures& TNetPlayManager::MakeConsoleSession()
{
    ConsoleSession = std::make_unique<TMultiRaceFeatures>();
    Joined = ConsoleSession.get();
    return *ConsoleSession;
}

#include "flow/NetSession.h"

#include "app/GameDataBase.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "core/SyncedRandom.h"
#include "flow/GameState.h"
#include "flow/NetMessage.h"
#include "flow/NetPlay.h"
#include "flow/SessionFeatures.h"
#include "flow/SessionServices.h"
#include "physics/CollisionApprox.h"
#include "physics/RigidBody.h"
#include "render/GraphicObject.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/Item.h"
#include "world/MachinePlayer.h"
#include "world/Weapons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("NetSession", text);
}

void Alert(const std::string& text)
{
    if (Console != nullptr) Console->Log("@#! NetSession", text);
}

// Payload offsets of the game-control codes this session speaks.
namespace Add {
constexpr size_t Boat = 0, Skin = 1, Character = 2, Name = 3, Clock = 20, Request = 24;
}
namespace Confirm {
constexpr size_t NetId = 0, ClientClock = 4, HostClock = 8, Slot = 12, Request = 16, Expected = 20;
}
namespace Info {
constexpr size_t Boat = 0, Skin = 1, Character = 2, Name = 3, NetId = 20, AxisY = 24, AxisZ = 36, Position = 48;
}
constexpr size_t NameLength = 16;
// A node parameter that marks an item the session has seen.
constexpr const char* CheckedMark = "Checked";
constexpr const char* DropSentMark = "BombDropSent";

const TDataEntity* CatalogueBoat(int assembly)
{
    if (GameDataBase == nullptr) return nullptr;
    const TListAttrib& boats = GameDataBase->GetBoats();
    for (int i = 0; i < boats.GetCount(); ++i) {
        const auto* entry = dynamic_cast<const TDataEntity*>(&boats.GetItem(i));
        if (entry != nullptr && entry->HasAttrib("Assembly") && entry->GetAttrib("Assembly").AsInt() == assembly)
            return entry;
    }
    return nullptr;
}

const TDataEntity* RootEntity(const std::string& name)
{
    if (GameDataBase == nullptr) return nullptr;
    for (const auto& entry : GameDataBase->GetRoot())
        if (entry.second->Name == name) return entry.second.get();
    return nullptr;
}

bool KnownCharacter(int character)
{
    // A new profile's character is 0 until one is chosen.
    if (character == 0) return true;
    if (GameDataBase == nullptr) return false;
    const TDataEntity* general = RootEntity("General");
    if (general != nullptr && general->HasAttrib("Characters")) {
        const TDataAttrib& list = general->GetAttrib("Characters");
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetItem(i).AsInt() == character) return true;
    }
    const TDataEntity* opponents = RootEntity("Opponents");
    if (opponents != nullptr && opponents->HasAttrib("Characters")) {
        const TDataAttrib& list = opponents->GetAttrib("Characters");
        for (int i = 0; i < list.GetCount(); ++i) {
            const auto* entry = dynamic_cast<const TDataEntity*>(&list.GetItem(i));
            if (entry != nullptr && entry->HasAttrib("Character") && entry->GetAttrib("Character").AsInt() == character)
                return true;
        }
    }
    return false;
}

TBoatOrder OrderOf(const TDataEntity& entry, int assembly, int skin, uint8_t upgradeLevel)
{
    TBoatOrder order = CatalogueBoatOrder(entry, assembly, skin);
    const int nitros = order.NitroSlots;
    // Level 0: no upgrade, one nitro slot; 1: the motor, two slots; 2 and
    // more: motor, rudder and every slot.
    if (upgradeLevel == 0) {
        order.NitroSlots = std::min(nitros, 1);
    } else if (upgradeLevel == 1) {
        order.NitroSlots = std::min(nitros, 2);
        order.MotorUpgrade = true;
    } else {
        order.NitroSlots = nitros;
        order.MotorUpgrade = true;
        order.RudderUpgrade = true;
    }
    return order;
}

std::unique_ptr<TGameControlMsg> Control(uint8_t code) { return std::make_unique<TGameControlMsg>(code); }

}  // namespace

// Life ----------------------------------------------------------------------------------

TNetSession::TNetSession(const TMultiRaceFeatures& features) : TGameSession(features)
{
    ENGINE_ASSERT(NetPlayService != nullptr, "TNetSession: no network service");
    ENGINE_ASSERT(GameScene != nullptr, "TNetSession: no game scene");
    SetNetworkSessionActive(true);
    IsHost = NetPlayService->IsServer;
    const std::string* id = NetPlayManager != nullptr ? NetPlayManager->JoinedSessionId() : nullptr;
    SessionIdValue = id != nullptr ? *id : std::string(NoSessionId);
    UpgradeLevel = features.UpgradeLevel;
    Counter = [] { return std::chrono::steady_clock::now(); };
    if (Console != nullptr) {
        Console->RegisterListener("MultiFreeRide", this);
        Listening = true;
    }
    NetPlayService->SetListener(this);
    CreateLocalPlayer(features);
    HumanPlayer->SetControlsEnabled(false);
    GameScene->NetworkGame = true;
    RequestId = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

TNetSession::~TNetSession()
{
    if (NetPlayService != nullptr && ClockStarted) {
        const TNetTraffic& now = NetPlayService->Traffic();
        const uint64_t received = now.DatagramsReceived - TrafficAtStart.DatagramsReceived;
        const double mainThread = now.DeliverSeconds - TrafficAtStart.DeliverSeconds + HandleSeconds;
        char text[320];
        std::snprintf(text, sizeof text,
                      "Traffic: %llu updates in %.2f s; sent %llu datagrams, %llu bytes; received %llu datagrams, "
                      "%llu bytes; main thread %.3f us per received datagram",
                      static_cast<unsigned long long>(Updates),
                      std::chrono::duration<double>(std::chrono::steady_clock::now() - StartedAt).count(),
                      static_cast<unsigned long long>(now.DatagramsSent - TrafficAtStart.DatagramsSent),
                      static_cast<unsigned long long>(now.BytesSent - TrafficAtStart.BytesSent),
                      static_cast<unsigned long long>(received),
                      static_cast<unsigned long long>(now.BytesReceived - TrafficAtStart.BytesReceived),
                      received > 0 ? mainThread / static_cast<double>(received) * 1e6 : 0.0);
        Log(text);
    }
    // The items outlive the session (the scene frees them later): their
    // hooks must not call back into it.
    if (GameScene != nullptr) {
        for (int i = 0; i < GameScene->GetItemCount(); ++i) {
            TItem* item = GameScene->GetItem(i);
            item->OnDetonate = nullptr;
            item->OnDestroy = nullptr;
        }
        GameScene->NetworkGame = false;
    }
    if (NetPlayService != nullptr) {
        NetPlayService->Synchronizer().Clear();
        if (NetPlayService->GetListener() == this) NetPlayService->SetListener(nullptr);
    }
    if (Listening && Console != nullptr) Console->UnregisterListener(this);
    Queue.clear();
    SetNetworkSessionActive(false);
}

void TNetSession::CreateLocalPlayer(const TMultiRaceFeatures& features)
{
    auto human = std::make_unique<THumanPlayer>(0);
    human->Name = GameState != nullptr ? GameState->PlayerName() : std::string();
    if (GameState != nullptr && !GameState->Garage().empty()) GameState->SetCurrentBoat(0);
    BoatAssembly = features.BoatAssembly;
    BoatSkin = features.Skin;
    const TDataEntity* entry = CatalogueBoat(BoatAssembly);
    if (entry == nullptr) {
        // A class whose boat the catalogue lacks: its first boat.
        ENGINE_ASSERT(GameDataBase != nullptr && GameDataBase->GetBoats().GetCount() > 0,
                      "TNetSession: the catalogue has no boat");
        entry = dynamic_cast<const TDataEntity*>(&GameDataBase->GetBoats().GetItem(0));
        ENGINE_ASSERT(entry != nullptr, "TNetSession: the catalogue has no boat");
        BoatAssembly = entry->GetAttrib("Assembly").AsInt();
    }
    const int skins = entry->HasAttrib("Skins") ? entry->GetAttrib("Skins").AsInt() : 1;
    if (BoatSkin < 1 || BoatSkin > skins) BoatSkin = 1;
    human->Boat = GameScene->CreateBoat(OrderOf(*entry, BoatAssembly, BoatSkin, UpgradeLevel), -1);
    AddPlayer(std::move(human));
    // The host's boat is net id 1 on every machine, before any other id.
    if (IsHost) HumanPlayer->Boat->NetId = NewNetId(0);
    CameraManager->SetVehicle(HumanPlayer->Boat);
}

void TNetSession::SetPause(bool /*paused*/) {}

void TNetSession::ConsoleInput(const std::vector<std::string>& tokens) { TGameSession::ConsoleInput(tokens); }

void TNetSession::Start()
{
    TGameSession::Start();
    if (Windows != nullptr) Windows->Init(WindowInitFlags);
    if (HumanPlayer != nullptr) CameraManager->SetVehicle(HumanPlayer->Boat);
    ENGINE_ASSERT(static_cast<bool>(Counter), "GameSessions: no performance counter");
    LastCounter = Counter();
    ClockStarted = true;
    TrafficAtStart = NetPlayService->Traffic();
    StartedAt = std::chrono::steady_clock::now();
    NetClock = 0;
    UpdateClock();
    UpdateClock();
    if (IsHost) {
        if (HumanPlayer->Boat->NetId == 0) HumanPlayer->Boat->NetId = NewNetId(0);
        SessionState = StateRunning;
    } else {
        HumanPlayer->Boat->NetId = 0;
        SessionState = StateSendAdd;
    }
}

// The clock ----------------------------------------------------------------------------------

double TNetSession::UpdateClock()
{
    if (!Counter || !ClockStarted) return -1;
    const auto now = Counter();
    ENGINE_ASSERT(now >= LastCounter, "GameSessions: the performance counter went backwards");
    NetClock += std::chrono::duration<double>(now - LastCounter).count();
    LastCounter = now;
    if (NetPlayService != nullptr) NetPlayService->Synchronizer().NetClock = NetClock;
    return NetClock;
}

// Net ids ----------------------------------------------------------------------------------

uint8_t TNetSession::NewNetId(uint8_t exclude)
{
    ENGINE_ASSERT(IsHost, "GameSessions: NewNetId on a client");
    const int count = GameScene != nullptr ? GameScene->GetGameObjectCount() : 0;
    for (int id = count > 0 ? GameScene->GetGameObject(0)->NetId + 1 : 1; id <= 255; ++id) {
        bool clash = id == exclude;
        for (int i = count - 1; i >= 0 && !clash; --i) clash = GameScene->GetGameObject(i)->NetId == id;
        if (!clash) return static_cast<uint8_t>(id);
    }
    Alert("NewNetId: no free net id left");
    return 0;
}

std::pair<uint8_t, uint8_t> TNetSession::NewNetIdPair()
{
    const uint8_t first = NewNetId(0);
    if (first == 0) return {0, 0};
    return {first, NewNetId(first)};
}

// Messages in ----------------------------------------------------------------------------------

void TNetSession::ReceiveMessage(std::unique_ptr<TNetMessage> message)
{
    if (message == nullptr || SessionState == StateNone || message->SessionId != SessionIdValue) return;
    if (Queue.size() >= MaxQueued) {
        ++Dropped;
        return;
    }
    Queue.push_back(std::move(message));
}

void TNetSession::ProcessMessageQueue()
{
    const auto begin = std::chrono::steady_clock::now();
    struct TTimer {
        const std::chrono::steady_clock::time_point& Begin;
        double& Seconds;
        ~TTimer() { Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Begin).count(); }
    } timer{begin, HandleSeconds};
    if (Dropped > 0) {
        Log(std::to_string(Dropped) + " messages dropped: the received queue is full");
        Dropped = 0;
    }
    while (!Queue.empty()) {
        const std::unique_ptr<TNetMessage> message = std::move(Queue.front());
        Queue.pop_front();
        UpdateClock();
        if (message->Class == nmPhysicSync) {
            if (SessionState == StateRunning) HandleSync(static_cast<TPhysicSyncMsg&>(*message));
        } else if (IsHost) {
            if (SessionState == StateRunning) HandleHostMessage(*message);
        } else if (SessionState == StateWaitConfirm) {
            HandleJoiningMessage(*message);
        } else if (SessionState == StateRunning) {
            HandleClientMessage(*message);
        }
        // Handling may end the session; what is left waits for nobody.
        if (Finished) break;
    }
}

bool TNetSession::FromHost(const TNetMessage& message) const
{
    if (IsHost) return false;
    return !HostAddress.empty() && message.SenderAddress == HostAddress && message.SenderPort == HostPort;
}

bool TNetSession::SyncAllowed(const TPhysicSyncMsg& message)
{
    const uint8_t id = message.NetId;
    if (id == 0) return false;
    if (IsHost) {
        // The host drives everything but the remote players' boats.
        const TNetPlayer* player = NetPlayerByNetId(id);
        return player != nullptr && !player->Gone && player->PeerAddress == message.SenderAddress &&
               player->PeerPort == message.SenderPort;
    }
    if (FindItemByNetId(id) != nullptr || id == 1) return FromHost(message);
    TNetPlayer* player = NetPlayerByNetId(id);
    if (player == nullptr || player->Gone) return false;
    if (player->PeerAddress.empty()) {
        player->PeerAddress = message.SenderAddress;
        player->PeerPort = message.SenderPort;
    }
    return player->PeerAddress == message.SenderAddress && player->PeerPort == message.SenderPort;
}

void TNetSession::HandleSync(TPhysicSyncMsg& message)
{
    if (!SyncAllowed(message)) return;
    if (static_cast<double>(message.TimeStamp) > NetClock) {
        NetClock += FutureStep;
        NetPlayService->Synchronizer().NetClock = NetClock;
        message.TimeStamp = static_cast<float>(NetClock - FutureAge);
        Log("FNetSessionTime < TPhysicSyncMsg(Msg).TimeStamp");
    }
    NetPlayService->Synchronizer().ApplyMessage(message);
}

void TNetSession::HandleHostMessage(const TNetMessage& message)
{
    ENGINE_ASSERT(SessionState == StateRunning, "GameSessions: host message outside the running state");
    if (message.Class != nmGameControl) return;
    const auto& control = static_cast<const TGameControlMsg&>(message);
    switch (control.Code) {
    case gcPlayerAdd: {
        const uint8_t boat = control.ReadByte(Add::Boat), skin = control.ReadByte(Add::Skin),
                      character = control.ReadByte(Add::Character);
        TNetPlayer* known = NetPlayerFrom(message.SenderAddress, message.SenderPort);
        uint8_t netId = 0, slot = 0;
        if (known != nullptr) {
            // The confirmation was lost: the same one again, nobody added.
            if (known->Boat == nullptr || known->Gone) return;
            netId = known->Boat->NetId;
            slot = known->SlotByte;
        } else {
            if (PlayerCount() >= ExpectedPlayers) {
                Log("gcPlayerAdd refused: all " + std::to_string(ExpectedPlayers) + " players are here");
                return;
            }
            if (!ValidBoatBytes(boat, skin, character)) return;
            if (PlayerCount() >= HarbourSlotCount()) {
                Log("gcPlayerAdd refused: no harbour slot " + std::to_string(PlayerCount()));
                return;
            }
            netId = NewNetId(0);
            if (netId == 0) return;
            slot = static_cast<uint8_t>(PlayerCount());
        }
        auto confirm = Control(gcPlayerAddConfirm);
        confirm->WriteByte(Confirm::NetId, netId);
        confirm->WriteValue32(Confirm::ClientClock, control.ReadValue32(Add::Clock));
        confirm->WriteSingle(Confirm::HostClock, static_cast<float>(NetClock));
        confirm->WriteByte(Confirm::Slot, slot);
        confirm->WriteValue32(Confirm::Request, control.ReadValue32(Add::Request));
        confirm->WriteByte(Confirm::Expected, ExpectedPlayers);
        Broadcast(std::move(confirm));
        if (known != nullptr) return;
        TNetPlayer* player = AddNetPlayer(boat, skin, netId, control.ReadShortString(Add::Name, NameLength), character);
        player->PeerAddress = message.SenderAddress;
        player->PeerPort = message.SenderPort;
        SendPlayerInfo(PlayerCount() - 1);
        break;
    }
    case gcGameInfoNeeded:
        for (int i = 0; i < PlayerCount(); ++i) SendPlayerInfo(i);
        break;
    case gcItemLaunched: {
        const uint8_t owner = control.ReadByte(0), type = control.ReadByte(1);
        const TNetPlayer* player = NetPlayerFrom(message.SenderAddress, message.SenderPort);
        if (player == nullptr || player->Gone || player->Boat == nullptr || player->Boat->NetId != owner) {
            Alert("GameControlMsg gcItemLaunched received, but OwnerBoat not found!");
            return;
        }
        if (type == itNone || type > itDepthCharge) return;
        LaunchItemForBoat(type, player->Boat);
        break;
    }
    case gcPlayerExit: {
        if (control.ReadByte(1) != 0) return;
        const uint8_t netId = control.ReadByte(0);
        const TNetPlayer* player = NetPlayerFrom(message.SenderAddress, message.SenderPort);
        // A client speaks for its own boat only, never for the host's.
        if (netId == 1 || player == nullptr || player->Boat == nullptr || player->Boat->NetId != netId) {
            Log("gcPlayerExit ignored: net id " + std::to_string(netId) + " is not the sender's boat");
            return;
        }
        RemoveNetPlayer(netId);
        break;
    }
    default: break;
    }
}

void TNetSession::HandleJoiningMessage(const TNetMessage& message)
{
    ENGINE_ASSERT(SessionState == StateWaitConfirm, "GameSessions: joining message outside the add request");
    if (message.Class != nmGameControl) return;
    const auto& control = static_cast<const TGameControlMsg&>(message);
    switch (control.Code) {
    case gcPlayerAddConfirm: {
        if (control.ReadValue32(Confirm::Request) != RequestId) return;
        // The host is whoever answered the request; once known it stays.
        if (!HostAddress.empty() && !FromHost(message)) return;
        const uint8_t netId = control.ReadByte(Confirm::NetId), slot = control.ReadByte(Confirm::Slot);
        if (netId == 0 || slot >= HarbourSlotCount()) {
            Log("gcPlayerAddConfirm dropped: net id " + std::to_string(netId) + ", slot " + std::to_string(slot));
            return;
        }
        HostAddress = message.SenderAddress;
        HostPort = message.SenderPort;
        const double measured = (NetClock - control.ReadSingle(Confirm::ClientClock)) * 0.5;
        HalfRoundTrip = PresetHalfRTT >= 0 ? PresetHalfRTT : measured;
        if (HalfRoundTrip < 0) {
            // A peer's echo may say anything: no fatal error from its bytes.
            char text[64];
            std::snprintf(text, sizeof text, "HalfRTT = %0.4f", HalfRoundTrip);
            Log(text);
            HalfRoundTrip = 0;
        }
        NetClock = control.ReadSingle(Confirm::HostClock) + HalfRoundTrip;
        NetPlayService->Synchronizer().NetClock = NetClock;
        HumanPlayer->Boat->NetId = netId;
        HumanPlayer->Reset(slot);
        Broadcast(Control(gcGameInfoNeeded));
        ExpectedPlayers = control.ReadByte(Confirm::Expected);
        if (Console != nullptr)
            Console->Log("TMultiRace", "waiting FGamePlayersCount = " + std::to_string(ExpectedPlayers));
        break;
    }
    case gcPlayerInfo: {
        if (!FromHost(message)) return;
        const uint8_t netId = control.ReadByte(Info::NetId);
        if (netId == 0 || netId == HumanPlayer->Boat->NetId ||
            NetPlayService->Synchronizer().FindNode(netId) != nullptr)
            return;
        const uint8_t boat = control.ReadByte(Info::Boat), skin = control.ReadByte(Info::Skin),
                      character = control.ReadByte(Info::Character);
        if (!ValidBoatBytes(boat, skin, character)) return;
        if (HarbourSlotCount() == 0) return;
        TNetPlayer* player =
            AddNetPlayer(boat, skin, netId, control.ReadShortString(Info::Name, NameLength), character);
        player->Reset(0);
        TBoat* node = player->Boat;
        const TVec3 y = control.ReadVector(Info::AxisY), z = control.ReadVector(Info::AxisZ);
        TVec3 x;
        Vec3Cross(y, z, x);
        node->SetLocalXAxis(x);
        node->SetLocalYAxis(y);
        node->SetLocalZAxis(z);
        node->SetLocalPosition(control.ReadVector(Info::Position));
        node->UpdateWorld(true);
        Log("Create boat, ID=" + std::to_string(netId));
        break;
    }
    default: break;
    }
}

void TNetSession::HandleClientMessage(const TNetMessage& message)
{
    if (message.Class != nmGameControl) return;
    const auto& control = static_cast<const TGameControlMsg&>(message);
    switch (control.Code) {
    case gcItemCreated: {
        if (!FromHost(message)) return;
        const uint8_t id = control.ReadByte(0), second = control.ReadByte(1), owner = control.ReadByte(2),
                      type = control.ReadByte(3);
        // An id that names anything already is not the host's new item.
        if (id == 0 || FindItemByNetId(id) != nullptr || BoatByNetId(id) != nullptr ||
            NetPlayService->Synchronizer().FindNode(id) != nullptr)
            return;
        TBoat* boat = BoatByNetId(owner);
        if (boat == nullptr) {
            Alert("GameControlMsg gcItemCreated received, but OwnerBoat not found!");
            return;
        }
        if (type == itNone || type > itDepthCharge) return;
        ReceiveItem(id, second, type, boat);
        break;
    }
    case gcItemTakeEffect: {
        if (!FromHost(message)) return;
        TItem* item = FindItemByNetId(control.ReadByte(0));
        if (item == nullptr) {
            Alert("GameControlMsg gcItemTakeEffect received, but item not found!");
            return;
        }
        NetPlayService->Synchronizer().Unregister(item->NetId);
        const TVec3 at = control.ReadVector(4);
        if (std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) {
            if (auto* balloon = dynamic_cast<TBalloonBomb*>(item)) {
                balloon->BombAt = at;
            } else {
                item->SetLocalPosition(at);
                item->UpdateWorld(true);
            }
        }
        item->TakeEffect();
        break;
    }
    case gcBalloonDropBomb: {
        if (!FromHost(message)) return;
        auto* balloon = dynamic_cast<TBalloonBomb*>(FindItemByNetId(control.ReadByte(0)));
        if (balloon == nullptr) {
            Alert("GameControlMsg gcBalloonActivate received, but item not found!");
            return;
        }
        NetPlayService->Synchronizer().Unregister(balloon->NetId);
        balloon->TakeEffect();
        break;
    }
    case gcPlayerExit: {
        const uint8_t netId = control.ReadByte(0);
        if (FromHost(message)) {
            RemoveNetPlayer(netId);
            if (control.ReadByte(1) != 0 && !Finished) Finish();
            return;
        }
        const TNetPlayer* player = NetPlayerByNetId(netId);
        if (netId == 1 || player == nullptr || player->PeerAddress != message.SenderAddress ||
            player->PeerPort != message.SenderPort) {
            Log("gcPlayerExit ignored: net id " + std::to_string(netId) + " is not the sender's boat");
            return;
        }
        RemoveNetPlayer(netId);
        break;
    }
    default: break;
    }
}

// Players ----------------------------------------------------------------------------------

bool TNetSession::ValidBoatBytes(uint8_t boat, uint8_t skin, uint8_t character)
{
    const TDataEntity* entry = CatalogueBoat(boat);
    const int skins = entry != nullptr && entry->HasAttrib("Skins") ? entry->GetAttrib("Skins").AsInt() : 1;
    const bool valid = entry != nullptr && skin >= 1 && skin <= skins && KnownCharacter(character);
    if (!valid)
        Log("Boat refused: boat " + std::to_string(boat) + ", skin " + std::to_string(skin) + ", char " +
            std::to_string(character));
    return valid;
}

int TNetSession::HarbourSlotCount() { return GameScene != nullptr ? GameScene->GetBoatSlotCount() : 0; }

TNetPlayer* TNetSession::AddNetPlayer(uint8_t boat, uint8_t skin, uint8_t netId, const std::string& name,
                                      uint8_t character)
{
    const auto index = static_cast<uint8_t>(PlayerCount());
    auto player = std::make_unique<TNetPlayer>(index, skin, boat);
    player->Name = name;
    player->Character = character;
    player->Boat = GameScene->CreateBoatByName(boat, skin, character);
    auto* added = static_cast<TNetPlayer*>(AddPlayer(std::move(player)));
    if (IsHost) added->Reset(index);
    added->Boat->NetId = netId;
    NetPlayService->Synchronizer().Register(netId, added->Boat);
    Ranking.resize(Players.size());
    char text[160];
    std::snprintf(text, sizeof text, "AddNetPlayer boat: %d, skin: %d, char: %d, name: %s, NetID: %d", boat, skin,
                  character, name.c_str(), netId);
    Log(text);
    return added;
}

void TNetSession::RemoveNetPlayer(uint8_t netId)
{
    if (netId == 0) return;
    if (netId == 1 && !Finished) Finish();
    TNetSynchronizer& synchronizer = NetPlayService->Synchronizer();
    if (TGameObject* node = synchronizer.FindNode(netId)) {
        if (node->GetGraphic() != nullptr) node->GetGraphic()->SetVisible(false);
        if (TRigidBody* body = node->GetPhysic()) body->RemoveFromSolver();
        if (node->CollisionApprox != nullptr) node->CollisionApprox->SetDisableObjectCollision(true);
        TVec3 at = node->GetLocalPosition();
        at.z -= 100;
        node->SetLocalPosition(at);
        node->UpdateWorld(true);
        for (const auto& player : Players)
            if (auto* remote = dynamic_cast<TNetPlayer*>(player.get()); remote != nullptr && remote->Boat == node)
                remote->Gone = true;
    }
    synchronizer.Unregister(netId);
}

TBoat* TNetSession::BoatByNetId(uint8_t netId) const
{
    if (netId == 0) return nullptr;
    for (const auto& player : Players)
        if (player->Boat != nullptr && player->Boat->NetId == netId) return player->Boat;
    return nullptr;
}

TNetPlayer* TNetSession::NetPlayerByNetId(uint8_t netId) const
{
    if (netId == 0) return nullptr;
    for (const auto& player : Players)
        if (auto* remote = dynamic_cast<TNetPlayer*>(player.get());
            remote != nullptr && remote->Boat != nullptr && remote->Boat->NetId == netId)
            return remote;
    return nullptr;
}

TNetPlayer* TNetSession::NetPlayerFrom(const std::string& address, uint32_t port) const
{
    for (const auto& player : Players)
        if (auto* remote = dynamic_cast<TNetPlayer*>(player.get());
            remote != nullptr && remote->PeerAddress == address && remote->PeerPort == port)
            return remote;
    return nullptr;
}

TItem* TNetSession::FindItemByNetId(uint8_t netId) const
{
    if (netId == 0 || GameScene == nullptr) return nullptr;
    for (int i = 0; i < GameScene->GetItemCount(); ++i)
        if (GameScene->GetItem(i)->NetId == netId) return GameScene->GetItem(i);
    return nullptr;
}

// Messages out ----------------------------------------------------------------------------------

void TNetSession::Broadcast(std::unique_ptr<TNetMessage> message)
{
    message->SessionId = SessionIdValue;
    NetPlayService->Broadcast(std::move(message));
}

void TNetSession::SendAddRequest()
{
    auto message = Control(gcPlayerAdd);
    message->WriteByte(Add::Boat, static_cast<uint8_t>(BoatAssembly));
    message->WriteByte(Add::Skin, static_cast<uint8_t>(BoatSkin));
    message->WriteByte(Add::Character, static_cast<uint8_t>(GameState != nullptr ? GameState->Character() : 0));
    message->WriteShortString(Add::Name, NameLength, HumanPlayer->Name);
    message->WriteSingle(Add::Clock, static_cast<float>(NetClock));
    message->WriteValue32(Add::Request, RequestId);
    SessionState = StateWaitConfirm;
    char text[96];
    std::snprintf(text, sizeof text, "SendAddRequest, Now = %0.4f, Random=%d", NetClock, static_cast<int>(RequestId));
    Log(text);
    NetPlayService->SendToServer(std::move(message));
}

void TNetSession::SendPlayerInfo(int index)
{
    ENGINE_ASSERT(IsHost, "GameSessions: SendPlayerInfo on a client");
    TPlayer* player = Player(index);
    if (player->Boat == nullptr) return;
    uint8_t boat = 0, skin = 0, character = 0;
    if (const auto* remote = dynamic_cast<const TNetPlayer*>(player)) {
        if (remote->Gone) return;
        boat = remote->BoatModel;
        skin = remote->Skin;
        character = remote->Character;
    } else if (player == HumanPlayer) {
        boat = static_cast<uint8_t>(BoatAssembly);
        skin = static_cast<uint8_t>(BoatSkin);
        character = static_cast<uint8_t>(GameState != nullptr ? GameState->Character() : 0);
    } else {
        const auto byte = [&](const char* key) {
            const TVariant value = player->Boat->GetParameter(key);
            return static_cast<uint8_t>(value.IsNull() || value.IsEmpty() ? 0 : value.AsInteger());
        };
        boat = byte("TODO_Boat");
        skin = byte("TODO_Skin");
        character = byte("TODO_Character");
    }
    auto message = Control(gcPlayerInfo);
    message->WriteByte(Info::Boat, boat);
    message->WriteByte(Info::Skin, skin);
    message->WriteByte(Info::Character, character);
    message->WriteShortString(Info::Name, NameLength, player->Name);
    message->WriteByte(Info::NetId, player->Boat->NetId);
    message->WriteVector(Info::AxisY, player->Boat->GetLocalYAxis());
    message->WriteVector(Info::AxisZ, player->Boat->GetLocalZAxis());
    message->WriteVector(Info::Position, player->Boat->GetLocalPosition());
    Broadcast(std::move(message));
}

void TNetSession::SendPhysicsSync()
{
    const auto send = [this](TGameObject& object, uint8_t kind, const TPlayer* player) {
        auto message = std::make_unique<TPhysicSyncMsg>(kind);
        if (player != nullptr) {
            player->FillSyncMessage(*message);
        } else {
            message->Position = object.GetLocalPosition();
            message->AxisY = object.GetLocalYAxis();
            message->AxisZ = object.GetLocalZAxis();
            if (const TRigidBody* body = object.GetPhysic()) {
                message->Velocity = body->LinearVelocity;
                message->AngularVelocity = body->AngularVelocity;
            }
        }
        message->Kind = kind;
        message->NetId = object.NetId;
        message->TimeStamp = static_cast<float>(NetClock);
        Broadcast(std::move(message));
    };
    if (HumanPlayer != nullptr && HumanPlayer->Boat != nullptr && HumanPlayer->Boat->NetId != 0)
        send(*HumanPlayer->Boat, 0, HumanPlayer);
    if (!IsHost) return;
    for (int i = 0; i < GameScene->GetItemCount(); ++i) {
        TItem* item = GameScene->GetItem(i);
        if (item->NetId == 0 || item->GetPhysic() == nullptr) continue;
        const uint8_t type = item->ItemType;
        if (type == itBalloonBomb) continue;
        send(*item, type == itMine || type == itDragnet || type == itPulse ? 2 : 1, nullptr);
    }
    for (const auto& player : Players)
        if (dynamic_cast<TMachinePlayer*>(player.get()) != nullptr && player->Boat != nullptr &&
            player->Boat->NetId != 0)
            send(*player->Boat, 0, player.get());
}

// Items ----------------------------------------------------------------------------------

bool TNetSession::ClientArmed(uint8_t type)
{
    switch (type) {
    case itMine:
    case itTorpedo:
    case itMissile:
    case itBalloonBomb:
    case itFrogBomb:
    case itDepthCharge:
    case itFakeCrate: return true;
    default: return false;
    }
}

TItem* TNetSession::SecondPart(TItem& item)
{
    if (auto* missile = dynamic_cast<TMissile*>(&item)) return missile->Twin;
    if (auto* dragnet = dynamic_cast<TDragnet*>(&item)) return dragnet->Twin;
    return nullptr;
}

void TNetSession::MarkChecked(TItem& item) { item.SetParameter(CheckedMark, true); }

bool TNetSession::IsChecked(const TItem& item)
{
    const TVariant value = item.GetParameter(CheckedMark);
    return !value.IsNull() && !value.IsEmpty();
}

void TNetSession::RegisterItem(TItem& item)
{
    if (item.NetId == 0) return;
    NetPlayService->Synchronizer().Register(item.NetId, &item);
    item.OnDestroy = [this](TItem& gone) {
        NetPlayService->Synchronizer().Unregister(gone.NetId);
        if (PendingOwnItem == &gone) PendingOwnItem = nullptr;
    };
}

void TNetSession::WatchItem(TItem& item)
{
    item.OnDetonate = [this](TItem& detonated) { SendItemTakeEffect(detonated); };
}

void TNetSession::SyncItems()
{
    const TBoat* own = HumanPlayer != nullptr ? HumanPlayer->Boat : nullptr;
    for (int i = 0; i < GameScene->GetItemCount(); ++i) {
        TItem* item = GameScene->GetItem(i);
        if (IsHost && item->NetId != 0 && item->ItemType == itBalloonBomb) {
            auto* balloon = static_cast<TBalloonBomb*>(item);
            const TVariant sent = balloon->GetParameter(DropSentMark);
            if (balloon->Released && (sent.IsNull() || sent.IsEmpty())) {
                balloon->SetParameter(DropSentMark, true);
                SendBalloonDrop(*balloon);
            }
        }
        if (IsChecked(*item)) continue;
        MarkChecked(*item);
        TItem* second = SecondPart(*item);
        const bool secondMarked = second != nullptr && IsChecked(*second);
        if (IsHost) {
            const bool ours = item->Owner == own || std::any_of(Players.begin(), Players.end(), [&](const auto& p) {
                                  return p->Boat == item->Owner && dynamic_cast<TMachinePlayer*>(p.get()) != nullptr;
                              });
            if (!ours) continue;
            WatchItem(*item);
            if (secondMarked) continue;
            item->NetId = NewNetId(0);
            if (item->NetId == 0) {
                Log("Item stays local: no net id left");
                continue;
            }
            uint8_t secondId = 0;
            if (second != nullptr) {
                MarkChecked(*second);
                WatchItem(*second);
                second->NetId = secondId = NewNetId(0);
            }
            SendItemCreated(item->NetId, secondId, item->Owner != nullptr ? item->Owner->NetId : 0, item->ItemType);
        } else if (item->Owner == own && own != nullptr) {
            item->SetPassive(ClientArmed(item->ItemType));
            if (second != nullptr) second->SetPassive(ClientArmed(second->ItemType));
            if (secondMarked || PendingOwnItem != nullptr) continue;
            if (second != nullptr) MarkChecked(*second);
            PendingOwnItem = item;
            item->OnDestroy = [this](TItem& gone) {
                if (PendingOwnItem == &gone) PendingOwnItem = nullptr;
            };
            SendItemLaunched(*item);
        }
    }
}

void TNetSession::SendItemLaunched(TItem& item)
{
    ENGINE_ASSERT(!IsHost, "GameSessions: SendItemLaunched on the host");
    ENGINE_ASSERT(item.Owner == HumanPlayer->Boat, "GameSessions: the launched item is not the own boat's");
    auto message = Control(gcItemLaunched);
    message->WriteByte(0, HumanPlayer->Boat->NetId);
    message->WriteByte(1, item.ItemType);
    Log("LaunchMeat");
    NetPlayService->SendToServer(std::move(message));
}

void TNetSession::SendItemCreated(uint8_t itemId, uint8_t secondId, uint8_t owner, uint8_t type)
{
    auto message = Control(gcItemCreated);
    message->WriteByte(0, itemId);
    message->WriteByte(1, secondId);
    message->WriteByte(2, owner);
    message->WriteByte(3, type);
    Broadcast(std::move(message));
}

void TNetSession::SendItemTakeEffect(TItem& item)
{
    if (item.NetId == 0) return;
    auto message = Control(gcItemTakeEffect);
    message->WriteByte(0, item.NetId);
    const auto* balloon = dynamic_cast<const TBalloonBomb*>(&item);
    message->WriteVector(4, balloon != nullptr ? balloon->BombAt : item.GetWorldPosition());
    Broadcast(std::move(message));
}

void TNetSession::SendBalloonDrop(TItem& item)
{
    auto message = Control(gcBalloonDropBomb);
    message->WriteByte(0, item.NetId);
    Broadcast(std::move(message));
}

void TNetSession::LaunchItemForBoat(uint8_t type, TBoat* owner)
{
    ENGINE_ASSERT(IsHost, "GameSessions: LaunchItemForBoat on a client");
    const bool pair = type == itDragnet || type == itMissile || type == itFrogBomb;
    const auto [first, second] = pair ? NewNetIdPair() : std::pair<uint8_t, uint8_t>{NewNetId(0), 0};
    if (first == 0) Log("Item stays local: no net id left");
    if (first != 0) SendItemCreated(first, second, owner->NetId, type);
    TItem* item = GameScene->CreateItem(type, owner);
    if (item == nullptr) return;
    item->NetId = first;
    MarkChecked(*item);
    WatchItem(*item);
    if (TItem* part = SecondPart(*item)) {
        part->NetId = second;
        MarkChecked(*part);
        WatchItem(*part);
    }
}

void TNetSession::ReceiveItem(uint8_t itemId, uint8_t secondId, uint8_t type, TBoat* owner)
{
    ENGINE_ASSERT(!IsHost, "GameSessions: ReceiveItem on the host");
    TItem* item = nullptr;
    if (owner == HumanPlayer->Boat) {
        if (PendingOwnItem == nullptr || PendingOwnItem->ItemType != type) {
            Alert("TNetSession.ReceiveItem: owned item not found");
            return;
        }
        item = PendingOwnItem;
        PendingOwnItem = nullptr;
        item->OnDestroy = nullptr;
    } else {
        item = GameScene->CreateItem(type, owner);
        if (item == nullptr) return;
        MarkChecked(*item);
        item->SetPassive(ClientArmed(type));
        if (TItem* part = SecondPart(*item)) {
            MarkChecked(*part);
            part->SetPassive(ClientArmed(type));
        }
    }
    item->NetId = itemId;
    RegisterItem(*item);
    if (TItem* part = SecondPart(*item); part != nullptr && secondId != 0 && secondId != itemId &&
                                         FindItemByNetId(secondId) == nullptr && BoatByNetId(secondId) == nullptr &&
                                         NetPlayService->Synchronizer().FindNode(secondId) == nullptr) {
        part->NetId = secondId;
        RegisterItem(*part);
    }
}

// The update ----------------------------------------------------------------------------------

void TNetSession::Update(double step)
{
    if (std::isnan(step)) return;
    LastStep = step;
    ++Updates;
    UpdateClock();
    switch (SessionState) {
    case StateSendAdd:
        RetryTimer = AddRetry;
        SendAddRequest();
        break;
    case StateWaitConfirm:
        RetryTimer -= static_cast<float>(step);
        if (RetryTimer <= 0) SessionState = StateSendAdd;
        break;
    case StateRunning:
        SyncItems();
        TGameSession::Update(step);
        SendPhysicsSync();
        NetPlayService->Synchronizer().Update(static_cast<float>(step));
        break;
    default: break;
    }
    ProcessMessageQueue();
}

#include "flow/MultiRace.h"

#include "app/GameDataBase.h"
#include "app/Root.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "flow/NetMessage.h"
#include "flow/NetPlay.h"
#include "flow/SessionFeatures.h"
#include "flow/SessionServices.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/MachinePlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("TMultiRace", text);
}

constexpr int HudPrepare = 1;
constexpr int HudRace = 2;
constexpr int HudFinish = 4;
constexpr int ReaderUseItem = 13;
constexpr int ReaderRespawn = 14;
constexpr int ReaderComputer = 11;

// ChooseItem's thresholds for n = 0 to 9.
constexpr double RandomItemThresholds[] = {0.0, 0.0, 0.05, 0.30, 0.35, 0.55, 0.60, 0.80, 0.90, 1.01};

}  // namespace

TMultiRace::TMultiRace(const TMultiRaceFeatures& features) : TNetSession(features)
{
    IsRace = true;
    WindowInitFlags = WindowFlags;
    if (GameScene == nullptr || GameScene->CheckPointCount == 0) {
        const std::string message = "Selected game mode requires at least one checkpoint";
        if (Root != nullptr) Root->FatalError(message);
        throw EEngineError(message);
    }
    CheckPoints = CheckPointMarks(*GameScene);
    Laps = features.Laps;
    if (IsHost) {
        for (int i = 0; i < features.OpponentCount(); ++i) {
            const TOpponentFeatures& opponent = features.Opponent(i);
            auto player = std::make_unique<TMachinePlayer>(PlayerCount());
            player->Name = opponent.Name;
            TBoatOrder order = GameScene->CatalogueOrder(opponent.Boat.Assembly, opponent.Boat.Skin);
            order.MotorUpgrade = opponent.Boat.MotorUpgrade;
            order.RudderUpgrade = opponent.Boat.RudderUpgrade;
            player->Boat = GameScene->CreateBoat(order, opponent.CharacterNumber);
            player->Boat->SetParameter("TODO_Boat", opponent.Boat.Assembly);
            player->Boat->SetParameter("TODO_Character", opponent.CharacterNumber);
            player->Boat->SetParameter("TODO_Skin", opponent.Boat.Skin);
            player->Boat->NetId = NewNetId(0);
            AddPlayer(std::move(player));
        }
        // Every player the race waits for: the humans of the room and the
        // computer boats, as the clients count them too. The console's
        // session has no room: its maximum stands for it.
        const int humans = features.SessionId.empty() ? features.MaxHumanPlayers : features.JoinedPlayers;
        ExpectedPlayers = static_cast<uint8_t>(std::clamp(std::max(humans, 1) + features.OpponentCount(), 1, 255));
    }
    Ranking.assign(Players.size(), 0);
}

void TMultiRace::Start()
{
    TNetSession::Start();
    std::fill(Ranking.begin(), Ranking.end(), 0);
    const int slots = HarbourSlotCount();
    if (HumanPlayer != nullptr && slots > 0) HumanPlayer->Reset(0);
    // The computer boats take the slots of their places in the players.
    for (int i = 1; i < PlayerCount() && i < slots; ++i)
        if (dynamic_cast<TMachinePlayer*>(Player(i)) != nullptr) Player(i)->Reset(i);
    CameraManager->SelectDefaultCamera();
    RaceClock = 0;
    HUD->SetHudMode(HudPrepare);
}

void TMultiRace::BroadcastRaceStart()
{
    Log("Sending gcRaceStart to Clients");
    RaceStartTime = NetClock;
    auto message = std::make_unique<TGameControlMsg>(gcRaceStart);
    message->WriteDouble(0, RaceStartTime);
    Broadcast(std::move(message));
}

void TMultiRace::Update(double step)
{
    if (std::isnan(step)) return;
    TNetSession::Update(step);
    if (Finished) return;
    AllPlayersPresent = ExpectedPlayers > 0 && PlayerCount() >= ExpectedPlayers;
    if (RaceStarted) {
        RaceClock = static_cast<float>(NetClock - RaceStartTime);
        if (ControlsPhase == 0 && RaceClock >= ControlsDelay) {
            if (HumanPlayer != nullptr) HumanPlayer->SetControlsEnabled(true);
            RaceStartTime += ControlsDelay;
            RaceClock = static_cast<float>(NetClock - RaceStartTime);
            ControlsPhase = 1;
        }
        for (const auto& player : Players)
            if (!player->Finished) player->Update(static_cast<float>(LastStep));
        UpdateRanking();
        if (ControlsPhase == 1 && HumanPlayer != nullptr && HumanPlayer->Finished) {
            ControlsPhase = 2;
            HumanPlayer->SetControlsEnabled(false);
            HUD->SetHudMode(HudFinish);
            if (Windows != nullptr) Windows->OpenWindow(WindowRaceResults);
        } else if (ControlsPhase == 2 && Windows != nullptr && Windows->TopWindowKind() == WindowRaceResults) {
            Windows->RefreshTopWindow();
        }
        // Boats silent too long left the race; items come and go by the host.
        // The age is taken now, after this update's messages, and a boat
        // not heard of yet counts from the start: its syncs before the
        // start were not taken.
        TNetSynchronizer& synchronizer = NetPlayService->Synchronizer();
        std::vector<uint8_t> silent;
        for (int i = 0; i < synchronizer.Count(); ++i) {
            const TNetSyncObject* object = synchronizer.Item(i);
            const double heard = object->Lag >= 0 ? std::max<double>(object->TimeStamp, StartHeardAt) : StartHeardAt;
            if (NetClock - heard > SilenceLimit && BoatByNetId(object->NetId) != nullptr)
                silent.push_back(object->NetId);
        }
        for (const uint8_t id : silent) {
            Log("Boat silent, removed: NetID=" + std::to_string(id));
            RemoveNetPlayer(id);
            if (Finished) return;
        }
        return;
    }
    if (!AllPlayersPresent) return;
    if (IsHost) {
        const bool allReady = std::all_of(Players.begin(), Players.end(), [](const auto& player) {
            const auto* remote = dynamic_cast<const TNetPlayer*>(player.get());
            return remote == nullptr || remote->Ready || remote->Gone;
        });
        if (!allReady) return;
        BroadcastRaceStart();
        RaceClock = 0;
        HUD->Activate();
        RaceStarted = true;
        StartHeardAt = NetClock;
    } else {
        SessionState = StateRunning;
        RetryTimer -= static_cast<float>(step);
        if (RetryTimer > 0) return;
        RetryTimer = ReadyRetry;
        Log("Sending gcPlayerReady to Server");
        auto message = std::make_unique<TGameControlMsg>(gcPlayerReady);
        message->WriteByte(0, HumanPlayer->Boat->NetId);
        NetPlayService->SendToServer(std::move(message));
    }
}

void TMultiRace::HandleHostMessage(const TNetMessage& message)
{
    TNetSession::HandleHostMessage(message);
    if (message.Class != nmGameControl) return;
    const auto& control = static_cast<const TGameControlMsg&>(message);
    if (control.Code != gcPlayerReady) return;
    TNetPlayer* player = NetPlayerFrom(message.SenderAddress, message.SenderPort);
    const uint8_t netId = control.ReadByte(0);
    // A client is ready for its own boat only.
    if (player == nullptr || player->Boat == nullptr || player->Boat->NetId != netId) {
        Log("gcPlayerReady ignored: net id " + std::to_string(netId) + " is not the sender's boat");
        return;
    }
    player->Ready = true;
    Log("Player ready NetID=" + std::to_string(netId));
    if (RaceStarted) {
        Log("WARNING> Sending gcRaceStart to Clients, but race is running! ");
        BroadcastRaceStart();
    }
}

void TMultiRace::HandleJoiningMessage(const TNetMessage& message)
{
    if (message.Class == nmGameControl && static_cast<const TGameControlMsg&>(message).Code == gcRaceStart) {
        // Before the confirmation there is no race to start.
        Log("gcRaceStart ignored: waiting for the add confirmation");
        return;
    }
    TNetSession::HandleJoiningMessage(message);
}

void TMultiRace::HandleClientMessage(const TNetMessage& message)
{
    TNetSession::HandleClientMessage(message);
    if (Finished || message.Class != nmGameControl) return;
    const auto& control = static_cast<const TGameControlMsg&>(message);
    if (control.Code != gcRaceStart || !FromHost(message) || RaceStarted) return;
    if (!AllPlayersPresent) {
        Log("gcRaceStart ignored: not all players are present");
        return;
    }
    const double start = control.ReadDouble(0);
    if (!std::isfinite(start)) return;
    RaceStartTime = start;
    RaceClock = static_cast<float>(NetClock - RaceStartTime);
    HUD->Activate();
    Log("RaceStart");
    RaceStarted = true;
    StartHeardAt = NetClock;
}

void TMultiRace::InputEvent(const TInputReader& reader, uint8_t event)
{
    const int32_t code = reader.Index;
    if (event == InputEventMessage) {
        if (reader.Handle == "mExit" || reader.Handle == "mRestart") {
            Finish();
        } else if (code == MessageControlsOff) {
            if (HumanPlayer != nullptr) HumanPlayer->SetControlsEnabled(false);
        } else if (code == MessageControlsOn) {
            // Before the start the countdown keeps the controls.
            if ((Windows == nullptr || !Windows->HasOpenWindows()) && ControlsPhase == 1) {
                if (HumanPlayer != nullptr) HumanPlayer->SetControlsEnabled(true);
                HUD->SetHudMode(HudRace);
            }
        }
        return;
    }
    if (event != InputEventDown) return;
    if (code == ReaderUseItem) {
        if (HumanPlayer != nullptr) HumanPlayer->UseItem(0);
    } else if (code == ReaderRespawn) {
        if (RaceClock > RespawnDelay && HumanPlayer != nullptr) {
            ++Respawns;
            HumanPlayer->Respawn();
        }
    } else if (code == ReaderBack) {
        if (Windows != nullptr) {
            if (Windows->IsComputerOpen())
                Windows->ToggleComputer();
            else if (Windows->TopWindowKind() != WindowGameMenu)
                Windows->OpenWindow(WindowGameMenu);
        }
    } else if (code == ReaderHelp) {
        if (Windows != nullptr && !Windows->HasOpenWindows()) Windows->OpenWindow(WindowKeyboardHelp);
    } else if (code == ReaderComputer) {
        if (Windows != nullptr && (Windows->IsComputerOpen() || !Windows->HasOpenWindows())) Windows->ToggleComputer();
    } else if (code == ReaderScreenshot) {
        TGameSession::InputEvent(reader, event);
    }
}

void TMultiRace::Finish()
{
    if (Finished) return;
    auto message = std::make_unique<TGameControlMsg>(gcPlayerExit);
    message->WriteByte(0, HumanPlayer != nullptr && HumanPlayer->Boat != nullptr ? HumanPlayer->Boat->NetId : 0);
    message->WriteByte(1, IsHost ? 1 : 0);
    Broadcast(std::move(message));
    TNetSession::Finish();
    // The console's session has no room to go back to.
    if (NetPlayManager != nullptr && NetPlayManager->JoinedSessionId() != nullptr) NetPlayManager->ReturnToRoom();
}

int TMultiRace::ChooseItem(TPlayer* /*player*/) { return RandomItem(Random); }

int TMultiRace::RandomItem(const TRandom& random)
{
    const double u1 = random(), u2 = random();
    const double r = (u1 + u2) / 2;
    for (int n = 9; n > 0; --n)
        if (RandomItemThresholds[n] < r) return n;
    return 1;
}

#include "flow/SingleRace.h"

#include "app/GameDataBase.h"
#include "app/Root.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/SessionFeatures.h"
#include "flow/SessionServices.h"
#include "physics/PowerBoat.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/CameraManager.h"
#include "world/CheckPoint.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/MachinePlayer.h"
#include "world/VideoDirector.h"

#include "app/Language.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

void Reply(const std::string& text)
{
    if (Console != nullptr) Console->WriteLine(text);
}

constexpr int HudRace = 2;
constexpr int HudFinish = 4;
constexpr int ReaderUseItem = 13;
constexpr int ReaderRespawn = 14;
constexpr int ReaderComputer = 11;
constexpr uint32_t WindowFlags = 0x20002;
constexpr float HintSeconds = 10;

// Entries 1 to 8 of the item table by place: mine, dragnet, depth charge,
// balloon bomb, frog bomb, torpedo, pulse, missile.
constexpr int ItemTable[] = {1, 3, 8, 5, 6, 2, 7, 4};
// ChooseRandomItem's thresholds for n = 0 to 9.
constexpr double RandomItemThresholds[] = {0.0, 0.0, 0.05, 0.30, 0.35, 0.60, 0.70, 0.80, 0.90, 1.01};

std::string LanguageLine(int index)
{
    std::vector<std::string> lines;
    try {
        if (Language != nullptr) Language->GetLinesByIndex(index, lines);
    } catch (const std::out_of_range&) {
    }
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "|") + line;
    return text;
}

TBoatOrder OrderOf(int assembly, int skin, bool motorUpgrade, bool rudderUpgrade)
{
    ENGINE_ASSERT(GameDataBase != nullptr, "TSingleRace: no game data");
    TBoatOrder order = CatalogueBoatOrder(GameDataBase->FindBoatByAssembly(assembly), assembly, skin);
    order.MotorUpgrade = motorUpgrade;
    order.RudderUpgrade = rudderUpgrade;
    return order;
}

}  // namespace

// Life ----------------------------------------------------------------------------------

TSingleRace::TSingleRace(const TSingleRaceFeatures& features) : TGameSession(features)
{
    IsRace = true;
    CareerRace = !features.BackToMenu;
    if (GameScene == nullptr || GameScene->CheckPointCount == 0) {
        const std::string message = "Selected game mode requires at least one checkpoint";
        if (Root != nullptr) Root->FatalError(message);
        throw EEngineError(message);
    }
    CheckPoints = CheckPointMarks(*GameScene);

    TBoatOrder order;
    if (CareerRace && GameState != nullptr && !GameState->Garage().empty()) {
        const TBoatFeatures* boat = GameState->CurrentBoat();
        if (boat == nullptr) boat = &GameState->Garage().front();
        order = OrderOf(boat->Assembly, boat->Skin, boat->MotorUpgrade, boat->RudderUpgrade);
        if (!boat->Name.empty()) order.Name = boat->Name;
    } else {
        // The quick race's boat comes with every upgrade.
        order = OrderOf(features.BoatAssembly, features.Skin, true, true);
    }
    auto human = std::make_unique<THumanPlayer>(0);
    human->Name = GameState != nullptr ? GameState->PlayerName() : std::string();
    human->Boat = GameScene->CreateBoat(order, -1);
    AddPlayer(std::move(human));
    CameraManager->SetVehicle(HumanPlayer->Boat);

    for (int i = 0; i < features.OpponentCount(); ++i) {
        const TOpponentFeatures& opponent = features.Opponent(i);
        auto player = std::make_unique<TMachinePlayer>(i + 1);
        player->Name = opponent.Name;
        const TBoatOrder boat = OrderOf(opponent.Boat.Assembly, opponent.Boat.Skin, opponent.Boat.MotorUpgrade,
                                        opponent.Boat.RudderUpgrade);
        player->Boat = GameScene->CreateBoat(boat, opponent.CharacterNumber);
        AddPlayer(std::move(player));
    }
    Ranking.assign(Players.size(), 0);
}

TSingleRace::~TSingleRace()
{
    if (Listening && Console != nullptr) Console->UnregisterListener(this);
}

// The slots ----------------------------------------------------------------------------------

std::vector<int> TSingleRace::StartSlots(int count, const TRandom& random)
{
    std::vector<int> slots(static_cast<size_t>(std::max(count, 0)));
    if (count <= 0) return slots;
    const int human = std::clamp(static_cast<int>(random() * count), 0, count - 1);
    slots[0] = human;
    int next = 0;
    for (int i = 1; i < count; ++i) {
        if (next == human) ++next;
        slots[static_cast<size_t>(i)] = next++;
    }
    return slots;
}

void TSingleRace::Start()
{
    TGameSession::Start();
    Phase = 1;
    if (Windows != nullptr) Windows->Init(WindowFlags);
    const std::vector<int> slots = StartSlots(PlayerCount(), Random);
    for (int i = 0; i < PlayerCount(); ++i) Players[static_cast<size_t>(i)]->Reset(slots[static_cast<size_t>(i)]);
    std::fill(Ranking.begin(), Ranking.end(), 0);
    if (HumanPlayer != nullptr) HumanPlayer->SetControlsEnabled(false);
    CameraManager->SelectDefaultCamera();
    HUD->SetHudMode(HudRace);
    if (Console != nullptr && !Listening) {
        Console->RegisterListener("RaceSession", this);
        Listening = true;
    }
}

void TSingleRace::Update(double step)
{
    if (std::isnan(step)) return;
    LastStep = step;
    // The game time of this step, at the time scale the step began with.
    const auto dt = static_cast<float>(GameStep(step));
    TGameSession::Update(step);
    if (Paused) return;
    if (Phase == 1) {
        if (SessionClock > StartDelay) {
            Phase = 2;
            if (HumanPlayer != nullptr) HumanPlayer->SetControlsEnabled(true);
        }
        UpdateRanking();
        return;
    }
    RaceClock += dt;
    for (const auto& player : Players)
        if (!player->Finished) player->Update(dt);
    if (Phase == 2) {
        UpdateRanking();
        if (HumanPlayer != nullptr && HumanPlayer->Finished) {
            Phase = 3;
            HumanPlayer->SetControlsEnabled(false);
            HUD->SetHudMode(HudFinish);
            if (Windows != nullptr) Windows->OpenWindow(WindowRaceResults);
        }
    } else if (Phase == 3 && Windows != nullptr && Windows->TopWindowKind() == WindowRaceResults) {
        Windows->RefreshTopWindow();
    }
}

void TSingleRace::InputEvent(const TInputReader& reader, uint8_t event)
{
    const int32_t code = reader.Index;
    if (event == InputEventMessage) {
        if (reader.Handle == "mExit") {
            Finish();
        } else if (reader.Handle == "mRestart") {
            if (!CareerRace) {
                if (GameManager != nullptr) GameManager->StartQuickRace();
            } else if (GameState != nullptr) {
                // RecordResult clears the current race: it is kept first.
                const int race = GameState->CurrentRace();
                RecordResult();
                GameState->StartCareerRace(race, true);
            }
        } else if (code == MessageControlsOff) {
            if (Windows == nullptr || Windows->TopWindowKind() != WindowRaceResults) SetPause(true);
        } else if (code == MessageControlsOn) {
            if (Windows == nullptr || !Windows->HasOpenWindows()) {
                SetPause(false);
                HUD->SetHudMode(HudRace);
            }
        }
    } else if (event == InputEventDown) {
        if (code == ReaderUseItem) {
            if (HumanPlayer != nullptr) HumanPlayer->UseItem(0);
        } else if (code == ReaderRespawn) {
            if (RaceClock > StartDelay + RespawnDelay && !VideoDirector->InVideoMode()) RespawnHuman();
        } else if (code == ReaderComputer && Windows != nullptr) {
            if (Windows->IsComputerOpen())
                Windows->ToggleComputer();
            else if (!Windows->HasOpenWindows())
                Windows->ToggleComputer();
        }
    }
    TGameSession::InputEvent(reader, event);
}

void TSingleRace::RespawnHuman()
{
    ++Respawns;
    if (HumanPlayer != nullptr) HumanPlayer->Respawn();
}

void TSingleRace::ConsoleInput(const std::vector<std::string>& tokens)
{
    TGameSession::ConsoleInput(tokens);
    if (tokens.empty()) return;
    const std::string& command = tokens[0];
    if (command == "finishrace") {
        if (HumanPlayer != nullptr) FinishPlayer(HumanPlayer);
        Reply("- Race finished");
    } else if (command == "looserace") {
        for (const auto& player : Players)
            if (player.get() != HumanPlayer) FinishPlayer(player.get());
        if (HumanPlayer != nullptr) FinishPlayer(HumanPlayer);
        Reply("- Race finished");
    } else if (command == "racestate") {
        const int count = UpdateRanking();
        for (int place = 0; place < count; ++place) {
            const TPlayer* player = RankedPlayer(place);
            char line[256];
            std::snprintf(line, sizeof line, "%d. %s CP %d", place + 1, player->Name.c_str(),
                          player->TargetCheckPoint != nullptr ? player->TargetCheckPoint->Number : 0);
            Reply(line);
        }
    }
}

void TSingleRace::Finish()
{
    TGameSession::Finish();
    if (!BackToMenu) RecordResult();
}

void TSingleRace::RecordResult()
{
    if (GameState == nullptr) return;
    int place = 0;
    for (int i = 0; i < FinalistCount(); ++i)
        if (Finalist(i).Player == HumanPlayer) place = i + 1;
    GameState->RecordRaceResult(place, place > 0 ? Score : 0);
}

void TSingleRace::ShowHint()
{
    if (!HUD->IsItemHintVisible()) HUD->ShowKeyboardHint(LanguageLine(131), HintSeconds);
}

// Items -------------------------------------------------------------------------------------

int TSingleRace::ChooseItem(TPlayer* player)
{
    if (dynamic_cast<THumanPlayer*>(player) != nullptr) return ChooseItemByPlace(player);
    return ChooseRandomItem();
}

int TSingleRace::ItemByPlace(int place, const TRandom& random)
{
    const auto r2 = [&random] { return random() < 0.5 ? 0 : 1; };
    int entry = 0;
    if (place <= 1) {
        entry = 1 + r2() + r2();
    } else if (place >= 7) {
        entry = 6 + r2() + r2();
    } else {
        const double u1 = random(), u2 = random();
        // Ties to even, as the default rounding mode gives.
        entry = static_cast<int>(std::nearbyint(1.5 * u1 + 1.5 * u2 + place - 1));
    }
    return ItemTable[std::clamp(entry, 1, 8) - 1];
}

int TSingleRace::RandomItem(const TRandom& random)
{
    const double u1 = random(), u2 = random();
    const double r = (u1 + u2) / 2;
    for (int n = 9; n > 0; --n)
        if (RandomItemThresholds[n] < r) return n;
    return 1;
}

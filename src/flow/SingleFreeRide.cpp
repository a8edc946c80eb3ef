#include "flow/SingleFreeRide.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "flow/GameState.h"
#include "flow/GameStats.h"
#include "flow/SessionFeatures.h"
#include "flow/SessionServices.h"
#include "physics/PowerBoat.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"
#include "sound/SoundManager.h"
#include "world/AirChallenge.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/CameraManager.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/HumanPilot.h"
#include "world/Location.h"
#include "world/Rescuer.h"
#include "world/Sailor.h"
#include "world/Seaplane.h"
#include "world/TaxiJob.h"
#include "world/VideoDirector.h"

#include <memory>
#include <stdexcept>

TSingleFreeRide* SingleFreeRide = nullptr;

namespace {

void Reply(const std::string& text)
{
    if (Console != nullptr) Console->WriteLine(text);
}

constexpr int HudBoat = 3;
constexpr int HudLocation = 8;
constexpr int HudPlane = 9;
constexpr int ReaderRespawn = 14;
constexpr int ReaderComputer = 11;
constexpr uint32_t WindowFlags = 0x20002;
constexpr uint8_t WindowHomeMenu = 7;
constexpr float HintSeconds = 10;
constexpr float AboutTurn = 3.14f;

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

TBoatOrder OrderOf(const TBoatFeatures& boat)
{
    ENGINE_ASSERT(GameDataBase != nullptr, "TSingleFreeRide: no game data");
    TBoatOrder order = CatalogueBoatOrder(GameDataBase->FindBoatByAssembly(boat.Assembly), boat.Assembly, boat.Skin);
    if (!boat.Name.empty()) order.Name = boat.Name;
    order.MotorUpgrade = boat.MotorUpgrade;
    order.RudderUpgrade = boat.RudderUpgrade;
    return order;
}

// The index of the game state's current boat in its garage; -1 without one.
int CurrentGarageIndex()
{
    if (GameState == nullptr || GameState->CurrentBoat() == nullptr) return -1;
    return static_cast<int>(GameState->CurrentBoat() - GameState->Garage().data());
}

void StartEngines(TBoat* boat)
{
    if (boat != nullptr && boat->GetPowerBoat() != nullptr) boat->GetPowerBoat()->StartEnginesRevved();
}

// What the running challenge asks of the ride.
class TFreeRideChallengeHost final : public IChallengeHost {
public:
    explicit TFreeRideChallengeHost(TSingleFreeRide& ride) : Ride(ride) {}

    double GetSessionTime() const override { return Ride.GetSessionTime(); }
    ISessionHud* GetHud() const override { return Ride.HUD.get(); }
    void AddMoney(int amount) override
    {
        if (GameState != nullptr && amount > 0) GameState->AddIncome(amount);
    }
    void AddPopularity(int points) override
    {
        if (GameState != nullptr) GameState->AddPopularity(points);
    }
    int GetStatistic(TStatistic statistic) const override
    {
        if (GameState == nullptr) return 0;
        const TStatsRecord& counters = GameState->Stats().Counters();
        switch (statistic) {
        case csFlights: return counters.Flights;
        case csCrates: return counters.Crates;
        case csTaxiJobs: return counters.TaxiJobs;
        case csCoins: return counters.Coins;
        case csSavedOnes: return counters.SavedOnes;
        }
        return 0;
    }
    void AddStatistic(TStatistic statistic, int count) override
    {
        if (GameState == nullptr) return;
        TGameStats& stats = GameState->Stats();
        switch (statistic) {
        case csFlights:
            for (int i = 0; i < count; ++i) stats.AddFlight();
            break;
        case csCrates: stats.AddCrates(count); break;
        case csTaxiJobs:
            for (int i = 0; i < count; ++i) stats.AddTaxiJob();
            break;
        case csCoins: stats.AddCoins(count); break;
        case csSavedOnes: stats.AddSavedOnes(count); break;
        }
    }
    void SetFlying(bool flying) override { Ride.SetFlying(flying); }
    std::string FormatMoney(int amount) const override { return ::FormatMoney(amount, true, false); }

private:
    TSingleFreeRide& Ride;
};

// The taxi's ride and the rescuer's hand-over as the location dialogs ask
// for them; it borrows the running challenge.
class TChallengeRideJob final : public IRideJob {
public:
    explicit TChallengeRideJob(TChallenge& challenge) : Challenge(challenge) {}

    int EndRidePaid() override
    {
        auto* taxi = dynamic_cast<TTaxiJob*>(&Challenge);
        return taxi != nullptr ? taxi->FinishRide(true) : 0;
    }
    void StartRide(int from, int to) override
    {
        if (auto* taxi = dynamic_cast<TTaxiJob*>(&Challenge)) taxi->StartRide(from, to);
    }
    int FinishRescue() override
    {
        auto* rescuer = dynamic_cast<TRescuer*>(&Challenge);
        return rescuer != nullptr ? rescuer->FinishJob() : 0;
    }
    void SpawnSwimmers() override
    {
        if (auto* rescuer = dynamic_cast<TRescuer*>(&Challenge)) rescuer->SpawnSwimmers();
    }

private:
    TChallenge& Challenge;
};

}  // namespace

// Life ----------------------------------------------------------------------------------

TSingleFreeRide::TSingleFreeRide(const TSingleFreeRideFeatures& features) : TGameSession(features)
{
    ENGINE_ASSERT(SingleFreeRide == nullptr, "Only one instance of TSingleFreeRide allowed");
    ENGINE_ASSERT(GameScene != nullptr, "TSingleFreeRide: no game scene");
    SingleFreeRide = this;
    Host = std::make_unique<TFreeRideChallengeHost>(*this);
    BackToMenu = false;
    GameScene->Session = this;
    auto human = std::make_unique<THumanPlayer>(0);
    human->Name = GameState != nullptr ? GameState->PlayerName() : std::string();
    AddPlayer(std::move(human));

    Resumed = GameState != nullptr && GameState->IsReturning() && GameState->CurrentBoat() != nullptr;
    // Resuming, the human drives the current boat and the others wait at the
    // harbour; otherwise all of them wait there for the home menu's choice.
    GameScene->ShowGarageBoats(!Resumed);
    if (Resumed) HumanPlayer->Boat = GameScene->CreateBoat(OrderOf(*GameState->CurrentBoat()), -1);
    Pilot = std::make_unique<THumanPilot>();
    Pilot->Cameras = CameraManager.get();
    TAirChallenge::HideAidSpotPlates();
}

TSingleFreeRide::~TSingleFreeRide()
{
    // A challenge leans on the scene and the HUD: it goes while they live.
    ChallengeJob.reset();
    RunningChallenge.reset();
    Job.reset();
    Pilot.reset();
    if (Listening && Console != nullptr) Console->UnregisterListener(this);
    if (GameScene != nullptr && GameScene->Session == this) GameScene->Session = nullptr;
    if (SingleFreeRide == this) SingleFreeRide = nullptr;
}

TBoat* TSingleFreeRide::HumanBoat() const { return HumanPlayer != nullptr ? HumanPlayer->Boat : nullptr; }

TGameObject* TSingleFreeRide::GetHumanBoat() const { return HumanBoat(); }

bool TSingleFreeRide::PlayerOwnsResidence() const
{
    if (GameState == nullptr) return false;
    return GameState->CurrentDestinationEntry().OwnsResidence;
}

double TSingleFreeRide::GetPlayerCash() const { return GameState != nullptr ? GameState->Cash() : 0; }

int TSingleFreeRide::GetCharacterNumber() const { return GameState != nullptr ? GameState->Character() : 1; }

std::vector<ISceneSession::TGarageBoat> TSingleFreeRide::GetGarage() const
{
    std::vector<TGarageBoat> garage;
    if (GameState != nullptr)
        for (const TBoatFeatures& boat : GameState->Garage()) garage.push_back(TGarageBoat{boat.Assembly, boat.Skin});
    return garage;
}

int TSingleFreeRide::GetUsedGarageBoat() const { return CurrentGarageIndex(); }

void TSingleFreeRide::FollowBoat(TBoat* boat)
{
    CameraManager->SetVehicle(boat);
    CameraManager->SelectDefaultCamera();
}

void TSingleFreeRide::SetLocationMarkers(bool on)
{
    if (GameScene != nullptr) GameScene->SetLocationsActive(on);
}

// The slots ----------------------------------------------------------------------------------

void TSingleFreeRide::Start()
{
    TGameSession::Start();
    HomeMenuState = 1;
    if (Windows != nullptr) Windows->Init(WindowFlags);
    if (Console != nullptr && !Listening) {
        Console->RegisterListener("SingleFreeRide", this);
        Listening = true;
    }
    if (TBoat* boat = Resumed ? HumanBoat() : nullptr) {
        boat->LocalMatrix() = GameState->StoredBoatMatrix();
        boat->UpdateWorld(true);
        boat->ResetMotion();
        StartEngines(boat);
        FollowBoat(boat);
        HumanPlayer->SetControlsEnabled(true);
        HUD->SetHudMode(HudBoat);
        // The race the player came back from triggers again only once the
        // boat has left it.
        for (int i = 0; i < GameScene->GetLocationCount(); ++i)
            if (GameScene->GetLocation(i)->Facility == TLocation::ftRace) GameScene->GetLocation(i)->SetInside(true);
        GameState->SetReturning(false);
    } else {
        HumanPlayer->SetControlsEnabled(false);
        const std::vector<TBoat*>& parked = GameScene->GarageBoats;
        if (!parked.empty() && parked.front() != nullptr) FollowBoat(parked.front());
        if (Windows != nullptr) Windows->OpenLocationMenu(WindowHomeMenu, nullptr);
    }
    HomeMenuState = 2;
}

void TSingleFreeRide::Update(double step)
{
    if (std::isnan(step)) return;
    LastStep = step;
    // The game time of this step, at the time scale the step began with.
    const auto dt = static_cast<float>(GameStep(step));
    TGameSession::Update(step);
    if (Windows != nullptr && Windows->HasOpenWindows()) return;
    if (RunningChallenge != nullptr) RunningChallenge->Update(dt);
    // The pilot's flight comes with the seaplane.
    if (Paused) return;
    if (IsFlying()) {
        if (Pilot->GetPlane() != nullptr) Pilot->Update(dt);
    } else if (HumanBoat() != nullptr) {
        HumanPlayer->Update(dt);
    }
    if (PendingLocation != nullptr) {
        const float frame = Engine != nullptr ? static_cast<float>(Engine->FrameTime) : 0.0f;
        if (SessionClock > PendingTime + frame) {
            TLocation* location = PendingLocation;
            PendingLocation = nullptr;
            EnterLocation(location);
        }
    } else if (TLocation* location = LocationInReach()) {
        PendingLocation = location;
        const uint8_t facility = location->Facility;
        if (facility == TLocation::ftResidence || facility == TLocation::ftHotel || facility == TLocation::ftDrydock) {
            HUD->ShowPaused(true, LanguageLine(132));
            PendingTime = SessionClock;
        } else {
            PendingTime = 0;
        }
    }
}

TLocation* TSingleFreeRide::LocationInReach()
{
    if (VideoDirector->InVideoMode() || GameScene == nullptr) return nullptr;
    for (int i = 0; i < GameScene->GetLocationCount(); ++i) {
        TLocation* location = GameScene->GetLocation(i);
        const bool wasInside = location->Inside;
        if (location->CheckPlayerInside() && !wasInside) return location;
    }
    return nullptr;
}

int TSingleFreeRide::LocationWindow(const TLocation& location)
{
    if (Challenge == ckTaxi && location.JobTarget) return 14;
    if (Challenge == ckRescue && location.Facility == TLocation::ftPort) return 15;
    if (Challenge == ckSailor && location.Facility == TLocation::ftPort) {
        EndChallenge();
        return 0;
    }
    switch (location.Facility) {
    case TLocation::ftAirport: {
        const bool aid = location.Entity != nullptr && location.Entity->HasAttrib("Quest") &&
                         location.Entity->GetAttrib("Quest").AsString() == "humanaid";
        return aid ? 12 : 11;
    }
    case TLocation::ftResidence: return PlayerOwnsResidence() ? 7 : 16;
    case TLocation::ftHotel: return 7;
    case TLocation::ftRace: return 8;
    case TLocation::ftShop: return 2;
    case TLocation::ftDrydock: return 3;
    case TLocation::ftSponsor: return 5;
    case TLocation::ftPort: return 13;
    case TLocation::ftTaxi: return 14;
    case TLocation::ftRescue: return 15;
    default: return 0;
    }
}

void TSingleFreeRide::EnterLocation(TLocation* location)
{
    const int kind = LocationWindow(*location);
    if (GameState != nullptr && HumanBoat() != nullptr) GameState->StoreBoatMatrix(HumanBoat()->LocalMatrix());
    if (kind != 0 && Windows != nullptr) Windows->OpenLocationMenu(static_cast<uint8_t>(kind), location);
}

void TSingleFreeRide::InputEvent(const TInputReader& reader, uint8_t event)
{
    if (RunningChallenge != nullptr) RunningChallenge->InputEvent(reader, event);
    const int32_t code = reader.Index;
    if (event == InputEventMessage) {
        if (code == MessageControlsOff) {
            if (Windows != nullptr && Windows->IsTopWindowLocationMenu()) {
                HUD->ShowPaused(false, "");
                HUD->SetHudMode(HudLocation);
            }
            // The boat shop, the drydock and the home menu keep the world running.
            const int top = Windows != nullptr ? Windows->TopWindowKind() : -1;
            if (top != 2 && top != 3 && top != WindowHomeMenu) SetPause(true);
        } else if (code == MessageControlsOn) {
            if (Windows == nullptr || !Windows->HasOpenWindows()) {
                SetPause(false);
                HUD->SetHudMode(IsFlying() ? HudPlane : HudBoat);
            }
        }
    } else if (event == InputEventDown) {
        if (code == ReaderComputer && Windows != nullptr) {
            if (Windows->IsComputerOpen() || !Windows->HasOpenWindows()) Windows->ToggleComputer();
        } else if (code == ReaderRespawn && !VideoDirector->InVideoMode()) {
            ++Respawns;
            if (IsFlying())
                Pilot->RespawnInAir();
            else if (HumanBoat() != nullptr)
                HumanPlayer->Respawn();
        }
    }
    TGameSession::InputEvent(reader, event);
}

void TSingleFreeRide::ConsoleInput(const std::vector<std::string>& tokens)
{
    TGameSession::ConsoleInput(tokens);
    if (tokens.empty()) return;
    const std::string& command = tokens[0];
    const std::string argument = tokens.size() > 1 ? tokens[1] : std::string();
    const auto open = [this](uint8_t kind, TLocation* location) {
        if (Windows != nullptr) Windows->OpenLocationMenu(kind, location);
    };
    if (command == "go" && argument == "boatshop") {
        TLocation* shop = GameScene->FindLocationByType(TLocation::ftShop);
        if (shop != nullptr) open(2, shop);
        Reply(shop != nullptr ? "- Boatshop menu invoked" : "- No boatshop in this scene");
    } else if (command == "go" && argument == "drydock") {
        TLocation* drydock = GameScene->FindLocationByType(TLocation::ftDrydock);
        if (drydock != nullptr) open(3, drydock);
        Reply(drydock != nullptr ? "- Drydock menu invoked" : "- No drydock in this scene");
    } else if (command == "go" && argument == "sponsors") {
        if (Windows != nullptr) Windows->OpenWindow(4);
        Reply("- Sponsor menu invoked");
    } else if (command == "sponsordialog") {
        open(5, nullptr);
        Reply("- Sponsor menu invoked");
    } else if (command == "togglerole") {
        SetFlying(!IsFlying());
        Reply("- User role changed");
    }
}

void TSingleFreeRide::ShowHint()
{
    if (RunningChallenge != nullptr)
        RunningChallenge->ShowIntro();
    else if (!HasChallenge())
        HUD->ShowKeyboardHint(LanguageLine(94), HintSeconds);
}

// Boats and roles ------------------------------------------------------------------------

void TSingleFreeRide::LeaveBoat()
{
    if (ParkedBoat != nullptr || HumanBoat() == nullptr) return;
    ParkedBoat = HumanBoat();
    ParkedBoat->ResetMotion();
    if (ParkedBoat->GetPowerBoat() != nullptr) ParkedBoat->GetPowerBoat()->StopEngines();
    ParkedBoat->SetDriverVisible(false);
}

void TSingleFreeRide::ReturnToBoat()
{
    if (ParkedBoat == nullptr) return;
    TBoat* boat = ParkedBoat;
    boat->SetDriverVisible(true);
    HumanPlayer->Boat = boat;
    StartEngines(boat);
    boat->RotateAboutAxis(TVec3{0, 0, 1}, AboutTurn);
    boat->UpdateWorld(true);
    if (boat->GetPowerBoat() != nullptr) boat->GetPowerBoat()->SetRudder(0);
    FollowBoat(boat);
    ParkedBoat = nullptr;
}

void TSingleFreeRide::UseGarageBoat()
{
    if (GameState == nullptr) return;
    const int index = std::max(CurrentGarageIndex(), 0);
    if (index >= static_cast<int>(GameState->Garage().size())) return;
    // The parked copy makes way for the boat the player drives off in.
    const TMat4 slot = GameScene->GarageSlot(index);
    GameScene->RemoveGarageBoat(index);
    RebuildHumanBoat(GameState->Garage()[static_cast<size_t>(index)], slot);
    HumanPlayer->SetControlsEnabled(true);
    HUD->SetHudMode(HudBoat);
}

void TSingleFreeRide::ReplaceBoat()
{
    if (GameState == nullptr || GameState->CurrentBoat() == nullptr)
        AssertionFailed("SingleFreeRide: UsedBoat not set", __FILE__, __LINE__);
    const TBoat* old = HumanBoat();
    RebuildHumanBoat(*GameState->CurrentBoat(), old != nullptr ? old->LocalMatrix() : GameScene->GetBoatSlot(0));
}

void TSingleFreeRide::RebuildHumanBoat(const TBoatFeatures& features, const TMat4& matrix)
{
    if (SoundManager != nullptr) SoundManager->SetThreadedMusic(true);
    Engine->TextureManager->Lock();
    Engine->MeshManager->Lock();
    const TMat4 kept = matrix;  // the matrix may be the old boat's
    delete HumanBoat();
    HumanPlayer->Boat = nullptr;
    TBoat* boat = GameScene->CreateBoat(OrderOf(features), -1);
    boat->LocalMatrix() = kept;
    boat->UpdateWorld(true);
    boat->ResetMotion();
    HumanPlayer->Boat = boat;
    StartEngines(boat);
    ParkedBoat = nullptr;
    Engine->TextureManager->Unlock();
    Engine->MeshManager->Unlock();
    FollowBoat(boat);
}

TSeaplane* TSingleFreeRide::GetPlane() const { return Pilot != nullptr ? Pilot->GetPlane() : nullptr; }

void TSingleFreeRide::SetFlying(bool flying)
{
    if (flying) {
        LeaveBoat();
        // The plane of the airport the player is at: the nearest one's.
        TAirport* airport = nullptr;
        float nearest = 0;
        const TVec3 at = ParkedBoat != nullptr ? ParkedBoat->GetWorldPosition() : TVec3{0, 0, 0};
        for (int i = 0; i < GameScene->GetLocationCount(); ++i) {
            auto* candidate = dynamic_cast<TAirport*>(GameScene->GetLocation(i));
            if (candidate == nullptr || candidate->Seaplane == nullptr) continue;
            const float d = std::hypot(candidate->Position.x - at.x, candidate->Position.y - at.y);
            if (airport == nullptr || d < nearest) {
                airport = candidate;
                nearest = d;
            }
        }
        if (airport != nullptr) airport->Reset();
        Pilot->SetPlane(airport != nullptr ? airport->Seaplane : nullptr);
        SetLocationMarkers(false);
        if (Pilot->GetPlane() == nullptr) AssertionFailed("GameSession: No plane to fly with", __FILE__, __LINE__);
        HumanPlayer->SetControlsEnabled(false);
        PilotActive = true;
        Pilot->SetActive(true);
        CameraManager->SetVehicle(Pilot->GetPlane());
        HUD->SetHudMode(HudPlane);
    } else {
        Pilot->SetActive(false);
        PilotActive = false;
        HumanPlayer->SetControlsEnabled(true);
        ReturnToBoat();
        SetLocationMarkers(true);
        HUD->SetHudMode(HudBoat);
    }
}

void TSingleFreeRide::UsePortBoat(bool on)
{
    TLocation* port = GameScene->FindLocationByType(TLocation::ftPort);
    if (on) {
        auto* lender = dynamic_cast<TPort*>(port);
        TBoat* boat = lender == nullptr ? nullptr : Challenge == ckRescue ? lender->RescueBoat : lender->CivBoat;
        if (boat == nullptr) {
            if (Console != nullptr) Console->Log("@#! SingleFreeRide", "UsePortBoat: the port has no boat to lend");
            return;
        }
        PortBoatInUse = true;
        LeaveBoat();
        HumanPlayer->Boat = boat;
        boat->SetDriverVisible(true);
        StartEngines(boat);
        boat->Unmoor();
        HumanPlayer->ClearNitroCharges();
        FollowBoat(boat);
        SetLocationMarkers(false);
        return;
    }
    if (!PortBoatInUse) return;
    PortBoatInUse = false;
    ReturnToBoat();
    SetLocationMarkers(true);
    if (port != nullptr) port->SetInside(true);
}

void TSingleFreeRide::StartChallenge(int kind)
{
    EndChallenge();
    if (kind < ckHumanitarianAid || kind > ckAirDrops) AssertionFailed("Unknown challenge", __FILE__, __LINE__);
    if (JobMaker) {
        Job = JobMaker(kind);
        if (Job != nullptr) Challenge = kind;
        return;
    }
    RunningChallenge = ChallengeMaker ? ChallengeMaker(kind, *Host) : MakeChallenge(kind);
    if (RunningChallenge == nullptr) {
        if (Console != nullptr)
            Console->Log("@#! SingleFreeRide",
                         "StartChallenge: challenge kind " + std::to_string(kind) + " is not available yet");
        return;
    }
    Challenge = kind;
    if (Console != nullptr) Console->Log("SingleFreeRide", "Challenge " + std::to_string(kind) + " started");
    ChallengeJob = std::make_unique<TChallengeRideJob>(*RunningChallenge);
    RunningChallenge->Start();
    HUD->UpdateChallengeInfo();
    HUD->HideKeyboardHint();
}

std::unique_ptr<TChallenge> TSingleFreeRide::MakeChallenge(int kind)
{
    switch (kind) {
    case ckHumanitarianAid: return std::make_unique<THumanitarianAid>(*Host, *Pilot);
    case ckTaxi: return std::make_unique<TTaxiJob>(*Host, *HumanPlayer);
    case ckRescue: return std::make_unique<TRescuer>(*Host, *HumanPlayer, [this](bool on) { UsePortBoat(on); });
    case ckSailor: return std::make_unique<TSailor>(*Host, *HumanPlayer, [this](bool on) { UsePortBoat(on); });
    case ckAirDrops: return std::make_unique<TAirDrops>(*Host, *Pilot);
    default: return nullptr;
    }
}

void TSingleFreeRide::EndChallenge()
{
    if (!HasChallenge()) return;
    Challenge = ckNoChallenge;
    Job.reset();
    ChallengeJob.reset();
    if (RunningChallenge == nullptr) return;
    HUD->HideChallengeInfo();
    HUD->HideKeyboardHint();
    const std::string result = RunningChallenge->GetResult();
    if (!result.empty() && Windows != nullptr) Windows->ShowInformation(RunningChallenge->GetTitle(), result);
    if (Console != nullptr)
        Console->Log("SingleFreeRide", "Challenge " + std::to_string(RunningChallenge->GetKind()) + " ended");
    RunningChallenge.reset();
}

IRideJob* TSingleFreeRide::RideJob() const
{
    if (Job != nullptr) return Job.get();
    return ChallengeJob.get();
}

ISceneSession::TChallengeKind TSingleFreeRide::GetRunningChallengeKind() const
{
    switch (Challenge) {
    case ckTaxi: return ISceneSession::ckTaxi;
    case ckRescue: return ISceneSession::ckRescue;
    case ckSailor: return ISceneSession::ckSailor;
    default: return ISceneSession::ckNone;
    }
}

void TSingleFreeRide::AddScore(int kind)
{
    const bool counts = HumanPlayer != nullptr && !HumanPlayer->Finished;
    TGameSession::AddScore(kind);
    if (!counts || kind != 0) return;
    if (auto* taxi = dynamic_cast<TTaxiJob*>(RunningChallenge.get())) taxi->AddTip();
}

void TSingleFreeRide::OpenHomeMenu()
{
    TLocation* home =
        GameScene->FindLocationByType(PlayerOwnsResidence() ? TLocation::ftResidence : TLocation::ftHotel);
    if (Windows != nullptr) Windows->OpenLocationMenu(WindowHomeMenu, home);
}

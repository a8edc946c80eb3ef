#include "flow/GameSession.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/PathMapping.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "environment/ParticleManager.h"
#include "flow/GameState.h"
#include "flow/GameStats.h"
#include "flow/PhotoLab.h"
#include "flow/ProfileSettings.h"
#include "flow/SessionFeatures.h"
#include "flow/SessionServices.h"
#include "physics/CollisionApprox.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsSolver.h"
#include "physics/RigidBody.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundManager.h"
#include "sound/SoundSceneBuilder.h"
#include "world/Boat.h"
#include "world/CameraManager.h"
#include "world/GameCamera.h"
#include "world/GameScene.h"
#include "world/HUD.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

TGameSession* GameSession = nullptr;
int CurrentMusicTrack = -1;

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("GameSession", text);
}

void Reply(const std::string& text)
{
    if (Console != nullptr) Console->WriteLine(text);
}

// The profile's music gain; without a profile the music plays at full gain.
float ProfileMusicGain() { return GameState != nullptr ? GameState->Settings().MusicGain() : 1.0f; }

// Points of the score by kind: 0 a stunt, else the item type that hit.
int ScoreOf(int kind)
{
    static constexpr int Table[] = {1000, 200, 400, 150, 300, 400, 500, 50, 250, 0};
    return kind >= 0 && kind < static_cast<int>(std::size(Table)) ? Table[kind] : 0;
}

float HorizontalDistance(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void TRaceFinalist::SetTime(float seconds)
{
    const int minutes = static_cast<int>(std::trunc(seconds / 60));
    const int whole = static_cast<int>(std::trunc(seconds - minutes * 60.0f));
    const int tenths = static_cast<int>(std::trunc((seconds - minutes * 60.0f - whole) * 10));
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.1d", minutes, whole, tenths);
    Time = text;
}

// Life ----------------------------------------------------------------------------------

TGameSession::TGameSession() { Create(0); }

TGameSession::TGameSession(const TSessionFeatures& features) : BackToMenu(features.BackToMenu)
{
    Create(features.Kind);
    if (const auto* race = dynamic_cast<const TRaceFeatures*>(&features)) {
        Laps = race->Laps;
        SingleRace = dynamic_cast<const TSingleRaceFeatures*>(race) != nullptr;
        if (SingleRace) Ranking.assign(static_cast<size_t>(race->OpponentCount() + 1), 0);
    }
}

void TGameSession::Create(int kind)
{
    ENGINE_ASSERT(GameSession == nullptr, "Only one instance of TGameSession allowed");
    GameSession = this;
    RunningSession = this;
    if (GameScene != nullptr) GameScene->Session = this;
    CameraManager = std::make_unique<TCameraManager>(GameScene, this);
    VideoDirector = std::make_unique<TVideoDirector>(*this, GameState != nullptr && GameState->Settings().VideoMode());
    if (GameScene != nullptr) GameScene->VideoDirector = VideoDirector.get();
    PhotoLab = std::make_unique<TPhotoLab>(*this);
    // The windows' layouts come from the data: without file services there
    // are none to make.
    if (SessionWindowsMaker && FileServices != nullptr) Windows = SessionWindowsMaker(this);
    try {
        HUD = MakeSessionHud(kind);
    } catch (...) {
        // A layout that fails leaves no session behind.
        RunningSession = nullptr;
        GameSession = nullptr;
        throw;
    }
    Music = MakeSessionMusic();
    Music->SetGain(ProfileMusicGain());
    CurrentMusicTrack = -1;
    if (Music->IsEnabled() && Engine != nullptr && Engine->SoundEnvironment != nullptr &&
        !Engine->SoundEnvironment->HasSoundBank("interface") && FileServices != nullptr)
        CreateSoundScene(FileServices->FindFile("interface.sound"), nullptr);
    ScreenshotCounter = 0;
    CollisionSound = [](TRigidBody* body, const TVec3& impact, const TVec3& position, TRigidBody* other) {
        if (SoundEnvironment != nullptr) SoundEnvironment->PlayCollisionSound(position, impact, body, other);
    };
    Random = [engine = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0.0, 1.0)(*engine);
    };
}

TGameSession::~TGameSession()
{
    // The scene outlives the session and must not ask it anything now.
    if (GameScene != nullptr && GameScene->Session == this) GameScene->Session = nullptr;
    CameraManager.reset();
    Finalists.clear();
    if (InputManager != nullptr) InputManager->UnbindListener(this);
    if (Console != nullptr) Console->UnregisterListener(this);
    if (Started && Engine != nullptr) {
        Engine->PhysicsSolver->OnAfterStep = nullptr;
        if (Engine->PhysicsSolver->GetCollisionLayerCount() > 0) {
            TCollisionLayer* layer = Engine->PhysicsSolver->GetCollisionLayer(0);
            layer->OnCollision = nullptr;
            layer->OnSplash = nullptr;
        }
    }
    if (Engine != nullptr) Engine->SetCamera(nullptr);
    if (GameScene != nullptr && GameScene->VideoDirector == VideoDirector.get()) GameScene->VideoDirector = nullptr;
    VideoDirector.reset();
    Windows.reset();
    // The engine must not keep the HUD's framework.
    if (Engine != nullptr && HUD != nullptr && Engine->GuiFramework == HUD->GetGuiFramework())
        Engine->SetGuiFramework(nullptr);
    HUD.reset();
    PhotoLab.reset();
    HumanPlayer = nullptr;
    Players.clear();
    if (RunningSession == this) RunningSession = nullptr;
    if (GameSession == this) GameSession = nullptr;
}

bool TGameSession::HasOpenWindows() const { return Windows != nullptr && Windows->HasOpenWindows(); }
bool TGameSession::InPhotoMode() const { return PhotoLab != nullptr && PhotoLab->IsActive(); }
void TGameSession::PhotoCameraChanged()
{
    if (PhotoLab != nullptr) PhotoLab->PlaceTrackingCamera(false);
}
bool TGameSession::VideoRunning() const { return VideoDirector != nullptr && VideoDirector->InVideoMode(); }
void TGameSession::StopVideo()
{
    if (VideoDirector != nullptr) VideoDirector->Stop();
}

void TGameSession::StartNitroEffect() { CameraManager->StartNitroEffect(); }
void TGameSession::StopNitroEffect() { CameraManager->StopNitroEffect(); }
void TGameSession::ResetCamera() { CameraManager->ResetCamera(); }

void TGameSession::SettleCamera()
{
    if (TGameCamera* camera = CameraManager->GetCurrent()) camera->Update(5);
}

void TGameSession::PlaceCameraAtIdeal()
{
    if (TGameCamera* camera = CameraManager->GetCurrent()) camera->Snap();
}

TGuiFramework* TGameSession::HudGui() const { return HUD != nullptr ? HUD->GetGuiFramework() : nullptr; }

TGameObject* TGameSession::GetHumanBoat() const { return HumanPlayer != nullptr ? HumanPlayer->Boat : nullptr; }

TPlayer* TGameSession::AddPlayer(std::unique_ptr<TPlayer> player)
{
    player->Session = this;
    Players.push_back(std::move(player));
    if (Players.size() == 1) HumanPlayer = dynamic_cast<THumanPlayer*>(Players.front().get());
    return Players.back().get();
}

// The slots ----------------------------------------------------------------------------------

void TGameSession::SetPause(bool paused)
{
    if (PauseLock && !paused) return;
    Paused = paused;
    if (Engine != nullptr) {
        Engine->ParticleManager->Paused = paused;
        if (Engine->Environment != nullptr) Engine->Environment->WaterLevel.SetPaused(paused);
        Engine->SetPhysicsPaused(paused);
    }
    // The music plays on.
    if (SoundManager != nullptr) {
        if (paused)
            SoundManager->PauseSounds();
        else
            SoundManager->ResumeSounds();
    }
}

void TGameSession::Start()
{
    Log("Starting...");
    SessionClock = 0;
    if (Music->IsPlaying()) Music->FadeOut(5.0f);
    HUD->Activate();
    // The listener starts where the camera is, not where the last session
    // left it; the sources the sound scenes marked as playing start now.
    if (SoundManager != nullptr) {
        SoundManager->ResetListenerMotion();
        SoundManager->UpdateListener(0.025f);
    }
    StartQueuedSounds();
    if (Engine != nullptr) {
        if (Engine->PhysicsSolver->GetCollisionLayerCount() > 0) {
            TCollisionLayer* layer = Engine->PhysicsSolver->GetCollisionLayer(0);
            layer->OnCollision = [this](TCollisionLayer*, TCollisionApprox* a, TCollisionApprox* b, const TVec3& point,
                                        const TVec3& normal, float depth) {
                TVec3 impact;
                Vec3Scale(normal, depth, impact);
                OnBodyContact(a != nullptr ? a->Body : nullptr, impact, point, b != nullptr ? b->Body : nullptr);
            };
            layer->OnSplash = [this](TRigidBody* body, float speed, const TVec3& position) {
                OnWaterContact(body, speed, position);
            };
        }
        Engine->PhysicsSolver->OnAfterStep = [this](double step) { OnPhysicsStep(step); };
        if (Engine->PhysicalEnvironment->WaterSurface != nullptr)
            Engine->PhysicalEnvironment->WaterSurface->ClearWaveBuoys();
    }
    Started = true;
    RaceClock = 0;
    if (GameState != nullptr) {
        JumpsBaseline = GameState->Stats().Counters().Jumps;
        HitsBaseline = GameState->Stats().Counters().Hits;
    }
    Finalists.clear();
    if (InputManager != nullptr) InputManager->BindListener(2, this);
    if (Console != nullptr) Console->RegisterListener("GameSession", this);
}

void TGameSession::Update(double step)
{
    // The step of a pending load is not a number: no clock may take it.
    if (std::isnan(step)) return;
    LastStep = step;
    // Game time runs at the engine's time scale; the director takes the real
    // step.
    const auto dt = static_cast<float>(GameStep(step));
    if (!Paused) SessionClock += dt;
    if (Windows != nullptr) Windows->Update();
    if (!Paused && GameScene != nullptr) GameScene->Update(dt);
    HUD->UpdateInstruments(dt);
    if (!Paused) VideoDirector->Update(static_cast<float>(step));
    if (Paused && PhotoLab->IsActive()) {
        CameraManager->UpdateManualControl(dt);
        CameraManager->Update(dt);
    }
    ChooseNextTrack();
}

void TGameSession::Finish()
{
    Finished = true;
    if (GameState != nullptr && HumanPlayer != nullptr) {
        if (IsRace)
            GameState->Stats().AddRaceDist(HumanPlayer->DistanceTravelled);
        else
            GameState->Stats().AddTravelDist(HumanPlayer->DistanceTravelled);
    }
    if (GameState != nullptr) GameState->Stats().AddPlayTime(SessionClock);
    if (InputManager != nullptr) InputManager->UnbindListener(this);
}

void TGameSession::InputEvent(const TInputReader& reader, uint8_t event)
{
    const int32_t code = reader.Index;
    const bool windowsOpen = Windows != nullptr && Windows->HasOpenWindows();
    switch (code) {
    case ReaderBack:
        if (VideoDirector->InVideoMode())
            VideoDirector->Stop();
        else if (HUD->IsQuickMenuOpen()) {
            HUD->CloseQuickMenu();
            TInputReader message;
            message.ReaderKind = ReaderKindMessage;
            message.Index = MessageControlsOn;
            InputEvent(message, InputEventMessage);
        } else if (Windows != nullptr && Windows->IsComputerOpen())
            Windows->ToggleComputer();
        else if (Windows != nullptr && !windowsOpen)
            Windows->OpenWindow(WindowGameMenu);
        break;
    case ReaderQuickMenu:
        if (!windowsOpen && !VideoDirector->InVideoMode()) SetPause(HUD->ToggleQuickMenu());
        break;
    case ReaderHelp:
        if (Windows != nullptr && !windowsOpen) Windows->OpenWindow(WindowKeyboardHelp);
        break;
    case ReaderScreenshot: {
        ENGINE_ASSERT(FileServices != nullptr, "TGameSession: no file services for a screenshot");
        const TIniFile& settings = FileServices->GetSystemSettings();
        const std::string folder = settings.ReadString("General", "ScreenshotPath", ".\\");
        const std::string format = settings.ReadString("General", "ScreenshotFormat", "jpg");
        std::string name;
        do {
            char number[16];
            std::snprintf(number, sizeof number, "%d", ScreenshotCounter++);
            name = FileServices->GetRootPath() + folder + "Screen" + number + "." + format;
        } while (std::filesystem::exists(ResolvePath(name)));
        if (Engine != nullptr) Engine->TakeScreenshot(ResolvePath(name));
        break;
    }
    case ReaderPhoto:
        if (!windowsOpen && !HUD->IsQuickMenuOpen() && !PhotoLab->IsActive()) PhotoLab->Activate();
        break;
    default: break;
    }
    if (event == InputEventMessage && HumanPlayer != nullptr) {
        if (code == MessageControlsOff) HumanPlayer->SetControlsEnabled(false);
        if (code == MessageControlsOn && !windowsOpen && !HUD->IsQuickMenuOpen()) HumanPlayer->SetControlsEnabled(true);
    }
}

void TGameSession::ConsoleInput(const std::vector<std::string>& tokens)
{
    if (tokens.empty()) return;
    const std::string& command = tokens[0];
    if (command == "play") {
        if (!Music->IsEnabled()) {
            Reply("- Unable to play, sound is disabled");
            return;
        }
        try {
            Music->SetLooping(true);
            Music->Play(FileServices->FindFile(tokens.size() > 1 ? tokens[1] : std::string()));
            Reply("- Playing requested file");
        } catch (const std::exception&) {
            Reply("- Bad file name or other error");
        }
    } else if (command == "reloadcameras") {
        if (GameDataBase != nullptr) {
            GameDataBase->UnloadFile("Cameras.xml");
            GameDataBase->LoadDataSet("Cameras.xml");
        }
        CameraManager->ReloadCameras();
    } else if (command == "stoptrack") {
        if (CurrentMusicTrack != -1) Music->Stop();
        Reply("- Track stopped");
    }
}

// Race progress ------------------------------------------------------------------------------

int TGameSession::RacePosition(const TPlayer* player) const
{
    for (size_t place = 0; place < Ranking.size(); ++place)
        if (Players.at(static_cast<size_t>(Ranking[place])).get() == player) return static_cast<int>(place) + 1;
    return static_cast<int>(Ranking.size()) + 1;
}

TPlayer* TGameSession::RankedPlayer(int place) const
{
    return Players.at(static_cast<size_t>(Ranking.at(static_cast<size_t>(place)))).get();
}

int TGameSession::JumpsThisSession() const
{
    return GameState != nullptr ? GameState->Stats().Counters().Jumps - JumpsBaseline : 0;
}

int TGameSession::HitsThisSession() const
{
    return GameState != nullptr ? GameState->Stats().Counters().Hits - HitsBaseline : 0;
}

const TCheckPointMark* TGameSession::AdvanceCheckPoint(TPlayer* player)
{
    ENGINE_ASSERT(!CheckPoints.empty(), "TGameSession.AdvanceCheckPoint: the race has no checkpoints");
    // The first target of a player at its start is no gate passed.
    if (player->TargetCheckPoint != nullptr)
        Log(player->Name + " passed checkpoint " + std::to_string(player->TargetCheckPoint->Number));
    int next = player->TargetCheckPoint != nullptr ? player->TargetCheckPoint->Number + 1 : 1;
    if (next > static_cast<int>(CheckPoints.size())) {
        ++player->LapCount;
        if (player->LapCount == Laps) FinishPlayer(player);
        next = 1;
    }
    player->TargetCheckPoint = &CheckPoints[static_cast<size_t>(next - 1)];
    return player->TargetCheckPoint;
}

int TGameSession::CountPickUp(int itemType)
{
    if (GameState == nullptr || itemType < 0 || itemType >= PickUpTypeCount) return 0;
    GameState->Stats().AddPickup(itemType);
    return GameState->Stats().ItemPickups(itemType);
}

bool TGameSession::IsCatchUpOn() const { return GameState != nullptr && GameState->Settings().CatchUp(); }

bool TGameSession::IsVideoDirectorIdle() const { return !VideoDirector->InVideoMode(); }

void TGameSession::StopVideoDirector() { VideoDirector->Stop(); }

TGameScene* TGameSession::GetScene() const { return GameScene; }
void TGameSession::SuspendCameras()
{
    CamerasSuspended = CameraManager->GetCurrent() != nullptr;
    CameraManager->Suspend();
}

void TGameSession::ResumeCameras()
{
    // Only a camera that was let go is taken back.
    if (CamerasSuspended) CameraManager->Resume();
    CamerasSuspended = false;
}
void TGameSession::SetHudMode(uint8_t mode) { HUD->SetHudMode(mode); }

double TGameSession::GameStep(double step) const { return Engine != nullptr ? step * Engine->SpeedFactor : step; }

void TGameSession::PlayInterfaceSound(const std::string& name)
{
    if (Engine != nullptr && Engine->SoundEnvironment != nullptr) Engine->SoundEnvironment->PlayInterfaceSound(name);
}

void TGameSession::FinishPlayer(TPlayer* player)
{
    if (player->Finished) return;
    auto finalist = std::make_unique<TRaceFinalist>(player);
    finalist->SetTime(RaceClock);
    Log(player->Name + " finished in " + finalist->Time);
    Finalists.push_back(std::move(finalist));
    player->Finished = true;
    player->SetThrottle(0);
    if (player->Boat != nullptr && player->Boat->GetPhysic() != nullptr)
        player->Boat->GetPhysic()->VelocityDamping = 0.995f;
}

int TGameSession::UpdateRanking()
{
    const auto checkPointNumber = [](const TPlayer* p) {
        return p->TargetCheckPoint ? p->TargetCheckPoint->Number : 0;
    };
    const auto distance = [](const TPlayer* p) {
        return p->TargetCheckPoint ? HorizontalDistance(p->BoatPosition(), p->TargetCheckPoint->Position) : 0.0f;
    };
    if (Ranking.size() < Players.size()) Ranking.resize(Players.size());
    int count = 0;
    for (int laps = Laps; laps >= 0; --laps) {
        const int first = count;  // of this lap count
        for (int index = 0; index < PlayerCount(); ++index) {
            const TPlayer* player = Players[static_cast<size_t>(index)].get();
            if (player->LapCount != laps) continue;
            Ranking[static_cast<size_t>(count)] = index;
            // One backward pass: ahead on a higher checkpoint, or on the same
            // one when nearer to it.
            for (int at = count; at > first; --at) {
                const TPlayer* later = Players[static_cast<size_t>(Ranking[static_cast<size_t>(at)])].get();
                const TPlayer* earlier = Players[static_cast<size_t>(Ranking[static_cast<size_t>(at - 1)])].get();
                const int a = checkPointNumber(later), b = checkPointNumber(earlier);
                if (a > b || (a == b && distance(later) < distance(earlier)))
                    std::swap(Ranking[static_cast<size_t>(at)], Ranking[static_cast<size_t>(at - 1)]);
                else
                    break;
            }
            ++count;
        }
    }
    return count;
}

void TGameSession::AddScore(int kind)
{
    if (HumanPlayer == nullptr || HumanPlayer->Finished) return;
    const int value = ScoreOf(kind);
    Score += value;
    if (GameState != nullptr) {
        if (kind == 0)
            GameState->Stats().AddJump();
        else
            GameState->Stats().AddHit();
    }
    if (IsRace) HUD->AddRaceScore(value);
}

// Music -------------------------------------------------------------------------------------------

void TGameSession::PlayTrack(int index)
{
    if (!Music->IsEnabled() || ProfileMusicGain() <= 0.01f) return;
    ENGINE_ASSERT(GameDataBase != nullptr && FileServices != nullptr, "TGameSession.PlayTrack: no game data");
    MusicRequest = true;
    if (CurrentMusicTrack != -1) Music->Stop();
    Music->TakeFromThread();
    Music->SetLooping(false);
    const TDataAttrib& track = GameDataBase->GetEntity("Music").GetAttrib("Tracks").GetItem(index);
    Music->Play(FileServices->FindFile(track.GetAttrib("File").AsString()));
    ENGINE_ASSERT(Music->IsPlaying(), "TGameSession.PlayTrack: the music does not play");
    MusicRequest = false;
    if (GameState != nullptr) GameState->Stats().AddTrackPlay(index);
    CurrentMusicTrack = index;
}

void TGameSession::ChooseNextTrack()
{
    if (!Music->IsEnabled() || Music->IsPlaying() || ProfileMusicGain() <= 0.01f) return;
    if (GameDataBase == nullptr || GameScene == nullptr || GameScene->MapName.empty()) return;
    const char scene = static_cast<char>(std::tolower(static_cast<unsigned char>(GameScene->MapName[0])));
    const char use = IsRace ? 'r' : 'f';
    const TDataAttrib& tracks = GameDataBase->GetEntity("Music").GetAttrib("Tracks");
    // A fresh profile has counted no play: the quotient must not be 0 / 0.
    const int mostPlays = GameState != nullptr ? std::max(GameState->Stats().MostPlays(), 1) : 1;
    int best = -1;
    double bestWeight = 0;
    for (int i = 0; i < tracks.GetCount(); ++i) {
        if (i == CurrentMusicTrack) continue;
        // An entry without its scenes and uses (a bare file name) is never chosen.
        const auto* track = dynamic_cast<const TDataEntity*>(&tracks.GetItem(i));
        if (track == nullptr || !track->HasAttrib("Env") || !track->HasAttrib("Use")) continue;
        if (track->GetAttrib("Env").AsString().find(scene) == std::string::npos) continue;
        if (track->GetAttrib("Use").AsString().find(use) == std::string::npos) continue;
        const int plays = GameState != nullptr ? GameState->Stats().TrackPlays(i) : 0;
        const double weight = 0.3 * Random() + (1.0 - static_cast<double>(plays) / mostPlays);
        if (weight >= bestWeight) {
            bestWeight = weight;
            best = i;
        }
    }
    if (best != -1) PlayTrack(best);
}

// Physics callbacks ---------------------------------------------------------------------

void TGameSession::OnPhysicsStep(double step)
{
    if (!(step > 0)) return;
    const auto dt = static_cast<float>(step);
    if (!Paused) VideoDirector->WatchStep();
    if (Engine != nullptr && VideoDirector->IsVideoCamera(Engine->Camera)) {
        VideoDirector->UpdateShot(dt);
    } else {
        CameraManager->UpdateManualControl(dt);
        CameraManager->Update(dt);
    }
    if (SoundManager != nullptr) SoundManager->UpdateListener(dt);
}

void TGameSession::OnWaterContact(TRigidBody* body, float speed, const TVec3& position)
{
    const float scale = Engine != nullptr ? Engine->PhysicalEnvironment->ScaleValue : 1.0f;
    ENGINE_ASSERT(scale > 0, "TGameSession.OnWaterContact: the physical scale value is not positive");
    const TVec3 impact{0, 0, speed / scale};
    if (CollisionSound) CollisionSound(body, impact, position, nullptr);
}

void TGameSession::OnBodyContact(TRigidBody* body, const TVec3& impact, const TVec3& position, TRigidBody* other)
{
    if (CollisionSound) CollisionSound(body, impact, position, other);
}

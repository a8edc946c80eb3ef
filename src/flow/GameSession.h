// The running game session's base: the session clock, the per-session
// helpers, input and console commands of a session, the music choice, race
// progress (checkpoints, laps, ranking, finalists) and the session score.
// The free ride, the races and the network race derive from it.
//
// At most one session runs; the global GameSession points at it (nullptr when
// none runs), set by the constructor and cleared by the destructor. The game
// manager owns the session and frees it before the game scene. The session
// owns its camera manager, video director, photo lab, windows, HUD, players,
// finalists and music; the checkpoints are the race layer's, copied in by the
// race sessions. For its lifetime it is also app's RunningSession, which the
// main window's pause rules read. Main thread only; the physics callbacks run
// inside the engine's physics steps.
#pragma once

#include "app/GameFlow.h"
#include "app/InputManager.h"
#include "core/Console.h"
#include "core/NonRefInterfacedObject.h"
#include "core/VectorMath.h"
#include "world/CameraManager.h"
#include "world/HumanPlayer.h"
#include "world/PlayerSession.h"
#include "world/SceneSession.h"
#include "world/VideoDirector.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ISessionMusic;
class ISessionWindows;
class TGuiFramework;
class ISessionHud;
class TPhotoLab;
class TRigidBody;
class TSessionFeatures;

// A player that has crossed the line, with the race clock as text.
class TRaceFinalist {
public:
    explicit TRaceFinalist(TPlayer* player) : Player(player) {}
    // "%.2d:%.2d:%.1d" of whole minutes, whole seconds and tenths.
    void SetTime(float seconds);

    TPlayer* Player;  // the session's
    std::string Time;
};

// The session's input readers by code.
inline constexpr int32_t ReaderBack = 8;
inline constexpr int32_t ReaderPhoto = 9;
inline constexpr int32_t ReaderQuickMenu = 10;
inline constexpr int32_t ReaderScreenshot = 12;
inline constexpr int32_t ReaderHelp = 16;
inline constexpr int32_t MessageControlsOn = 801;
inline constexpr int32_t MessageControlsOff = 802;
inline constexpr uint8_t WindowGameMenu = 18;
inline constexpr uint8_t WindowKeyboardHelp = 24;

// The current music track, an index into "Music" "Tracks"; -1 for none.
extern int CurrentMusicTrack;

class TGameSession : public TNonRefInterfacedObject,
                     public IConsoleInListener,
                     public IInputEventListener,
                     public IPausableSession,
                     public IPlayerSession,
                     public ISceneSession,
                     public ICameraManagerHost,
                     public IVideoDirectorHost {
public:
    // Uniform in [0, 1).
    using TRandom = std::function<double()>;

    // Without features: a session that ends in the menu only when told.
    TGameSession();
    // Back to menu from the features; laps and one ranking entry per racer
    // for race features.
    explicit TGameSession(const TSessionFeatures& features);
    ~TGameSession() override;
    TGameSession(const TGameSession&) = delete;
    TGameSession& operator=(const TGameSession&) = delete;

    // Slots 0-7.
    void SetPause(bool paused) override;
    virtual void ConsoleInput(const std::vector<std::string>& tokens);
    virtual void InputEvent(const TInputReader& reader, uint8_t event);
    virtual void Finish();
    virtual void Start();
    // One update step; the step becomes LastStep. A step that is not a
    // number changes nothing.
    virtual void Update(double step);
    virtual void ShowHint() {}
    int ChooseItem(TPlayer* /*player*/) override { return 0; }

    void ExecuteCommand(const std::vector<std::string>& tokens) override { ConsoleInput(tokens); }
    void OnInputEvent(const TInputReader& reader, uint8_t event) override { InputEvent(reader, event); }

    bool IsNetworkSession() const override { return false; }
    bool IsPaused() const override { return Paused; }
    bool IsPauseLocked() const override { return PauseLock; }

    // IPlayerSession: what the players ask; the clock is the camera
    // manager's too.
    float GetSessionClock() const override { return SessionClock; }
    bool IsRaceSession() const override { return IsRace; }
    bool IsSingleRaceSession() const override { return SingleRace; }
    int GetRacePosition(const TPlayer* player) const override { return RacePosition(player); }
    bool IsCatchUpOn() const override;
    int CountPickUp(int itemType) override;
    bool IsVideoDirectorIdle() const override;
    void StopVideoDirector() override;
    void PlayInterfaceSound(const std::string& name) override;
    void StartNitroEffect() override;
    void StopNitroEffect() override;
    void ResetCamera() override;
    // The camera settles with one step of 5 s.
    void SettleCamera() override;
    void PlaceCameraAtIdeal() override;

    // ISceneSession: what the game scene asks.
    double GetSessionTime() const override { return SessionClock; }
    TGameObject* GetHumanBoat() const override;
    int GetPlayerCount() const override { return PlayerCount(); }
    TPlayer* GetPlayer(int index) const override { return Player(index); }

    // ICameraManagerHost.
    bool HasOpenWindows() const override;
    bool InPhotoMode() const override;
    void PhotoCameraChanged() override;
    bool VideoRunning() const override;
    void StopVideo() override;

    // IVideoDirectorHost (InPhotoMode and IsRaceSession above).
    TGameObject* GetActor() const override { return GetHumanBoat(); }
    TGameScene* GetScene() const override;
    void SuspendCameras() override;
    void ResumeCameras() override;
    void SetHudMode(uint8_t mode) override;
    TGuiFramework* GetHudGui() const override { return HudGui(); }
    void ScoreStunt() override { AddScore(0); }
    // The step of game time: the update step at the engine's time scale.
    double GameStep(double step) const;

    // The framework the engine shows while the session runs: the HUD's.
    TGuiFramework* HudGui() const;

    TPlayer* Player(int index) const { return Players.at(static_cast<size_t>(index)).get(); }
    int PlayerCount() const { return static_cast<int>(Players.size()); }
    // Takes the player and becomes its session; the first one added is the
    // human.
    TPlayer* AddPlayer(std::unique_ptr<TPlayer> player);
    // 1-based; the ranking's length + 1 when the player is not ranked.
    int RacePosition(const TPlayer* player) const;
    TPlayer* RankedPlayer(int place) const;
    int FinalistCount() const { return static_cast<int>(Finalists.size()); }
    const TRaceFinalist& Finalist(int index) const { return *Finalists.at(static_cast<size_t>(index)); }
    int JumpsThisSession() const;
    int HitsThisSession() const;

    // The player's new target checkpoint after passing its target.
    const TCheckPointMark* AdvanceCheckPoint(TPlayer* player) override;
    void FinishPlayer(TPlayer* player);
    // The number of ranked players.
    int UpdateRanking();
    void AddScore(int kind) override;
    void PlayTrack(int index);
    void ChooseNextTrack();

    // The physics callbacks Start installs.
    void OnBodyContact(TRigidBody* body, const TVec3& impact, const TVec3& position, TRigidBody* other);
    void OnWaterContact(TRigidBody* body, float speed, const TVec3& position);
    void OnPhysicsStep(double step);

    float RaceClock = 0;
    std::vector<std::unique_ptr<TRaceFinalist>> Finalists;
    int Laps = 0;
    bool IsRace = false;
    bool SingleRace = false;  // made from single-race features
    bool MusicRequest = false;
    bool Paused = false;
    bool BackToMenu = false;
    bool Finished = false;
    double LastStep = 0;
    std::vector<std::unique_ptr<TPlayer>> Players;
    float SessionClock = 0;
    THumanPlayer* HumanPlayer = nullptr;
    std::unique_ptr<ISessionHud> HUD;
    std::unique_ptr<TVideoDirector> VideoDirector;
    int JumpsBaseline = 0, HitsBaseline = 0;
    std::vector<int> Ranking;  // player indices, best first
    std::unique_ptr<TCameraManager> CameraManager;
    std::unique_ptr<TPhotoLab> PhotoLab;
    int Score = 0;
    int ScreenshotCounter = 0;

    bool PauseLock = false;                    // set while something holds the session paused
    std::vector<TCheckPointMark> CheckPoints;  // the race layer's, in order
    std::unique_ptr<ISessionWindows> Windows;  // nullptr without the interface floor
    std::unique_ptr<ISessionMusic> Music;
    TRandom Random;
    // The splash and contact sounds as the sound environment plays them.
    std::function<void(TRigidBody* body, const TVec3& impact, const TVec3& position, TRigidBody* other)> CollisionSound;

private:
    // kind: the features' session kind (0 free ride, 1 race), for the HUD.
    void Create(int kind);
    bool Started = false;           // the listeners and callbacks are installed
    bool CamerasSuspended = false;  // the video director took the camera manager's camera
};

extern TGameSession* GameSession;

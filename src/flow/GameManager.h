// The game manager: the game flow's state machine (intro, menu, loading,
// session), the engine's update event, the loading sequence with its
// progress screen, and the owner of the profiles with the selected one.
//
// One instance, created by the root after the engine (through the root's game
// makers) and reached through the global GameManager, and by app as GameFlow;
// it is the console listener "GameManager" from its construction (the
// start-up batch's commands wait for its first update) and Init makes it the
// engine's update event until it is destroyed; each load makes it the environment and
// scene builders' progress hook while it runs. It owns the lobby, the
// network service once "setnetplay" made it, the dolphin space, the game
// state of the selected profile, the running session, the game scene of that
// session, the loading screen's framework and the next session features (a
// network race's belong to the lobby). The menu is reached through flow's
// GameMenu.
//
// A load makes the session of the features' class (the free ride, the
// single race, the network race); a test may hand in its own SessionMaker.
#pragma once

#include "app/GameFlow.h"
#include "core/Console.h"
#include "core/NonRefInterfacedObject.h"
#include "flow/SaveFileDocument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDolphinSpace;
class TEngine;
class IGameIntro;
class TGameScene;
class TGameSession;
class TGameState;
class TGuiFramework;
class IDatagramTransport;
class TIniFile;
class TMultiRaceFeatures;
class TNetPlayManager;
class TNetPlayService;
class TSessionFeatures;

enum class TFlowState : std::uint8_t {
    None = 0,
    Intro = 1,
    Menu = 2,
    Loading = 3,
    Session = 4,
};

// Main-menu screens the flow returns to.
inline constexpr int ProfileChoiceScreen = 1;
inline constexpr int ProfileMainScreen = 3;
inline constexpr int NetworkRoomScreen = 14;

class TGameManager : public TNonRefInterfacedObject, public IConsoleInListener, public IGameFlow {
public:
    using TSessionMaker = std::function<std::unique_ptr<TGameSession>(TSessionFeatures& features)>;
    // Loads the new game scene with the map and race; empty: TGameScene::Load.
    using TSceneLoader = std::function<void(TGameScene& scene, const std::string& map, const std::string& race)>;
    // Uniform in [0, 1).
    using TRandom = std::function<double()>;
    // Milliseconds of a monotonic clock.
    using TTickCount = std::function<int64_t()>;

    // A second game manager fails an assertion. Makes the lobby.
    TGameManager();
    ~TGameManager() override;

    // Becomes the engine's update event; loads the profiles; selects no
    // profile. The commands the start-up batch gave it run in the first
    // update, once the frame loop runs.
    void Init() override;

    // The engine's update event. A step that is not a number (a load is
    // pending) reaches nothing, in every state.
    void UpdateGame(TEngine& engine, double step);
    // Flow state Intro with the intro that GameIntroMaker makes; without a
    // maker the first update returns to the menu.
    void StartIntro() override;
    // Stops a running session with its resources; flow state Menu; the menu
    // on screen 1 without a profile, 14 with the lobby in its room, else 3.
    void ReturnToMenu();

    // A random categorised boat on a random unlocked map with races; when
    // there is none of either, an alert and no load.
    void StartQuickRace();
    // Take the features as the next session and ask the engine for a
    // deferred load (ignored while one is pending).
    void StartFreeRide(std::unique_ptr<TSessionFeatures> features);
    void StartSingleRace(std::unique_ptr<TSessionFeatures> features);
    // The features stay the lobby's.
    void StartMultiRace(TMultiRaceFeatures* features);

    // The deferred load of the next session features, in its sixteen steps.
    void LoadSession();
    // "loading.xml" fitted to the window, frame "Loading" active, filled by
    // the network picture or the game state; GUI-only frames.
    void ShowLoadingScreen();
    // Opens "<root>Precomputed\<map>_<race>.la" (missing: no ticks) and
    // starts the progress count at 0.
    void OpenLoadingFile(const std::string& map, const std::string& race);
    // One progress step of the load: "Loading [n %] step" (or "Loading
    // step" without ticks) and the bar, then one frame. Outside the loading
    // state it fails an assertion.
    void ReportLoadingProgress(const std::string& stepName);
    // Frees the running session and its scene; keepResources leaves the
    // texture and mesh managers locked. Nothing without a session.
    void StopSession(bool keepResources);

    // Profiles. LoadProfiles reads "Profiles.xml" of the user folder (an
    // empty document when missing; one that fails its check shows the
    // "Integrity check failed!" box and gives an empty document, the file
    // untouched). Broken XML raises EEngineError naming the file.
    void LoadProfiles();
    // Frees the game state; an index outside the profiles selects none; any
    // other builds the game state from that profile.
    void SelectProfile(int index);
    // Appends a copy of the first profile of "NewProfile.xml"; its index.
    // Nothing is saved.
    int NewProfile();
    // Removes the profile and its album's photo files.
    void DeleteProfile(int index);
    // Removes every profile; no files are deleted.
    void DeleteAllProfiles();
    // Writes the selected profile back (settingsOnly: settings, album and
    // jukebox), stores the digest, writes "Profiles.xml" safely and reads it
    // back. A failed write is logged as an alert and leaves the files and the
    // document as they were; a read-back that fails its check selects no
    // profile. Before Init it only logs.
    void SaveProfiles(bool settingsOnly) override;
    // The profiles document; null before Init. Nodes taken from it die at
    // the next load or save.
    TProfilesFile* Profiles() const { return ProfilesFile.get(); }
    int ProfileCount() const;
    bool ProfileSelected() const override { return SelectedProfile != -1; }
    bool InMenu() const override { return FlowState == TFlowState::Menu; }

    void ExecuteCommand(const std::vector<std::string>& tokens) override;

    TGameSession* Session() const { return SessionObject.get(); }
    TGameScene* Scene() const { return SceneObject.get(); }
    TSessionFeatures* NextFeatures() const { return NextSession; }
    TNetPlayManager& Lobby() const { return *LobbyObject; }
    // The network service, made on first need and kept to the end.
    TNetPlayService& NetService();
    // The loading file's ticks, for the loading screen.
    int LoadingStart() const { return Start; }
    int LoadingStop() const { return Stop; }

    TFlowState FlowState = TFlowState::None;
    int SelectedProfile = -1;  // index into the profiles, -1 when none is selected
    TSessionMaker SessionMaker;
    TSceneLoader SceneLoader;
    TRandom Random;
    TTickCount TickCount;
    // The network service's transport; empty: its UDP socket.
    std::function<std::unique_ptr<IDatagramTransport>()> TransportMaker;

private:
    void UpdateIntro(double step);
    void RequestLoad();
    void SetNextFeatures(std::unique_ptr<TSessionFeatures> features);
    // The session class of the features.
    static std::unique_ptr<TGameSession> MakeSession(TSessionFeatures& features);
    void StepFrame();
    void ConsoleSetNetPlay(const std::vector<std::string>& tokens);
    void RunStartupCommands();
    int RandomIndex(int count);

    bool Initialized = false;  // the engine's update event and the hook
    // The start-up batch's commands, run by Init.
    std::vector<std::vector<std::string>> StartupCommands;
    std::unique_ptr<TProfilesFile> ProfilesFile;
    std::unique_ptr<TGameState> GameStateObject;
    std::unique_ptr<TNetPlayManager> LobbyObject;
    std::unique_ptr<TNetPlayService> ServiceObject;
    std::unique_ptr<TDolphinSpace> DolphinSpaceObject;  // the program's one, outliving every session
    std::unique_ptr<TGameScene> SceneObject;
    std::unique_ptr<TGameSession> SessionObject;
    std::unique_ptr<TGuiFramework> LoadingGui;
    std::unique_ptr<IGameIntro> IntroObject;  // while the intro state runs
    std::unique_ptr<TSessionFeatures> OwnedFeatures;
    TSessionFeatures* NextSession = nullptr;  // OwnedFeatures or the lobby's network race
    int Start = 0, Stop = 0;                  // the loading file's [Ticks]
    std::unique_ptr<TIniFile> LoadingFile;
    int ProgressStep = 0;
};

extern TGameManager* GameManager;

// The game manager: the game flow's state machine, the engine's update event
// and the owner of the profiles and the running session.
//
// Stand-in: only what start-up, the main window, the save file and shutdown
// rely on exists yet. The intro hands over to the menu on its first update,
// "Profiles.xml" is read at Init and written by SaveProfiles, but no profile
// is ever selected (there is no game state yet), no session is ever started,
// and there is no network-play manager.
//
// One instance, created by the root after the engine (through the root's game
// makers) and reached through the global GameManager, and by app as GameFlow;
// Init makes it the engine's OnUpdate and the console listener "GameManager"
// until it is destroyed. It shows the menu through flow's GameMenu.
#pragma once

#include "app/GameFlow.h"
#include "core/Console.h"
#include "core/NonRefInterfacedObject.h"
#include "flow/SaveFileDocument.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TEngine;

enum class TFlowState : std::uint8_t {
    None = 0,
    Intro = 1,
    Menu = 2,
    Loading = 3,
    Session = 4,
};

class TGameManager : public TNonRefInterfacedObject, public IConsoleInListener, public IGameFlow {
public:
    // A second game manager fails an assertion.
    TGameManager();
    ~TGameManager() override;

    // Becomes the engine's update event and the console listener
    // "GameManager"; loads the profiles; selects no profile.
    void Init() override;
    // Reads "Profiles.xml" of the user folder. A missing file gives an empty
    // document; one that fails its integrity check shows the "Integrity check
    // failed!" box and gives an empty document, the file left untouched.
    // Broken XML raises EEngineError naming the file.
    void LoadProfiles();
    // The engine's update event; does nothing while loading, so the NaN dt of
    // a pending loader has no effect.
    void UpdateGame(TEngine& engine, double dt);
    // Flow state Intro; the intro (GUI file "start.xml") runs until its
    // first update, which shows the main menu.
    void StartIntro() override;
    // Writes the selected profile (settingsOnly: its settings, album and
    // jukebox counts) into the document, stores the digest, writes
    // "Profiles.xml" safely (the first save makes "Game\Profiles.xml") and
    // reads it back. A failed write is logged as an alert and leaves the
    // files and the document as they were. Before Init it only logs.
    void SaveProfiles(bool settingsOnly) override;
    // The profiles document; null before Init. Nodes taken from it die at
    // the next load or save.
    TProfilesFile* Profiles() const { return ProfilesFile.get(); }
    bool ProfileSelected() const override { return SelectedProfile != -1; }
    bool InMenu() const override { return FlowState == TFlowState::Menu; }

    // The game manager's console commands come with the game flow.
    void ExecuteCommand(const std::vector<std::string>& tokens) override;

    TFlowState FlowState = TFlowState::None;
    int SelectedProfile = -1;  // index into the profiles, -1 when none is selected

private:
    void UpdateIntro();

    bool Initialized = false;  // the engine's update event and a console listener
    std::unique_ptr<TProfilesFile> ProfilesFile;
};

extern TGameManager* GameManager;

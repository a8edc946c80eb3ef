// The root object: start-up of the game program, its settings objects, the
// console listener "Root" and the orderly end on a fatal error.
//
// One TRoot per process, reached through the global Root; a second one fails
// an assertion. The constructor creates the long-lived singletons in their
// fixed order (application object, file services, console, game data base,
// language tables, input manager, the engine, the game manager, the main
// menu; the last two through GameMakers, as they stand above app); Startup
// opens the main window, runs "Commands.batch", brings the engine up on the
// window and loads the global data; Run hands control to the engine's frame
// loop until the message loop ends.
//
// The root owns every object it creates. The program entry frees the game
// manager, with any session still running, and then the engine (FreeEngine);
// the destructor frees the rest after them, the main window after the engine
// that borrows it. Other code reaches these objects through
// their globals and must not keep them past the root.
#pragma once

#include "app/GameFlow.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "core/NonRefInterfacedObject.h"
#include "gui/FontManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TApplication;
class TConsole;
class TEngine;
class TFileServices;
class TGameDataBase;
class TGameForm;
class TIniFile;
class TInputManager;
class TLanguage;

// Raised out of TRoot's constructor once the engine's construction error has
// been shown: the program ends on it.
class EEngineCreationError : public EEngineError {
public:
    using EEngineError::EEngineError;
};

class TRoot : public TNonRefInterfacedObject, public IConsoleInListener {
public:
    using TMessageBoxFunction = std::function<void(const std::string& title, const std::string& text)>;
    // The game manager and the main menu stand on floors above the root's:
    // a higher floor installs their makers before a root is made
    // (InstallGameMakers of ui/GameMakers.h). A root made without them fails
    // an assertion where it would create the game manager.
    struct TGameMakers {
        std::function<std::unique_ptr<IGameFlow>()> GameManager;
        std::function<std::unique_ptr<IStartupMenu>()> MainMenu;
    };
    static TGameMakers GameMakers;

    // The data root: empty means the program's folder. A failing step lets
    // its exception through (the console's hooks report it once the console
    // exists); a failing engine constructor shows the initialisation error
    // box and raises EEngineCreationError.
    explicit TRoot(const std::string& rootPath = "");
    ~TRoot() override;
    TRoot(const TRoot&) = delete;
    TRoot& operator=(const TRoot&) = delete;

    // Once, after the constructor.
    void Startup();
    // The intro unless "nomenu" switched it off, then the frame loop until
    // the message loop ends.
    void Run();
    // Frees the game manager (a running session with its scene) and then the
    // engine and everything it owns; the program entry calls it once Run has
    // returned.
    void FreeEngine();

    // A partial save when a profile is selected, then the message loop is
    // asked to end. Returns at once.
    void Shutdown();
    // Logs the text under "SystemKiller" (flushed, so it is in the log before
    // the box appears), shows it in the "Fatal error" box, then Shutdown.
    void FatalError(const std::string& text);
    void FatalErrorFmt(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Log(const std::string& source, const std::string& text, bool flush = true);
    // The line starts with "@#! " before the source; always flushed.
    void LogAlert(const std::string& source, const std::string& text);
    // The engine's viewport := the window's client area.
    void Resize();

    // "shutdown", "nomenu" and "setvar <float>".
    void ExecuteCommand(const std::vector<std::string>& tokens) override;

    TGameForm* GetMainWindow() const { return MainWindowObject.get(); }

    std::unique_ptr<TIniFile> SystemIni;  // System.ini in the user folder
    std::unique_ptr<TIniFile> DevIni;     // bound to no file: every read yields its default
    std::string RegionId;                 // [General] RegionId, the translation table's region
    bool ShowMenu = false;                // cleared by "nomenu"
    bool IsVista = false;                 // a Windows version test: always false here
    float TuningValue = 0;                // set by "setvar"
    // The fatal error's message box; tests put an observer here.
    TMessageBoxFunction FatalErrorBox;

private:
    // In creation order, so a constructor that fails part-way frees what it
    // made in reverse.
    // The GUI unit's start-up, before every other object and undone after all
    // of them: the component classes by name and the bitmap-font manager.
    struct TGuiUnit {
        TGuiUnit();
        ~TGuiUnit();
        TGuiUnit(const TGuiUnit&) = delete;
        TGuiUnit& operator=(const TGuiUnit&) = delete;
        std::unique_ptr<TFontManager> FontManagerObject;
    };
    std::unique_ptr<TGuiUnit> GuiUnit;
    std::unique_ptr<TApplication> ApplicationObject;
    std::unique_ptr<TFileServices> FileServicesObject;
    std::unique_ptr<TConsole> ConsoleObject;
    std::unique_ptr<TGameDataBase> GameDataBaseObject;
    std::unique_ptr<TLanguage> LanguageObject;
    std::unique_ptr<TInputManager> InputManagerObject;
    std::unique_ptr<TGameForm> MainWindowObject;  // made by Startup; outlives the engine
    std::unique_ptr<TEngine> EngineObject;
    std::unique_ptr<IGameFlow> GameManagerObject;
    std::unique_ptr<IStartupMenu> MainMenuObject;
    bool Listening = false;  // bound to console definitions of "Root"
};

extern TRoot* Root;

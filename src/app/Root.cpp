#include "app/Root.h"

#include "gui/GuiClassRegistry.h"

#include "app/GameDataBase.h"
#include "app/InputManager.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "core/Conversions.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/MessageBoxHook.h"
#include "core/QuadtreeScene.h"
#include "core/StopRequest.h"
#include "core/SyncedRandom.h"
#include "engine/Engine.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"

#include <cstdarg>
#include <cstdio>

// Numbers are parsed and printed with "." whatever the user's locale: the
// conversions of Conversions.h never consult the locale, and the program never
// calls setlocale, so the C library stays in the "C" locale. There is no COM on
// this platform, so the root unit's COM start and end are dropped.

TRoot* Root = nullptr;
TRoot::TGameMakers TRoot::GameMakers;

namespace {

// Loaded in this order once the language tables exist: string values may be
// translated while they load.
const char* const DataSets[] = {"GameLogic.xml", "Catalogue.xml", "GameWorld.xml",
                                "Opponents.xml", "Music.xml",     "Cameras.xml"};

}  // namespace

TRoot::TGuiUnit::TGuiUnit()
{
    RegisterGuiClasses();
    FontManagerObject = std::make_unique<TFontManager>();
}

TRoot::TGuiUnit::~TGuiUnit()
{
    FontManagerObject.reset();
    UnregisterGuiClasses();
}

TRoot::TRoot(const std::string& rootPath)
{
    ENGINE_ASSERT(Root == nullptr, "Only one instance of TRoot allowed");
    Root = this;
    try {
        GuiUnit = std::make_unique<TGuiUnit>();
        FatalErrorBox = ShowMessageBox;
        // Before anything can fail: core's boxes (a missing Engine.ini reaches
        // the console's unhandled-exception hook) show on the desktop even
        // though no window exists yet.
        SetMessageBoxHook(ShowMessageBox);
        // The Windows version test has no counterpart here.
        IsVista = false;

        // The window toolkit's application object: the message loop the
        // engine runs and Shutdown ends.
        ApplicationObject = std::make_unique<TApplication>();
        // The player's files live in the player's own folder, not beside the
        // program (UserFolder.h).
        FileServicesObject = std::make_unique<TFileServices>(rootPath, /*playerFolder*/ true);
        // From here on uncaught exceptions go to the console's hooks.
        ConsoleObject = std::make_unique<TConsole>(true);
        GameDataBaseObject = std::make_unique<TGameDataBase>();
        LanguageObject = std::make_unique<TLanguage>();
        InputManagerObject = std::make_unique<TInputManager>();

        if (IsVista) Log("System", "Vistas detected");
        Log("FileServices", "Root path: " + FileServices->GetRootPath());
        Log("FileServices", "User path: " + FileServices->GetUserPath());

        SystemIni = std::make_unique<TIniFile>(FileServices->FindUserFile("System.ini"));
        DevIni = std::make_unique<TIniFile>("");
        RegionId = SystemIni->ReadString("General", "RegionId", "en");

        // The graphics and sound libraries are linked with the program; the GL
        // entry points are resolved when the engine makes its context.
        const std::string engineIni = FileServices->FindUserFile("Engine.ini");
        try {
            EngineObject = std::make_unique<TEngine>(engineIni);
        } catch (const std::exception& error) {
            ShowInitializationError(error);
            throw EEngineCreationError(error.what());
        }
        ENGINE_ASSERT(GameMakers.GameManager && GameMakers.MainMenu, "TRoot: the game makers are not installed");
        GameManagerObject = GameMakers.GameManager();
        MainMenuObject = GameMakers.MainMenu();
        ShowMenu = true;
    } catch (...) {
        Root = nullptr;
        throw;
    }
}

TRoot::~TRoot()
{
    if (Listening && Console != nullptr) Console->UnregisterListener(this);
    // A running session and its scene hold GL resources and the engine's
    // callbacks: the game manager frees them while the engine still lives.
    // The engine borrows the window and the menu's framework: it goes next.
    FreeEngine();
    MainWindowObject.reset();
    MainMenuObject.reset();
    InputManagerObject.reset();
    GameDataBaseObject.reset();
    LanguageObject.reset();
    FileServicesObject.reset();
    ConsoleObject.reset();
    SystemIni.reset();
    DevIni.reset();
    ApplicationObject.reset();
    if (Root == this) Root = nullptr;
}

void TRoot::Startup()
{
    CheckStopRequest();
    MainWindowObject = std::make_unique<TGameForm>(*SystemIni);
    FileServices->SetDefaultPaths();
    // Without data folders nothing can be found, and the first miss would
    // blame the batch file rather than the settings.
    if (SystemIni->ReadSection("Path").empty())
        throw EEngineError("System.ini names no data folder in [Path] (" + SystemIni->FileName() + ")");
    // Registered before the batch so that its boot commands ("nomenu") reach
    // the root: the console binds a "def" line to a listener already there.
    Console->RegisterListener("Root", this);
    Listening = true;
    // Before any GL context and any data: the batch defines commands and sets
    // boot flags.
    Console->RunBatch("Commands.batch");
    CheckStopRequest();
    Engine->Initialize(MainWindowObject.get());
    Engine->Quadtree->Initialize(*Engine->EngineIni);
    Resize();
    CheckStopRequest();
    Language->Initialize(RegionId);
    for (const char* dataSet : DataSets) GameDataBase->LoadDataSet(dataSet);
    InputManager->LoadDefinition(FileServices->FindFile("InputDefinition.xml"));
    InputManager->ApplyScheme(FileServices->FindFile("InputSchemes.xml"), "default");
    GameManagerObject->Init();
    MainMenuObject->LoadGui();
    CheckStopRequest();
    Randomize();
}

void TRoot::Run()
{
    if (ShowMenu) GameManagerObject->StartIntro();
    Engine->Run(false);
}

void TRoot::FreeEngine()
{
    // The session and its scene go first, while the GL context is there.
    GameManagerObject.reset();
    // The engine's last clear empties the GUI in its slot, which belongs to
    // its owner (the menu, a session): the slot lets go of it first.
    if (EngineObject != nullptr) EngineObject->SetGuiFramework(nullptr);
    EngineObject.reset();
}

void TRoot::Shutdown()
{
    if (GameManagerObject != nullptr && GameManagerObject->ProfileSelected()) GameManagerObject->SaveProfiles(true);
    if (Application != nullptr) Application->Terminate();
}

void TRoot::FatalError(const std::string& text)
{
    Log("SystemKiller", text, true);
    if (FatalErrorBox) FatalErrorBox("Fatal error", text);
    Shutdown();
}

void TRoot::FatalErrorFmt(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    va_list counting;
    va_copy(counting, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    FatalError(text);
}

void TRoot::Log(const std::string& source, const std::string& text, bool flush)
{
    if (Console != nullptr) Console->Log(source, text, flush);
}

void TRoot::LogAlert(const std::string& source, const std::string& text) { Log("@#! " + source, text, true); }

void TRoot::Resize()
{
    if (Engine != nullptr) Engine->Resize();
}

void TRoot::ExecuteCommand(const std::vector<std::string>& tokens)
{
    if (tokens.empty()) return;
    const std::string& command = tokens[0];
    if (command == "shutdown") {
        Shutdown();
    } else if (command == "nomenu") {
        ShowMenu = false;
        Console->WriteLine("- Boot mode changed", true);
    } else if (command == "setvar") {
        // Without a declared type the conversion error goes to the console's
        // exception reply.
        TuningValue = static_cast<float>(StrToFloat(tokens.size() > 1 ? tokens[1] : std::string()));
        Console->WriteLine("- Var set", true);
    }
}

#include "app/MainWindow.h"

#include "app/GameFlow.h"
#include "app/InputManager.h"
#include "app/Root.h"
#include "core/Console.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "gui/GuiFramework.h"
#include "gui/LineEditor.h"
#include "platform/Application.h"

TGameForm* MainWindow = nullptr;

namespace {

constexpr const char* Section = "WindowSettings";
// The GUI's virtual screen is always this high; its width follows the window.
constexpr float GuiHeight = 480;

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("Window", text);
}

// The program's finalisation: an end through std::exit (the console's hooks)
// frees no window, so the desktop's display mode is given back here.
struct TDisplayModeSafetyNet {
    ~TDisplayModeSafetyNet()
    {
        if (MainWindow != nullptr) MainWindow->RestoreDisplayMode();
    }
} DisplayModeSafetyNet;

void SetEnginePaused(bool paused)
{
    if (Engine != nullptr) Engine->SetPaused(paused);
}

}  // namespace

TPlatformWindowSettings TGameForm::ReadWindowSettings(const TIniFile& systemIni)
{
    TPlatformWindowSettings settings;
    // PositionX and PositionY have no effect: the window starts centred on
    // the screen, which overrides them when it is first shown.
    settings.Left = TPlatformWindowSettings::CentredPosition;
    settings.Top = TPlatformWindowSettings::CentredPosition;
    settings.Width = systemIni.ReadInteger(Section, "Width", 640);
    settings.Height = systemIni.ReadInteger(Section, "Height", 480);
    settings.Title = systemIni.ReadString(Section, "Title", "Tovrin");
    settings.Fullscreen = systemIni.ReadBool(Section, "Fullscreen", false);
    // 0 leaves the refresh rate and the depth out of the mode request.
    settings.FullScreenDisplayFreq = systemIni.ReadInteger(Section, "FullScreenDisplayFreq", 0);
    settings.FullScreenColorDepth = systemIni.ReadInteger(Section, "FullScreenColorDepth", 0);
    settings.Visible = false;
    return settings;
}

TGameForm::TGameForm(const TIniFile& systemIni) : TPlatformWindow(ReadWindowSettings(systemIni))
{
    MainWindow = this;
    Log("Video driver: " + VideoDriver());
    ApplyWindowSettings(systemIni);
    // The GUI's hidden text box: while one holds the keyboard, the key and
    // text events the hook lets through go to it, and typing is on.
    SetTextInput(false);
    SetKeyboardFocusHook([this](TLineEditor* editor) {
        if (editor != nullptr)
            FocusedControl = [editor](const TPlatformEvent& event) { editor->HandleEvent(event); };
        else
            FocusedControl = nullptr;
        SetTextInput(editor != nullptr);
    });
    if (Application != nullptr) {
        Application->SetMainWindow(this);
        Application->OnActivate = [this] { FormActivate(); };
        Application->OnRestore = [this] { FormActivate(); };
        Application->OnDeactivate = [this] { FormDeactivate(); };
        Application->OnMinimize = [this] { FormDeactivate(); };
        Application->OnMessage = [this](const TPlatformEvent& event, bool& handled) { OnMessage(event, handled); };
        Application->OnDispatch = [this](const TPlatformEvent& event) { Dispatch(event); };
    }
}

TGameForm::~TGameForm()
{
    if (Application != nullptr && Application->GetMainWindow() == this) {
        Application->SetMainWindow(nullptr);
        Application->OnActivate = nullptr;
        Application->OnRestore = nullptr;
        Application->OnDeactivate = nullptr;
        Application->OnMinimize = nullptr;
        Application->OnMessage = nullptr;
        Application->OnDispatch = nullptr;
    }
    RestoreDisplayMode();
    if (MainWindow == this) {
        SetKeyboardFocusHook(nullptr);
        MainWindow = nullptr;
    }
}

void TGameForm::ApplyWindowSettings(const TIniFile& systemIni)
{
    if (systemIni.ReadBool(Section, "HideCursor", false)) SetCursorVisible(false);
    const TPlatformWindowSettings settings = ReadWindowSettings(systemIni);
    Caption = settings.Title;
    SetTitle(Caption);
    // A full-screen window has the mode's size already; resizing it would ask
    // for another mode change.
    if (!DisplayModeChanged() && (ClientWidth() != settings.Width || ClientHeight() != settings.Height))
        SetClientSize(settings.Width, settings.Height);
    UpdateAspect();
    PauseWhenInactive = systemIni.ReadBool(Section, "PauseNonActive", true);
}

void TGameForm::UpdateAspect()
{
    const int height = ClientHeight();
    Aspect = height != 0 ? static_cast<float>(ClientWidth()) / static_cast<float>(height) : 0.0f;
}

void TGameForm::FormActivate()
{
    Log("Activated");
    // Keys released while we were inactive must not stay pressed.
    if (InputManager != nullptr) InputManager->ClearPressed();
    FocusedControl = nullptr;
    if (TLineEditor* editor = GetKeyboardFocus()) editor->KillFocus();
    if (!PauseWhenInactive || Active) return;

    if (RunningSession != nullptr) {
        // A network race never pauses.
        if (RunningSession->IsNetworkSession()) return;
        if (Engine != nullptr && Engine->Paused && !SessionLockAtDeactivation) {
            SetEnginePaused(false);
            // Unpausing the engine resumed the physics too; a session paused
            // from its own menu stays paused.
            if (RunningSession->IsPaused()) RunningSession->SetPause(true);
            Log("Unpaused");
        }
    } else {
        SetEnginePaused(false);
    }
    Active = true;
}

void TGameForm::FormDeactivate()
{
    if (!PauseWhenInactive || !Active) return;
    Log("Deactivated");
    if (RunningSession != nullptr) {
        if (RunningSession->IsNetworkSession()) return;
        SessionLockAtDeactivation = RunningSession->IsPauseLocked();
        SetEnginePaused(true);
        Log("Paused");
    } else {
        SetEnginePaused(true);
    }
    Active = false;
}

void TGameForm::FormResize()
{
    UpdateAspect();
    if (Root != nullptr) Root->Resize();
}

void TGameForm::FitGuiToWindow()
{
    TGuiFramework* framework = Engine != nullptr ? Engine->GuiFramework : GetGuiFramework();
    if (framework == nullptr) return;
    framework->Height = GuiHeight;
    framework->Width = GuiHeight * Aspect;
}

void TGameForm::OnMessage(const TPlatformEvent& event, bool& handled)
{
    if (event.Kind != TPlatformEventKind::Key) return;
    if (event.KeyMessage.Message == WM_KEYDOWN) KeyPressed = true;
    if (InputManager != nullptr) InputManager->HandleMessage(event.KeyMessage);
    // In the menu a focused text box gets the key too, to type with.
    const bool toFocusedControl = GameFlow != nullptr && GameFlow->InMenu() && FocusedControl != nullptr;
    handled = !toFocusedControl;
}

void TGameForm::Dispatch(const TPlatformEvent& event)
{
    switch (event.Kind) {
    case TPlatformEventKind::Resized: FormResize(); break;
    case TPlatformEventKind::Key:
    case TPlatformEventKind::Text:
        // A copy: the control may give up the focus while it handles the event,
        // which replaces FocusedControl.
        if (FocusedControl) {
            const auto control = FocusedControl;
            control(event);
        }
        break;
    default: break;
    }
}

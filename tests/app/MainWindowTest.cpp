// Runs on SDL's offscreen driver as the test environment sets it; the engine
// is made but not initialised (no GL context is needed for the window's
// rules).
#include "app/MainWindow.h"

#include "app/InputManager.h"
#include "core/Console.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameSession.h"
#include "gui/GuiFramework.h"
#include "platform/Application.h"
#include "platform/KeyCodes.h"
#include "support/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class TLineCollector : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    // The lines of one source, without the source.
    std::vector<std::string> Of(const std::string& source) const
    {
        std::vector<std::string> result;
        const std::string prefix = source + ": ";
        for (const std::string& line : Lines)
            if (line.rfind(prefix, 0) == 0) result.push_back(line.substr(prefix.size()));
        return result;
    }
    std::vector<std::string> Lines;
};

using TSettings = std::vector<std::pair<std::string, std::string>>;

// [WindowSettings] held in memory.
std::unique_ptr<TIniFile> WindowSettings(const TSettings& values)
{
    auto ini = std::make_unique<TIniFile>("");
    for (const auto& [key, value] : values) ini->WriteString("WindowSettings", key, value);
    return ini;
}

// A plain session that counts the pauses it is asked for.
class TFakeSession : public TGameSession {
public:
    void SetPause(bool paused) override
    {
        ++SetPauseCalls;
        TGameSession::SetPause(paused);
    }
    int SetPauseCalls = 0;
};

// What the window reads of a network race: it never pauses.
class TFakeNetworkSession final : public TGameSession {
public:
    void SetPause(bool /*paused*/) override {}
    bool IsNetworkSession() const override { return true; }
};

// The window with the objects its rules consult: the console it logs to, the
// application whose events it takes, and an engine to pause.
struct TFormRig {
    explicit TFormRig(const TSettings& settings = {{"Width", "64"}, {"Height", "48"}})
        : Console(false), Engine(""), Ini(WindowSettings(settings)), Form(*Ini)
    {
        Console.SetOutputListener(&Lines);
    }
    ~TFormRig() { Console.SetOutputListener(nullptr); }

    TConsole Console;
    TApplication Application;
    TEngine Engine;
    std::unique_ptr<TIniFile> Ini;
    TGameForm Form;
    TLineCollector Lines;
};

// The demo world's input bindings, with a listener on the session's group.
struct TDemoInput : IInputEventListener {
    TDemoInput()
    {
        Manager.LoadDefinition(std::string(SEAWAY_DEMO_DIR) + "/Data/InputDefinition.xml");
        Manager.ApplyScheme(std::string(SEAWAY_DEMO_DIR) + "/Data/InputSchemes.xml", "default");
        Manager.BindListener(SessionGroup, this);
    }
    void OnInputEvent(const TInputReader& reader, std::uint8_t event) override
    {
        Events.push_back(reader.Handle + (event == InputEventDown ? " down" : " up"));
    }

    static constexpr int SessionGroup = 2;
    static constexpr int ComputerReader = 11;  // "sComputer" on C
    TInputManager Manager;
    std::vector<std::string> Events;
};

}  // namespace

TEST(TGameForm, ReadsWindowSettingsWithTheirDefaults)
{
    struct TCase {
        const char* Name;
        TSettings Settings;
        int Width, Height;
        const char* Title;
        bool Fullscreen;
        int Freq, Depth;
    };
    const TCase cases[] = {
        {"defaults", {}, 640, 480, "Tovrin", false, 0, 0},
        {"windowed", {{"Width", "1280"}, {"Height", "720"}, {"Title", "Seaway"}}, 1280, 720, "Seaway", false, 0, 0},
        // Only width and height take part in the mode request.
        {"full screen, size only",
         {{"Fullscreen", "1"},
          {"Width", "800"},
          {"Height", "600"},
          {"FullScreenDisplayFreq", "0"},
          {"FullScreenColorDepth", "0"}},
         800,
         600,
         "Tovrin",
         true,
         0,
         0},
        {"full screen, whole mode",
         {{"Fullscreen", "True"}, {"FullScreenDisplayFreq", "75"}, {"FullScreenColorDepth", "32"}},
         640,
         480,
         "Tovrin",
         true,
         75,
         32},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TPlatformWindowSettings settings = TGameForm::ReadWindowSettings(*WindowSettings(c.Settings));
        EXPECT_EQ(settings.Width, c.Width);
        EXPECT_EQ(settings.Height, c.Height);
        EXPECT_EQ(settings.Title, c.Title);
        EXPECT_EQ(settings.Fullscreen, c.Fullscreen);
        EXPECT_EQ(settings.FullScreenDisplayFreq, c.Freq);
        EXPECT_EQ(settings.FullScreenColorDepth, c.Depth);
        // The window starts centred whatever the position keys say.
        EXPECT_EQ(settings.Left, TPlatformWindowSettings::CentredPosition);
    }
}

TEST(TGameForm, CreationAppliesTheSettingsAndFitsTheGui)
{
    TFormRig rig({{"Width", "320"}, {"Height", "180"}, {"Title", "Seaway"}, {"PositionX", "7"}});
    EXPECT_EQ(MainWindow, &rig.Form);
    EXPECT_EQ(rig.Application.GetMainWindow(), &rig.Form);
    EXPECT_EQ(rig.Form.Caption, "Seaway");
    EXPECT_EQ(rig.Form.Title(), "Seaway");
    EXPECT_EQ(rig.Form.ClientWidth(), 320);
    EXPECT_EQ(rig.Form.ClientHeight(), 180);
    EXPECT_FLOAT_EQ(rig.Form.Aspect, 320.0f / 180.0f);
    EXPECT_TRUE(rig.Form.PauseWhenInactive);

    TGuiFramework framework(1, 1);
    rig.Engine.GuiFramework = &framework;
    rig.Form.FitGuiToWindow();
    EXPECT_FLOAT_EQ(framework.Height, 480);
    EXPECT_FLOAT_EQ(framework.Width, 480 * 320.0f / 180.0f);
    rig.Engine.GuiFramework = nullptr;
}

TEST(TGameForm, ActivationPausesAndResumesByTheRules)
{
    enum class TSessionKind { None, Running, PausedByItsMenu, PauseLocked, Network };
    struct TCase {
        const char* Name;
        const char* PauseNonActive;
        TSessionKind Session;
        bool PausedWhileInactive;  // the engine, after deactivation
        bool PausedAfterwards;     // the engine, after activation again
        bool SessionPausedAfterwards;
        std::vector<std::string> WindowLog;  // once the session runs
    };
    const std::vector<TCase> cases = {
        {"no session", "1", TSessionKind::None, true, false, false, {"Deactivated", "Activated"}},
        {"running session",
         "1",
         TSessionKind::Running,
         true,
         false,
         false,
         {"Deactivated", "Paused", "Activated", "Unpaused"}},
        {"session paused from its menu stays paused",
         "1",
         TSessionKind::PausedByItsMenu,
         true,
         false,
         true,
         {"Deactivated", "Paused", "Activated", "Unpaused"}},
        {"pause lock held at deactivation",
         "1",
         TSessionKind::PauseLocked,
         true,
         true,
         true,
         {"Deactivated", "Paused", "Activated"}},
        {"network session never pauses", "1", TSessionKind::Network, false, false, false, {"Deactivated", "Activated"}},
        {"PauseNonActive off", "0", TSessionKind::Running, false, false, false, {"Activated"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFormRig rig({{"Width", "64"}, {"Height", "48"}, {"PauseNonActive", c.PauseNonActive}});
        // The window is active when the session starts, as after the menu.
        rig.Form.FormActivate();
        rig.Lines.Lines.clear();
        std::unique_ptr<TGameSession> session;
        TFakeSession* fake = nullptr;
        if (c.Session == TSessionKind::Network) {
            session = std::make_unique<TFakeNetworkSession>();
        } else if (c.Session != TSessionKind::None) {
            auto made = std::make_unique<TFakeSession>();
            fake = made.get();
            session = std::move(made);
        }
        if (c.Session == TSessionKind::PausedByItsMenu || c.Session == TSessionKind::PauseLocked)
            session->SetPause(true);
        if (c.Session == TSessionKind::PauseLocked) session->PauseLock = true;
        const int pausesBefore = fake != nullptr ? fake->SetPauseCalls : 0;

        rig.Form.FormDeactivate();
        EXPECT_EQ(rig.Engine.Paused, c.PausedWhileInactive);
        rig.Form.FormActivate();
        EXPECT_EQ(rig.Engine.Paused, c.PausedAfterwards);
        EXPECT_EQ(rig.Lines.Of("Window"), c.WindowLog);
        if (session != nullptr) {
            EXPECT_EQ(session->Paused, c.SessionPausedAfterwards);
        }
        if (c.Session == TSessionKind::PausedByItsMenu) {
            // Its pause is applied again, physics included.
            EXPECT_EQ(fake->SetPauseCalls, pausesBefore + 1);
            EXPECT_TRUE(rig.Engine.PhysicsPaused);
        }
        if (c.Session == TSessionKind::Running) {
            EXPECT_EQ(fake->SetPauseCalls, pausesBefore);
        }
    }
}

TEST(TGameForm, MinimiseAndRestoreComeThroughTheApplication)
{
    TFormRig rig;
    TDemoInput input;
    rig.Application.OnActivate();
    rig.Form.FocusedControl = [](const TPlatformEvent&) {};
    TWindowMessage keyDown;
    keyDown.Message = WM_KEYDOWN;
    keyDown.WParam = 'C';
    keyDown.LParam = 1;
    input.Manager.HandleMessage(keyDown);
    ASSERT_TRUE(input.Manager.IsPressed(TDemoInput::ComputerReader));
    rig.Application.OnMinimize();
    EXPECT_TRUE(rig.Engine.Paused);
    EXPECT_FALSE(rig.Form.Active);
    rig.Application.OnRestore();
    EXPECT_FALSE(rig.Engine.Paused);
    EXPECT_TRUE(rig.Form.Active);
    // No control keeps the focus over an activation, and the key released
    // meanwhile is not held any more.
    EXPECT_FALSE(rig.Form.FocusedControl);
    EXPECT_FALSE(input.Manager.IsPressed(TDemoInput::ComputerReader));
}

TEST(TGameForm, KeysReachAFocusedControlOnlyInTheMenu)
{
    struct TCase {
        const char* Name;
        bool WithGameManager;
        TFlowState State;
        bool Focused;
        bool ControlGetsKey;
    };
    const TCase cases[] = {
        {"menu with a focused text box", true, TFlowState::Menu, true, true},
        {"menu without focus", true, TFlowState::Menu, false, false},
        {"running session", true, TFlowState::Session, true, false},
        {"no game manager", false, TFlowState::None, true, false},
    };
    TFormRig rig;
    TDemoInput input;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        input.Events.clear();
        std::unique_ptr<TGameManager> manager;
        if (c.WithGameManager) {
            manager = std::make_unique<TGameManager>();
            manager->FlowState = c.State;
        }
        std::vector<std::uint32_t> received;
        if (c.Focused)
            rig.Form.FocusedControl = [&received](const TPlatformEvent& event) {
                if (event.Kind == TPlatformEventKind::Key) received.push_back(event.KeyMessage.WParam);
            };
        else
            rig.Form.FocusedControl = nullptr;

        DiscardPendingEvents();
        PushKeyDown(SDL_SCANCODE_C, SDLK_c);
        rig.Application.ProcessMessages();
        // The input manager always gets the key; the control only in the menu.
        EXPECT_EQ(input.Events, std::vector<std::string>{"sComputer down"});
        EXPECT_EQ(received, c.ControlGetsKey ? std::vector<std::uint32_t>{'C'} : std::vector<std::uint32_t>{});
        input.Manager.ClearPressed();
    }

    // Other events are the toolkit's.
    TPlatformEvent resize;
    resize.Kind = TPlatformEventKind::Resized;
    bool handled = false;
    rig.Form.OnMessage(resize, handled);
    EXPECT_FALSE(handled);
}

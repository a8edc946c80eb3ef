#include "platform/Application.h"

#include "core/EngineError.h"
#include "core/StopRequest.h"

namespace {

// How long an idle loop waits for an event before it looks for a stop signal.
constexpr int StopPollMs = 100;

}  // namespace

TApplication* Application = nullptr;

TApplication::TApplication()
{
    if (Application != nullptr) throw EEngineError("TApplication.Create: the application object exists. ");
    Application = this;
}

TApplication::~TApplication()
{
    if (Application == this) Application = nullptr;
}

void TApplication::Run()
{
    ENGINE_ASSERT(MainWindow != nullptr, "TApplication.Run: no main window");
    TPlatformEvent event;
    while (!TerminateRequested) {
        // A stop signal ends the loop as closing the window does.
        if (StopRequested()) {
            TerminateRequested = true;
            break;
        }
        if (MainWindow->PollEvent(event)) {
            HandleEvent(event);
            continue;
        }
        // Waits in slices, so an idle loop still sees a stop signal.
        if (Idle() && !TerminateRequested && MainWindow->WaitEvent(event, StopPollMs)) HandleEvent(event);
    }
}

void TApplication::ProcessMessages()
{
    if (MainWindow == nullptr) return;
    TPlatformEvent event;
    while (!TerminateRequested && MainWindow->PollEvent(event)) HandleEvent(event);
}

bool TApplication::Idle()
{
    bool done = true;
    if (IdleHandler) {
        // A copy: the handler may replace itself while it runs.
        const TIdleHandler handler = IdleHandler;
        handler(done);
    }
    return done;
}

void TApplication::HandleEvent(const TPlatformEvent& event)
{
    if (event.Kind == TPlatformEventKind::Quit) {
        TerminateRequested = true;
        return;
    }
    bool handled = false;
    if (OnMessage) OnMessage(event, handled);
    if (handled) return;
    switch (event.Kind) {
    case TPlatformEventKind::Activated:
        if (OnActivate) OnActivate();
        break;
    case TPlatformEventKind::Deactivated:
        if (OnDeactivate) OnDeactivate();
        break;
    case TPlatformEventKind::Minimized:
        if (OnMinimize) OnMinimize();
        break;
    case TPlatformEventKind::Restored:
        if (OnRestore) OnRestore();
        break;
    default:
        if (OnDispatch) OnDispatch(event);
        break;
    }
}

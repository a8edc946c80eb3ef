#include "platform/Application.h"

#include "core/EngineError.h"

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
        if (MainWindow->PollEvent(event)) {
            HandleEvent(event);
            continue;
        }
        if (Idle() && !TerminateRequested && MainWindow->WaitEvent(event, -1)) HandleEvent(event);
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

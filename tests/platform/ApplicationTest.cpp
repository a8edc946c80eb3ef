#include "platform/Application.h"

#include "core/EngineError.h"
#include "platform/PlatformWindow.h"
#include "support/SdlEvents.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

namespace {

// The application on a hidden window, with the event queue emptied.
struct TApplicationRig {
    TApplicationRig()
    {
        TPlatformWindowSettings settings;
        settings.Title = "ApplicationTest";
        Window = std::make_unique<TPlatformWindow>(settings);
        App.SetMainWindow(Window.get());
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    void PushWindowEvent(SDL_WindowEventID id)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(Window->Handle());
        event.window.event = id;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    void PushKeyDown() { ::PushKeyDown(SDL_SCANCODE_A, SDLK_a); }

    void PushQuit()
    {
        SDL_Event event{};
        event.type = SDL_QUIT;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
};

}  // namespace

TEST(TApplication, OneApplicationObjectPerProcess)
{
    TApplication first;
    EXPECT_EQ(Application, &first);
    EXPECT_THROW(TApplication(), EEngineError);
    EXPECT_EQ(Application, &first);
}

TEST(TApplication, IdleRunsAgainAtOnceUntilTerminated)
{
    TApplicationRig rig;
    int idles = 0;
    rig.App.SetOnIdle([&](bool& done) {
        done = false;
        if (++idles == 5) rig.App.Terminate();
    });
    rig.App.Run();
    EXPECT_EQ(idles, 5);
    EXPECT_TRUE(rig.App.Terminated());
}

TEST(TApplication, ADoneIdleHandlerWaitsForTheNextMessageAndQuitEndsTheLoop)
{
    TApplicationRig rig;
    std::vector<TPlatformEventKind> seen;
    rig.App.OnMessage = [&](const TPlatformEvent& event, bool&) { seen.push_back(event.Kind); };
    int idles = 0;
    rig.App.SetOnIdle([&](bool& done) {
        ++idles;
        done = true;
        // Arrives while the loop sleeps in the window's wait.
        if (idles == 1) rig.PushKeyDown();
        if (idles == 2) rig.PushQuit();
    });
    rig.App.Run();
    EXPECT_EQ(idles, 2);
    // The hook saw the key but not the quit.
    EXPECT_EQ(seen, std::vector<TPlatformEventKind>{TPlatformEventKind::Key});
}

TEST(TApplication, AnExposeWakesAWaitingLoopForOneMoreIdle)
{
    // A paused frame loop draws in its idle handler and then waits; the
    // desktop's request to redraw must bring it back for one frame.
    TApplicationRig rig;
    int idles = 0;
    rig.App.SetOnIdle([&](bool& done) {
        ++idles;
        done = true;
        if (idles == 1) rig.PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
        if (idles == 2) rig.PushQuit();
    });
    // Ends a loop that the expose did not wake.
    const SDL_TimerID timer = SDL_AddTimer(
        5000,
        [](Uint32, void*) -> Uint32 {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return 0;
        },
        nullptr);
    rig.App.Run();
    SDL_RemoveTimer(timer);
    EXPECT_EQ(idles, 2);
}

TEST(TApplication, HandledMessagesGoNoFurther)
{
    TApplicationRig rig;
    int activations = 0, deactivations = 0, minimizations = 0, restorations = 0;
    std::vector<TPlatformEventKind> dispatched;
    bool handleNextActivation = true;
    rig.App.OnMessage = [&](const TPlatformEvent& event, bool& handled) {
        if (event.Kind == TPlatformEventKind::Activated && handleNextActivation) {
            handled = true;
            handleNextActivation = false;
        }
    };
    rig.App.OnActivate = [&] { ++activations; };
    rig.App.OnDeactivate = [&] { ++deactivations; };
    rig.App.OnMinimize = [&] { ++minimizations; };
    rig.App.OnRestore = [&] { ++restorations; };
    rig.App.OnDispatch = [&](const TPlatformEvent& event) { dispatched.push_back(event.Kind); };

    rig.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    rig.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    rig.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    rig.PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    rig.PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    rig.PushKeyDown();
    rig.App.ProcessMessages();

    EXPECT_EQ(activations, 1);
    EXPECT_EQ(deactivations, 1);
    EXPECT_EQ(minimizations, 1);
    EXPECT_EQ(restorations, 1);
    EXPECT_EQ(dispatched, std::vector<TPlatformEventKind>{TPlatformEventKind::Key});
    EXPECT_FALSE(rig.App.Terminated());
}

TEST(TApplication, AnIdleHandlerMayReplaceItselfWhileItRuns)
{
    TApplicationRig rig;
    int first = 0, second = 0;
    // A capture large enough to live on the heap: reading it after the
    // replacement shows whether the loop kept the handler alive.
    const std::vector<int> payload(64, 7);
    rig.App.SetOnIdle([&, payload](bool& done) {
        ++first;
        rig.App.SetOnIdle([&](bool&) {
            ++second;
            rig.App.Terminate();
        });
        done = payload[63] != 7;
    });
    rig.App.Run();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(TApplication, ProcessMessagesWithoutAWindowDoesNothing)
{
    TApplication app;
    app.ProcessMessages();
    EXPECT_FALSE(app.Terminated());
}

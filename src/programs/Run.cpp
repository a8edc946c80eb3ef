// The game program. It reads no command-line arguments; its folder is the
// data root.
//
// Unit initialisation has nothing left to do here: Linux starts every thread
// with all floating-point exceptions masked and rounding to nearest, so a
// division by zero gives an infinity and never traps, which is the mode the
// physics relies on. The GUI classes and the bitmap-font manager start with
// the root, which makes the game manager and the main menu through the makers
// installed first; the game manager keeps the dolphin space.
//
// An exception that leaves Startup or Run is not caught: it reaches the
// console's hooks, which log it, copy the log to ExceptionLog.txt and end the
// program with exit code 1. An error while the root is made (a missing
// System.ini comes before the console) is shown on stderr and in a box and
// ends the program with exit code 1. A machine without a display is not a
// fault of the program: it ends with that message and exit code 1.
//
// SIGTERM and SIGINT end the program at any time with exit code 0: during
// start-up and loading the next file lookup raises EStopRequested, which
// unwinds to here; in the frame loop they end the message loop like closing
// the window, without the profile save.
#include "app/Root.h"
#include "core/StopRequest.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "ui/GameMakers.h"

#include <cstdio>
#include <memory>

int main()
{
    InstallStopSignals();
    InstallGameMakers();
    std::unique_ptr<TRoot> root;
    try {
        root = std::make_unique<TRoot>();
    } catch (const EEngineCreationError&) {
        // The initialisation error box has been shown.
        return 1;
    } catch (const EStopRequested&) {
        return 0;
    } catch (const std::exception& error) {
        ShowStartupMessageBox("Run", std::string("cannot start: ") + error.what());
        return 1;
    }
    try {
        root->Startup();
        root->Run();
    } catch (const EStopRequested&) {
        // The root frees everything in order, as after the frame loop.
    } catch (const ENoDisplayError& error) {
        // Said plainly, without a crash report.
        root->Log("Window", error.what(), true);
        std::fprintf(stderr, "%s\n", error.what());
        ClearStopRequest();
        root->FreeEngine();
        return 1;
    }
    // The ending is not cut short by the request that caused it.
    ClearStopRequest();
    root->FreeEngine();
    return 0;
}

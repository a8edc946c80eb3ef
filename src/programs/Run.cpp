// The game program. It reads no command-line arguments; its folder is the
// data root.
//
// Unit initialisation has nothing left to do here: Linux starts every thread
// with all floating-point exceptions masked and rounding to nearest, so a
// division by zero gives an infinity and never traps, which is the mode the
// physics relies on. The GUI classes and the bitmap-font manager start with
// the root; the dolphin space joins the start when its subsystem exists.
//
// An exception that leaves Startup or Run is not caught: it reaches the
// console's hooks, which log it, copy the log to ExceptionLog.txt and end the
// program with exit code 1. SIGTERM and SIGINT arrive as quit events and end
// the message loop like closing the window, without the profile save.
#include "app/Root.h"

#include <memory>

int main()
{
    std::unique_ptr<TRoot> root;
    try {
        root = std::make_unique<TRoot>();
    } catch (const EEngineCreationError&) {
        // The initialisation error box has been shown.
        return 1;
    }
    root->Startup();
    root->Run();
    root->FreeEngine();
    return 0;
}

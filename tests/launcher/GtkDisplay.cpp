#include "launcher/GtkDisplay.h"

#include "support/Xvfb.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The display opened as GDK's default, or nullptr. A server started in
// parallel by another test may have raced this one for the number, and a
// number that another server on the machine answers for refuses us: both
// fail here rather than in GTK's start, which would end the program.
GdkDisplay* OpenDefaultDisplay(const std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (GdkDisplay* display = gdk_display_open(name.c_str())) {
            gdk_display_manager_set_default_display(gdk_display_manager_get(), display);
            return display;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

}  // namespace

bool GtkDisplayReady()
{
    // A server that does not take us stays up until the end, so that the
    // next one is given another number; on a busy machine whose tests start
    // servers side by side the attempts spread out.
    static std::vector<std::unique_ptr<TXvfb>> servers;
    static bool ready = [] {
        ::setenv("GDK_BACKEND", "x11", 1);
        for (int attempt = 0; attempt < 12; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
            servers.push_back(std::make_unique<TXvfb>());
            const std::string& display = servers.back()->Display;
            if (display.empty()) continue;
            ::setenv("DISPLAY", display.c_str(), 1);
            if (OpenDefaultDisplay(display) != nullptr) return true;
        }
        return false;
    }();
    if (!ready) return false;
    static bool toolkit = [] {
        ::unsetenv("WAYLAND_DISPLAY");
        // No accessibility bus on a bare server.
        ::setenv("NO_AT_BRIDGE", "1", 1);
        // GTK alone, without an application object: that would look for a
        // session bus, which a test machine need not have.
        static int argc = 0;
        static char** argv = nullptr;
        static Gtk::Main toolkit(argc, argv);
        // A test that ends the program early (a lost X connection) still
        // shows what it had printed.
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        return true;
    }();
    return toolkit;
}

void PumpEvents()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

bool PumpEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    PumpEvents();
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PumpEvents();
    }
    return true;
}

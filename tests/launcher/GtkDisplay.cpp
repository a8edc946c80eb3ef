#include "launcher/GtkDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <thread>

extern char** environ;

namespace {

class TXvfb {
public:
    TXvfb()
    {
        int fds[2];
        if (::pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* arguments[] = {"Xvfb",    "-displayfd", fd.c_str(),    "-nolisten", "tcp",
                                   "-screen", "0",          "1024x768x24", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&Pid, "Xvfb", &actions, nullptr, const_cast<char**>(arguments), environ) != 0) Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The server writes its display number once it accepts clients.
        pollfd ready{fds[0], POLLIN, 0};
        char number[16] = {};
        if (Pid > 0 && ::poll(&ready, 1, 20000) == 1 && ::read(fds[0], number, sizeof number - 1) > 0 &&
            number[0] >= '0' && number[0] <= '9')
            Display = ":" + std::to_string(std::strtoul(number, nullptr, 10));
        ::close(fds[0]);
    }
    ~TXvfb()
    {
        if (Pid <= 0) return;
        ::kill(Pid, SIGTERM);
        ::waitpid(Pid, nullptr, 0);
    }
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;

    std::string Display;  // empty when the server did not start

private:
    pid_t Pid = -1;
};

// True once a client can connect to the display: a server started in
// parallel by another test may have raced this one for the number and gone.
bool Accepts(const std::string& display)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (GdkDisplay* opened = gdk_display_manager_open_display(gdk_display_manager_get(), display.c_str())) {
            gdk_display_close(opened);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

bool GtkDisplayReady()
{
    static std::unique_ptr<TXvfb> server;
    static bool ready = [] {
        ::setenv("GDK_BACKEND", "x11", 1);
        for (int attempt = 0; attempt < 3; ++attempt) {
            server = std::make_unique<TXvfb>();
            if (!server->Display.empty() && Accepts(server->Display)) break;
            server.reset();
        }
        if (!server) return false;
        ::setenv("DISPLAY", server->Display.c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        // No accessibility bus on a bare server.
        ::setenv("NO_AT_BRIDGE", "1", 1);
        static Glib::RefPtr<Gtk::Application> application =
            Gtk::Application::create("org.seaway.launcher.tests", Gio::APPLICATION_NON_UNIQUE);
        return application->register_application();
    }();
    return ready;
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

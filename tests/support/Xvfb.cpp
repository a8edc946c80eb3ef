#include "support/Xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

extern char** environ;

TXvfb::TXvfb(const std::string& screen)
{
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* arguments[] = {"Xvfb",    "-displayfd", fd.c_str(),     "-nolisten", "tcp",
                               "-screen", "0",          screen.c_str(), nullptr};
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
    if (Pid > 0 && ::poll(&ready, 1, 20000) == 1 && ::read(fds[0], number, sizeof number - 1) > 0 && number[0] >= '0' &&
        number[0] <= '9')
        Display = ":" + std::to_string(std::strtoul(number, nullptr, 10));
    ::close(fds[0]);
}

TXvfb::~TXvfb()
{
    if (Pid <= 0) return;
    ::kill(Pid, SIGTERM);
    ::waitpid(Pid, nullptr, 0);
}

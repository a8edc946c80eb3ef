#include "platform/ProcessStart.h"

#include "core/EngineError.h"

#include <spawn.h>
#include <cstring>

extern char** environ;

pid_t StartProcess(const std::string& fullPath, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn, not posix_spawnp: the path is used as given, never searched.
    const int error = ::posix_spawn(&child, fullPath.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) throw EEngineError(std::strerror(error));
    return child;
}

// Starting another program without the program search or a shell.
//
// The program is named by its full path, so no other program of the same
// name can run in its place; the argument vector is the one given (by
// convention its first entry is the program's name). The child inherits the
// environment and the standard streams; it is not waited for.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

// The child's process id. A program that cannot be started raises
// EEngineError with the system's cause ("No such file or directory").
pid_t StartProcess(const std::string& fullPath, const std::vector<std::string>& arguments);

// Playback through OpenAL Soft's wave backend, for tests that listen to what
// reaches the speakers: OpenAL reads its configuration once per process, so
// each playback runs in a child process (usually the test program itself,
// running one disabled test) with ALSOFT_DRIVERS=wave and an ALSOFT_CONF that
// names the output file; the parent reads the file back.
#pragma once

#include "support/TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace WaveBackend {

// Starts the program with the arguments and these variables added to (or
// replacing those of) the environment; its process id, -1 on failure.
inline pid_t Spawn(const std::string& program, std::vector<std::string> arguments,
                   const std::vector<std::string>& added, const std::string& folder)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& a : added) replaced |= a.rfind(name, 0) == 0;
        if (!replaced) variables.push_back(text);
    }
    variables.insert(variables.end(), added.begin(), added.end());
    std::vector<char*> environment, argv;
    for (std::string& v : variables) environment.push_back(v.data());
    environment.push_back(nullptr);
    arguments.insert(arguments.begin(), program);
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// The exit code; -1 when it did not end within a minute (then it is killed).
inline int WaitForExit(pid_t pid)
{
    if (pid <= 0) return -1;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline int RunWith(const std::string& program, std::vector<std::string> arguments,
                   const std::vector<std::string>& added, const std::string& folder = "")
{
    return WaitForExit(Spawn(program, std::move(arguments), added, folder));
}

inline std::string WaveConfig(const TTempFolder& folder, const std::string& output)
{
    folder.Write("alsoft.conf",
                 "[general]\nchannels=mono\nsample-type=int16\nfrequency=44100\n[wave]\nfile=" + output + "\n");
    return folder.Path("alsoft.conf");
}

// The 16-bit samples of the wave backend's file (channel 0 of each frame).
inline std::vector<int16_t> ReadOutput(const std::string& text)
{
    std::vector<int16_t> samples;
    const size_t fmt = text.find("fmt ");
    const size_t data = text.find("data", fmt == std::string::npos ? 0 : fmt);
    if (fmt == std::string::npos || data == std::string::npos) return samples;
    uint16_t channels = 0, bits = 0;
    std::memcpy(&channels, text.data() + fmt + 10, 2);
    std::memcpy(&bits, text.data() + fmt + 22, 2);
    if (bits != 16 || channels == 0) return samples;
    for (size_t at = data + 8; at + 2 * channels <= text.size(); at += 2 * channels) {
        int16_t s = 0;
        std::memcpy(&s, text.data() + at, 2);
        samples.push_back(s);
    }
    return samples;
}

struct TTone {
    double Frequency = 0;
    double Rms = 0;
};

// Over the sounding part: upward zero crossings per second and the level.
inline TTone Analyse(const std::vector<int16_t>& samples, int rate)
{
    size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 200) ++first;
    const size_t begin = first + size_t(rate) / 20, end = std::min(samples.size(), begin + size_t(rate) / 4);
    TTone tone;
    if (end <= begin + 2) return tone;
    int crossings = 0;
    double sum = 0;
    for (size_t i = begin; i < end; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
        sum += double(samples[i]) * samples[i];
    }
    const double seconds = double(end - begin) / rate;
    tone.Frequency = crossings / seconds;
    tone.Rms = std::sqrt(sum / double(end - begin));
    return tone;
}

}  // namespace WaveBackend

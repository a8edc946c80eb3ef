// A virtual X server of the test's own, on a display number it picks itself
// (Xvfb -displayfd), ended when the object goes. Display stays empty when the
// server did not start, so a test can skip.
#pragma once

#include <sys/types.h>

#include <string>

class TXvfb {
public:
    explicit TXvfb(const std::string& screen = "1024x768x24");
    ~TXvfb();
    TXvfb(const TXvfb&) = delete;
    TXvfb& operator=(const TXvfb&) = delete;

    std::string Display;  // ":<n>", or empty when the server did not start

private:
    pid_t Pid = -1;
};

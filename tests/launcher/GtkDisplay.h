// A virtual X server of the test program's own (Xvfb, on a display number it
// picks itself) with GTK brought up on it, once per test program. Tests of
// the launcher's window skip where either is missing.
#pragma once

#include <gtkmm.h>

#include <chrono>
#include <functional>
#include <string>

// True when GTK is up on the test's own X server ($DISPLAY names it).
bool GtkDisplayReady();

// Runs GTK's pending events, then keeps running them until the condition
// holds or the time is up; the condition's last answer. The default bounds a
// hang on a loaded machine, it measures nothing.
bool PumpEventsUntil(const std::function<bool()>& condition,
                     std::chrono::milliseconds limit = std::chrono::milliseconds(30000));
void PumpEvents();

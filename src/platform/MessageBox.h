// A modal message box with the error icon, for messages the program must show
// before it stops.
//
// Shown through SDL when a video display is up; without one (a headless run,
// a test, the start before the window exists) the message goes to stderr as
// one line, "title: text".
#pragma once

#include <string>

void ShowMessageBox(const std::string& title, const std::string& text);

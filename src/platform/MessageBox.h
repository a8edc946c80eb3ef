// A modal message box with the error icon, for messages the program must show
// before it stops.
//
// The message always goes to stderr as one line, "title: text"; it is shown
// in a box through SDL too when a video display is up (not in a headless run
// or a test).
#pragma once

#include <string>

void ShowMessageBox(const std::string& title, const std::string& text);
// The same before any window exists: brings the video up for the box alone
// when a desktop is there.
void ShowStartupMessageBox(const std::string& title, const std::string& text);

// A modal message box with the error icon, for messages the program must show
// before it stops.
//
// The message always goes to stderr as one line, "title: text". SDL draws the
// box on the desktop itself, so it shows before the main window exists too;
// not where SDL_VIDEODRIVER asks for a driver without a screen (tests and
// headless runs), where nobody could close it.
#pragma once

#include <string>

void ShowMessageBox(const std::string& title, const std::string& text);
// The same before any window exists: brings the video up for the box alone
// when a desktop is there.
void ShowStartupMessageBox(const std::string& title, const std::string& text);

// How core shows a message the user must see before the program goes on or
// ends (a failed batch command, an unhandled exception).
//
// Core cannot reach a window, so a floor that can show a box installs it
// here: the game's root at the program's start (so that a box shows before
// the main window exists), and the platform window when it starts the video
// subsystem. Until then, and after SetMessageBoxHook(nullptr), the
// message goes to stderr as one line, "title: text". The hook is a plain
// function, so it stays valid for the whole program.
#pragma once

#include <string>

using TMessageBoxHook = void (*)(const std::string& title, const std::string& text);

void SetMessageBoxHook(TMessageBoxHook hook);
// Through the installed hook, else to stderr.
void ShowHookedMessageBox(const std::string& title, const std::string& text);

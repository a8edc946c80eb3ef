// How core shows a message the user must see before the program goes on or
// ends (a failed batch command, an unhandled exception).
//
// Core cannot reach a window, so the floor that brings up the display
// installs its message box here: the platform window does it when it starts
// the video subsystem. Until then, and after SetMessageBoxHook(nullptr), the
// message goes to stderr as one line, "title: text". The hook is a plain
// function, so it stays valid for the whole program.
#pragma once

#include <string>

using TMessageBoxHook = void (*)(const std::string& title, const std::string& text);

void SetMessageBoxHook(TMessageBoxHook hook);
// Through the installed hook, else to stderr.
void ShowHookedMessageBox(const std::string& title, const std::string& text);

// Input as a test feeds it to SDL's event queue, for the code under test to
// pump as it would a user's. A push the queue refuses fails the test.
#pragma once

#include <SDL.h>

// Drops whatever the queue holds, so a test sees only what it pushes.
void DiscardPendingEvents();
// type: SDL_KEYDOWN or SDL_KEYUP; the state follows it.
void PushKeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, bool repeat = false);
void PushKeyDown(SDL_Scancode scancode, SDL_Keycode keycode);
// utf8 is cut to what one event holds.
void PushTextInput(const char* utf8);

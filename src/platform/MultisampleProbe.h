// Which multisample counts the display offers for the game's window.
//
// The probe asks for hidden OpenGL windows with the game's pixel format
// (8 bits each of red, green, blue and alpha, 24 depth and 8 stencil bits,
// double buffered, accelerated) and n samples, n = 0..31, and keeps each n for
// which a window with a context can be made. It brings SDL's video up for
// itself, so it runs in a program that has no SDL window of its own (the
// launcher), and leaves it up for the rest of the program.
#pragma once

#include <optional>
#include <vector>

// The counts in rising order (0, the plain format, first); std::nullopt when
// no multisampled format is offered at all or there is no display.
std::optional<std::vector<int>> ProbeMultisampleCounts();

#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

namespace {

struct TKeyCase {
    const char* What;
    SDL_Scancode Scancode;
    SDL_Keycode Keycode;
    int Expected;
};

// Letters and digits follow the physical key; the keycode a layout gives
// them (here: French and German layouts) does not matter.
const TKeyCase Cases[] = {
    {"A on QWERTY", SDL_SCANCODE_A, SDLK_a, 'A'},
    {"A position on AZERTY", SDL_SCANCODE_A, SDLK_q, 'A'},
    {"Q position on AZERTY", SDL_SCANCODE_Q, SDLK_a, 'Q'},
    {"Z position on QWERTZ", SDL_SCANCODE_Z, SDLK_y, 'Z'},
    {"M position without a letter keycode", SDL_SCANCODE_M, SDLK_COMMA, 'M'},
    {"last letter", SDL_SCANCODE_Y, SDLK_z, 'Y'},
    {"digit 1 on AZERTY (keycode &)", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
    {"digit 9", SDL_SCANCODE_9, SDLK_9, '9'},
    {"digit 0 comes after 9 in SDL", SDL_SCANCODE_0, SDLK_0, '0'},
    {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, VK_LEFT},
    {"up", SDL_SCANCODE_UP, SDLK_UP, VK_UP},
    {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, VK_RIGHT},
    {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, VK_DOWN},
    {"page up", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, VK_PRIOR},
    {"page down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, VK_NEXT},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, VK_F1},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, 0x79},
    {"F12", SDL_SCANCODE_F12, SDLK_F12, VK_F12},
    {"F13 (SDL numbers it apart from F12)", SDL_SCANCODE_F13, SDLK_F13, 0x7C},
    {"F24", SDL_SCANCODE_F24, SDLK_F24, VK_F24},
    {"numpad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, VK_NUMPAD0},
    {"numpad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, 0x61},
    {"numpad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, VK_NUMPAD9},
    {"numpad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {"numpad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, VK_ADD},
    {"numpad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, VK_SUBTRACT},
    {"numpad .", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, VK_DECIMAL},
    {"numpad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, VK_DIVIDE},
    {"numpad enter is return", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, VK_RETURN},
    {"left shift", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, VK_SHIFT},
    {"right shift", SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, VK_SHIFT},
    {"left ctrl", SDL_SCANCODE_LCTRL, SDLK_LCTRL, VK_CONTROL},
    {"right ctrl", SDL_SCANCODE_RCTRL, SDLK_RCTRL, VK_CONTROL},
    {"left alt", SDL_SCANCODE_LALT, SDLK_LALT, VK_MENU},
    {"right alt", SDL_SCANCODE_RALT, SDLK_RALT, VK_MENU},
    {"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0x08},
    {"tab", SDL_SCANCODE_TAB, SDLK_TAB, 0x09},
    {"return", SDL_SCANCODE_RETURN, SDLK_RETURN, 0x0D},
    {"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0x1B},
    {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0x20},
    {"pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, 0x13},
    {"insert", SDL_SCANCODE_INSERT, SDLK_INSERT, 0x2D},
    {"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, 0x2E},
    {"home", SDL_SCANCODE_HOME, SDLK_HOME, 0x24},
    {"end", SDL_SCANCODE_END, SDLK_END, 0x23},
    {"semicolon on US", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, VK_OEM_1},
    {"minus key giving '-'", SDL_SCANCODE_MINUS, SDLK_MINUS, VK_OEM_MINUS},
    {"letter keycode on a punctuation key (AZERTY m) keeps the position", SDL_SCANCODE_SEMICOLON, SDLK_m, VK_OEM_1},
    {"German sharp s falls back to its US position", SDL_SCANCODE_MINUS, 0xDF, VK_OEM_MINUS},
    {"key without keycode falls back to its US position", SDL_SCANCODE_GRAVE, SDLK_UNKNOWN, VK_OEM_3},
    {"return without keycode", SDL_SCANCODE_RETURN, SDLK_UNKNOWN, VK_RETURN},
    {"F5 without keycode", SDL_SCANCODE_F5, SDLK_UNKNOWN, 0x74},
    {"extra key beside left shift", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, VK_OEM_102},
    {"unknown key has no code", SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, 0},
    {"media key has no code", SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT, 0},
};

}  // namespace

TEST(KeyCodes, SdlKeysMapToWindowsVirtualKeys)
{
    for (const TKeyCase& c : Cases) EXPECT_EQ(SdlKeyToVirtualKey(c.Scancode, c.Keycode), c.Expected) << c.What;
}

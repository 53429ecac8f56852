// The eight button bits every player has, the command bits beside them, and
// the kinds of input question.
#pragma once

namespace morvane {

inline constexpr int BTN_UP = 1;
inline constexpr int BTN_DOWN = 2;
inline constexpr int BTN_LEFT = 4;
inline constexpr int BTN_RIGHT = 8;
inline constexpr int BTN_A = 16;
inline constexpr int BTN_B = 32;
inline constexpr int BTN_C = 64;
inline constexpr int BTN_D = 128;
inline constexpr int kPlayButtons = 0xFF;  // the eight bits above; queries answer only these

// Commands that sit beside the buttons in the same samples, so they get the
// same edge detection; no scene ever sees them as buttons.
inline constexpr int CMD_PAUSE = 256;     // P, Enter, a controller's Start
inline constexpr int CMD_QUIT = 512;      // Escape while a game runs
inline constexpr int CMD_CONFIRM = 1024;  // Enter, Space: confirm (BTN_A) outside a running game

enum class InputQuery {
    Held = 0,      // bits held now
    Repeat = 1,    // went down this frame, plus auto-repeat
    Pressed = 2,   // went down this frame
    LongHeld = 3,  // held through the whole history
};

}  // namespace morvane

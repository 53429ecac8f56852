// The eight button bits every player has, and the kinds of input question.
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

enum class InputQuery {
    Held = 0,      // bits held now
    Repeat = 1,    // went down this frame, plus auto-repeat
    Pressed = 2,   // went down this frame
    LongHeld = 3,  // held through the whole history
};

}  // namespace morvane

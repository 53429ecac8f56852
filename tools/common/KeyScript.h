// Recorded input as text: the headless runner replays it frame by frame.
// Each line is `FRAME +KEY` (press) or `FRAME -KEY` (release), applied before
// that frame's step; KEY is UP DOWN LEFT RIGHT Z X C V ESC P ENTER SPACE for
// the keyboard, UP2 DOWN2 LEFT2 RIGHT2 A2 B2 C2 D2 for the second keyboard
// player's keys, PADn.UP / PADn.DOWN / PADn.LEFT / PADn.RIGHT / PADn.Bk for
// joystick n (0..3) and its button k (0..31), PADn.START for a game
// controller's Start, or FOCUS (-FOCUS: the window loses the focus, +FOCUS:
// it gets it back). `#` starts a comment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace morvane {

inline constexpr int kPadStart = -2;  // padButton of a controller's Start

struct KeyEvent {
    int frame = 0;
    bool down = false;
    int pad = -1;        // -1: the keyboard
    Key key = Key::Up;   // keyboard key, or the pad's direction
    int padButton = -1;  // pad button number, -1 for a direction, kPadStart
    bool focus = false;  // a focus change rather than a key
};

struct ScriptError {
    int line = 0;
    std::string message;
};

struct KeyScript {
    std::vector<KeyEvent> events;  // in file order
};

// Parses a script held in memory; the first bad line is reported.
std::optional<KeyScript> parseKeyScript(const std::string& text, ScriptError& error);

}  // namespace morvane

// The default keys' names, for hints on a platform that has no bindings of
// its own (tests, morvane-sim); they match the defaults of KeyBindings.
#include "platform/Platform.h"

namespace morvane {

std::string defaultKeyName(Key key) {
    switch (key) {
        case Key::Up: return "UP";
        case Key::Down: return "DOWN";
        case Key::Left: return "LEFT";
        case Key::Right: return "RIGHT";
        case Key::Z: return "Z";
        case Key::X: return "X";
        case Key::C: return "C";
        case Key::V: return "V";
        case Key::Escape: return "ESC";
        case Key::Pause: return "P";
        case Key::Enter: return "ENTER";
        case Key::Space: return "SPACE";
        case Key::Up2: return "W";
        case Key::Down2: return "S";
        case Key::Left2: return "A";
        case Key::Right2: return "D";
        case Key::A2: return "F";
        case Key::B2: return "G";
        case Key::C2: return "H";
        case Key::D2: return "J";
    }
    return "?";
}

}  // namespace morvane

/*
 * Turns a game button into the text a hint prints. buttonName uses pad naming when the player's
 * pad pressed last or the player has no key set; otherwise it finds the button in kButtonKeys and
 * asks the platform to name player 0's or player 1's key. padButtonName names face buttons by
 * controller letter or configured number, and directions by fixed words.
 */
#include "input/ButtonNames.h"

#include <array>

#include "core/Buttons.h"
#include "input/InputState.h"
#include "platform/Platform.h"

namespace morvane {

namespace {

struct ButtonKeys {
    int button;
    Key first;   // player 0's key
    Key second;  // the second keyboard player's key
};

constexpr std::array<ButtonKeys, 8> kButtonKeys{{
    {BTN_UP, Key::Up, Key::Up2},
    {BTN_DOWN, Key::Down, Key::Down2},
    {BTN_LEFT, Key::Left, Key::Left2},
    {BTN_RIGHT, Key::Right, Key::Right2},
    {BTN_A, Key::Z, Key::A2},
    {BTN_B, Key::X, Key::B2},
    {BTN_C, Key::C, Key::C2},
    {BTN_D, Key::V, Key::D2},
}};

// A game controller's face buttons carry its own letters; a plain joystick's
// are numbered as its setting.ini section numbers them, from 1.
std::string padButtonName(const InputState& input, int player, int button) {
    constexpr std::array<int, 4> kFace{BTN_A, BTN_B, BTN_C, BTN_D};
    constexpr std::array<const char*, 4> kControllerLetters{"A", "B", "X", "Y"};
    const PadState* pad = nullptr;
    // The first present pad playing for the player wins; with none, face buttons fall back to
    // controller letters.
    for (int id = 0; id < kMaxPads && pad == nullptr; ++id)
        if (input.pad(id).present && input.pad(id).player == player) pad = &input.pad(id);
    for (std::size_t face = 0; face < kFace.size(); ++face) {
        if (kFace[face] != button) continue;
        if (pad == nullptr || (pad->controller && !pad->buttonsConfigured)) return kControllerLetters[face];
        // Configured numbers count from 0, so a face button mapped to 2 prints "BUTTON 3".
        return "BUTTON " + std::to_string(pad->buttons[face] + 1);
    }
    switch (button) {
        case BTN_UP: return "UP";
        case BTN_DOWN: return "DOWN";
        case BTN_LEFT: return "LEFT";
        case BTN_RIGHT: return "RIGHT";
        default: return "?";
    }
}

}  // namespace

std::string buttonName(const Platform& platform, const InputState& input, int player, int button) {
    // Players 2 and 3 always get pad names, even with no pad.
    if (input.padPressedLast(player) || player > 1) return padButtonName(input, player, button);
    for (const ButtonKeys& keys : kButtonKeys)
        if (keys.button == button) return platform.keyName(player == 0 ? keys.first : keys.second);
    return "?";
}

}  // namespace morvane

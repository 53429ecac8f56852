// Names what a player presses for a game button, for the one-line hints that
// screens print: the key of the keyboard set the player uses (as remapped in
// setting.ini), or the pad's button when a pad pressed last.
//
// Entry point for any screen: buttonName(platform, input, player, BTN_A).
// Scenes have it as Scene::buttonName(BTN_A, player).
#pragma once

#include <string>

namespace morvane {

class InputState;
class Platform;

// One of the eight button bits (BTN_UP..BTN_D) for player 0..3. Player 0
// types on the first set of keys and player 1 on the second; other players
// only have pads.
std::string buttonName(const Platform& platform, const InputState& input, int player, int button);

}  // namespace morvane

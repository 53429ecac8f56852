// Hands the platform's key events to the game: every key goes to the input
// state, except Escape outside a running game, which ends the program when it
// is let go (in a running game it opens the pause's quit prompt instead).
#pragma once

#include "platform/Platform.h"

namespace morvane {

class Game;

class KeyboardFeed : public KeyListener {
public:
    KeyboardFeed(Game& game, Platform& platform) : game_(&game), platform_(&platform) {}
    void onKey(Key key, bool down) override;

private:
    Game* game_;
    Platform* platform_;
};

}  // namespace morvane

// Hands the platform's key events to the game: every key goes to the input
// state, except an Escape that the game does not take (no progress to guard,
// no menu to go back from), which ends the program when it is let go. Only an
// Escape pressed there quits: one that went back from a menu is let go on the
// title without ending anything.
#pragma once

#include "platform/Platform.h"

namespace morvane {

class Game;

class KeyboardFeed : public KeyListener {
public:
    KeyboardFeed(Game& game, Platform& platform) : game_(&game), platform_(&platform) {}
    void onKey(Key key, bool down) override;
    void onTyped(char character) override;

private:
    bool quitOnRelease_ = false;
    Game* game_;
    Platform* platform_;
};

}  // namespace morvane

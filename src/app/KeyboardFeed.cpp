/*
 * Routes platform key events into the game's input, turning an Escape the game does not claim into
 * a quit on its release.
 */
#include "app/KeyboardFeed.h"

#include "app/Game.h"

namespace morvane {

void KeyboardFeed::onKey(Key key, bool down) {
    if (key == Key::Escape && (quitOnRelease_ || (down && !game_->escapeBelongsToGame()))) {
        // Escape is held released in the input, so no scene sees it.
        game_->input().setKey(key, false);
        quitOnRelease_ = down;
        if (!down) platform_->requestQuit();
        return;
    }
    game_->input().setKey(key, down);
}

void KeyboardFeed::onTyped(char character) { game_->input().type(character); }

}  // namespace morvane

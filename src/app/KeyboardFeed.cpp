#include "app/KeyboardFeed.h"

#include "app/Game.h"

namespace morvane {

void KeyboardFeed::onKey(Key key, bool down) {
    if (key == Key::Escape && !game_->escapeOpensPause()) {
        game_->input().setKey(key, false);
        if (!down) platform_->requestQuit();
        return;
    }
    game_->input().setKey(key, down);
}

}  // namespace morvane

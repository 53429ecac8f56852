// Plays a recorded game on the game's renderer: the simulation steps the
// recorded frames (ReplayedGame) and each frame it steps is drawn, with the
// running game untouched.
#pragma once

#include <memory>
#include <string>

#include "playback/ReplayedGame.h"

namespace morvane {

class SpriteRenderer;

class ReplayPlayer {
public:
    ReplayPlayer(std::shared_ptr<const Replay> replay, SpriteRenderer& renderer, const int* textures,
                 const std::string& dataFolder);

    // One recorded frame, drawn; nothing once the game has ended. False
    // when the pause held the game in that frame: nothing was drawn.
    bool step();

    bool ended() const { return game_.ended(); }
    ReplayKind playedKind() const { return game_.playedKind(); }
    ReplayOutcome outcome() const { return game_.outcome(); }
    const Replay& replay() const { return game_.replay(); }
    const ReplayedGame& game() const { return game_; }
    int framesPlayed() const { return game_.framesPlayed(); }

private:
    void draw();

    ReplayedGame game_;
    SpriteRenderer* renderer_;
    const int* textures_;
};

}  // namespace morvane

/*
 * Wraps a ReplayedGame and draws each stepped frame with the game's own views: a single game
 * through SingleGameView, a versus match through drawVersusMatch; renderer and textures are
 * borrowed and must outlive the player.
 */
#include "playback/ReplayPlayer.h"

#include "input/ButtonNames.h"
#include "singleview/SingleGameView.h"
#include "versusview/VersusView.h"

namespace morvane {

ReplayPlayer::ReplayPlayer(std::shared_ptr<const Replay> replay, SpriteRenderer& renderer, const int* textures,
                           const std::string& dataFolder)
    : game_(std::move(replay), dataFolder), renderer_(&renderer), textures_(textures) {}

bool ReplayPlayer::step() {
    // After the end nothing is stepped or drawn, yet true is returned.
    if (game_.ended()) return true;
    if (!game_.step()) return false;
    draw();
    return true;
}

// Hints name the buttons of the recorded input, as the scenes did.
void ReplayPlayer::draw() {
    // Labels buttons for player 0 from the replayed platform and input.
    auto name = [this](int button) { return buttonName(game_.platform(), game_.input(), 0, button); };
    if (const SingleGame* single = game_.single()) {
        SingleGameView(*single, *renderer_, textures_, name).draw();
        return;
    }
    const VersusMatch& match = *game_.versus();
    std::string hint;
    // Only the Join phase gets a hint; otherwise it stays empty.
    if (match.shownPhase() == VersusPhase::Join)
        hint = computerJoinHint(name(BTN_C), name(BTN_D), match.nextComputerStrength());
    drawVersusMatch(match, {*renderer_, textures_}, hint);
}

}  // namespace morvane

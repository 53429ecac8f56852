// Drawing a versus match: the background, the four columns, the join's and
// the count-down's signs and the fades, all from the match as its last frame
// left it. Only reads the match.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "versus/VersusMatch.h"
#include "view/BoardView.h"

namespace morvane {

// The join's line under the columns: the keys that seat a computer and
// change the strength, and the strength the next computer gets.
std::string computerJoinHint(std::string_view seatKey, std::string_view strengthKey, BotStrength next);

// The keys of play for a line under the columns: move, turn, drop, and
// `more` (pause, leave) after them.
std::string versusPlayHint(const std::function<std::string(int button)>& name, const std::string& more);

// The hints a screen of the match shows beside it, as the scene words them:
// `join` under the columns in the join, `ready` at the top right in the join
// (how to confirm and leave), `play` under the columns in a round.
struct VersusHints {
    std::string join;
    std::string ready;
    std::string play;
};

// The frame the match's last step ran, with its hints.
void drawVersusMatch(const VersusMatch& match, const BoardCanvas& canvas, const VersusHints& hints);

// The frame the match's last step ran; `joinHint` is drawn in the join.
void drawVersusMatch(const VersusMatch& match, const BoardCanvas& canvas, const std::string& joinHint);

// One column, relative to the offset the caller has set for it.
void drawVersusColumn(const VersusMatch& match, int slot, const BoardCanvas& canvas);

}  // namespace morvane

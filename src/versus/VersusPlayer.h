// One player's column in the versus game: the well, the state of the panel,
// the rounds won and the opponent who receives this player's garbage.
#pragma once

#include "board/Board.h"
#include "versus/PanelState.h"

namespace morvane {

struct VersusPlayer {
    int target = 0;
    int wins = 0;
    PanelState panelState = PanelState::Ready;
    Board board;
    int comboFlag = 0;

    bool operator==(const VersusPlayer&) const = default;
};

}  // namespace morvane

// The sounds of a well's last step, and how high its stack stands: shared by
// the single-player and the versus scenes, which call them after Board::step.
#pragma once

#include "board/Board.h"

namespace morvane {

class Platform;

// Entry (by kind), sideways move, turn or kick, landing, lock and the clear
// of the rows the lock removed, and a garbage row rising.
void playBoardSounds(const Board& board, Platform& platform);

// Rows from the floor up to the highest filled cell of the well; 0 when empty.
int stackHeight(const Board& board);

}  // namespace morvane

// The sounds of a well's last step, and how high its stack stands: shared by
// the single game and the versus match, which add them to their frame's cues
// after Board::step.
#pragma once

#include "board/Board.h"
#include "core/FrameCues.h"

namespace morvane {

// Entry (by kind), sideways move, turn or kick, landing, lock and the clear
// of the rows the lock removed, and a garbage row rising.
void cueBoardSounds(const Board& board, FrameCues& cues);

// Rows from the floor up to the highest filled cell of the well; 0 when empty.
int stackHeight(const Board& board);

}  // namespace morvane

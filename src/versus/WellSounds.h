// The sounds of a versus well's last step, as cues of the match's frame.
#pragma once

#include "board/Board.h"
#include "core/FrameCues.h"

namespace morvane {

void addWellSounds(const Board& board, FrameCues& cues);

}  // namespace morvane

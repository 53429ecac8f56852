/*
 * Turns the flags the board set in its last step into platform sounds in a fixed order, and
 * measures the stack by scanning rows from the top until a filled cell appears.
 */
#include "view/BoardSounds.h"

#include "platform/Platform.h"

namespace morvane {

void playBoardSounds(const Board& board, Platform& platform) {
    const BoardCues& cues = board.cues;
    if (cues.raised) platform.playSound({SoundId::GarbageRise});
    if (cues.entered) platform.playSound({SoundId::PieceEnter, board.pieceColour - 1});
    if (cues.moved) platform.playSound({SoundId::Move});
    // A kick replaces the turn sound, so at most one of the two plays.
    if (cues.kicked)
        platform.playSound({SoundId::Kick});
    else if (cues.turned)
        platform.playSound({SoundId::Turn});
    if (cues.landed) platform.playSound({SoundId::Land});
    if (cues.locked) platform.playSound({SoundId::Lock});
    // Carries the count of cleared rows.
    if (cues.locked && board.linesCleared > 0) platform.playSound({SoundId::Clear, board.linesCleared});
}

int stackHeight(const Board& board) {
    // Rows are scanned top-down, so the first filled cell found gives the height.
    for (int row = kHiddenRow; row <= kBottomRow; ++row)
        for (int x = 0; x < kWellColumns; ++x)
            if (board.cellAt(x, halfRowOf(x, row)) != kEmptyCell) return kFloorRow - row;
    return 0;
}

}  // namespace morvane

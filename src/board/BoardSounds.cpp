/*
 * Reads a board's last-step cues and grid without changing them, adding sounds in a fixed order
 * (rise, entry, move, turn or kick, landing, lock, clear).
 */
#include "board/BoardSounds.h"

namespace morvane {

void cueBoardSounds(const Board& board, FrameCues& cues) {
    const BoardCues& happened = board.cues;
    if (happened.raised) cues.sound(SoundId::GarbageRise);
    if (happened.entered) cues.sound(SoundId::PieceEnter, board.pieceColour - 1);
    if (happened.moved) cues.sound(SoundId::Move);
    // A kicked turn also sets turned, so only the kick plays for it.
    if (happened.kicked)
        cues.sound(SoundId::Kick);
    else if (happened.turned)
        cues.sound(SoundId::Turn);
    if (happened.landed) cues.sound(SoundId::Land);
    if (happened.locked) cues.sound(SoundId::Lock);
    if (happened.locked && board.linesCleared > 0) cues.sound(SoundId::Clear, board.linesCleared);
}

int stackHeight(const Board& board) {
    // Scans downward from the hidden row, so the first filled cell is the highest: a bottom-row
    // cell gives 20 - 19 = 1.
    for (int row = kHiddenRow; row <= kBottomRow; ++row)
        for (int x = 0; x < kWellColumns; ++x)
            if (board.cellAt(x, halfRowOf(x, row)) != kEmptyCell) return kFloorRow - row;
    return 0;
}

}  // namespace morvane

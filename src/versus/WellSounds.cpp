// The board notes what happened in its step; here that becomes the sounds a
// player hears, in the order the platform always played them.
#include "versus/WellSounds.h"

namespace morvane {

void addWellSounds(const Board& board, FrameCues& cues) {
    const BoardCues& events = board.cues;
    if (events.raised) cues.sound(SoundId::GarbageRise);
    if (events.entered) cues.sound(SoundId::PieceEnter, board.pieceColour - 1);
    if (events.moved) cues.sound(SoundId::Move);
    if (events.kicked)
        cues.sound(SoundId::Kick);
    else if (events.turned)
        cues.sound(SoundId::Turn);
    if (events.landed) cues.sound(SoundId::Land);
    if (events.locked) cues.sound(SoundId::Lock);
    if (events.locked && board.linesCleared > 0) cues.sound(SoundId::Clear, board.linesCleared);
}

}  // namespace morvane

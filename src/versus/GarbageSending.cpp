// Garbage after a lock: a clearing lock sends rows to the target's queue in
// this slot's colour and moves the target on to the next player, so a round
// of three or four spreads the garbage around.
#include "versus/VersusPlayer.h"

#include "versus/GarbageTable.h"
#include "versus/VersusScene.h"

namespace morvane {

void VersusPlayer::sendGarbage(int self) {
    if (!board.lockEvent) return;
    board.lockEvent = false;
    if (board.linesCleared == 0) {
        comboFlag = 0;
        return;
    }
    const int entries = garbageEntries(board.linesCleared, comboFlag);
    if (entries > 0) {
        owner->players[target].board.queueGarbage(entries, garbageKindBySender[self]);
        owner->cue(SoundId::GarbageSent);
    }
    target = owner->nextOpponent(self, target);
    comboFlag = 1;
    board.linesCleared = 0;
}

}  // namespace morvane

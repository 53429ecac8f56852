// The columns' part of a frame: each slot's panel state machine (joining,
// waiting, playing and the end of a round), its well while it plays, and the
// garbage a clearing lock sends. The match makes the other transitions (round
// start, winner, round end). Each column is noted as it is shown, since the
// columns after it may still send it garbage within the frame.
#include "versus/VersusMatch.h"

#include "board/BoardSounds.h"

namespace morvane {

namespace {

// The panel shows a state text and no well in play or at the end of a round.
bool isJoining(PanelState state) {
    return state != PanelState::Playing && state != PanelState::Lost && state != PanelState::Won;
}

}  // namespace

void VersusMatch::stepColumns(const FrameInput& input, FrameCues& cues) {
    showBackground();
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        const PlayerInput buttons = playerInput(input, slot);
        stepColumn(slot, {buttons.held, buttons.repeat, buttons.pressed}, buttons.pressed, cues);
        shown_[slot].seatLabel = computers[slot].has_value() && isJoining(players[slot].panelState);
    }
}

// A slot that sat a round out books the next one with A; it needs no second
// press. A finished well goes on counting the frames it shows.
void VersusMatch::stepColumn(int slot, const BoardControls& controls, int pressed, FrameCues& cues) {
    VersusPlayer& player = players[slot];
    shown_[slot].panel = player.panelState;
    shown_[slot].wins = player.wins;
    const bool confirms = (pressed & BTN_A) != 0;
    switch (player.panelState) {
        case PanelState::Ready:
        case PanelState::Enter:
            if (!confirms) break;
            player.panelState = player.panelState == PanelState::Ready ? PanelState::Ok : PanelState::Wait;
            cues.sound(SoundId::VersusJoin);
            break;
        case PanelState::Ok: break;
        case PanelState::Wait:
            if (phase == VersusPhase::Join) player.panelState = PanelState::Ok;
            break;
        case PanelState::Playing: stepPlaying(slot, controls, cues); break;
        case PanelState::Lost:
        case PanelState::Won:
            player.board.showCells();
            player.board.tickFrame();
            break;
    }
}

// A top-out still finishes the frame: the well, the icons and any garbage of
// the lock that came before it.
void VersusMatch::stepPlaying(int slot, const BoardControls& controls, FrameCues& cues) {
    VersusPlayer& player = players[slot];
    if (player.board.step(controls, wellRandom(slot))) {
        player.panelState = PanelState::Lost;
        cues.sound(SoundId::TopOut);
    }
    cueBoardSounds(player.board, cues);
    player.board.showCells();
    shown_[slot].garbage = player.board.garbage.places;
    sendGarbage(slot, cues);
}

// A clearing lock sends rows to the target's queue in this slot's colour and
// moves the target on to the next player, so a round of three or four spreads
// the garbage around.
void VersusMatch::sendGarbage(int slot, FrameCues& cues) {
    VersusPlayer& player = players[slot];
    Board& board = player.board;
    if (!board.lockEvent) return;
    board.lockEvent = false;
    if (board.linesCleared == 0) {
        player.comboFlag = 0;
        return;
    }
    const int entries = garbageEntries(board.linesCleared, player.comboFlag);
    if (entries > 0) {
        players[player.target].board.queueGarbage(entries, garbageKindBySender[slot]);
        cues.sound(SoundId::GarbageSent);
    }
    player.target = nextOpponent(slot, player.target);
    player.comboFlag = 1;
    board.linesCleared = 0;
}

}  // namespace morvane

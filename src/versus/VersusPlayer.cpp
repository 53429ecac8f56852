// The panel's state machine: joining, waiting, playing and the end of a round.
// The scene makes the other transitions (round start, winner, round end).
#include "versus/VersusPlayer.h"

#include "view/BoardView.h"

#include "input/InputState.h"
#include "versus/VersusScene.h"
#include "view/BoardSounds.h"

namespace morvane {

void VersusPlayer::bind(SpriteRenderer* spriteRenderer, const int* textureTable, InputState* inputState,
                        VersusScene* scene) {
    renderer = spriteRenderer;
    textures = textureTable;
    input = inputState;
    owner = scene;
}

void VersusPlayer::update(int self) {
    switch (panelState) {
        case PanelState::Ready: stepReady(self); break;
        case PanelState::Ok: drawWaitingPanel(true); break;
        case PanelState::Enter: stepEnter(self); break;
        case PanelState::Wait: stepWait(); break;
        case PanelState::Playing: stepPlaying(self); break;
        case PanelState::Lost: stepLost(); break;
        case PanelState::Won: stepWon(); break;
    }
    drawFooter(self);
}

bool VersusPlayer::pressedConfirm(int self) const { return (input->query(self, InputQuery::Pressed) & BTN_A) != 0; }

void VersusPlayer::stepReady(int self) {
    drawWaitingPanel(false);
    if (!pressedConfirm(self)) return;
    panelState = PanelState::Ok;
    owner->cue(SoundId::VersusJoin);
}

// A slot that sat a round out books the next one; it needs no second press.
void VersusPlayer::stepEnter(int self) {
    drawWaitingPanel(false);
    if (!pressedConfirm(self)) return;
    panelState = PanelState::Wait;
    owner->cue(SoundId::VersusJoin);
}

void VersusPlayer::stepWait() {
    drawWaitingPanel(false);
    if (owner->currentPhase() == VersusPhase::Join) panelState = PanelState::Ok;
}

// A top-out still finishes the frame: the well, the icons and any garbage of
// the lock that came before it.
void VersusPlayer::stepPlaying(int self) {
    boardScale();
    if (board.step(input->controls(self), owner->generator())) {
        panelState = PanelState::Lost;
        owner->cue(SoundId::TopOut);
    }
    playBoardSounds(board, owner->platform());
    drawCells();
    fullScale();
    drawPendingGarbage();
    sendGarbage(self);
    drawTarget();
}

void VersusPlayer::stepLost() {
    boardScale();
    drawCells();
    drawBoardPanel(board, {*renderer, textures}, 0, 0, 255, true);
    board.tickFrame();
    fullScale();
    drawStateText();
}

void VersusPlayer::stepWon() {
    boardScale();
    drawCells();
    board.tickFrame();
    fullScale();
    drawStateText();
}

}  // namespace morvane

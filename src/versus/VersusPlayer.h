// One player's column in the versus game: the well, the state of the panel,
// the rounds won and the opponent who receives this player's garbage. Each
// frame the scene sets the renderer's offset to the column and calls update.
#pragma once

#include "board/Board.h"
#include "versus/PanelState.h"

namespace morvane {

class SpriteRenderer;
class InputState;
class VersusScene;

class VersusPlayer {
public:
    void bind(SpriteRenderer* spriteRenderer, const int* textureTable, InputState* inputState, VersusScene* scene);

    // One frame of slot `self` (also its player number): input, the board while
    // playing, garbage after clearing locks, and the drawing of the column.
    void update(int self);

    int target = 0;
    int wins = 0;
    PanelState panelState = PanelState::Ready;
    Board board;
    int comboFlag = 0;
    SpriteRenderer* renderer = nullptr;
    const int* textures = nullptr;
    InputState* input = nullptr;
    VersusScene* owner = nullptr;

private:
    void stepReady(int self);
    void stepEnter(int self);
    void stepWait();
    void stepPlaying(int self);
    void stepLost();
    void stepWon();
    bool pressedConfirm(int self) const;
    void sendGarbage(int self);

    // Drawing.
    void drawCells();
    void drawWaitingPanel(bool withBack);
    void drawStateText();
    void drawPendingGarbage();
    void drawTarget();
    void drawFooter(int self);
    void boardScale();
    void fullScale();
};

}  // namespace morvane

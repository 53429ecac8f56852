// The board cycle: one step per frame through Entry, Falling, Landed, Locked
// and Collapse.
//
// Timing. While `delay` is non-zero a step only counts it down. A piece that
// lands with the lock timer freshly loaded (every gravity step reloads it)
// locks on the (lockDelay + 1)-th step after the one that found it landed:
// each Landed step first tests the timer for 0, then counts it down. The
// Locked step that follows starts entryDelay (no rows removed) or clearDelay
// (rows removed, then Collapse starts entryDelay), so the next piece enters
// entryDelay + 2 steps after the locking step, or clearDelay + entryDelay + 3
// steps after it. Each queued garbage row takes one more Entry step.
#include "board/Board.h"
#include "core/Buttons.h"

namespace morvane {

namespace {
constexpr int kTurnNegButtons = BTN_A | BTN_C;
}  // namespace

void Board::reset(const RuleTables& ruleTables, Random& random) {
    settleShownFrame();
    rules = &ruleTables;
    frameCount = 0;
    phase = BoardPhase::Entry;
    clearList.clear();
    linesCleared = 0;
    lockEvent = false;
    cues = BoardCues{};
    garbage.clear();
    nextKind = pickKind(random);
    flashPending = false;
    delay = 0;
    pieceX = pieceY = 0;
    pieceColour = 0;
    pieceCells.fill(0);
    resetGrid();
}

void Board::gravityStep() {
    if (gravityTimer != 0) {
        gravityTimer -= 1;
        return;
    }
    shift(0, speed.gravityDistance);
    gravityTimer = speed.gravityInterval;
    lockTimer = speed.lockDelay;
}

BoardPhase Board::advancePhase(int delta) {
    int next = static_cast<int>(phase) + delta;
    if (next >= kBoardPhaseCount) next = 0;
    phase = static_cast<BoardPhase>(next);
    if (phase == BoardPhase::Entry) delay = speed.entryDelay;
    if (phase == BoardPhase::Collapse) delay = speed.clearDelay;
    return phase;
}

void Board::showCells() {
    settleShownFrame();
    shownUnsettled = true;
}

// Particles move after the frame that drew them, and the flash shows once;
// nothing in play reads either before the next step.
void Board::settleShownFrame() {
    if (!shownUnsettled) return;
    shownUnsettled = false;
    flashPending = false;
    for (ClearEffect& effect : effects) {
        if (effect.timer == 0) continue;
        effect.timer -= 1;
        for (int l = 0; l < kWellColumns; ++l) {
            effect.x[l] += effect.vx[l];
            effect.y[l] += effect.vy[l];
            effect.vy[l] += effect.ay[l];
            effect.ay[l] *= effect.growth;
        }
    }
}

bool Board::step(const BoardControls& controls, Random& random) {
    settleShownFrame();
    cues.startStep();
    if (delay != 0) {
        delay -= 1;
    } else {
        switch (phase) {
            case BoardPhase::Entry:
                if (stepEntry(controls, random)) return true;
                break;
            case BoardPhase::Falling: stepFalling(controls); break;
            case BoardPhase::Landed: stepLanded(controls); break;
            case BoardPhase::Locked: stepLocked(random); break;
            case BoardPhase::Collapse: stepCollapse(); break;
        }
        noteLanding();
    }
    frameCount += 1;
    return false;
}

// True on top-out: the new piece overlaps the well.
bool Board::stepEntry(const BoardControls& controls, Random& random) {
    if (!garbage.empty()) {
        raiseRow(popGarbage());
        cues.raised = true;
        return false;
    }
    int turn = (controls.held & kTurnNegButtons) ? -1 : (controls.held & BTN_B) ? 1 : 0;
    spawn(turn, random);
    cues.entered = true;
    nextKind = pickKind(random);
    gravityTimer = speed.gravityInterval;
    lockTimer = speed.lockDelay;
    advancePhase(isLanded() ? 2 : 1);
    if (isBlocked()) return true;
    gravityStep();
    return false;
}

void Board::stepFalling(const BoardControls& controls) {
    if (isLanded()) advancePhase(1);
    gravityStep();
    if (controls.pressed & BTN_UP) shift(0, kDropReachRows);
    moveSideways(controls);
    if (controls.held & BTN_DOWN) shift(0, 1);
    turnByButtons(controls);
}

void Board::stepLanded(const BoardControls& controls) {
    bool lockNow = lockTimer == 0;
    if (!lockNow) {
        lockTimer -= 1;
        lockNow = (controls.held & BTN_DOWN) != 0;
    }
    if (lockNow) {
        lockPiece();
        advancePhase(1);
        return;
    }
    moveSideways(controls);
    turnByButtons(controls);
    if (!isLanded()) {
        gravityStep();
        advancePhase(-1);
    }
}

void Board::moveSideways(const BoardControls& controls) {
    if ((controls.repeat & BTN_LEFT) && shift(-1, 0) != 0) cues.moved = true;
    if ((controls.repeat & BTN_RIGHT) && shift(1, 0) != 0) cues.moved = true;
}

void Board::turnByButtons(const BoardControls& controls) {
    if (controls.pressed & kTurnNegButtons) rotate(-1);
    if (controls.pressed & BTN_B) rotate(1);
}

// A landing is the step in which a falling piece first rests on something,
// however it got there (gravity, a drop, a move or a turn).
void Board::noteLanding() {
    const bool resting = (phase == BoardPhase::Falling || phase == BoardPhase::Landed) && isLanded();
    cues.landed = resting && !cues.resting;
    cues.resting = resting;
}

void Board::stepLocked(Random& random) {
    flashPending = true;
    lockEvent = true;
    cues.locked = true;
    linesCleared = clearLines(random);
    advancePhase(linesCleared != 0 ? 1 : 2);
}

void Board::stepCollapse() {
    collapse();
    clearList.clear();
    advancePhase(1);
}

}  // namespace morvane

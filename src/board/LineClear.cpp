// Removing full rows and collapsing the rows above them.
//
// A row is a zigzag: cells (x, 2r) of even columns and (x, 2r + 1) of odd
// ones. The rows are emptied in the Locked step, so during the clear delay
// the well shows the gaps while the particles fly; the rows above move down
// only in the Collapse step, as whole rows, leaving floating cells floating.
#include "board/Board.h"
#include "core/Random.h"

namespace morvane {

namespace {
constexpr int kParticleSpreadX = 5;  // vx in -2..2 pixels per frame
constexpr int kParticleSpreadY = 3;  // vy in -1..1 pixels per frame
constexpr int kParticleAccelSteps = 3;
constexpr float kParticleAccelStep = 0.01f;  // pixels per frame per frame
constexpr float kParticleAccelBase = 0.0125f;
constexpr int kParticleAnimDivs = 8;  // frames per picture, 1..8
constexpr int kCellPitchX = 6;        // pixels per column
constexpr int kRowPitchY = 8;         // pixels per row
constexpr int kWellLeft = 8;          // pixels from the board origin
constexpr int kWellTop = 44;
}  // namespace

bool Board::rowIsFull(int row) const {
    for (int x = 0; x < kWellColumns; ++x) {
        if (cellInRow(x, row) == kEmptyCell) return false;
    }
    return true;
}

// Draws the particles' motion from the game's generator, four numbers per
// particle in a fixed order, so a seed replays the same bursts.
void Board::startEffect(ClearEffect& effect, int row, Random& random) {
    effect.timer = effect.duration;
    effect.growth = kEffectGrowth;
    for (int l = 0; l < kWellColumns; ++l) {
        effect.vx[l] = static_cast<float>(random.next() % kParticleSpreadX - kParticleSpreadX / 2);
        effect.vy[l] = static_cast<float>(random.next() % kParticleSpreadY - kParticleSpreadY / 2);
        effect.ay[l] =
            static_cast<float>(random.next() % kParticleAccelSteps) * kParticleAccelStep + kParticleAccelBase;
        effect.animDiv[l] = random.next() % kParticleAnimDivs + 1;
    }
    // Odd columns start half a cell above their cell: y ignores the stagger.
    for (int l = 0; l < kWellColumns; ++l) {
        effect.colour[l] = cellInRow(l, row);
        effect.x[l] = static_cast<float>(kCellPitchX * l + kWellLeft);
        effect.y[l] = static_cast<float>(kRowPitchY * row + kWellTop);
        cellInRow(l, row) = kEmptyCell;
    }
}

// Bottom row first; record k of the effects serves the k-th row found. At
// most four rows go per lock (all a four-cell piece can complete); any
// further full row waits for the next lock.
int Board::clearLines(Random& random) {
    int found = 0;
    for (int row = kBottomRow; row >= kTopRow && found < kClearEffects; --row) {
        if (!rowIsFull(row)) continue;
        startEffect(effects[found], row, random);
        found += 1;
        clearList.push(row);
    }
    return found;
}

// The highest removed row comes off the list first, so the lower recorded
// rows keep their numbers while the rows above each one move down.
void Board::collapse() {
    for (int n = clearList.count(); n > 0; --n) {
        int removed = clearList.pop();
        for (int row = removed; row >= kTopRow; --row) {
            for (int x = 0; x < kWellColumns; ++x) {
                cellInRow(x, row) = row == kTopRow ? kEmptyCell : cellInRow(x, row - 1);
            }
        }
    }
}

}  // namespace morvane

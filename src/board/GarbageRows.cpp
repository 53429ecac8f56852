// Raising a garbage row: the visible well moves up one row and the new bottom
// row repeats the old bottom row's holes, its filled cells in the sender's
// colour. Since the old bottom row was not full, neither is the new one.
#include "board/Board.h"

namespace morvane {

void Board::raiseRow(int value) {
    for (int row = kTopRow; row < kBottomRow; ++row) {
        for (int x = 0; x < kWellColumns; ++x) cellInRow(x, row) = cellInRow(x, row + 1);
    }
    for (int x = 0; x < kWellColumns; ++x) {
        if (cellInRow(x, kBottomRow - 1) != kEmptyCell) cellInRow(x, kBottomRow) = value;
    }
}

}  // namespace morvane

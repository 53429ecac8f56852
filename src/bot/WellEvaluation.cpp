// Well figures, read row by row from the board's grid: column x's cell of
// row r is the one at half-row 2r + p(x), so a row here is the board's row.
#include "bot/WellEvaluation.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace morvane {

namespace {

constexpr int kPlayRows = kBottomRow + 1;  // rows 0..19
constexpr int kEntryColumns[] = {4, 5, 6, 7, 8};
constexpr int kEntryDangerRows = 4;  // rows 0..3 around the entry point
constexpr int kDeepWellRows = 2;
constexpr int kMaxHeight = 2 + kPlayRows;  // counts the hidden row as height 21

// Read from the stored grid: the scoring runs for every placement searched.
bool filled(const Board& board, int x, int row) {
    return board.cells[x + kGridColumnOffset][row + kGridRowOffset] != kEmptyCell;
}

// Rows from the floor to the column's top cell, 0 when it is empty.
int columnHeight(const Board& board, int x) {
    for (int row = kHiddenRow; row <= kBottomRow; ++row) {
        if (filled(board, x, row)) return kPlayRows - row;
    }
    return 0;
}

}  // namespace

WellFeatures measureWell(const Board& board, int rowsCleared) {
    WellFeatures features;
    features.rowsCleared = rowsCleared;
    features.garbagePending = board.garbage.pending();
    std::array<int, kWellColumns> heights{};
    std::array<bool, kPlayRows> rowHasHole{};
    for (int x = 0; x < kWellColumns; ++x) {
        const int height = columnHeight(board, x);
        heights[x] = std::min(height + features.garbagePending, kMaxHeight);
        for (int row = kPlayRows - height + 1; row <= kBottomRow; ++row) {
            if (row < 0 || filled(board, x, row)) continue;
            features.holes += 1;
            rowHasHole[row] = true;
        }
        features.aggregateHeight += heights[x];
        features.maxHeight = std::max(features.maxHeight, heights[x]);
    }
    features.holeRows = static_cast<int>(std::count(rowHasHole.begin(), rowHasHole.end(), true));
    for (int x = 0; x + 1 < kWellColumns; ++x) features.bumpiness += std::abs(heights[x] - heights[x + 1]);
    for (int x = 0; x < kWellColumns; ++x) {
        const int left = x > 0 ? heights[x - 1] : kMaxHeight;
        const int right = x + 1 < kWellColumns ? heights[x + 1] : kMaxHeight;
        const int depth = std::min(left, right) - heights[x];
        if (depth > kDeepWellRows) features.deepWells += depth - kDeepWellRows;
    }
    for (int x : kEntryColumns) {
        for (int row = kHiddenRow; row < kEntryDangerRows; ++row)
            features.entryCrowding += filled(board, x, row) ? 1 : 0;
    }
    return features;
}

// Height counts more once the stack passes half the well: the higher it is,
// the less room the next pieces have to be placed well.
double scoreWell(const WellFeatures& f, const EvaluationWeights& w) {
    const double tall = std::max(0, f.maxHeight - kPlayRows / 2);
    return w.rowCleared * f.rowsCleared * (1.0 + tall * 0.25) + w.hole * f.holes + w.holeRow * f.holeRows +
           w.height * f.aggregateHeight / kWellColumns + w.maxHeight * (f.maxHeight + tall * tall * 0.5) +
           w.bump * f.bumpiness + w.deepWell * f.deepWells + w.entryCrowding * f.entryCrowding;
}

}  // namespace morvane

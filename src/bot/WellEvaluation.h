// How good a well is for the player who has to go on playing in it: the
// figures a computer player weighs (holes, height, the rows' surface, rows
// completed, the danger near the entry point, garbage waiting) and their sum.
#pragma once

#include "board/Board.h"

namespace morvane {

struct WellFeatures {
    int rowsCleared = 0;
    int holes = 0;            // empty cells with a filled cell above them in their column
    int holeRows = 0;         // rows holding at least one such hole
    int aggregateHeight = 0;  // rows, summed over the columns
    int maxHeight = 0;        // rows
    int bumpiness = 0;        // summed height steps between neighbouring columns, in rows
    int deepWells = 0;        // rows of column pits deeper than two rows, beyond those two
    int entryCrowding = 0;    // filled cells near the entry point in the top rows
    int garbagePending = 0;   // rows waiting to be raised under the stack
};

struct EvaluationWeights {
    double rowCleared;
    double hole;
    double holeRow;
    double height;
    double maxHeight;
    double bump;
    double deepWell;
    double entryCrowding;
};

// The weights a careful player uses; weaker players weigh fewer things.
inline constexpr EvaluationWeights kCarefulWeights{3.0, -7.0, -4.0, -0.5, -0.8, -0.6, -1.0, -60.0};
inline constexpr EvaluationWeights kCarelessWeights{3.0, -2.0, 0.0, -0.5, -0.3, -0.2, 0.0, -60.0};

// Features of the board's well as it stands (the piece is not counted
// unless it has been locked); rowsCleared is the board's last clear.
WellFeatures measureWell(const Board& board, int rowsCleared);

double scoreWell(const WellFeatures& features, const EvaluationWeights& weights);

}  // namespace morvane

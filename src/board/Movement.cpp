// Spawning, sideways moves, drops and turns.
//
// The zigzag move: one column sideways changes the half-row by one as well,
// since neighbouring columns are offset by half a cell. The first try goes
// the way that keeps the piece in its grid row (down from an even column, up
// from an odd one), so a free piece runs along its row in a zigzag; the
// second try goes the other way, letting the piece slip past the corner of
// an obstacle half a row higher or lower.
//
// A turn tries eight positions and takes the first that fits: in place, one
// row down, then the two sides, the two sides one row lower, two rows down,
// and last one row up. Every offset keeps the reference point on a cell
// centre.
#include "board/Board.h"

namespace morvane {

namespace {

struct Kick {
    int dx;             // columns
    int dy;             // half-rows
    bool addsSideStep;  // dy is relative to the zigzag step of the current column
};

constexpr std::array<Kick, 8> kKicks = {{
    {0, 0, false},
    {0, 2, false},
    {-1, 0, true},
    {1, 0, true},
    {-1, 2, true},
    {1, 2, true},
    {0, 4, false},
    {0, -2, false},
}};

}  // namespace

void Board::spawn(int turn, Random& random) {
    const ShapeDef& shape = rules->shapes[nextKind];
    pieceColour = nextKind + 1;
    pieceX = shape.spawnX;
    pieceY = shape.spawnY;
    pieceCells = shape.cells;
    rotate(turn);
    // Every spawn consumes two draws; the caller's second one becomes the
    // next piece, this one is discarded.
    pickKind(random);
}

int Board::sideStep() const { return columnShift(pieceX) == 0 ? 1 : -1; }

int Board::shift(int dx, int dy) {
    if (dx != 0) {
        int step = sideStep();
        for (int tryStep : {step, -step}) {
            if (fitsAt(pieceCells, dx, tryStep)) {
                pieceX += dx;
                pieceY += tryStep;
                return 1;
            }
        }
        return 0;
    }
    int direction = dy > 0 ? kRowHalfRows : -kRowHalfRows;
    int rows = dy > 0 ? dy : -dy;
    int moved = 0;
    while (moved < rows && fitsAt(pieceCells, 0, direction)) {
        pieceY += direction;
        moved += 1;
    }
    return moved;
}

int Board::dropDistance() const {
    int rows = 0;
    while (rows < kDropReachRows && fitsAt(pieceCells, 0, kRowHalfRows * (rows + 1))) rows += 1;
    return kRowHalfRows * rows;
}

bool Board::rotate(int dir) {
    if (dir == 0) return false;
    PieceCells turned{};
    for (int k = 0; k < kPieceCells; ++k) {
        const RotationCell& cell = rules->rotation[pieceCells[k]];
        turned[k] = dir < 0 ? cell.turnNeg : cell.turnPos;
    }
    int step = sideStep();
    for (const Kick& kick : kKicks) {
        int dy = kick.dy + (kick.addsSideStep ? step : 0);
        if (fitsAt(turned, kick.dx, dy)) {
            pieceCells = turned;
            pieceX += kick.dx;
            pieceY += dy;
            cues.turned = true;
            cues.kicked = &kick != &kKicks.front();
            return true;
        }
    }
    return false;
}

}  // namespace morvane

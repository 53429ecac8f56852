// The stored grid and the four elementary tests and writes on which movement,
// turning, locking and top-out rest. A position with no cell centre reads as
// empty; a position outside the stored grid reads as wall, so no piece can
// ever reach beyond it, whatever the rotation table holds.
#include "board/Board.h"

namespace morvane {

namespace {

bool insideGrid(int x, int row) {
    int column = x + kGridColumnOffset;
    int gridRow = row + kGridRowOffset;
    return column >= 0 && column < kGridColumns && gridRow >= 0 && gridRow < kGridRows;
}

}  // namespace

void Board::resetGrid() {
    for (auto& column : cells) column.fill(kEmptyCell);
    for (int row = kCeilingRow; row <= kBottomRow; ++row) {
        cellInRow(kLeftWall, row) = kWallCell;
        cellInRow(kRightWall, row) = kWallCell;
    }
    for (int x = 0; x < kWellColumns; ++x) {
        cellInRow(x, kCeilingRow) = kWallCell;
        cellInRow(x, kFloorRow) = kWallCell;
    }
}

int Board::cellAt(int x, int y) const {
    if (!isCellCentre(x, y)) return kEmptyCell;
    int row = rowOf(x, y);
    if (!insideGrid(x, row)) return kWallCell;
    return cellInRow(x, row);
}

CellPosition Board::pieceCell(int k) const {
    const RotationCell& cell = rules->rotation[pieceCells[k]];
    return CellPosition{pieceX + cell.dx, pieceY + cell.dy};
}

bool Board::fitsAt(const PieceCells& indices, int dx, int dy) const {
    for (int index : indices) {
        const RotationCell& cell = rules->rotation[index];
        if (cellAt(pieceX + dx + cell.dx, pieceY + dy + cell.dy) != kEmptyCell) return false;
    }
    return true;
}

bool Board::isLanded() const {
    for (int k = 0; k < kPieceCells; ++k) {
        CellPosition p = pieceCell(k);
        if (cellAt(p.x, p.y + kRowHalfRows) != kEmptyCell) return true;
    }
    return false;
}

bool Board::isBlocked() const {
    for (int k = 0; k < kPieceCells; ++k) {
        CellPosition p = pieceCell(k);
        if (cellAt(p.x, p.y) != kEmptyCell) return true;
    }
    return false;
}

// The piece fields keep their values: the lock flash is drawn at the same cells.
void Board::lockPiece() {
    for (int k = 0; k < kPieceCells; ++k) {
        CellPosition p = pieceCell(k);
        if (!isCellCentre(p.x, p.y)) continue;
        int row = rowOf(p.x, p.y);
        if (insideGrid(p.x, row)) cellInRow(p.x, row) = pieceColour;
    }
}

}  // namespace morvane

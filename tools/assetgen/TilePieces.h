// The next-piece pictures: each piece kind drawn from its four hex cells with
// the same tiles and spacing as in the well, centred in its 40 x 24 box.
#pragma once

#include <array>

#include "Canvas.h"
#include "board/RuleTables.h"

namespace morvane::assetgen {

// A cell's offset from the piece's reference point: columns, and half-rows
// downward (of the same parity as the columns).
struct HexOffset {
    int dx = 0;
    int dy = 0;
};

using PieceShape = std::array<HexOffset, kPieceCells>;
using PieceShapes = std::array<PieceShape, kPieceKinds>;

// The spawn shape of each kind, as the rule tables define it, so the
// pictures always show the pieces the game deals.
PieceShapes pieceShapesFrom(const RuleTables& rules);

// Draws the shape's cells as coloured tiles, centred in the box.
void drawPiecePicture(Canvas& canvas, int left, int top, int width, int height, const PieceShape& shape, Rgb colour);

}  // namespace morvane::assetgen

// The next-piece pictures: each piece kind drawn from its four hex cells with
// the same tiles and spacing as in the well, centred in its 40 x 24 box.
#pragma once

#include <array>

#include "Canvas.h"

namespace morvane::assetgen {

inline constexpr int kPieceKinds = 10;
inline constexpr int kCellsPerPiece = 4;

// A cell's offset from the piece's reference point: columns, and half-rows
// downward (of the same parity as the columns).
struct HexOffset {
    int dx = 0;
    int dy = 0;
};

using PieceShape = std::array<HexOffset, kCellsPerPiece>;

// The spawn shape of each kind: the cells that data/blockdef.dat picks from
// data/rotation.dat. Keep the two in step when the rule data changes.
extern const std::array<PieceShape, kPieceKinds> kPieceShapes;

// Draws the shape's cells as coloured tiles, centred in the box.
void drawPiecePicture(Canvas& canvas, int left, int top, int width, int height, const PieceShape& shape, Rgb colour);

}  // namespace morvane::assetgen

// Piece pictures for the next-piece window, laid out on the well's own cell
// grid so a piece looks the same there as when it falls.
#include "TilePieces.h"

#include <algorithm>

#include "TileCells.h"
#include "TileGeometry.h"

namespace morvane::assetgen {

PieceShapes pieceShapesFrom(const RuleTables& rules) {
    PieceShapes shapes{};
    for (int kind = 0; kind < kPieceKinds; ++kind) {
        for (int k = 0; k < kPieceCells; ++k) {
            const RotationCell& cell = rules.rotation[rules.shapes[kind].cells[k]];
            shapes[kind][k] = {cell.dx, cell.dy};
        }
    }
    return shapes;
}

namespace {

int tileX(HexOffset cell) { return cell.dx * kColumnStepPixels; }
int tileY(HexOffset cell) { return cell.dy * kHalfRowPixels; }

}  // namespace

void drawPiecePicture(Canvas& canvas, int left, int top, int width, int height, const PieceShape& shape, Rgb colour) {
    const auto [minX, maxX] = std::minmax({tileX(shape[0]), tileX(shape[1]), tileX(shape[2]), tileX(shape[3])});
    const auto [minY, maxY] = std::minmax({tileY(shape[0]), tileY(shape[1]), tileY(shape[2]), tileY(shape[3])});
    const int originX = left + (width - (maxX - minX + kTilePixels)) / 2 - minX;
    const int originY = top + (height - (maxY - minY + kTilePixels)) / 2 - minY;
    for (const HexOffset cell : shape) {
        drawCellTile(canvas, originX + tileX(cell), originY + tileY(cell), colour, 0);
    }
}

}  // namespace morvane::assetgen

// blocks.bmp: every picture a board draws, at the places the board's drawing
// code takes them from.
#include "ArtDrawers.h"
#include "Canvas.h"
#include "TileCells.h"
#include "TileGlows.h"
#include "TilePalette.h"
#include "TilePieces.h"

namespace morvane::assetgen {

namespace {

constexpr int kSheetWidth = 512;
constexpr int kSheetHeight = 128;
constexpr int kPictureWidth = 40;  // next-piece box
constexpr int kPictureHeight = 24;
constexpr int kColouredTilesTop = 24;
constexpr int kLockFlashLeft = 104;
constexpr int kSparkleLeft = 112;
constexpr int kLockedTilesTop = 72;
constexpr int kGlowsTop = 88;
constexpr int kSmallGlowsLeft = 32;
constexpr int kSmallGlowStride = 16;

void drawNextPieces(Canvas& sheet, const PieceShapes& shapes) {
    for (int kind = 0; kind < kPieceKinds; ++kind) {
        drawPiecePicture(sheet, kPictureWidth * (kind + 1), 0, kPictureWidth, kPictureHeight, shapes[kind],
                         cellColour(kind + 1));
    }
}

void drawCellPictures(Canvas& sheet) {
    for (int colour = 1; colour <= kCellColours; ++colour) {
        for (int frame = 0; frame < kShimmerFrames; ++frame) {
            drawCellTile(sheet, 8 * colour, kColouredTilesTop + 8 * frame, cellColour(colour), frame);
        }
        drawLockedTile(sheet, 8 * colour, kLockedTilesTop, cellColour(colour));
    }
    drawEmptyTile(sheet, 0, kLockedTilesTop);
    drawLockFlashTile(sheet, kLockFlashLeft, kColouredTilesTop);
    for (int parity = 0; parity < 2; ++parity) {
        for (int frame = 0; frame < kSparkleFrames; ++frame) {
            drawSparkleTile(sheet, kSparkleLeft + 8 * parity, kColouredTilesTop + 8 * frame, parity, frame);
        }
    }
}

void drawGlows(Canvas& sheet) {
    drawLargeGlow(sheet, 0, kGlowsTop);
    for (int tint = 0; tint < kSmallGlowTints; ++tint) {
        drawSmallGlow(sheet, kSmallGlowsLeft + kSmallGlowStride * tint, kGlowsTop, tint);
    }
}

}  // namespace

Image drawBlocksImage(const PieceShapes& shapes) {
    Canvas sheet(kSheetWidth, kSheetHeight);
    drawNextPieces(sheet, shapes);
    drawCellPictures(sheet);
    drawGlows(sheet);
    return sheet.take();
}

}  // namespace morvane::assetgen

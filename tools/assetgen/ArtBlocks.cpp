// blocks.bmp: every picture a board draws, at the places the board's drawing
// code takes them from.
#include "ArtDrawers.h"
#include "Canvas.h"
#include "TileCells.h"
#include "TileGlows.h"
#include "TilePalette.h"
#include "TilePieces.h"
#include "graphics/Atlas.h"

namespace morvane::assetgen {

namespace {

// Colour index kind + 1, because index 0 of the cell colours stands for the empty cell drawn by
// drawCellPictures.
void drawNextPieces(Canvas& sheet, const PieceShapes& shapes) {
    for (int kind = 0; kind < kPieceKinds; ++kind) {
        const atlas::Region box = atlas::nextPiece(kind);
        drawPiecePicture(sheet, box.x, box.y, box.width, box.height, shapes[kind], cellColour(kind + 1));
    }
}

// Each colour from 1 to kCellColours gets one tile per shimmer frame plus a locked tile. The
// locked-tile slot for colour 0 holds the empty cell.
void drawCellPictures(Canvas& sheet) {
    for (int colour = 1; colour <= kCellColours; ++colour) {
        for (int frame = 0; frame < kShimmerFrames; ++frame) {
            const atlas::Region tile = atlas::colouredTile(colour, frame);
            drawCellTile(sheet, tile.x, tile.y, cellColour(colour), frame);
        }
        const atlas::Region locked = atlas::lockedTile(colour);
        drawLockedTile(sheet, locked.x, locked.y, cellColour(colour));
    }
    drawEmptyTile(sheet, atlas::lockedTile(0).x, atlas::lockedTile(0).y);
    drawLockFlashTile(sheet, atlas::kLockFlash.x, atlas::kLockFlash.y);
    // Sparkles come in two parities, each with its own run of kSparkleFrames frames.
    for (int parity = 0; parity < 2; ++parity) {
        for (int frame = 0; frame < kSparkleFrames; ++frame) {
            const atlas::Region tile = atlas::sparkle(parity, frame);
            drawSparkleTile(sheet, tile.x, tile.y, parity, frame);
        }
    }
}

void drawGlows(Canvas& sheet) {
    drawLargeGlow(sheet, atlas::kLargeGlow.x, atlas::kLargeGlow.y);
    for (int tint = 0; tint < kSmallGlowTints; ++tint) {
        drawSmallGlow(sheet, atlas::smallGlow(tint).x, atlas::smallGlow(tint).y, tint);
    }
}

}  // namespace

// The sheet's size and every position come from the atlas, so each picture lands where the board
// reads it.
Image drawBlocksImage(const PieceShapes& shapes) {
    Canvas sheet(atlas::kBlocksWidth, atlas::kBlocksHeight);
    drawNextPieces(sheet, shapes);
    drawCellPictures(sheet);
    drawGlows(sheet);
    return sheet.take();
}

}  // namespace morvane::assetgen

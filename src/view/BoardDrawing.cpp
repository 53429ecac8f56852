// Drawing a board: frame, back panel, locked cells with glow and sparkle, the
// falling piece with its blinking glow, the landing shadow, the lock flash,
// the next-piece picture and the particles of removed rows. Cells are 8x8 tiles of blocks.bmp placed 6 pixels apart per
// column and 4 pixels per half-row, so odd columns sit 4 pixels lower and
// neighbouring tiles overlap.
#include "view/BoardView.h"

#include "graphics/Atlas.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/TextureIds.h"

namespace morvane {

namespace {

using atlas::Region;

constexpr int kFullAlpha = 255;
constexpr int kBackAlpha = 128;
constexpr int kShadowAlpha = 96;
constexpr int kAdditiveBlend = 2;
constexpr int kWhite = 255;

constexpr int kTileLeft = 8;        // pixels from the origin to column 0
constexpr int kTileTop = 44;        // pixels from the origin to half-row 0
constexpr int kColumnPitch = 6;     // pixels
constexpr int kHalfRowPitch = 4;    // pixels
constexpr int kFrameTop = 40;       // pixels
constexpr int kBackLeft = 8;        // pixels
constexpr int kBackTop = 48;        // pixels
constexpr int kNextLeft = 28;       // pixels
constexpr int kNextTop = 8;         // pixels
constexpr int kLargeGlowInset = 4;  // pixels the large glow reaches beyond a tile
constexpr int kSmallGlowInset = 1;  // pixels
constexpr int kSparkleFrames = 4;   // frames per sparkle picture
constexpr int kSparklePictures = 8;
constexpr int kParticlePictures = 6;
constexpr int kGlowCycleRows = 4;

constexpr Region kBackRegion{0, 0, 80, 160};  // of blank.bmp, all black

int tileX(int ox, int x) { return ox + kTileLeft + kColumnPitch * x; }
int tileY(int oy, int y) { return oy + kTileTop + kHalfRowPitch * y; }

bool showsPiece(BoardPhase phase) {
    return phase == BoardPhase::Falling || phase == BoardPhase::Landed || phase == BoardPhase::Locked;
}

bool showsShadow(BoardPhase phase) { return phase == BoardPhase::Falling || phase == BoardPhase::Locked; }

// Own blend applies the image's blend mode; additive sets mode 2 just before.
void drawImage(const BoardCanvas& canvas, int image, const Region& region, float x, float y, int alpha, bool additive) {
    canvas.renderer.setSourceRect(region.x, region.y, region.width, region.height);
    if (additive) canvas.renderer.setBlendMode(kAdditiveBlend, false);
    canvas.renderer.draw(canvas.textures[image], x, y, !additive, alpha, kWhite, kWhite, kWhite);
}

// Glows first, under every cell; then a tile at every column and half-row
// (the empty tile too, between cell centres as well), with a sparkle over
// each filled cell.
void drawLockedCells(const Board& board, const BoardCanvas& canvas, int ox, int oy) {
    for (int y = 0; y < kVisibleHalfRows; ++y) {
        for (int x = 0; x < kWellColumns; ++x) {
            if (board.cellAt(x, y) == kEmptyCell) continue;
            drawImage(canvas, IMG_BLOCKS, atlas::smallGlow((y / 2) % kGlowCycleRows), tileX(ox, x) - kSmallGlowInset,
                      tileY(oy, y) - kSmallGlowInset, kFullAlpha, true);
        }
    }
    int sparklePicture = (board.frameCount / kSparkleFrames) % kSparklePictures;
    for (int y = 0; y < kVisibleHalfRows; ++y) {
        for (int x = 0; x < kWellColumns; ++x) {
            int value = board.cellAt(x, y);
            drawImage(canvas, IMG_BLOCKS, atlas::lockedTile(value), tileX(ox, x), tileY(oy, y), kFullAlpha, false);
            if (value == kEmptyCell) continue;
            drawImage(canvas, IMG_BLOCKS, atlas::sparkle(columnShift(x), sparklePicture), tileX(ox, x), tileY(oy, y),
                      kFullAlpha, true);
        }
    }
}

// The four piece cells as tiles of one region and alpha.
void drawPieceTiles(const Board& board, const BoardCanvas& canvas, const Region& region, int ox, int oy, int alpha,
                    int drop = 0) {
    for (int k = 0; k < kPieceCells; ++k) {
        CellPosition p = board.pieceCell(k);
        drawImage(canvas, IMG_BLOCKS, region, tileX(ox, p.x), tileY(oy, p.y + drop), alpha, false);
    }
}

// The glow under the piece blinks: it shows on odd frames only.
void drawPiece(const Board& board, const BoardCanvas& canvas, int ox, int oy) {
    if (board.frameCount % 2 != 0) {
        for (int k = 0; k < kPieceCells; ++k) {
            CellPosition p = board.pieceCell(k);
            drawImage(canvas, IMG_BLOCKS, atlas::kLargeGlow, tileX(ox, p.x) - kLargeGlowInset,
                      tileY(oy, p.y) - kLargeGlowInset, kFullAlpha, true);
        }
    }
    drawPieceTiles(board, canvas, atlas::colouredTile(board.pieceColour, 0), ox, oy, kFullAlpha);
}

// Where the piece would land.
void drawShadow(const Board& board, const BoardCanvas& canvas, int ox, int oy) {
    drawPieceTiles(board, canvas, atlas::colouredTile(board.pieceColour, 0), ox, oy, kShadowAlpha,
                   board.dropDistance());
}

void drawParticleGlows(const BoardCanvas& canvas, const ClearEffect& effect, int ox, int oy) {
    int alpha = effect.timer * kFullAlpha / effect.duration;
    for (int l = 0; l < kWellColumns; ++l) {
        drawImage(canvas, IMG_BLOCKS, atlas::kLargeGlow, ox + effect.x[l] - kLargeGlowInset,
                  oy + effect.y[l] - kLargeGlowInset, alpha, true);
    }
}

void drawParticles(const Board& board, const BoardCanvas& canvas, const ClearEffect& effect, int ox, int oy) {
    for (int l = 0; l < kWellColumns; ++l) {
        int picture = (board.frameCount / effect.animDiv[l]) % kParticlePictures;
        drawImage(canvas, IMG_BLOCKS, atlas::colouredTile(effect.colour[l], picture), ox + effect.x[l],
                  oy + effect.y[l], kFullAlpha, false);
    }
}

}  // namespace

void drawBoardPanel(const Board& board, const BoardCanvas& canvas, int ox, int oy, int alpha, bool withBack) {
    if (withBack) {
        drawImage(canvas, IMG_BLANK, kBackRegion, ox + kBackLeft, oy + kBackTop, alpha / 2, false);
        drawImage(canvas, IMG_BLOCKS, atlas::nextPiece(board.nextKind), ox + kNextLeft, oy + kNextTop, alpha, false);
    }
    drawImage(canvas, IMG_FRAME, atlas::kWellFrame, ox, oy + kFrameTop, alpha, false);
}

void drawBoardCells(const Board& board, const BoardCanvas& canvas, int ox, int oy) {
    drawImage(canvas, IMG_BLANK, kBackRegion, ox + kBackLeft, oy + kBackTop, kBackAlpha, false);
    drawLockedCells(board, canvas, ox, oy);
    drawImage(canvas, IMG_BLOCKS, atlas::nextPiece(board.nextKind), ox + kNextLeft, oy + kNextTop, kFullAlpha, false);
    if (showsPiece(board.phase)) drawPiece(board, canvas, ox, oy);
    // The piece fields still hold the locked piece.
    if (board.flashShows()) drawPieceTiles(board, canvas, atlas::kLockFlash, ox, oy, kFullAlpha);
    if (showsShadow(board.phase)) drawShadow(board, canvas, ox, oy);
    drawImage(canvas, IMG_FRAME, atlas::kWellFrame, ox, oy + kFrameTop, kFullAlpha, false);
    for (const ClearEffect& effect : board.effects) {
        if (effect.timer % 2 != 0) drawParticleGlows(canvas, effect, ox, oy);
    }
    for (const ClearEffect& effect : board.effects) {
        if (effect.timer != 0) drawParticles(board, canvas, effect, ox, oy);
    }
}

}  // namespace morvane

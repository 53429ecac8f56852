// Shaded 8 x 8 hexagon tiles. The bevel is a hand-made map of light levels,
// since at this size every pixel is placed by intent; colours come from the
// base colour of the cell.
#include "TileCells.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "TileGeometry.h"

namespace morvane::assetgen {

namespace {

// Light level per pixel: W specular, H highlight, L light, l lit face, f face,
// d dim face, D dark rim, S shadow rim; '.' lies outside the hexagon.
constexpr std::array<const char*, kTilePixels> kBevelMap{
    "..HHHH..", ".LWlffl.", ".Llfffl.", "Lffffffl", "dffffffD", ".dfffdD.", ".ddddDD.", "..SSSS..",
};

const Rgb kWhite{255, 255, 255};
const Rgb kShadowTint = rgbHex(0x10081C);  // shadows lean violet rather than grey

Rgb shadeLevel(Rgb base, char level) {
    switch (level) {
        case 'W': return mix(base, kWhite, 0.75f);
        case 'H': return mix(base, kWhite, 0.5f);
        case 'L': return mix(base, kWhite, 0.28f);
        case 'l': return mix(base, kWhite, 0.12f);
        case 'd': return mix(base, kShadowTint, 0.18f);
        case 'D': return mix(base, kShadowTint, 0.38f);
        case 'S': return mix(base, kShadowTint, 0.58f);
        default: return base;
    }
}

void drawBevel(Canvas& canvas, int left, int top, Rgb base) {
    for (int y = 0; y < kTilePixels; ++y) {
        for (int x = 0; x < kTilePixels; ++x) {
            if (kBevelMap[y][x] != '.') {
                canvas.put(left + x, top + y, shadeLevel(base, kBevelMap[y][x]));
            }
        }
    }
}

// Position of a light band running across the tile from top left to bottom
// right: 0 at the top-left point, 1 past the bottom-right one.
float diagonalPosition(int x, int y) { return (x + y) / 14.0f; }

}  // namespace

void drawCellTile(Canvas& canvas, int left, int top, Rgb base, int shimmerFrame) {
    drawBevel(canvas, left, top, base);
    if (shimmerFrame == 0) {
        return;
    }
    const float bandCentre = (shimmerFrame - 0.5f) / (kShimmerFrames - 1);
    for (int y = 0; y < kTilePixels; ++y) {
        for (int x = 0; x < kTilePixels; ++x) {
            const float strength = 1.0f - std::fabs(diagonalPosition(x, y) - bandCentre) * 5.0f;
            if (inCell(x, y) && strength > 0) {
                canvas.blend(left + x, top + y, kWhite, 0.6f * strength);
            }
        }
    }
}

void drawLockedTile(Canvas& canvas, int left, int top, Rgb base) {
    drawBevel(canvas, left, top, mix(base, kShadowTint, 0.22f));
}

void drawGarbageTile(Canvas& canvas, int left, int top, Rgb base) {
    drawBevel(canvas, left, top, mix(base, kShadowTint, 0.5f));
    const Rgb stripe = mix(base, kWhite, 0.1f);
    for (int y = 1; y < kTilePixels - 1; ++y) {
        for (int x = 0; x < kTilePixels; ++x) {
            const char level = kBevelMap[y][x];
            if ((level == 'f' || level == 'l' || level == 'd') && (x + y) % 3 == 0) {
                canvas.put(left + x, top + y, stripe);
            }
        }
    }
}

void drawLockFlashTile(Canvas& canvas, int left, int top) { drawBevel(canvas, left, top, rgbHex(0xE8F4FF)); }

void drawSparkleTile(Canvas& canvas, int left, int top, int parity, int frame) {
    const int phase = (frame + parity * kSparkleFrames / 2) % kSparkleFrames;
    const float bandCentre = phase / 3.0f - 0.3f;  // crosses the cell in frames 0..4, rests in 5..7
    for (int y = 0; y < kTilePixels; ++y) {
        for (int x = 0; x < kTilePixels; ++x) {
            const float strength = 1.0f - std::fabs(diagonalPosition(x, y) - bandCentre) * 4.0f;
            if (inCell(x, y) && strength > 0) {
                canvas.putLight(left + x, top + y, scaled(rgbHex(0x6C7890), strength));
            }
        }
    }
}

void drawEmptyTile(Canvas& canvas, int left, int top) {
    // Two faint marks per tile, half a column and half a half-row apart: the
    // repeats form a triangular lattice of points, the hexagonal grid's own
    // arrangement, and leave the rest of the well clear for the glows.
    const Rgb mark = rgbHex(0x2C3654);
    const Rgb markEdge = rgbHex(0x1E2640);
    canvas.put(left + 3, top + 4, mark);
    canvas.put(left + 4, top + 4, markEdge);
    canvas.put(left + 6, top + 6, mark);
    canvas.put(left + 7, top + 6, markEdge);
}

}  // namespace morvane::assetgen

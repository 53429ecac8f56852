// The pixel geometry of the well's hexagonal cells. A cell is drawn as an
// 8 x 8 tile; columns sit 6 pixels apart and half-rows 4 pixels, so the
// hexagon below (flat top and bottom, points left and right) tiles the
// staggered grid exactly: each tile's points reach into the 2-pixel overlap
// with its neighbour columns, where the neighbours' slanted edges leave room.
#pragma once

#include <array>

namespace morvane::assetgen {

inline constexpr int kTilePixels = 8;        // a cell tile is 8 x 8
inline constexpr int kColumnStepPixels = 6;  // horizontal distance between columns
inline constexpr int kHalfRowPixels = 4;     // vertical distance between half-rows

struct PixelSpan {
    int first = 0;
    int last = 0;  // inclusive
};

// The covered pixels of each tile row.
inline constexpr std::array<PixelSpan, kTilePixels> kCellSpans{
    {{2, 5}, {1, 6}, {1, 6}, {0, 7}, {0, 7}, {1, 6}, {1, 6}, {2, 5}}};

// Whether tile pixel (x, y) belongs to the cell's hexagon.
constexpr bool inCell(int x, int y) {
    return y >= 0 && y < kTilePixels && x >= kCellSpans[y].first && x <= kCellSpans[y].last;
}

}  // namespace morvane::assetgen

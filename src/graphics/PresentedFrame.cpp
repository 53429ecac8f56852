// Tile by tile comparison with the picture handed over last.
#include "graphics/PresentedFrame.h"

#include <algorithm>
#include <cstddef>

namespace morvane {

namespace {

constexpr int kSize = FrameChanges::kTileSize;

// Tiles are numbered row by row: with N tiles across, tile N starts one tile down at the left
// edge.
std::size_t tileOrigin(int tile) {
    const int x = tile % FrameChanges::kTilesAcross * kSize;
    const int y = tile / FrameChanges::kTilesAcross * kSize;
    return static_cast<std::size_t>(y) * kFrameWidth + static_cast<std::size_t>(x);
}

// Compares the tile's rows and copies it over when they differ.
bool takeTile(const std::uint32_t* picture, std::uint32_t* last, int tile) {
    const std::size_t origin = tileOrigin(tile);
    // Matching rows at the top are skipped; from the first row that differs, every remaining row
    // is copied without further comparison.
    int row = 0;
    while (row < kSize && std::equal(picture + origin + row * kFrameWidth, picture + origin + row * kFrameWidth + kSize,
                                     last + origin + row * kFrameWidth))
        ++row;
    if (row == kSize) return false;
    for (; row < kSize; ++row)
        std::copy_n(picture + origin + row * kFrameWidth, kSize, last + origin + row * kFrameWidth);
    return true;
}

}  // namespace

FrameChanges PresentedFrame::update(const std::uint32_t* picture, const FrameChanges& touched) {
    constexpr std::size_t kPixels = static_cast<std::size_t>(kFrameWidth) * kFrameHeight;
    // The first picture has nothing to compare with, so it is stored whole and reported as all
    // changed.
    if (last_.empty()) {
        last_.assign(picture, picture + kPixels);
        return FrameChanges::whole();
    }
    FrameChanges changes;
    // Only tiles the caller marked as touched are compared; changes in unmarked tiles are neither
    // reported nor copied into last_.
    for (int tile = 0; tile < FrameChanges::kTilesAcross * FrameChanges::kTilesDown; ++tile)
        if (touched.marked(tile) && takeTile(picture, last_.data(), tile)) changes.mark(tile);
    return changes;
}

}  // namespace morvane

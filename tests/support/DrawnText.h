// Reads text back from the draw log: the glyphs of one row, left to right,
// as their source rectangles in the font image name them.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/SpriteRenderer.h"

namespace morvane::test {

// The text drawn in one row of glyphs, left to right, read back from their
// source rectangles (glyph of code c at (c - 32) * cell width).
inline std::string textDrawn(const std::vector<DrawRecord>& draws, float y, float fromX = -1000, float toX = 1000) {
    std::vector<const DrawRecord*> row;
    for (const DrawRecord& d : draws)
        if (d.y == y && d.x >= fromX && d.x <= toX) row.push_back(&d);
    std::stable_sort(row.begin(), row.end(), [](const DrawRecord* a, const DrawRecord* b) { return a->x < b->x; });
    std::string text;
    for (const DrawRecord* d : row) text += static_cast<char>(d->source.left / (d->source.right - d->source.left) + 32);
    return text;
}

}  // namespace morvane::test

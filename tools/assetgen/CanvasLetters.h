// Large display letters for the title, the logo's emblem and the icons: each
// glyph is a few strokes on a 6-unit-tall grid, cut at 45 degrees at the ends,
// so words scale to any size and take outlines and bevels like any shape.
#pragma once

#include <string_view>

#include "CanvasShapes.h"

namespace morvane::assetgen {

// How a line of display letters is laid out: `unit` pixels per grid unit (a
// letter is 6 units tall), strokes 2 * halfStroke pixels wide, `gap` pixels
// between letters.
struct LetterLayout {
    float unit = 4;
    float halfStroke = 2;
    float gap = 4;
};

// Width in pixels of the text's strokes, edge to edge.
float textWidth(std::string_view text, const LetterLayout& layout);

// The shape of the text with the top-left corner of its strokes at `origin`.
// Letters without strokes of their own (only M O R V A N E F D C B S P 1 2 3
// 4 have them) leave a gap.
DistanceFn textShape(std::string_view text, Vec2 origin, const LetterLayout& layout);

}  // namespace morvane::assetgen

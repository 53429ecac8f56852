// Helpers of words.bmp shared by Words.cpp and WordsFrame.cpp.
#pragma once

#include <string_view>

#include "Glyphs.h"
#include "LetteringPaint.h"
#include "core/Image.h"

namespace morvane::assetgen::lettering {

// The text in the condensed display face with gap columns between letters;
// kWordCapHeight + 1 rows (the last only for Q's tail).
GlyphMask wordMask(std::string_view text, int gap);

// Paints mask centred horizontally in region with its capitals on the
// region's rows 2..13 (centred vertically when shorter), clipped to region.
void paintCentred(Image& image, const Rect& region, const GlyphMask& mask, const LetterStyle& style);

// Animation frame (0..9) of the title menu's selection frame into region (96x16).
void drawSelectionFrame(Image& image, const Rect& region, int frame);

}  // namespace morvane::assetgen::lettering

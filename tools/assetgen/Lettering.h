// The pieces of drawLetteringImages (Images.h): the six fonts and words.bmp.
#pragma once

#include "core/Image.h"

namespace morvane::assetgen::lettering {

// Looks of the four 8x8 fonts.
enum class SmallLook {
    Normal,  // font.bmp: white into pale blue
    Flash,   // whitefont.bmp: pure white
    Dim,     // font_gray.bmp: grey
    Gold,    // font_ex.bmp: gold, with the win-count star at code 33
};

inline constexpr int kSmallCell = 8;    // 8x8 cells
inline constexpr int kLargeCell = 16;   // 16x16 cells
inline constexpr int kFontCells = 128;  // cells per image row: 1024x8 and 2048x16 (a power of two)
inline constexpr int kFirstCode = 32;
inline constexpr int kLastCode = 126;

// font.bmp, whitefont.bmp, font_gray.bmp or font_ex.bmp.
Image drawSmallFont(SmallLook look);

// font16.bmp: the clean 16-pixel font, with the name wheel's icons at 123..126.
Image drawFont16();

// font_big.bmp: the bold display font of count-downs, times and scores.
Image drawFontBig();

// words.bmp (Words.cpp).
Image drawWords();

}  // namespace morvane::assetgen::lettering

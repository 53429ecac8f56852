// Ten clearly different hues, bright enough to read on a dark well and each
// with room above and below for the bevel's highlight and shadow.
#include "TilePalette.h"

namespace morvane::assetgen {

namespace {

constexpr std::array<std::uint32_t, kCellColours> kCellColourHex{
    0xE8343C,  // 1 red (the most frequent kind; player 1)
    0xF08A24,  // 2 orange
    0x3A6CF0,  // 3 blue (player 2)
    0x2CD4E8,  // 4 cyan
    0x34C05A,  // 5 green (player 3)
    0xF0D030,  // 6 yellow (player 4)
    0x9A4CE8,  // 7 violet
    0xE850B8,  // 8 magenta
    0xA8E040,  // 9 lime
    0xC8CCD8,  // 10 silver
};

}  // namespace

Rgb cellColour(int colourValue) { return rgbHex(kCellColourHex[colourValue - 1]); }

}  // namespace morvane::assetgen

// Symbols that take the place of characters: the name wheel's erase and end
// commands (codes 123 and 124 of font.bmp, whitefont.bmp and font16.bmp) and
// the versus win-count star (code 33 of font_ex.bmp). font16.bmp's frame and
// cursor (codes 125 and 126) are drawn by LetteringFonts.cpp.
#include "Glyphs.h"

namespace morvane::assetgen::lettering {

namespace {

// Glyph rows stay one per line, so each glyph reads as its picture.
// clang-format off

constexpr const char* kSmallErase[] = {
    ".....",
    "..#..",
    ".##..",
    "#####",
    ".##..",
    "..#..",
    ".....",
    ".....",
};

constexpr const char* kSmallEnd[] = {
    "....#",
    "....#",
    "..#.#",
    ".##.#",
    "#####",
    ".##..",
    "..#..",
    ".....",
};

constexpr const char* kSmallStar[] = {
    "...#...",
    "..###..",
    "#######",
    ".#####.",
    "..###..",
    ".##.##.",
    ".#...#.",
};

constexpr const char* kLargeErase[] = {
    "..........",
    "....##....",
    "...###....",
    "..####....",
    ".#########",
    "##########",
    "##########",
    ".#########",
    "..####....",
    "...###....",
    "....##....",
};

constexpr const char* kLargeEnd[] = {
    "..........",
    "........##",
    "........##",
    "........##",
    "...##...##",
    "..###...##",
    ".#########",
    "##########",
    ".#########",
    "..###.....",
    "...##.....",
};

template <std::size_t N>
constexpr bool valid(const char* const (&rows)[N]) {
    return rowsAreValid(rows, N);
}
static_assert(valid(kSmallErase) && valid(kSmallEnd) && valid(kSmallStar), "small icons are rectangles of '.' and '#'");
static_assert(valid(kLargeErase) && valid(kLargeEnd), "large icons are rectangles of '.' and '#'");

template <std::size_t N>
GlyphMask mask(const char* const (&rows)[N]) {
    return maskFromRows(rows, N);
}

// clang-format on

}  // namespace

GlyphMask smallEraseIcon() { return mask(kSmallErase); }
GlyphMask smallEndIcon() { return mask(kSmallEnd); }
GlyphMask smallStarIcon() { return mask(kSmallStar); }
GlyphMask largeEraseIcon() { return mask(kLargeErase); }
GlyphMask largeEndIcon() { return mask(kLargeEnd); }

}  // namespace morvane::assetgen::lettering

// Glyph masks: the lettering's shapes as on/off pixels. The shapes are written
// as text tables ("..##.." per row) in GlyphsSmall.cpp (the 5x7 face of the
// 8x8 fonts), GlyphsLarge.cpp (the 8x12 face of the 16x16 fonts),
// GlyphsWords.cpp (the condensed display face of words.bmp) and
// GlyphsIcons.cpp (the symbols that replace characters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace morvane::assetgen::lettering {

// A rectangle of on/off pixels; reads outside it are off, writes are ignored.
struct GlyphMask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bits;  // width * height entries, row by row

    GlyphMask() = default;
    GlyphMask(int w, int h) : width(w), height(h), bits(static_cast<std::size_t>(w) * h, 0) {}

    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && bits[static_cast<std::size_t>(y) * width + x] != 0;
    }
    void set(int x, int y, bool on = true) {
        if (x >= 0 && y >= 0 && x < width && y < height) bits[static_cast<std::size_t>(y) * width + x] = on ? 1 : 0;
    }
};

// True when every row has the given width (or, with width 0, the width of the
// first row) and holds only '.' and '#'. The tables check themselves with it
// at compile time.
constexpr bool rowsAreValid(const char* const* rows, std::size_t count, std::size_t width = 0) {
    if (count == 0) return false;
    const std::size_t expected = width != 0 ? width : std::string_view(rows[0]).size();
    for (std::size_t r = 0; r < count; ++r) {
        const std::string_view row(rows[r]);
        if (row.size() != expected) return false;
        for (char c : row) {
            if (c != '.' && c != '#') return false;
        }
    }
    return expected != 0;
}

// The mask of a table entry: '#' is on.
GlyphMask maskFromRows(const char* const* rows, std::size_t count);

// Copies source into target with its top-left corner at (x, y) (an OR).
void stampMask(GlyphMask& target, const GlyphMask& source, int x, int y);

// One pixel wider: every stroke grows by a column to the right, except where
// that would close a one-pixel gap (so M, W and # keep their shapes).
GlyphMask emboldenRight(const GlyphMask& mask);

// Nearest-neighbour resize to width x height.
GlyphMask resizeMask(const GlyphMask& mask, int width, int height);

// 5x7 face with one descender row: 5 wide, 8 tall; code 32..126.
inline constexpr int kSmallGlyphWidth = 5;
inline constexpr int kSmallGlyphHeight = 8;
GlyphMask smallGlyph(int code);

// 16-pixel face: 8 wide, 14 tall (capitals on rows 0..11, descenders on rows
// 12..13); code 32..126 (font16.bmp shows icons for 123..126 instead).
inline constexpr int kLargeGlyphWidth = 8;
inline constexpr int kLargeGlyphHeight = 14;
inline constexpr int kLargeLastCode = 126;
GlyphMask largeGlyph(int code);
// The 16-pixel face's zero without its slash, for font_big.bmp: that font
// shows only figures, where no O needs telling apart, and emboldened the
// slash would fill the zero's counter.
GlyphMask largeFigureZero();

// Condensed display face of words.bmp: capitals 'A'..'Z', '!' and ' ',
// proportional widths, 12 rows (Q's tail reaches a 13th). Other characters
// give an empty mask.
inline constexpr int kWordCapHeight = 12;
GlyphMask wordGlyph(char c);

// Icons that take the place of characters.
GlyphMask smallEraseIcon();  // font.bmp code 123: erase (left arrow)
GlyphMask smallEndIcon();    // font.bmp code 124: end (return arrow)
GlyphMask smallStarIcon();   // font_ex.bmp code 33: the versus win-count star, 7x7
GlyphMask largeEraseIcon();  // font16.bmp code 123
GlyphMask largeEndIcon();    // font16.bmp code 124

}  // namespace morvane::assetgen::lettering

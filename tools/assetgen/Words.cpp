// words.bmp (256x256): the title menu items, the single game's mode names,
// start word and start sign, and the row-clear words, all in the condensed
// display face; everything outside the regions stays transparent black.
// Regions (x, y, w, h) as the game reads them:
//   title items (0, 16i, 80, 16), highlighted (80, 16i, 80, 16), i = 0..3
//   the fifth title item (192, 192, 64, 16), highlighted (192, 208, 64, 16)
//   selection frame (160, 16f, 96, 16), f = 0..9 (WordsFrame.cpp)
//   modes dim (0, 64+16m, 80, 16), highlighted (0, 128+16m), flash (80, 128+16m)
//   start word entry frames (80, 64/80/96, 80, 16), start word (80, 112, 80, 16)
//   start sign (160, 160, 24, 16), its flash (160, 176, 24, 16)
//   row words (0, 176+16r, 96, 16), flash (96, 176+16r, 96, 16), r = 1..4
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "Lettering.h"
#include "Words.h"
#include "graphics/Atlas.h"

namespace morvane::assetgen::lettering {

namespace {

constexpr int kWordsSide = 256;
constexpr int kRowHeight = 16;
constexpr int kItemWidth = 80;
constexpr int kRowWordWidth = 96;
constexpr int kFrameX = 160;  // the selection frame's column
constexpr int kFrameWidth = 96;
constexpr int kFrameCount = 10;
constexpr int kTitleGap = 1;  // "SINGLE GAME" needs the tight spacing to fit 80 pixels
constexpr int kWordGap = 2;
constexpr int kSpaceWidth = 2;

constexpr std::array<std::string_view, 4> kTitleItems = {"SINGLE GAME", "VERSUS", "RANKING", "WINDOW"};
constexpr std::string_view kOptionsItem = "OPTIONS";
constexpr int kOptionsItemX = 192;  // the corner right of the row words' flash
constexpr int kOptionsItemY = 192;
constexpr int kOptionsItemWidth = 64;
constexpr std::array<std::string_view, 4> kModeNames = {"EASY", "NORMAL", "MASTER", "DEATH"};
constexpr std::string_view kStartWord = "START";
constexpr std::string_view kStartSign = "GO!";
constexpr std::array<std::string_view, 4> kRowWords = {"SINGLE", "DOUBLE", "TRIPLE", "QUADRUPLE"};

// A colour identity: four stops from the lit top to the deep bottom.
using Palette = std::vector<Rgb>;

const Palette kTitlePalette = {0xFFFFFF, 0xE6F2FF, 0xAED0FF, 0x80AAF0};
const Palette kTitleHighlight = {0xFFFFF0, 0xFFF4A0, 0xFFCC48, 0xF49420};
const std::array<Palette, 4> kModePalettes = {{
    {0xF0FFF0, 0xB0FFA0, 0x50E468, 0x22A444},  // EASY: green
    {0xF0F8FF, 0xA8DCFF, 0x50A4FF, 0x2464E4},  // NORMAL: blue
    {0xFFFFE4, 0xFFE478, 0xFFAC34, 0xE46C14},  // MASTER: gold
    {0xFFECEC, 0xFF9898, 0xF23C3C, 0xB41414},  // DEATH: red
}};
const Palette kStartPalette = {0xFFFFFF, 0xCCFFFF, 0x64E8FF, 0x2298E8};
const Palette kSignPalette = {0xFFFFE8, 0xFFF080, 0xFFB830, 0xF06818};
const std::array<Palette, 3> kRowPalettes = {{
    {0xFFFFFF, 0xC8F4FF, 0x78D4FF, 0x3C9CE8},  // SINGLE: sky
    {0xF4FFF0, 0xB8FFA8, 0x64E868, 0x28B040},  // DOUBLE: green
    {0xFFFFEC, 0xFFE488, 0xFFA840, 0xE8661C},  // TRIPLE: orange
}};
const Palette kQuadruplePalette = {0xFFFFFF, 0xFFC0F0, 0xE060FF, 0x9030E0};  // ring and glow; ink is a rainbow

Rect itemRect(int x, int y, int w) { return Rect{x, y, w, kRowHeight}; }
Rect rectOf(const atlas::Region& region) { return Rect{region.x, region.y, region.width, region.height}; }

// The normal look: the palette as a vertical ramp with a dark ring.
LetterStyle plainStyle(const Palette& palette) {
    LetterStyle style;
    style.fill = verticalRamp(palette);
    style.bandTop = 0;
    style.bandBottom = kWordCapHeight - 1;
    style.topLight = 0.3;
    style.bottomShade = 0.12;
    style.edge = Edge::Ring;
    style.edgeColour = mixRgb(scaleRgb(palette.back(), 0.16), 0x0C0C18, 0.5);
    return style;
}

// The highlighted look: brighter top light and a glow in the palette's colour.
LetterStyle litStyle(const Palette& palette) {
    LetterStyle style = plainStyle(palette);
    style.topLight = 0.5;
    style.glowColour = scaleRgb(mixRgb(palette[3], palette[2], 0.25), 0.8);
    return style;
}

// The flash look: white ink, the palette left in the ring and glow.
LetterStyle flashStyle(const Palette& palette) {
    LetterStyle style = plainStyle(palette);
    style.fill = verticalRamp({0xFFFFFF, 0xFFFFFF, mixRgb(0xFFFFFF, palette[1], 0.5)});
    style.topLight = 0.0;
    style.bottomShade = 0.0;
    style.edgeColour = scaleRgb(palette[3], 0.55);
    style.glowColour = palette[2];
    return style;
}

// The dim look: darker and greyer, no glow (the game also draws it at half
// alpha, so it must not be much darker than this).
LetterStyle dimStyle(const Palette& palette) {
    Palette dim;
    for (Rgb colour : palette) {
        const int grey = static_cast<int>(((colour >> 16 & 0xFF) + (colour >> 8 & 0xFF) + (colour & 0xFF)) / 3);
        const Rgb greyRgb = static_cast<Rgb>(grey * 0x010101);
        dim.push_back(scaleRgb(mixRgb(colour, greyRgb, 0.4), 0.8));
    }
    LetterStyle style = plainStyle(dim);
    style.topLight = 0.1;
    return style;
}

// QUADRUPLE's rainbow: hue across the word, lighter at the top.
Rgb rainbow(double u, double v) {
    const double hue = 6.0 * std::fmod(u * 0.85 + 0.95, 1.0);
    const double f = hue - std::floor(hue);
    const std::array<Rgb, 6> corners = {0xFF4040, 0xFFD030, 0x40E060, 0x40D0FF, 0x6060FF, 0xFF50D0};
    const int i = static_cast<int>(hue) % 6;
    const Rgb base = mixRgb(corners[static_cast<std::size_t>(i)], corners[static_cast<std::size_t>((i + 1) % 6)], f);
    return mixRgb(0xFFFFFF, base, 0.25 + 0.75 * v);
}

void drawTitleItems(Image& image) {
    for (int i = 0; i < 4; ++i) {
        const GlyphMask mask = wordMask(kTitleItems[static_cast<std::size_t>(i)], kTitleGap);
        paintCentred(image, itemRect(0, kRowHeight * i, kItemWidth), mask, plainStyle(kTitlePalette));
        paintCentred(image, itemRect(kItemWidth, kRowHeight * i, kItemWidth), mask, litStyle(kTitleHighlight));
    }
    const GlyphMask options = wordMask(kOptionsItem, kTitleGap);
    paintCentred(image, itemRect(kOptionsItemX, kOptionsItemY, kOptionsItemWidth), options, plainStyle(kTitlePalette));
    paintCentred(image, itemRect(kOptionsItemX, kOptionsItemY + kRowHeight, kOptionsItemWidth), options,
                 litStyle(kTitleHighlight));
    for (int f = 0; f < kFrameCount; ++f) drawSelectionFrame(image, itemRect(kFrameX, kRowHeight * f, kFrameWidth), f);
}

void drawModeNames(Image& image) {
    for (int m = 0; m < 4; ++m) {
        const GlyphMask mask = wordMask(kModeNames[static_cast<std::size_t>(m)], kWordGap);
        const Palette& palette = kModePalettes[static_cast<std::size_t>(m)];
        paintCentred(image, itemRect(0, 64 + kRowHeight * m, kItemWidth), mask, dimStyle(palette));
        paintCentred(image, itemRect(0, 128 + kRowHeight * m, kItemWidth), mask, litStyle(palette));
        paintCentred(image, itemRect(kItemWidth, 128 + kRowHeight * m, kItemWidth), mask, flashStyle(palette));
    }
}

// The start word grows out of a bright line in three entry frames: first
// only a slit of light per letter, wide; then the letters half height; then
// full size but still glaring; then its final look.
GlyphMask letterSlits(const GlyphMask& word, int height) {
    GlyphMask slits(word.width, height);
    for (int x = 0; x < word.width; ++x) {
        bool ink = false;
        for (int y = 0; y < word.height; ++y) ink = ink || word.at(x, y);
        for (int y = 0; y < height; ++y) slits.set(x, y, ink);
    }
    return slits;
}

void drawStartWord(Image& image) {
    const GlyphMask word = wordMask(kStartWord, kWordGap);
    GlyphMask caps(word.width, kWordCapHeight);  // the word without the descender row
    stampMask(caps, word, 0, 0);
    constexpr std::array<int, 3> kHeights = {2, 6, kWordCapHeight};
    constexpr std::array<double, 3> kWidths = {1.5, 1.22, 1.0};
    constexpr std::array<double, 3> kGlare = {0.85, 0.6, 0.35};
    for (int k = 0; k < atlas::kStartWordEntrySteps; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const int width = static_cast<int>(std::lround(word.width * kWidths[i]));
        const GlyphMask frame = k == 0 ? resizeMask(letterSlits(caps, kHeights[i]), width, kHeights[i])
                                       : resizeMask(caps, width, kHeights[i]);
        Palette glaring;
        for (Rgb colour : kStartPalette) glaring.push_back(mixRgb(colour, 0xFFFFFF, kGlare[i]));
        LetterStyle style = litStyle(glaring);
        style.bandBottom = kHeights[i] - 1;
        paintCentred(image, rectOf(atlas::startWordEntry(k)), frame, style);
    }
    paintCentred(image, rectOf(atlas::kStartWord), word, litStyle(kStartPalette));
}

void drawStartSign(Image& image) {
    const GlyphMask sign = wordMask(kStartSign, 1);
    paintCentred(image, rectOf(atlas::startSign(false)), sign, litStyle(kSignPalette));
    paintCentred(image, rectOf(atlas::startSign(true)), sign, flashStyle(kSignPalette));
}

void drawRowWords(Image& image) {
    for (int r = 1; r <= 4; ++r) {
        const GlyphMask mask = wordMask(kRowWords[static_cast<std::size_t>(r - 1)], kWordGap);
        const int y = 176 + kRowHeight * r;
        LetterStyle plain;
        LetterStyle flash;
        if (r < 4) {
            plain = litStyle(kRowPalettes[static_cast<std::size_t>(r - 1)]);
            flash = flashStyle(kRowPalettes[static_cast<std::size_t>(r - 1)]);
        } else {
            plain = litStyle(kQuadruplePalette);
            plain.fill = rainbow;
            flash = flashStyle(kQuadruplePalette);
        }
        paintCentred(image, itemRect(0, y, kRowWordWidth), mask, plain);
        paintCentred(image, itemRect(kRowWordWidth, y, kRowWordWidth), mask, flash);
    }
}

}  // namespace

GlyphMask wordMask(std::string_view text, int gap) {
    int width = 0;
    for (char c : text) width += (c == ' ' ? kSpaceWidth : wordGlyph(c).width) + gap;
    GlyphMask mask(width > 0 ? width - gap : 0, kWordCapHeight + 1);
    int x = 0;
    for (char c : text) {
        const GlyphMask glyph = wordGlyph(c);
        stampMask(mask, glyph, x, 0);
        x += (c == ' ' ? kSpaceWidth : glyph.width) + gap;
    }
    return mask;
}

void paintCentred(Image& image, const Rect& region, const GlyphMask& mask, const LetterStyle& style) {
    const int x = region.x + (region.w - mask.width) / 2;
    const int capsTop = mask.height >= kWordCapHeight ? 2 : 2 + (kWordCapHeight - mask.height) / 2;
    paintLetters(image, region, x, region.y + capsTop, mask, style);
}

Image drawWords() {
    Image image(kWordsSide, kWordsSide);
    drawTitleItems(image);
    drawModeNames(image);
    drawStartWord(image);
    drawStartSign(image);
    drawRowWords(image);
    return image;
}

}  // namespace morvane::assetgen::lettering

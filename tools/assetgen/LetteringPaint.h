// Painting glyph masks into images: a colour per ink pixel from a fill
// function, a lit top edge, a dark edge (drop shadow or ring) and an optional
// glow ring. All painting is clipped to a rectangle (a font cell or a words.bmp
// region) and never writes pure black, the images' transparent colour key.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Glyphs.h"
#include "core/Image.h"

namespace morvane::assetgen::lettering {

using Rgb = std::uint32_t;  // 0xRRGGBB

// The colour used instead of pure black for opaque dark pixels.
inline constexpr Rgb kNearBlack = 0x101010;

Rgb mixRgb(Rgb from, Rgb to, double t);   // t = 0 gives from, 1 gives to
Rgb scaleRgb(Rgb colour, double factor);  // each channel times factor, clamped
// Piecewise linear through evenly spaced stops, t in 0..1 (clamped).
Rgb rampRgb(const std::vector<Rgb>& stops, double t);

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

// Sets an opaque pixel inside clip; pure black becomes kNearBlack.
void putPixel(Image& image, const Rect& clip, int x, int y, Rgb colour);

enum class Edge {
    None,
    Shadow,  // right, below and diagonally below-right of the ink (8x8 fonts)
    Ring,    // all eight neighbours of the ink
};

struct LetterStyle {
    // Colour of an ink pixel: u runs 0..1 across the mask, v 0..1 from
    // bandTop to bandBottom (mask rows; clamped outside the band).
    std::function<Rgb(double u, double v)> fill;
    int bandTop = 0;
    int bandBottom = 0;
    double topLight = 0.0;     // ink with no ink above it is mixed this much toward white
    double bottomShade = 0.0;  // ink with no ink below it is darkened by this fraction
    Edge edge = Edge::Ring;
    Rgb edgeColour = kNearBlack;
    // Non-zero: a rounded ring two pixels out, outside the edge. With a Ring
    // edge it runs around the whole word, the gaps between letters closed.
    Rgb glowColour = 0;
};

// A vertical gradient through the given stops (top to bottom).
std::function<Rgb(double, double)> verticalRamp(std::vector<Rgb> stops);

// Paints mask with its top-left corner at (x, y).
void paintLetters(Image& image, const Rect& clip, int x, int y, const GlyphMask& mask, const LetterStyle& style);

}  // namespace morvane::assetgen::lettering

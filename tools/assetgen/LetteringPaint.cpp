// Painting glyph masks: see LetteringPaint.h. Layers go from the outside in:
// glow, dark edge, then the ink on top.
#include "LetteringPaint.h"

#include <algorithm>
#include <cmath>

namespace morvane::assetgen::lettering {

namespace {

int channel(Rgb colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

Rgb packRgb(double r, double g, double b) {
    auto clamp = [](double v) { return static_cast<Rgb>(std::lround(std::clamp(v, 0.0, 255.0))); };
    return (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

bool touches(const GlyphMask& mask, int x, int y, int radius, bool rounded) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            if (rounded && std::abs(dx) == radius && std::abs(dy) == radius) continue;
            if (mask.at(x + dx, y + dy)) return true;
        }
    }
    return false;
}

// Widest run of background between two letters' rings that still counts as
// inside the word: the space of "SINGLE GAME" closes too, so a menu item is
// one shape.
constexpr int kLetterGapFill = 6;

// The word as one shape, in mask coordinates moved by kBodyMargin: the ink,
// its ring, and the short gaps the rings leave between letters. A glow drawn
// around this outlines the whole word instead of each letter on its own.
constexpr int kBodyMargin = 1;

GlyphMask wordBody(const GlyphMask& mask) {
    GlyphMask body(mask.width + 2 * kBodyMargin, mask.height + 2 * kBodyMargin);
    for (int y = 0; y < body.height; ++y) {
        for (int x = 0; x < body.width; ++x) body.set(x, y, touches(mask, x - kBodyMargin, y - kBodyMargin, 1, false));
    }
    for (int y = 0; y < body.height; ++y) {
        int lastBody = -1;
        for (int x = 0; x < body.width; ++x) {
            if (!body.at(x, y)) continue;
            if (lastBody >= 0 && x - lastBody - 1 <= kLetterGapFill) {
                for (int gap = lastBody + 1; gap < x; ++gap) body.set(gap, y);
            }
            lastBody = x;
        }
    }
    return body;
}

bool inBody(const GlyphMask& body, int x, int y) { return body.at(x + kBodyMargin, y + kBodyMargin); }

bool besideBody(const GlyphMask& body, int x, int y) {
    return inBody(body, x - 1, y) || inBody(body, x + 1, y) || inBody(body, x, y - 1) || inBody(body, x, y + 1);
}

bool shadowed(const GlyphMask& mask, int x, int y) {
    return mask.at(x - 1, y) || mask.at(x, y - 1) || mask.at(x - 1, y - 1);
}

Rgb inkColour(const GlyphMask& mask, int x, int y, const LetterStyle& style) {
    const double u = mask.width > 1 ? static_cast<double>(x) / (mask.width - 1) : 0.0;
    const int band = std::max(1, style.bandBottom - style.bandTop);
    const double v = std::clamp(static_cast<double>(y - style.bandTop) / band, 0.0, 1.0);
    Rgb colour = style.fill(u, v);
    if (style.topLight > 0.0 && !mask.at(x, y - 1)) colour = mixRgb(colour, 0xFFFFFF, style.topLight);
    if (style.bottomShade > 0.0 && !mask.at(x, y + 1)) colour = scaleRgb(colour, 1.0 - style.bottomShade);
    return colour;
}

// A glowing word: the dark ring closes the gaps between letters and the glow
// runs once around the whole word, so no glow shows between its letters.
void paintGlowingWord(Image& image, const Rect& clip, int x, int y, const GlyphMask& mask, const LetterStyle& style) {
    const GlyphMask body = wordBody(mask);
    for (int my = -2; my < mask.height + 2; ++my) {
        for (int mx = -2; mx < mask.width + 2; ++mx) {
            if (mask.at(mx, my)) {
                putPixel(image, clip, x + mx, y + my, inkColour(mask, mx, my, style));
            } else if (inBody(body, mx, my)) {
                putPixel(image, clip, x + mx, y + my, style.edgeColour);
            } else if (besideBody(body, mx, my)) {
                putPixel(image, clip, x + mx, y + my, style.glowColour);
            }
        }
    }
}

}  // namespace

Rgb mixRgb(Rgb from, Rgb to, double t) {
    auto mix = [&](int shift) { return channel(from, shift) + (channel(to, shift) - channel(from, shift)) * t; };
    return packRgb(mix(16), mix(8), mix(0));
}

Rgb scaleRgb(Rgb colour, double factor) {
    return packRgb(channel(colour, 16) * factor, channel(colour, 8) * factor, channel(colour, 0) * factor);
}

Rgb rampRgb(const std::vector<Rgb>& stops, double t) {
    if (stops.empty()) return 0;
    if (stops.size() == 1) return stops.front();
    const double scaled = std::clamp(t, 0.0, 1.0) * static_cast<double>(stops.size() - 1);
    const std::size_t index = std::min(static_cast<std::size_t>(scaled), stops.size() - 2);
    return mixRgb(stops[index], stops[index + 1], scaled - static_cast<double>(index));
}

void putPixel(Image& image, const Rect& clip, int x, int y, Rgb colour) {
    if (!clip.contains(x, y) || x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    image.at(x, y) = 0xFF000000u | ((colour & 0xFFFFFF) == 0 ? kNearBlack : (colour & 0xFFFFFF));
}

std::function<Rgb(double, double)> verticalRamp(std::vector<Rgb> stops) {
    return [stops = std::move(stops)](double, double v) { return rampRgb(stops, v); };
}

void paintLetters(Image& image, const Rect& clip, int x, int y, const GlyphMask& mask, const LetterStyle& style) {
    if (style.glowColour != 0 && style.edge == Edge::Ring) {
        paintGlowingWord(image, clip, x, y, mask, style);
        return;
    }
    for (int my = -2; my < mask.height + 2; ++my) {
        for (int mx = -2; mx < mask.width + 2; ++mx) {
            if (mask.at(mx, my)) {
                putPixel(image, clip, x + mx, y + my, inkColour(mask, mx, my, style));
            } else if (style.edge == Edge::Ring && touches(mask, mx, my, 1, false)) {
                putPixel(image, clip, x + mx, y + my, style.edgeColour);
            } else if (style.edge == Edge::Shadow && shadowed(mask, mx, my)) {
                putPixel(image, clip, x + mx, y + my, style.edgeColour);
            } else if (style.glowColour != 0 && touches(mask, mx, my, 2, true)) {
                putPixel(image, clip, x + mx, y + my, style.glowColour);
            }
        }
    }
}

}  // namespace morvane::assetgen::lettering

// Colour arithmetic for the art and the one place where colours become pixels.
#include "CanvasColour.h"

#include <algorithm>
#include <cmath>

namespace morvane::assetgen {

namespace {

float clampChannel(float v) { return std::clamp(v, 0.0f, 255.0f); }

// Clamping before rounding keeps an out-of-range channel, such as 300 from `added`, at 255, so it
// cannot spill into the next channel once it is shifted; a negative value becomes 0.
std::uint32_t roundChannel(float v) { return static_cast<std::uint32_t>(std::lround(clampChannel(v))); }

}  // namespace

Rgb rgbHex(std::uint32_t hex) {
    return {static_cast<float>((hex >> 16) & 0xFF), static_cast<float>((hex >> 8) & 0xFF),
            static_cast<float>(hex & 0xFF)};
}

// t is not clamped, so a value outside 0..1 extrapolates past a or b; the channels are only
// clamped later, when the colour is packed.
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb scaled(Rgb c, float factor) { return {c.r * factor, c.g * factor, c.b * factor}; }

Rgb added(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

std::uint32_t packedRgb(Rgb c) { return (roundChannel(c.r) << 16) | (roundChannel(c.g) << 8) | roundChannel(c.b); }

std::uint32_t opaquePixel(Rgb c) {
    const std::uint32_t rgb = packedRgb(c);
    // A colour like (0.3, 0.2, 0.4) packs to 0 and is replaced by kNearBlackHex. The check runs on
    // the RGB bits alone, before the alpha byte is added.
    return 0xFF000000u | (rgb == 0 ? kNearBlackHex : rgb);
}

// The alpha byte is masked off first, so only the low 24 bits decide the colour.
Rgb pixelRgb(std::uint32_t pixel) { return rgbHex(pixel & 0xFFFFFF); }

}  // namespace morvane::assetgen

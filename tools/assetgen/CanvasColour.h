// Colours for drawing the art: floating-point RGB (0..255 per channel) that
// mixes and shades without rounding drift, turned into pixels only at the end.
#pragma once

#include <cstdint>

namespace morvane::assetgen {

struct Rgb {
    float r = 0;
    float g = 0;
    float b = 0;
};

// The darkest colour the opaque art may use: pure black is the colour key.
inline constexpr std::uint32_t kNearBlackHex = 0x0C0C14;

Rgb rgbHex(std::uint32_t hex);
Rgb mix(Rgb a, Rgb b, float t);  // t = 0 gives a, t = 1 gives b
Rgb scaled(Rgb c, float factor);
Rgb added(Rgb a, Rgb b);

// The colour as 0xRRGGBB, each channel rounded and clamped.
std::uint32_t packedRgb(Rgb c);

// An opaque pixel (0xFFRRGGBB). A colour that would round to pure black
// becomes the near-black, so no opaque pixel can turn into the colour key.
std::uint32_t opaquePixel(Rgb c);

// The colour of a pixel, transparent ones reading as black.
Rgb pixelRgb(std::uint32_t pixel);

}  // namespace morvane::assetgen

// Radial halos. Each is centred on the cell it lies under; the cell covers
// the middle, so what shows is the rim of light just outside the hexagon.
#include "TileGlows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "CanvasShapes.h"

namespace morvane::assetgen {

namespace {

constexpr std::array<std::uint32_t, kSmallGlowTints> kSmallGlowHex{0x4466D8, 0x2C98C8, 0x7450D8, 0x3C80E0};
constexpr std::uint32_t kLargeGlowHex = 0xB8E4FF;

// Full strength up to `core` pixels from the centre, fading to nothing at `reach`.
void drawHalo(Canvas& canvas, PixelBox box, Vec2 centre, float core, float reach, Rgb colour) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const float distance = std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y);
            const float t = std::clamp((reach - distance) / (reach - core), 0.0f, 1.0f);
            canvas.putLight(x, y, scaled(colour, t * t));
        }
    }
}

}  // namespace

void drawSmallGlow(Canvas& canvas, int left, int top, int tint) {
    // The glow is drawn one pixel up and left of the cell's tile, so the
    // cell's centre sits at (4.5, 4.5) of the 9 x 10 picture.
    const PixelBox box{left, top, left + kSmallGlowWidth, top + kSmallGlowHeight};
    drawHalo(canvas, box, {left + 4.5f, top + 4.5f}, 2.5f, 6.5f, rgbHex(kSmallGlowHex[tint]));
}

void drawLargeGlow(Canvas& canvas, int left, int top) {
    const PixelBox box{left, top, left + kLargeGlowPixels, top + kLargeGlowPixels};
    drawHalo(canvas, box, {left + 8.0f, top + 8.0f}, 3.0f, 8.0f, rgbHex(kLargeGlowHex));
}

}  // namespace morvane::assetgen

// Pixel access of the drawing canvas; every write goes through the colour
// rules of CanvasColour so that no opaque pixel can become the colour key.
#include "Canvas.h"

namespace morvane::assetgen {

namespace {

constexpr std::uint32_t kTransparent = 0;
constexpr float kCoveredAlpha = 0.5f;  // a transparent pixel becomes opaque from this coverage

}  // namespace

Canvas::Canvas(int width, int height) : image_(width, height, kTransparent) {}

bool Canvas::opaqueAt(int x, int y) const { return contains(x, y) && image_.at(x, y) != kTransparent; }

Rgb Canvas::at(int x, int y) const { return contains(x, y) ? pixelRgb(image_.at(x, y)) : Rgb{}; }

void Canvas::put(int x, int y, Rgb c) {
    if (contains(x, y)) {
        image_.at(x, y) = opaquePixel(c);
    }
}

void Canvas::blend(int x, int y, Rgb c, float alpha) {
    if (!contains(x, y) || alpha <= 0) {
        return;
    }
    if (!opaqueAt(x, y)) {
        if (alpha >= kCoveredAlpha) {
            put(x, y, c);
        }
        return;
    }
    put(x, y, mix(at(x, y), c, alpha > 1 ? 1 : alpha));
}

void Canvas::putLight(int x, int y, Rgb c) {
    if (!contains(x, y)) {
        return;
    }
    const std::uint32_t rgb = packedRgb(c);
    image_.at(x, y) = rgb == 0 ? kTransparent : (0xFF000000u | rgb);
}

}  // namespace morvane::assetgen

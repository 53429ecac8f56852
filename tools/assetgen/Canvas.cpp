// Pixel access of the drawing canvas; every write goes through the colour
// rules of CanvasColour so that no opaque pixel can become the colour key.
#include "Canvas.h"

#include <cmath>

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

void Canvas::erase(int x, int y) {
    if (contains(x, y)) {
        image_.at(x, y) = kTransparent;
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
    const Rgb k = clamped(c);
    const std::uint32_t rgb = (static_cast<std::uint32_t>(std::lround(k.r)) << 16) |
                              (static_cast<std::uint32_t>(std::lround(k.g)) << 8) |
                              static_cast<std::uint32_t>(std::lround(k.b));
    image_.at(x, y) = rgb == 0 ? kTransparent : (0xFF000000u | rgb);
}

void Canvas::fillRect(int x, int y, int w, int h, Rgb c) {
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            put(col, row, c);
        }
    }
}

void Canvas::paste(const Canvas& source, int sx, int sy, int w, int h, int dx, int dy) {
    for (int row = 0; row < h; ++row) {
        for (int col = 0; col < w; ++col) {
            if (source.opaqueAt(sx + col, sy + row)) {
                put(dx + col, dy + row, source.at(sx + col, sy + row));
            }
        }
    }
}

}  // namespace morvane::assetgen

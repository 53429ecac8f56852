// The geometry of a transformed sprite: which screen pixels it covers and
// where each pixel centre falls in the texture, plus bilinear filtering with
// clamped addressing.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/Image.h"

namespace morvane {

struct PixelBounds {
    int left, top, right, bottom;  // right and bottom exclusive
};

// Maps a w x h quad scaled about its top-left corner, turned about a centre
// (counterclockwise on screen for a positive angle) and moved by a
// translation; and back again.
class QuadMapping {
public:
    QuadMapping(float width, float height, float scaleX, float scaleY, float centreX, float centreY, float angle,
                float translateX, float translateY)
        : width_(width), height_(height), scaleX_(scaleX), scaleY_(scaleY), centreX_(centreX), centreY_(centreY),
          cos_(std::cos(angle)), sin_(std::sin(angle)), translateX_(translateX), translateY_(translateY) {}

    // The pixels whose centres may lie inside the quad, cut to the frame.
    PixelBounds screenBounds(int frameWidth, int frameHeight) const {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        const float corners[4][2] = {{0, 0}, {width_, 0}, {0, height_}, {width_, height_}};
        for (const auto& corner : corners) {
            float x, y;
            toScreen(corner[0], corner[1], x, y);
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
        auto firstCentreAtOrAfter = [](float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); };
        return {std::max(firstCentreAtOrAfter(minX), 0), std::max(firstCentreAtOrAfter(minY), 0),
                std::min(firstCentreAtOrAfter(maxX), frameWidth), std::min(firstCentreAtOrAfter(maxY), frameHeight)};
    }

    // Quad coordinates of a screen point; false when it lies outside the quad.
    bool toQuad(float screenX, float screenY, float& qx, float& qy) const {
        const float dx = screenX - translateX_ - centreX_, dy = screenY - translateY_ - centreY_;
        qx = (centreX_ + dx * cos_ - dy * sin_) / scaleX_;
        qy = (centreY_ + dx * sin_ + dy * cos_) / scaleY_;
        return qx >= 0 && qx < width_ && qy >= 0 && qy < height_;
    }

private:
    void toScreen(float qx, float qy, float& x, float& y) const {
        const float ex = qx * scaleX_ - centreX_, ey = qy * scaleY_ - centreY_;
        x = translateX_ + centreX_ + ex * cos_ + ey * sin_;
        y = translateY_ + centreY_ - ex * sin_ + ey * cos_;
    }

    float width_, height_, scaleX_, scaleY_, centreX_, centreY_, cos_, sin_, translateX_, translateY_;
};

// Bilinear sample at texture coordinates (u, v) in texels; texel centres sit
// at half-integers and addressing clamps at every edge.
inline std::uint32_t sampleBilinear(const Image& texture, float u, float v) {
    const float fx = u - 0.5f, fy = v - 0.5f;
    const float baseX = std::floor(fx), baseY = std::floor(fy);
    const float wx = fx - baseX, wy = fy - baseY;
    const int x0 = std::clamp(static_cast<int>(baseX), 0, texture.width - 1);
    const int x1 = std::clamp(static_cast<int>(baseX) + 1, 0, texture.width - 1);
    const int y0 = std::clamp(static_cast<int>(baseY), 0, texture.height - 1);
    const int y1 = std::clamp(static_cast<int>(baseY) + 1, 0, texture.height - 1);
    const std::uint32_t t00 = texture.at(x0, y0), t10 = texture.at(x1, y0);
    const std::uint32_t t01 = texture.at(x0, y1), t11 = texture.at(x1, y1);
    std::uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto c = [shift](std::uint32_t t) { return static_cast<float>((t >> shift) & 0xFF); };
        const float top = c(t00) + (c(t10) - c(t00)) * wx;
        const float bottom = c(t01) + (c(t11) - c(t01)) * wx;
        const float value = top + (bottom - top) * wy;
        result |= static_cast<std::uint32_t>(std::lround(value)) << shift;
    }
    return result;
}

}  // namespace morvane

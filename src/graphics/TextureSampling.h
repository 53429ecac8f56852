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
// at half-integers and addressing clamps at every edge. Colours are weighted
// by their alpha, so the transparent black of a colour-keyed texel does not
// darken the edge of what lies next to it (scaled boards would show dark seams
// between cells otherwise).
inline std::uint32_t sampleBilinear(const Image& texture, float u, float v) {
    const float fx = u - 0.5f, fy = v - 0.5f;
    const float baseX = std::floor(fx), baseY = std::floor(fy);
    const float wx = fx - baseX, wy = fy - baseY;
    const int x0 = std::clamp(static_cast<int>(baseX), 0, texture.width - 1);
    const int x1 = std::clamp(static_cast<int>(baseX) + 1, 0, texture.width - 1);
    const int y0 = std::clamp(static_cast<int>(baseY), 0, texture.height - 1);
    const int y1 = std::clamp(static_cast<int>(baseY) + 1, 0, texture.height - 1);
    const std::uint32_t texels[4] = {texture.at(x0, y0), texture.at(x1, y0), texture.at(x0, y1), texture.at(x1, y1)};
    const float weights[4] = {(1 - wx) * (1 - wy), wx * (1 - wy), (1 - wx) * wy, wx * wy};
    float alpha = 0, red = 0, green = 0, blue = 0;
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(texels[i] >> 24) * weights[i];
        alpha += a;
        red += static_cast<float>((texels[i] >> 16) & 0xFF) * a;
        green += static_cast<float>((texels[i] >> 8) & 0xFF) * a;
        blue += static_cast<float>(texels[i] & 0xFF) * a;
    }
    if (alpha <= 0) return 0;
    auto channel = [alpha](float premultiplied) {
        return static_cast<std::uint32_t>(std::lround(std::min(premultiplied / alpha, 255.0f)));
    };
    return static_cast<std::uint32_t>(std::lround(alpha)) << 24 | channel(red) << 16 | channel(green) << 8 |
           channel(blue);
}

}  // namespace morvane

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
        : width_(width),
          height_(height),
          scaleX_(scaleX),
          scaleY_(scaleY),
          centreX_(centreX),
          centreY_(centreY),
          cos_(std::cos(angle)),
          sin_(std::sin(angle)),
          translateX_(translateX),
          translateY_(translateY) {}

    // The same mapping with no rotation, without working out a cosine and a
    // sine that are exactly 1 and 0.
    static QuadMapping upright(float width, float height, float scaleX, float scaleY, float centreX, float centreY,
                               float translateX, float translateY) {
        return QuadMapping(width, height, scaleX, scaleY, centreX, centreY, translateX, translateY, 1.0f, 0.0f);
    }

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
    QuadMapping(float width, float height, float scaleX, float scaleY, float centreX, float centreY, float translateX,
                float translateY, float cosine, float sine)
        : width_(width),
          height_(height),
          scaleX_(scaleX),
          scaleY_(scaleY),
          centreX_(centreX),
          centreY_(centreY),
          cos_(cosine),
          sin_(sine),
          translateX_(translateX),
          translateY_(translateY) {}

    void toScreen(float qx, float qy, float& x, float& y) const {
        const float ex = qx * scaleX_ - centreX_, ey = qy * scaleY_ - centreY_;
        x = translateX_ + centreX_ + ex * cos_ + ey * sin_;
        y = translateY_ + centreY_ - ex * sin_ + ey * cos_;
    }

    float width_, height_, scaleX_, scaleY_, centreX_, centreY_, cos_, sin_, translateX_, translateY_;
};

// One axis of a bilinear sample: the two texels to mix and the weight of the
// second, 0..255 (fixed point, 8 bits). Texel centres sit at half-integers and
// addressing clamps at both edges. `coordinate` is not negative.
struct FilterTap {
    int first = 0;
    int second = 0;
    std::uint32_t weight = 0;
};

inline constexpr std::uint32_t kFilterOne = 256;

inline FilterTap filterTap(float coordinate, int size) {
    const float f = coordinate - 0.5f;  // -0.5 or more: +1 and -1 give the floor
    const int base = static_cast<int>(f + 1.0f) - 1;
    return {std::clamp(base, 0, size - 1), std::clamp(base + 1, 0, size - 1),
            static_cast<std::uint32_t>((f - static_cast<float>(base)) * kFilterOne)};
}

// Mixes four texels (top-left, top-right, bottom-left, bottom-right). Colours
// are weighted by their alpha, so the transparent black of a colour-keyed
// texel does not darken the edge of what lies next to it (scaled boards would
// show dark seams between cells otherwise).
inline std::uint32_t bilinear(std::uint32_t t00, std::uint32_t t10, std::uint32_t t01, std::uint32_t t11,
                              std::uint32_t wx, std::uint32_t wy) {
    if (((t00 | t10 | t01 | t11) >> 24) == 0) return 0;
    if (t00 == t10 && t00 == t01 && t00 == t11) return t00;
    const std::uint32_t texels[4] = {t00, t10, t01, t11};
    const std::uint32_t weights[4] = {(kFilterOne - wx) * (kFilterOne - wy), wx * (kFilterOne - wy),
                                      (kFilterOne - wx) * wy, wx * wy};
    constexpr std::uint32_t kWhole = kFilterOne * kFilterOne;
    if ((t00 & t10 & t01 & t11) >> 24 == 0xFF) {
        // All opaque: the alpha weighting changes nothing.
        std::uint32_t result = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
            std::uint32_t sum = kWhole / 2;
            for (int i = 0; i < 4; ++i) sum += ((texels[i] >> shift) & 0xFF) * weights[i];
            result |= (sum >> 16) << shift;
        }
        return result;
    }
    std::uint32_t alpha = 0, red = 0, green = 0, blue = 0;  // at most 255 * 255 * 65536: fits
    for (int i = 0; i < 4; ++i) {
        const std::uint32_t a = (texels[i] >> 24) * weights[i];
        alpha += a;
        red += ((texels[i] >> 16) & 0xFF) * a;
        green += ((texels[i] >> 8) & 0xFF) * a;
        blue += (texels[i] & 0xFF) * a;
    }
    if (alpha == 0) return 0;
    const std::uint32_t half = alpha / 2;
    return ((alpha + kWhole / 2) / kWhole) << 24 | ((red + half) / alpha) << 16 | ((green + half) / alpha) << 8 |
           ((blue + half) / alpha);
}

// Where the centre of a scaled, upright sprite's screen column (or row) falls
// in the texture, along that axis.
inline float textureCoordinate(int screen, float position, float scale, int first) {
    return static_cast<float>(first) + (static_cast<float>(screen) + 0.5f - position) / scale;
}

// Bilinear sample at texture coordinates (u, v) in texels, neither negative.
inline std::uint32_t sampleBilinear(const Image& texture, float u, float v) {
    const FilterTap x = filterTap(u, texture.width), y = filterTap(v, texture.height);
    return bilinear(texture.at(x.first, y.first), texture.at(x.second, y.first), texture.at(x.first, y.second),
                    texture.at(x.second, y.second), x.weight, y.weight);
}

}  // namespace morvane

// The blend the reference rasterizer uses: the plain per-channel arithmetic
// that defines what the game's blending must give. How a sprite's texel is
// combined with the picture beneath. The texel's
// colour and alpha are first multiplied by the draw's colour and alpha (each
// over 255); with a the resulting alpha, the four modes give:
//   0: source * a + destination * a         (blank.bmp: darkens to a)
//   1: source * a + destination * (1 - a)   (ordinary transparency)
//   2: source * a + destination             (additive glow)
//   3: source * (1 - a) + destination * (1 - a)
// Channels saturate at 255.
#pragma once

#include <algorithm>
#include <cstdint>

namespace morvane::test {

class ReferenceBlender {
public:
    ReferenceBlender(int mode, int alpha, int red, int green, int blue)
        : mode_(mode),
          alpha_(alpha),
          red_(red),
          green_(green),
          blue_(blue),
          transparentKeepsDestination_(mode == 1 || mode == 2) {}

    // A draw at alpha 0 in modes 1 and 2 leaves every pixel as it was.
    bool changesNothing() const { return alpha_ == 0 && transparentKeepsDestination_; }

    std::uint32_t blend(std::uint32_t texel, std::uint32_t destination) const {
        // Most of a tile is keyed out; in modes 1 and 2 such a texel adds nothing.
        if ((texel >> 24) == 0 && transparentKeepsDestination_) return destination;
        const int a = scale(static_cast<int>(texel >> 24), alpha_);
        const int inverse = 255 - a;
        const int r = mix(scale(channel(texel, 16), red_), channel(destination, 16), a, inverse);
        const int g = mix(scale(channel(texel, 8), green_), channel(destination, 8), a, inverse);
        const int b = mix(scale(channel(texel, 0), blue_), channel(destination, 0), a, inverse);
        return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(b);
    }

private:
    static int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }
    static int scale(int value, int factor) { return (value * factor + 127) / 255; }

    int mix(int source, int destination, int a, int inverse) const {
        int sum = 0;
        switch (mode_) {
            case 0: sum = (source * a + destination * a + 127) / 255; break;
            case 1: sum = (source * a + destination * inverse + 127) / 255; break;
            case 2: sum = scale(source, a) + destination; break;
            default: sum = (source * inverse + destination * inverse + 127) / 255; break;
        }
        return std::min(sum, 255);
    }

    int mode_;
    int alpha_;
    int red_;
    int green_;
    int blue_;
    bool transparentKeepsDestination_;
};

}  // namespace morvane::test

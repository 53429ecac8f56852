// How a sprite's texel is combined with the picture beneath. The texel's
// colour and alpha are first multiplied by the draw's colour and alpha (each
// over 255, rounded); with a the resulting alpha, the four modes give:
//   0: source * a + destination * a         (blank.bmp: darkens to a)
//   1: source * a + destination * (1 - a)   (ordinary transparency)
//   2: source * a + destination             (additive glow)
//   3: source * (1 - a) + destination * (1 - a)
// each rounded over 255, channels saturating at 255. Modes 1 and 2, nearly
// every pixel the game draws, run on SSE2 with 16-bit lanes where the
// processor has it: every product and sum they need stays below 65280, where
// (x + 1 + (x >> 8)) >> 8 is exactly x / 255. Elsewhere the same arithmetic
// runs a channel at a time (blendPortable, which the tests hold the vector
// path to). Modes 0 and 3 sum two products and stay scalar.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#define MORVANE_BLEND_SSE2 1
#endif

#include <algorithm>
#include <cstdint>

namespace morvane {

class TexelBlender {
public:
    TexelBlender(int mode, int alpha, int red, int green, int blue)
        : mode_(mode),
          alpha_(alpha),
          red_(red),
          green_(green),
          blue_(blue),
#if MORVANE_BLEND_SSE2
          factors_(_mm_setr_epi16(static_cast<short>(blue), static_cast<short>(green), static_cast<short>(red),
                                  static_cast<short>(alpha), static_cast<short>(blue), static_cast<short>(green),
                                  static_cast<short>(red), static_cast<short>(alpha))),
#endif
          transparentKeepsDestination_(mode == 1 || mode == 2) {
    }

    // A draw at alpha 0 in modes 1 and 2 leaves every pixel as it was.
    bool changesNothing() const { return alpha_ == 0 && transparentKeepsDestination_; }
    // Texels of alpha 0 leave the picture as it was.
    bool transparentKeepsDestination() const { return transparentKeepsDestination_; }

    std::uint32_t blend(std::uint32_t texel, std::uint32_t destination) const {
        if (!transparentKeepsDestination_) return blendScalar(texel, destination);
        if ((texel >> 24) == 0) return destination;
#if MORVANE_BLEND_SSE2
        const __m128i t = _mm_cvtsi32_si128(static_cast<int>(texel));
        const __m128i d = _mm_cvtsi32_si128(static_cast<int>(destination));
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(blendTwo(t, d))) | 0xFF000000u;
#else
        return blendPortable(texel, destination);
#endif
    }

    // Modes 1 and 2 a channel at a time, for a texel that is not transparent:
    // bit for bit what the SSE2 path gives.
    std::uint32_t blendPortable(std::uint32_t texel, std::uint32_t destination) const {
        const int a = scale(static_cast<int>(texel >> 24), alpha_);
        std::uint32_t result = 0xFF000000u;
        const int factors[3] = {blue_, green_, red_};
        for (int c = 0; c < 3; ++c) {
            const int source = scale(channel(texel, 8 * c), factors[c]);
            const int below = channel(destination, 8 * c);
            const int value =
                mode_ == 2 ? std::min(scale(source, a) + below, 255) : (source * a + below * (255 - a) + 127) / 255;
            result |= static_cast<std::uint32_t>(value) << (8 * c);
        }
        return result;
    }

    // Blends count texels over as many pixels.
    void blendRow(const std::uint32_t* texels, std::uint32_t* out, int count) const {
        if (!transparentKeepsDestination_) {
            for (int i = 0; i < count; ++i) out[i] = blendScalar(texels[i], out[i]);
            return;
        }
        int i = 0;
#if MORVANE_BLEND_SSE2
        for (; i + 2 <= count; i += 2) {
            if (((texels[i] | texels[i + 1]) >> 24) == 0) continue;
            const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(texels + i));
            const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + i));
            __m128i result = _mm_or_si128(blendTwo(t, d), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
            // A transparent texel must leave its pixel exactly as it was.
            const __m128i clear = _mm_cmpeq_epi32(_mm_srli_epi32(t, 24), _mm_setzero_si128());
            result = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, result));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), result);
        }
#endif
        for (; i < count; ++i) out[i] = blend(texels[i], out[i]);
    }

private:
#if MORVANE_BLEND_SSE2
    // Exact x / 255 in each 16-bit lane, for x below 65280.
    static __m128i divide255(__m128i x) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
    }
    static __m128i scaleLanes(__m128i value, __m128i factor) {
        return divide255(_mm_add_epi16(_mm_mullo_epi16(value, factor), _mm_set1_epi16(127)));
    }

    // Two pixels in the low 64 bits of t and d, modes 1 and 2; the alpha of
    // the result is left for the caller to set.
    __m128i blendTwo(__m128i texels, __m128i destinations) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i source = scaleLanes(_mm_unpacklo_epi8(texels, zero), factors_);
        const __m128i a =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        if (mode_ == 2) {
            const __m128i added = scaleLanes(source, a);
            return _mm_adds_epu8(_mm_packus_epi16(added, added), destinations);
        }
        const __m128i d = _mm_unpacklo_epi8(destinations, zero);
        const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), a);
        const __m128i sum =
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(source, a), _mm_mullo_epi16(d, inverse)), _mm_set1_epi16(127));
        const __m128i mixed = divide255(sum);
        return _mm_packus_epi16(mixed, mixed);
    }
#endif

    std::uint32_t blendScalar(std::uint32_t texel, std::uint32_t destination) const {
        const int a = scale(static_cast<int>(texel >> 24), alpha_);
        const int weight = mode_ == 0 ? a : 255 - a;
        const int r = mix(scale(channel(texel, 16), red_), channel(destination, 16), weight);
        const int g = mix(scale(channel(texel, 8), green_), channel(destination, 8), weight);
        const int b = mix(scale(channel(texel, 0), blue_), channel(destination, 0), weight);
        return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(b);
    }
    static int channel(std::uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }
    static int scale(int value, int factor) { return (value * factor + 127) / 255; }
    // Modes 0 and 3 weigh source and destination alike.
    static int mix(int source, int destination, int weight) {
        return std::min((source * weight + destination * weight + 127) / 255, 255);
    }

    int mode_;
    int alpha_;
    int red_;
    int green_;
    int blue_;
#if MORVANE_BLEND_SSE2
    __m128i factors_;
#endif
    bool transparentKeepsDestination_;
};

}  // namespace morvane

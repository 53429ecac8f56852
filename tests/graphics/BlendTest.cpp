// The channel-at-a-time blend that machines without SSE2 use must give the
// vector path's pixels bit for bit, or the game would look different there.
#include <gtest/gtest.h>

#include <random>

#include "graphics/Blend.h"

namespace morvane {
namespace {

TEST(Blend_Portable, MatchesTheVectorPathOnRandomTexels) {
    // A fixed seed, so every run compares the same texels.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<std::uint32_t> word;
    // Levels run from 0 to 254, so the three colour arguments, given level + 1, run from 1 to 255.
    std::uniform_int_distribution<int> level(0, 254);
    int compared = 0;
    for (const int mode : {1, 2}) {
        for (int draw = 0; draw < 2000; ++draw) {
            const TexelBlender blender(mode, level(random), level(random) + 1, level(random) + 1, level(random) + 1);
            for (int pixel = 0; pixel < 50; ++pixel) {
                const std::uint32_t texel = word(random) | 0x01000000u;  // never transparent
                // The pixel below is always fully opaque.
                const std::uint32_t below = word(random) | 0xFF000000u;
                ASSERT_EQ(blender.blend(texel, below), blender.blendPortable(texel, below))
                    << "mode " << mode << " texel " << std::hex << texel << " over " << below;
                ++compared;
            }
        }
    }
    // 2 modes × 2000 draws × 50 pixels = 200000 comparisons, so this shows that no loop stopped
    // early.
    EXPECT_EQ(compared, 200000);
}

TEST(Blend_Portable, ExtremesOfAlphaAndColour) {
    for (const int mode : {1, 2})
        for (const int alpha : {0, 1, 127, 254})
            for (const int colour : {0, 1, 255})
                for (const std::uint32_t texel : {0x01000000u, 0xFFFFFFFFu, 0x80FF0080u, 0xFE010203u})
                    for (const std::uint32_t below : {0xFF000000u, 0xFFFFFFFFu, 0xFF7F8081u}) {
                        // Every mix of the edge values is compared, including alpha 0 and colours
                        // 0 and 255, which random draws would seldom hit.
                        const TexelBlender blender(mode, alpha, colour, colour, colour);
                        EXPECT_EQ(blender.blend(texel, below), blender.blendPortable(texel, below))
                            << "mode " << mode << " alpha " << alpha << " colour " << colour;
                    }
}

}  // namespace
}  // namespace morvane

// The piece colours as players see them: every two locked-cell colours of
// blocks.bmp stay clearly apart with normal vision and with the two common
// kinds of red-green colour blindness. Also pins the colour-difference helper
// to its reference's published test data.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ColourVision.h"
#include "platform/ImageFile.h"

namespace morvane {
namespace {

using colourtest::Lab;
using colourtest::Srgb;
using colourtest::Vision;

struct ReferencePair {
    Lab first;
    Lab second;
    double difference;
};

// Pairs from the reference's supplementary test data (see ColourVision.cpp),
// chosen to cross the hue wrap-around, the blue rotation term and near-neutrals.
constexpr std::array<ReferencePair, 6> kReferencePairs{{
    {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
    {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
    {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
    {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
}};

TEST(ColourVision, Ciede2000MatchesTheReferenceData) {
    for (const ReferencePair& pair : kReferencePairs) {
        EXPECT_NEAR(colourtest::ciede2000(pair.first, pair.second), pair.difference, 5e-5);
        EXPECT_NEAR(colourtest::ciede2000(pair.second, pair.first), pair.difference, 5e-5);
    }
}

// Dichromats lose the red-green axis, not lightness: greys stay greys, and a
// yellow and a lime that differ only along red-green become one colour.
TEST(ColourVision, SimulationKeepsGreysAndMergesYellowWithLime) {
    for (const Vision vision : {Vision::Protanopia, Vision::Deuteranopia}) {
        const Srgb grey = colourtest::seenAs({128, 128, 128}, vision);
        EXPECT_NEAR(grey.r, 128, 0.5);
        EXPECT_NEAR(grey.g, 128, 0.5);
        EXPECT_NEAR(grey.b, 128, 0.5);
        const Srgb yellow{240, 208, 48};
        const Srgb lime{168, 224, 64};
        EXPECT_GT(colourtest::perceivedDifference(yellow, lime, Vision::Normal), 15);
        EXPECT_LT(colourtest::perceivedDifference(yellow, lime, vision), 5);
    }
}

// The mean of a locked-cell tile's inked texels: the colour a player reads the cell as.
Srgb lockedCellColour(const Image& sheet, int value) {
    Srgb sum;
    int count = 0;
    for (int y = 72; y < 80; ++y) {
        for (int x = 8 * value; x < 8 * value + 8; ++x) {
            const std::uint32_t pixel = sheet.at(x, y) & 0xFFFFFFu;
            if (pixel == 0) continue;
            sum.r += pixel >> 16;
            sum.g += (pixel >> 8) & 0xFF;
            sum.b += pixel & 0xFF;
            ++count;
        }
    }
    EXPECT_GT(count, 0) << "colour " << value;
    return count > 0 ? Srgb{sum.r / count, sum.g / count, sum.b / count} : sum;
}

struct VisionCase {
    Vision vision;
    const char* name;
    double smallestDifference;
};

// Below about 8 two cells side by side start to look like one colour; with
// normal vision the ten kinds should be far apart.
constexpr std::array<VisionCase, 3> kVisions{{
    {Vision::Normal, "normal vision", 20.0},
    {Vision::Protanopia, "protanopia", 8.0},
    {Vision::Deuteranopia, "deuteranopia", 8.0},
}};

TEST(PieceColours, EveryTwoLockedCellColoursStayApart) {
    std::string error;
    const std::optional<Image> sheet = decodeBmpFile(std::string(MORVANE_RUN_DIR) + "/image/blocks.bmp", error);
    ASSERT_TRUE(sheet.has_value()) << error;
    std::vector<Srgb> colours;
    for (int value = 1; value <= 10; ++value) colours.push_back(lockedCellColour(*sheet, value));
    for (const VisionCase& c : kVisions) {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            for (std::size_t j = i + 1; j < colours.size(); ++j) {
                EXPECT_GE(colourtest::perceivedDifference(colours[i], colours[j], c.vision), c.smallestDifference)
                    << "colours " << i + 1 << " and " << j + 1 << " with " << c.name;
            }
        }
    }
}

}  // namespace
}  // namespace morvane

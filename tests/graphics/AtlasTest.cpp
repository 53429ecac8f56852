// The atlas regions are where tools/assetgen paints each picture: a region
// past its sheet's edge is cut off, and two that overlap paint over each other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/Atlas.h"

namespace morvane {
namespace {

using atlas::Region;

// Pairs a region with the name that failure messages print.
struct Named {
    std::string name;
    Region region;
};

// Regions overlap only if each starts before the other ends on both axes. Regions that merely
// touch, such as x 0 width 8 and x 8, do not overlap.
bool overlap(const Region& a, const Region& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Each region inside a sheet of the given size, and no two sharing a texel.
void expectApartInside(const std::vector<Named>& regions, int sheetWidth, int sheetHeight) {
    // j starts after i, so each pair is compared once: n regions need n(n-1)/2 overlap checks.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const Region& r = regions[i].region;
        // The right and bottom edges may equal the sheet size, because width counts from x. A
        // region at x 248 with width 8 still fits a 256-wide sheet.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= sheetWidth && r.y + r.height <= sheetHeight)
            << regions[i].name << " leaves the " << sheetWidth << "x" << sheetHeight << " sheet";
        for (std::size_t j = i + 1; j < regions.size(); ++j) {
            EXPECT_FALSE(overlap(r, regions[j].region)) << regions[i].name << " overlaps " << regions[j].name;
        }
    }
}

TEST(Atlas, BlocksPicturesEachHaveTheirOwnPlaceOnTheSheet) {
    std::vector<Named> regions;
    const auto add = [&](std::string name, Region region) { regions.push_back({std::move(name), region}); };
    // Covers every argument range that is drawn: kinds 0 to 9, colours 1 to 10 with six pictures
    // each, locked values 0 to 10, two parities of eight sparkles and four glow tints.
    for (int kind = 0; kind < 10; ++kind) add("next piece " + std::to_string(kind), atlas::nextPiece(kind));
    for (int colour = 1; colour <= 10; ++colour) {
        for (int picture = 0; picture < 6; ++picture) {
            add("tile " + std::to_string(colour) + "/" + std::to_string(picture), atlas::colouredTile(colour, picture));
        }
    }
    for (int value = 0; value <= 10; ++value) add("locked " + std::to_string(value), atlas::lockedTile(value));
    add("lock flash", atlas::kLockFlash);
    for (int parity = 0; parity < 2; ++parity) {
        for (int picture = 0; picture < 8; ++picture) {
            add("sparkle " + std::to_string(parity) + "/" + std::to_string(picture), atlas::sparkle(parity, picture));
        }
    }
    for (int tint = 0; tint < 4; ++tint) add("small glow " + std::to_string(tint), atlas::smallGlow(tint));
    add("large glow", atlas::kLargeGlow);
    expectApartInside(regions, atlas::kBlocksWidth, atlas::kBlocksHeight);
}

TEST(Atlas, FrameWordsAndVersusPicturesEachHaveTheirOwnPlace) {
    // The frame and the curtain are checked against a 256x256 sheet, the same size as the words.
    expectApartInside({{"well frame", atlas::kWellFrame}, {"curtain", atlas::kCurtain}}, 256, 256);

    std::vector<Named> words{{"start word", atlas::kStartWord},
                             {"start sign", atlas::startSign(false)},
                             {"start sign flash", atlas::startSign(true)}};
    for (int step = 0; step < atlas::kStartWordEntrySteps; ++step) {
        words.push_back({"start word entry " + std::to_string(step), atlas::startWordEntry(step)});
    }
    expectApartInside(words, 256, 256);

    // Each of the four slots adds an icon, a tag and a pending icon, all placed on the same multi
    // sheet as the target marker.
    std::vector<Named> multi{{"target marker", atlas::kTargetMarker}};
    for (int slot = 0; slot < 4; ++slot) {
        multi.push_back({"slot icon " + std::to_string(slot), atlas::slotIcon(slot)});
        multi.push_back({"slot tag " + std::to_string(slot), atlas::slotTag(slot)});
        multi.push_back({"pending icon " + std::to_string(slot), atlas::pendingIcon(slot)});
    }
    expectApartInside(multi, atlas::kMultiWidth, atlas::kMultiHeight);
}

}  // namespace
}  // namespace morvane

// The lettering images as assetgen leaves them in the run folder and the game
// decodes them: every printable glyph has ink and stays inside the advance the
// game draws its font with, the 8x8 fonts share their shapes, font16.bmp's
// wheel frame leaves the wheel character clear, and words.bmp fills its
// regions and nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/ImageFile.h"

namespace morvane {
namespace {

constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;

Image loadRunImage(const std::string& file) {
    std::string error;
    std::optional<Image> image = decodeBmpFile(std::string(MORVANE_RUN_DIR) + "/image/" + file, error);
    EXPECT_TRUE(image.has_value()) << file << ": " << error;
    return image ? *image : Image();
}

bool isInk(std::uint32_t pixel) { return (pixel & 0xFFFFFFu) != 0; }  // black is the colour key

// The smallest box around the non-key pixels of a rectangle; right < left when there are none.
struct InkBox {
    int left = 1 << 30;
    int top = 1 << 30;
    int right = -1;
    int bottom = -1;
    bool empty() const { return right < left; }
};

InkBox inkBox(const Image& image, int x, int y, int w, int h) {
    InkBox box;
    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) {
            if (!isInk(image.at(px, py))) continue;
            box.left = std::min(box.left, px - x);
            box.top = std::min(box.top, py - y);
            box.right = std::max(box.right, px - x);
            box.bottom = std::max(box.bottom, py - y);
        }
    }
    return box;
}

struct FontCase {
    const char* file;
    int cell;        // square cells
    int lastColumn;  // rightmost column any glyph may use (see each font's advance)
};

// 8x8 fonts: advance 6, so ink and shadow in columns 0..5. font16.bmp: the
// ranking screen's spacing -6 gives advance 10. font_big.bmp: spacing -4 on
// the play-time display gives advance 12.
const std::vector<FontCase> kFonts = {
    {"font.bmp", 8, 5},    {"whitefont.bmp", 8, 5}, {"font_gray.bmp", 8, 5},
    {"font_ex.bmp", 8, 5}, {"font16.bmp", 16, 9},   {"font_big.bmp", 16, 11},
};

// Glyphs drawn on their own, never inside a run of text: the versus star and
// font16.bmp's wheel commands, frame and cursor.
bool drawnAlone(const std::string& file, int code) {
    if (file == "font_ex.bmp") return code == '!';
    if (file == "font16.bmp") return code >= 123;
    return false;
}

TEST(LetteringImages, FontsHaveOneRowOf128Cells) {
    for (const FontCase& font : kFonts) {
        const Image image = loadRunImage(font.file);
        EXPECT_EQ(image.width, 128 * font.cell) << font.file;
        EXPECT_EQ(image.height, font.cell) << font.file;
    }
}

TEST(LetteringImages, EveryPrintableCodeHasInkAndTheBlankHasNone) {
    for (const FontCase& font : kFonts) {
        const Image image = loadRunImage(font.file);
        ASSERT_EQ(image.width, 128 * font.cell) << font.file;
        for (int code = kFirstCode; code <= kLastCode; ++code) {
            const InkBox box = inkBox(image, (code - kFirstCode) * font.cell, 0, font.cell, font.cell);
            EXPECT_EQ(box.empty(), code == ' ') << font.file << " code " << code;
        }
    }
}

TEST(LetteringImages, GlyphsStayWithinTheirFontsAdvance) {
    for (const FontCase& font : kFonts) {
        const Image image = loadRunImage(font.file);
        ASSERT_EQ(image.width, 128 * font.cell) << font.file;
        for (int code = kFirstCode; code <= kLastCode; ++code) {
            if (drawnAlone(font.file, code)) continue;
            const InkBox box = inkBox(image, (code - kFirstCode) * font.cell, 0, font.cell, font.cell);
            EXPECT_LE(box.right, font.lastColumn) << font.file << " code " << code;
        }
    }
}

TEST(LetteringImages, SmallFontsShareTheirShapesExceptTheirIcons) {
    const Image normal = loadRunImage("font.bmp");
    for (const char* file : {"whitefont.bmp", "font_gray.bmp", "font_ex.bmp"}) {
        const Image other = loadRunImage(file);
        ASSERT_EQ(other.width, normal.width) << file;
        for (int code = kFirstCode; code <= kLastCode; ++code) {
            const bool wheelIcon = code == '{' || code == '|';
            if (std::string(file) == "font_ex.bmp" && (code == '!' || wheelIcon)) continue;
            if (std::string(file) == "font_gray.bmp" && wheelIcon) continue;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int px = (code - kFirstCode) * 8 + x;
                    ASSERT_EQ(isInk(other.at(px, y)), isInk(normal.at(px, y))) << file << " code " << code;
                }
            }
        }
    }
}

TEST(LetteringImages, WheelFrameLeavesTheWheelCharacterClear) {
    // The game draws the frame "}" at (152, 148) and the 8x8 wheel character
    // at (156, 152): the character's cell is the frame cell's (4..11, 4..11).
    const Image font16 = loadRunImage("font16.bmp");
    ASSERT_EQ(font16.width, 2048);
    const InkBox inside = inkBox(font16, ('}' - kFirstCode) * 16 + 4, 4, 6, 8);
    EXPECT_TRUE(inside.empty()) << "the frame covers the character's 5x7 glyph and shadow";
}

struct Region {
    int x, y, w, h;
};

std::vector<Region> wordsRegions() {
    std::vector<Region> regions;
    for (int i = 0; i < 4; ++i) {
        regions.push_back({0, 16 * i, 80, 16});               // title item
        regions.push_back({80, 16 * i, 80, 16});              // highlighted
        regions.push_back({0, 64 + 16 * i, 80, 16});          // mode, dim
        regions.push_back({0, 128 + 16 * i, 80, 16});         // mode, highlighted
        regions.push_back({80, 128 + 16 * i, 80, 16});        // mode, flash
        regions.push_back({80, 64 + 16 * i, 80, 16});         // start word entry frames and start word
        regions.push_back({0, 176 + 16 * (i + 1), 96, 16});   // row word
        regions.push_back({96, 176 + 16 * (i + 1), 96, 16});  // its flash
    }
    for (int f = 0; f < 10; ++f) regions.push_back({160, 16 * f, 96, 16});  // selection frame
    regions.push_back({160, 160, 24, 16});                                  // start sign
    regions.push_back({160, 176, 24, 16});                                  // its flash
    regions.push_back({192, 192, 64, 16});                                  // fifth title item
    regions.push_back({192, 208, 64, 16});                                  // highlighted
    return regions;
}

TEST(LetteringImages, WordsFillEveryRegionAndNothingElse) {
    const Image words = loadRunImage("words.bmp");
    ASSERT_EQ(words.width, 256);
    ASSERT_EQ(words.height, 256);
    const std::vector<Region> regions = wordsRegions();
    for (const Region& r : regions) {
        EXPECT_FALSE(inkBox(words, r.x, r.y, r.w, r.h).empty()) << "region " << r.x << "," << r.y;
    }
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            bool inside = false;
            for (const Region& r : regions) inside = inside || (x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h);
            if (!inside) {
                ASSERT_FALSE(isInk(words.at(x, y))) << "ink outside every region at " << x << "," << y;
            }
        }
    }
}

// A highlighted word glows around its outline as a whole: across the middle
// of the letters the glow shows only at the word's two ends, never as bars
// between letters.
TEST(LetteringImages, HighlightedWordsGlowOnlyAroundTheWholeWord) {
    const Image words = loadRunImage("words.bmp");
    ASSERT_EQ(words.width, 256);
    std::vector<Region> highlighted;
    for (int i = 0; i < 4; ++i) {
        highlighted.push_back({80, 16 * i, 80, 16});             // title item
        highlighted.push_back({0, 128 + 16 * i, 80, 16});        // mode name
        highlighted.push_back({0, 176 + 16 * (i + 1), 96, 16});  // row word
    }
    for (const Region& r : highlighted) {
        const InkBox box = inkBox(words, r.x, r.y, r.w, r.h);
        ASSERT_FALSE(box.empty());
        // The word's topmost pixels are glow: it lies outside the dark ring.
        int glowX = r.x;
        while (!isInk(words.at(glowX, r.y + box.top))) ++glowX;
        const std::uint32_t glow = words.at(glowX, r.y + box.top);
        const int middle = r.y + 8;
        for (int y = middle - 3; y <= middle + 3; ++y) {
            int glowRuns = 0;
            for (int x = r.x; x < r.x + r.w; ++x) {
                const bool isGlow = words.at(x, y) == glow;
                if (isGlow && (x == r.x || words.at(x - 1, y) != glow)) ++glowRuns;
            }
            EXPECT_LE(glowRuns, 2) << "region " << r.x << "," << r.y << " row " << y - r.y;
        }
    }
}

TEST(LetteringImages, AnimationFramesDifferFromTheirNeighbours) {
    const Image words = loadRunImage("words.bmp");
    ASSERT_EQ(words.width, 256);
    auto same = [&](Region a, Region b) {
        for (int y = 0; y < a.h; ++y) {
            for (int x = 0; x < a.w; ++x) {
                if (words.at(a.x + x, a.y + y) != words.at(b.x + x, b.y + y)) return false;
            }
        }
        return true;
    };
    for (int f = 0; f < 10; ++f) {
        EXPECT_FALSE(same({160, 16 * f, 96, 16}, {160, 16 * ((f + 1) % 10), 96, 16})) << "selection frame " << f;
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(same({80, 64 + 16 * k, 80, 16}, {80, 80 + 16 * k, 80, 16})) << "start word frame " << k;
    }
}

}  // namespace
}  // namespace morvane

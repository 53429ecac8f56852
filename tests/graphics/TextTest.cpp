// Bitmap text lays glyphs out by code and advance; play times read mm:ss:hh.
#include <gtest/gtest.h>

#include "graphics/SpriteRenderer.h"
#include "graphics/Text.h"

namespace morvane {
namespace {

class TextFixture : public ::testing::Test {
protected:
    void SetUp() override {
        font = renderer.addTexture(Image(1024, 16, 0xFFFFFFFFu), 1, 0, 0, 0);
        renderer.setDrawLog(&log);
        renderer.beginFrame(true);
    }
    SpriteRenderer renderer;
    std::vector<DrawRecord> log;
    int font = -1;
};

// Each glyph's source cell is the character code less 32, times 8: 'A' (65) starts at 33 * 8 = 264
// and 'B' at 272, each 8 pixels wide. The pen moves 6 pixels per glyph, so B lands at 10 + 6 = 16.
TEST_F(TextFixture, DrawTextPlacesEachGlyphSixPixelsOn) {
    drawText(10, 20, &renderer, font, "%s", "AB");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].source, (SourceRect{264, 0, 272, 8}));
    EXPECT_FLOAT_EQ(log[0].x, 10);
    EXPECT_FLOAT_EQ(log[0].y, 20);
    EXPECT_EQ(log[1].source, (SourceRect{272, 0, 280, 8}));
    EXPECT_FLOAT_EQ(log[1].x, 16);
    EXPECT_EQ(log[1].alpha, 254);
    EXPECT_EQ(log[1].blendMode, 1) << "glyphs use the font's own blend mode";
}

TEST_F(TextFixture, CellTextAdvancesByCellWidthPlusSpacing) {
    // "123" draws '1', '2' and '3'. Each step is the cell width 16 plus the spacing -4, which is
    // 12, so the third glyph lands at 2 * 12 = 24. Its source starts at ('3' = 51 - 32) * 16.
    drawTextCells(0, 0, &renderer, font, 16, 16, -4, "%d", 123);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_FLOAT_EQ(log[2].x, 24);
    EXPECT_EQ(log[2].source, (SourceRect{(51 - 32) * 16, 0, (51 - 32) * 16 + 16, 16}));
}

TEST_F(TextFixture, FadedTextCarriesItsAlphaAndEmptyTextDrawsNothing) {
    drawTextFaded(0, 0, &renderer, font, 40, "%s", "");
    EXPECT_TRUE(log.empty());
    // Three glyphs for three characters; the pen moves 6 per glyph, so the third sits at 2 * 6 =
    // 12.
    drawTextFaded(0, 0, &renderer, font, 40, "x y");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].alpha, 40);
    EXPECT_FLOAT_EQ(log[2].x, 12) << "a blank still advances the pen";
}

TEST_F(TextFixture, MissingFontDrawsNothing) {
    drawText(0, 0, &renderer, -1, "HELLO");
    EXPECT_TRUE(log.empty());
}

// Sixty frames make one second. Hundredths are the leftover frames times 100 / 60, so 59 frames
// give 98. Minutes wrap at 60, every count from 21474836 up prints as 21474836 does, and -1 prints
// as zero.
TEST(FormatTime, ShowsMinutesSecondsAndHundredthsOfSixtiethFrames) {
    const std::pair<int, const char*> cases[] = {
        {0, "00:00:00"},        {1, "00:00:01"},    {59, "00:00:98"},
        {60, "00:01:00"},       {3600, "01:00:00"}, {60 * 60 * 60, "00:00:00"},
        {21474836, "25:13:93"}, {21474837, "25:13:93"}, {2147483647, "25:13:93"},
        {-1, "00:00:00"},
    };
    for (const auto& [frames, text] : cases) {
        // Eight characters plus the terminator.
        char buffer[9];
        EXPECT_STREQ(formatTime(frames, buffer), text) << frames;
    }
}

}  // namespace
}  // namespace morvane

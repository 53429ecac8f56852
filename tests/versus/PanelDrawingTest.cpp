// What each column shows: the state texts, the well at 0.85 scale, pending
// garbage as the senders' icons, the target and the win count.
#include <gtest/gtest.h>

#include <algorithm>

#include "versus/VersusGame.h"

namespace morvane {
namespace {

using test::Images;
using test::VersusGame;

// Each slot owns an 80-wide strip of the screen, slot s spanning x from 80·s up to 80·s + 80; slot
// 3, for example, spans 240 to 320.
constexpr float kColumnWidth = 80;
// Heights in these tests are offsets below this top, so text at 96 is looked for at y 112.
constexpr float kColumnTop = 16;

// The draws of one image that land in a slot's column at the given height.
std::vector<DrawRecord> drawsAt(const std::vector<DrawRecord>& draws, int slot, float y) {
    std::vector<DrawRecord> found;
    // The y test is exact float equality, so a height must be computed just as the drawing code
    // does. Records keep their log order, which the tests below index into.
    for (const DrawRecord& record : draws)
        if (record.y == kColumnTop + y && record.x >= kColumnWidth * slot && record.x < kColumnWidth * (slot + 1))
            found.push_back(record);
    return found;
}

// Ready, Ok and Enter columns in the first round: texts, and the back panel
// only once confirmed.
TEST(VersusPanel, WaitingColumnsShowTheirStateTextOverTheWellsFrame) {
    VersusGame game(Images::Loaded);
    game.steps(test::kSetupAndFadeInFrames);
    // Only player 1 confirms: slot 0 still shows "READY?" and slot 1 shows " OK!".
    game.tapA({1});
    // tapA's own frame is drawn before the release, and step() clears the log, so the assertions
    // read the frame after the tap.
    game.step();
    EXPECT_EQ(game.textAt(22, kColumnTop + 96), "READY?");
    EXPECT_EQ(game.textAt(kColumnWidth + 22, kColumnTop + 96), " OK!");
    // One frame image per slot, in slot order, each at y = 16 + 40·0.85 = 50 and x at its column's
    // left edge.
    const std::vector<DrawRecord> frames = game.drawsOf(IMG_FRAME);
    ASSERT_EQ(frames.size(), 4u);
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        EXPECT_FLOAT_EQ(frames[slot].x, kColumnWidth * slot);
        EXPECT_FLOAT_EQ(frames[slot].y, kColumnTop + 40 * 0.85f);
        EXPECT_FLOAT_EQ(frames[slot].scaleX, 0.85f);
    }
    const std::vector<DrawRecord> backs = game.drawsOf(IMG_BLANK);
    ASSERT_EQ(backs.size(), 1u) << "only the confirmed slot shows its back panel";
    // The back panel sits 8·0.85 = 6.8 into column 1, at x 86.8.
    EXPECT_FLOAT_EQ(backs[0].x, kColumnWidth + 8 * 0.85f);
}

TEST(VersusPanel, EveryColumnShowsItsWinCountAndTagAtFullSize) {
    VersusGame game(Images::Loaded);
    game.steps(test::kSetupAndFadeInFrames);
    // The win count is written straight into the match, so the next drawn frame must show "12" at
    // x 250, y 42.
    game.scene().match().players[3].wins = 12;
    game.step();
    EXPECT_EQ(game.textAt(3 * kColumnWidth + 10, kColumnTop + 26), "12");
    const std::vector<DrawRecord> icons = drawsAt(game.drawsOf(IMG_FONT_EX), 3, 26);
    ASSERT_EQ(icons.size(), 1u);
    // The icon is the '!' glyph of the extra font, at source left (33 − 32)·8 = 8.
    EXPECT_EQ(icons[0].source.left, ('!' - 32) * 8);
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        const std::vector<DrawRecord> tags = drawsAt(game.drawsOf(IMG_MULTI), slot, 198);
        ASSERT_EQ(tags.size(), 1u) << "slot " << slot;
        // Tags come from a strip of 32-wide cells; slot 2's tag, for example, is {64, 16, 96, 32}.
        EXPECT_EQ(tags[0].source, (SourceRect{32 * slot, 16, 32 * slot + 32, 32}));
        EXPECT_FLOAT_EQ(tags[0].scaleX, 1.0f);
    }
}

TEST(VersusPanel, PendingRowsShowTheSendersIconsInQueueOrder) {
    VersusGame game(Images::Loaded);
    game.startRound({0, 2});
    game.step();
    // Two rows of sender 1's kind are queued before slot 2's lock, so they must come first in the
    // drawn order.
    game.board(0).queueGarbage(2, garbageKindBySender[1]);
    game.fakeLock(2, 3);
    game.step();
    game.step();
    const std::vector<DrawRecord> icons = drawsAt(game.drawsOf(IMG_MULTI), 0, 186);
    ASSERT_EQ(icons.size(), 4u);
    const int senders[] = {1, 1, 2, 2};
    for (int place = 0; place < 4; ++place) {
        // Icons are 8 apart from x 8: places 0 to 3 at 8, 16, 24 and 32, and sender 1's icon is
        // {8, 32, 16, 40}.
        EXPECT_FLOAT_EQ(icons[place].x, 8.0f * place + 8) << "place " << place;
        EXPECT_EQ(icons[place].source, (SourceRect{8 * senders[place], 32, 8 * senders[place] + 8, 40}));
    }
}

TEST(VersusPanel, PlayingColumnsPointAtTheirTarget) {
    VersusGame game(Images::Loaded);
    game.startRound({0, 2});
    game.step();
    // With two players, slot 2 targets slot 0, so its bottom row holds a marker at x 200, slot 0's
    // icon at x 216, and its tag.
    const std::vector<DrawRecord> bottom = drawsAt(game.drawsOf(IMG_MULTI), 2, 198);
    ASSERT_EQ(bottom.size(), 3u) << "marker, target icon, tag";
    EXPECT_EQ(bottom[0].source, (SourceRect{32, 32, 48, 48}));
    EXPECT_FLOAT_EQ(bottom[0].x, 2 * kColumnWidth + 40);
    EXPECT_EQ(bottom[1].source, (SourceRect{0, 0, 16, 16})) << "slot 0's icon";
    EXPECT_FLOAT_EQ(bottom[1].x, 2 * kColumnWidth + 56);
    EXPECT_EQ(drawsAt(game.drawsOf(IMG_MULTI), 1, 198).size(), 1u) << "a slot sitting out has only its tag";
}

TEST(VersusPanel, RoundEndShowsWinnerAndLoserWhileTheirWellsStayOnShow) {
    VersusGame game(Images::Loaded);
    game.startRound({1, 3});
    // Slot 3 tops out on the next step, which leaves slot 1 alone and ends the round in that same
    // step.
    game.blockSpawn(3);
    game.step();
    ASSERT_EQ(game.phase(), VersusPhase::RoundOver);
    // The frame count is taken before a RoundOver step, so the well's clock can be checked to
    // advance by exactly one.
    const int frameCountOf1 = game.board(1).frameCount;
    game.step();
    EXPECT_EQ(game.textAt(kColumnWidth + 16, kColumnTop + 96), "YOU WIN!");
    EXPECT_EQ(game.textAt(3 * kColumnWidth + 16, kColumnTop + 96), "YOU LOSE");
    // Slot 0 never joined this round and shows the join prompt instead of a result.
    EXPECT_EQ(game.textAt(22, kColumnTop + 96), "ENTER?");
    EXPECT_EQ(game.board(1).frameCount, frameCountOf1 + 1) << "the well's animation clock runs on";
    const std::vector<DrawRecord> backs = game.drawsOf(IMG_BLANK);
    const auto inColumn3 =
        std::count_if(backs.begin(), backs.end(), [](const DrawRecord& r) { return r.x >= 3 * kColumnWidth; });
    EXPECT_EQ(inColumn3, 2) << "the lost well is darkened by a second back panel";
}

}  // namespace
}  // namespace morvane

// The heads-up display: the figures panel with its level and mode lines, the
// grade icon, the play time, and the three pop-ups with their slide-in and
// lifetimes.
#include "SingleGameHarness.h"

namespace morvane {
namespace {

using SingleHud = test::SingleGameHarness;

// The level to set, and the line the HUD should show for it.
struct LevelLineCase {
    int level;
    const char* line;
};

class SingleHudLevel : public SingleHud, public ::testing::WithParamInterface<LevelLineCase> {};

// The line shows the level and the last level of its hundred: 100 shows /199, while 999 and 1000
// are capped as listed.
TEST_P(SingleHudLevel, LevelLineShowsTheSectionStopButNeverPast1000) {
    openMenu();
    game().level = GetParam().level;
    step();
    EXPECT_EQ(textAt(IMG_FONT, 112), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Levels, SingleHudLevel,
                         ::testing::Values(LevelLineCase{0, "LEVEL:0/99"}, LevelLineCase{150, "LEVEL:150/199"},
                                           LevelLineCase{100, "LEVEL:100/199"}, LevelLineCase{999, "LEVEL:999/999"},
                                           LevelLineCase{1000, "LEVEL:1000/1000"}));

TEST_F(SingleHud, ModeLineReadsSelectingUntilAModeIsChosen) {
    openMenu();
    EXPECT_EQ(textAt(IMG_FONT, 120), "MODE :SELECTING");
    // Two presses of down from EASY highlight MASTER.
    press(BTN_DOWN);
    press(BTN_DOWN);
    tap(BTN_A);
    EXPECT_EQ(textAt(IMG_FONT, 120), "MODE :SELECTING") << "the HUD is drawn before the menu takes the choice";
    step();
    EXPECT_EQ(textAt(IMG_FONT, 120), "MODE :MASTER");
}

TEST_F(SingleHud, FiguresGradeIconAndTimeFollowTheGame) {
    openMenu();
    SingleGame& s = game();
    // NEXT shows the threshold at the current grade's index. Grade 2 gives 30.
    scene().rules.grades = {10, 20, 30, 40, 50, 60, 70, 80};
    s.score = 12345;
    s.erased = 17;
    s.fallCount = 42;
    s.grade = 2;
    s.playTime = 3600;
    step();
    EXPECT_EQ(textAt(IMG_FONT, 80), "SCORE:12345");
    EXPECT_EQ(textAt(IMG_FONT, 88), "NEXT :30");
    EXPECT_EQ(textAt(IMG_FONT, 96), "ERACE:17");
    EXPECT_EQ(textAt(IMG_FONT, 104), "FALL :42");
    // A playTime of 3600 is drawn as "01:00:00".
    EXPECT_EQ(textAt(IMG_FONT_BIG, 220), "01:00:00");
    EXPECT_EQ(drawsAt(IMG_RANK, 224, 40).at(0).source, (SourceRect{96, 0, 128, 32}));
    EXPECT_EQ(drawsAt(IMG_BLANK, 212, 76).at(0).alpha, 128);
    s.grade = kTopGrade;
    step();
    EXPECT_EQ(drawsAt(IMG_RANK, 224, 40).at(0).source.left, 256) << "SS";
    // At kTopGrade, NEXT shows the eighth threshold, 80.
    EXPECT_EQ(textAt(IMG_FONT, 88), "NEXT :80") << "the eighth threshold";
}

TEST_F(SingleHud, PointsPopupSlidesInFromFarLeftRestsAndEndsAfter65Frames) {
    openMenu();
    SingleGame& s = game();
    s.lastRows = 4;
    s.lastGain = 3500;
    s.gainPopup = 1;
    for (int n = 1; n <= 65; ++n) {
        const bool flash = s.timer % 4 == 0;
        step();
        // The offset is (32 − n)². Frame 1 gives 961 and frame 16 gives 256, and from frame 32 on
        // it is 0. The word is drawn at x 16 − offset and the points at x 48 − offset.
        const int offset = n <= 32 ? (32 - n) * (32 - n) : 0;
        const std::vector<DrawRecord> word = drawsAt(IMG_WORDS, static_cast<float>(16 - offset), 104);
        ASSERT_EQ(word.size(), 1u) << n;
        EXPECT_EQ(word[0].source, (SourceRect{flash ? 96 : 0, 240, flash ? 192 : 96, 256})) << n;
        std::vector<DrawRecord> points = drawsOf(flash ? IMG_WHITEFONT : IMG_FONT);
        EXPECT_EQ(test::textDrawn(points, 120, static_cast<float>(48 - offset), 200), "3500 pts") << n;
    }
    // After 65 frames the counter is back at 0, and in the next frame the points are gone.
    EXPECT_EQ(s.gainPopup, 0);
    step();
    EXPECT_EQ(test::textDrawn(drawsOf(IMG_FONT), 120, -1000, 200), "");
}

TEST_F(SingleHud, ComboPopupShowsTheNewComboFor65Frames) {
    openMenu();
    SingleGame& s = game();
    s.combo = 3;
    s.comboPopup = 1;
    step();
    EXPECT_EQ(flashingTextAt(128), "3 COMBO!!");
    // 48 − 961 is the first-frame offset of 31².
    EXPECT_EQ(drawsAt(IMG_FONT, 48 - 961, 128).size() + drawsAt(IMG_WHITEFONT, 48 - 961, 128).size(), 1u)
        << "it enters from far left";
    steps(64);
    EXPECT_EQ(s.comboPopup, 0);
    EXPECT_EQ(flashingTextAt(128), "3 COMBO!!") << "its last frame";
    step();
    EXPECT_EQ(flashingTextAt(128), "");
}

TEST_F(SingleHud, GradeFlashBlinksEightTimesOverTheIcon) {
    openMenu();
    game().gradeFlash = 1;
    int flashes = 0;
    for (int n = 1; n <= 33; ++n) {
        step();
        const bool overlay = drawsAt(IMG_RANK, 224, 40).size() == 2;
        // The overlay shows when n / 2 is odd, for example in frames 2–3 and 6–7. Over 33 frames
        // that is 16 frames, or 8 blinks.
        EXPECT_EQ(overlay, (n / 2) % 2 == 1) << n;
        if (overlay) {
            EXPECT_EQ(drawsAt(IMG_RANK, 224, 40)[1].source, (SourceRect{0, 0, 32, 32}));
        }
        flashes += overlay ? 1 : 0;
    }
    EXPECT_EQ(flashes, 16);
    EXPECT_EQ(game().gradeFlash, 0);
}

}  // namespace
}  // namespace morvane

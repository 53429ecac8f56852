// Lock accounting: the level rule with its stop at x99, section changes with
// background and speed row, level 1000, the points of a chain of clearing
// locks, and one grade at most per lock.
#include "SingleGameHarness.h"

namespace morvane {
namespace {

// The speed takes distinctive values so that a test can tell whether accounting a lock replaced
// the board's speed; equality with this value means no speed row was applied.
constexpr SpeedLevel kUntouchedSpeed{1, 2, 3, 4, 5};

class SingleScoring : public test::SingleGameHarness {
protected:
    // Each test starts in Normal mode during play with the untouched speed, so any section change
    // must visibly replace it.
    SingleScoring() {
        game().mode = static_cast<int>(GameMode::Normal);
        game().board.setSpeed(kUntouchedSpeed);
        game().phase = static_cast<int>(SinglePhase::Play);
    }

    // The cues this fills are thrown away. With no lock reported, nothing is accounted: the chain
    // test checks that fallCount stays 0.
    void accountLock() {
        FrameCues cues;
        game().accountLock(cues);
    }
    // What the board reports after a piece locked that completed the rows.
    void lock(int rows) {
        // accountLock sets linesCleared back to 0 once it has counted the rows (checked in the
        // game-clearing test), so each call must set both fields again.
        game().board.lockEvent = true;
        game().board.linesCleared = rows;
        accountLock();
    }
};

struct LevelCase {
    int level;
    int rows;
    int after;
    int section;  // the section entered, -1 for none
};

class SingleLevelRule : public SingleScoring, public ::testing::WithParamInterface<LevelCase> {};

// One is added per piece unless the level ends in 99, then one per row, with a cap at 1000. For
// example, 98 with 3 rows gives 99 and then 102, entering section 1; 99 with no rows stays; 997
// with 4 rows would reach 1001, so it stops at 1000.
TEST_P(SingleLevelRule, PieceAddsOneButStopsAtX99AndRowsAddOneEach) {
    const LevelCase c = GetParam();
    SingleGame& s = game();
    s.level = c.level;
    lock(c.rows);
    EXPECT_EQ(s.level, c.after);
    if (c.section < 0) {
        EXPECT_EQ(s.fader.current, kNoBackground) << "no new background";
        EXPECT_EQ(s.board.speed, kUntouchedSpeed);
        return;
    }
    // The background index is the section plus one. Sections 1 to 9 take that section's speed row;
    // section 10 (level 1000) starts the clear curtain instead.
    EXPECT_EQ(s.fader.current, c.section + 1);
    if (c.section <= 9) {
        EXPECT_EQ(s.board.speed, s.rules().speedRow(GameMode::Normal, c.section));
        EXPECT_EQ(s.singlePhase(), SinglePhase::Play);
    } else {
        EXPECT_EQ(s.board.speed, kUntouchedSpeed) << "there is no speed row for level 1000";
        EXPECT_EQ(s.singlePhase(), SinglePhase::CurtainRise);
        EXPECT_FLOAT_EQ(s.anim, kClearCurtainFrames);
    }
}

// 150 with 2 rows reaches 153 but stays inside section 1, so no section is entered.
INSTANTIATE_TEST_SUITE_P(Locks, SingleLevelRule,
                         ::testing::Values(LevelCase{0, 0, 1, -1}, LevelCase{98, 3, 102, 1}, LevelCase{99, 0, 99, -1},
                                           LevelCase{99, 1, 100, 1}, LevelCase{199, 0, 199, -1},
                                           LevelCase{150, 2, 153, -1}, LevelCase{898, 4, 903, 9},
                                           LevelCase{996, 4, 1000, 10}, LevelCase{998, 2, 1000, 10},
                                           LevelCase{999, 1, 1000, 10}));

// The lock that reaches level 1000 still counts its chain, its rows and its grade: a first
// four-row clear scores 2000, which passes the 1000 threshold.
TEST_F(SingleScoring, GameClearingLockStillCountsComboGradeAndRows) {
    SingleGame& s = game();
    scene().rules.grades = {1000, 3000, 6000, 10000, 20000, 40000, 80000, 160000};
    s.level = 996;
    lock(4);
    EXPECT_EQ(s.level, 1000);
    EXPECT_EQ(s.combo, 1);
    EXPECT_EQ(s.grade, 1);
    EXPECT_EQ(s.lastRows, 4);
    EXPECT_EQ(s.board.linesCleared, 0);
    EXPECT_EQ(s.erased, 4);
}

// 250, then 400 and then 3500 make 4150. The lock without rows breaks the chain, so the three rows
// after it score a fresh 750. fallCount counts the five reported locks, and erased sums 2+1+4+0+3
// = 10.
TEST_F(SingleScoring, ChainOfTwoOneAndFourRowsScores250Then400Then3500AndABreakRestartsIt) {
    SingleGame& s = game();
    accountLock();
    EXPECT_EQ(s.fallCount, 0) << "no lock was reported";

    lock(2);
    EXPECT_EQ(s.lastGain, 250);
    EXPECT_EQ(s.gainPopup, 1);
    EXPECT_EQ(s.comboPopup, 0) << "one clearing lock is no combo yet";
    // A non-zero value makes the reset to 1 visible.
    s.gainPopup = 30;
    lock(1);
    EXPECT_EQ(s.lastGain, 400);
    EXPECT_EQ(s.gainPopup, 1) << "a running points pop-up starts over";
    EXPECT_EQ(s.combo, 2);
    EXPECT_EQ(s.comboPopup, 1);
    s.comboPopup = 20;
    lock(4);
    EXPECT_EQ(s.lastGain, 3500);
    EXPECT_EQ(s.combo, 3);
    EXPECT_EQ(s.comboPopup, 1);
    EXPECT_EQ(s.score, 4150);

    lock(0);
    EXPECT_EQ(s.combo, 0);
    EXPECT_EQ(s.lastGain, 3500) << "a lock without rows awards nothing";
    lock(3);
    EXPECT_EQ(s.lastGain, 750) << "the chain starts over";
    EXPECT_EQ(s.fallCount, 5);
    EXPECT_EQ(s.erased, 10);
    EXPECT_EQ(s.lastRows, 3);
}

// 2000 passes both 1000 and 1500, yet the grade rises only to 1. The single row after the break
// adds 100 (2100), which raises it to 2.
TEST_F(SingleScoring, OneLockPastTwoThresholdsRaisesTheGradeOnceAndTheNextClearingLockAgain) {
    SingleGame& s = game();
    scene().rules.grades = {1000, 1500, 2500, 4000, 6000, 9000, 12000, 15000};
    lock(4);
    EXPECT_EQ(s.score, 2000);
    EXPECT_EQ(s.grade, 1);
    EXPECT_EQ(s.gradeFlash, 1);
    // Clearing the flash shows that the lock without rows does not set it again.
    s.gradeFlash = 0;
    lock(0);
    EXPECT_EQ(s.grade, 1) << "only clearing locks raise the grade";
    EXPECT_EQ(s.gradeFlash, 0);
    lock(1);
    EXPECT_EQ(s.score, 2100);
    EXPECT_EQ(s.grade, 2);
}

// The first shipped threshold is exactly what one four-row clear scores.
TEST_F(SingleScoring, AScoreEqualToTheThresholdEarnsTheGradeAndOneBelowDoesNot) {
    SingleGame& s = game();
    scene().rules.grades = {2000, 6000, 14000, 28000, 50000, 80000, 120000, 200000};
    // 1749 + 250 = 1999, one below the threshold.
    s.score = 1749;
    lock(2);
    EXPECT_EQ(s.score, 1999);
    EXPECT_EQ(s.grade, 0);
    // Resetting combo makes the four-row clear score its unchained 2000.
    s.combo = 0;
    s.score = 0;
    lock(4);
    EXPECT_EQ(s.score, 2000);
    EXPECT_EQ(s.grade, 1);
    EXPECT_EQ(s.gradeFlash, 1);
}

TEST_F(SingleScoring, GradeStopsAtSS) {
    SingleGame& s = game();
    s.grade = kTopGrade;
    s.score = 1'000'000;
    lock(4);
    EXPECT_EQ(s.grade, kTopGrade);
    EXPECT_EQ(s.gradeFlash, 0);
}

}  // namespace
}  // namespace morvane

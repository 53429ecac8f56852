// The single-player scene's phases: the panel fade-in, the mode menu, the
// count-down and play; after a top-out the curtain, the result, the name
// entry and its stored entry, the continue count and the fade to the ranking
// screen; after level 1000 the longer curtain and the congratulations.
#include <map>

#include "SingleGameHarness.h"
#include "screens/RankingScene.h"

namespace morvane {
namespace {

using test::SingleGameHarness;
using SingleFlow = SingleGameHarness;

// The texts drawn after the band behind the result, by row.
std::map<float, std::string> textsOverBand(const std::vector<DrawRecord>& log, int bandSlot, int fontSlot,
                                           int litSlot) {
    // Glyph draws that follow the band draw, collected in drawing order.
    std::vector<DrawRecord> glyphs;
    bool afterBand = false;
    for (const DrawRecord& d : log) {
        // The band is recognised by its slot and by y 80. Font glyphs drawn before it, such as the
        // HUD, are not counted.
        if (d.slot == bandSlot && d.y == 80)
            afterBand = true;
        else if (afterBand && (d.slot == fontSlot || d.slot == litSlot))
            glyphs.push_back(d);
    }
    // Keyed by row y. textDrawn rebuilds the whole row each time, so later glyphs on the same row
    // just rewrite the same entry.
    std::map<float, std::string> rows;
    for (const DrawRecord& d : glyphs) rows[d.y] = test::textDrawn(glyphs, d.y);
    return rows;
}

TEST_F(SingleFlow, PanelFadesInForThirtyThreeFramesThenTheMenuOpensWithNoMode) {
    // This first frame starts the fade, with the frame at alpha 0 and bg00 already at 8.
    step();
    EXPECT_FALSE(platform.quitRequested()) << "the rule files are sound";
    EXPECT_EQ(phase(), SinglePhase::PanelFadeIn);
    EXPECT_EQ(drawsOf(IMG_FRAME).at(0).alpha, 0);
    EXPECT_EQ(drawsOf(IMG_BG00).at(0).alpha, 8) << "bg00 fades in over the blank picture";
    // 32 more frames, 33 in all, bring the panel to 254 and the phase to NewGame.
    steps(32);
    EXPECT_EQ(drawsOf(IMG_FRAME).at(0).alpha, 254);
    EXPECT_EQ(phase(), SinglePhase::NewGame);
    EXPECT_EQ(game().timer, 1);
    step();
    EXPECT_EQ(phase(), SinglePhase::ModeSelect);
    EXPECT_EQ(game().mode, kNoMode);
    EXPECT_EQ(game().timer, 2) << "the new game does not reset the counter";
}

TEST_F(SingleFlow, UnusableRuleFilesEndTheProgramInsteadOfPlayingOnEmptyTables) {
    // Without this one rule file, the very first step must ask the platform to quit.
    std::filesystem::remove(data.path() / "grade.dat");
    step();
    EXPECT_TRUE(platform.quitRequested());
}

TEST_F(SingleFlow, MenuWrapsBothWaysAndUpWithDownInOneFrameStays) {
    openMenu();
    press(BTN_UP);
    EXPECT_EQ(game().menuCursor, 3) << "up from EASY highlights DEATH";
    press(BTN_DOWN);
    EXPECT_EQ(game().menuCursor, 0) << "down from DEATH highlights EASY";
    // Up and down pressed in the same frame cancel each other.
    press(BTN_UP | BTN_DOWN);
    EXPECT_EQ(game().menuCursor, 0);
    press(BTN_DOWN);
    for (int frame = 0; frame < 4; ++frame) {
        // flash is taken from the timer before the step, and that timer value decides the
        // highlighted source used in this frame.
        const bool flash = game().timer % 4 == 0;
        step();
        const std::vector<DrawRecord> lit = drawsAt(IMG_WORDS, 120, 96);
        ASSERT_EQ(lit.size(), 1u);
        // NORMAL, drawn at y 96, uses the highlighted source. In flash frames its horizontal span
        // moves right by 80.
        EXPECT_EQ(lit[0].source, (SourceRect{flash ? 80 : 0, 144, flash ? 160 : 80, 160})) << "NORMAL highlighted";
        EXPECT_EQ(drawsAt(IMG_WORDS, 120, 80).at(0).alpha, 128) << "EASY is dim";
        EXPECT_EQ(drawsAt(IMG_WORDS, 120, 80).at(0).source.top, 64);
    }
}

TEST_F(SingleFlow, ConfirmedModeLoadsItsFirstSpeedRowAndTheFirstSectionBackground) {
    chooseMode(GameMode::Master);
    EXPECT_EQ(phase(), SinglePhase::CountDown);
    // Master is stored as mode 2. fader current 1 with previous 0 is the first section's
    // background.
    EXPECT_EQ(game().mode, 2);
    EXPECT_EQ(game().board.speed, game().rules().speedRow(GameMode::Master, 0));
    EXPECT_EQ(game().fader.current, 1);
    EXPECT_EQ(game().fader.previous, 0);
}

TEST_F(SingleFlow, CountDownDropsThreeTwoOneThenRaisesTheStartSignAndPlayBeginsAtFrame121) {
    chooseMode(GameMode::Normal);
    for (int t = 1; t <= test::kCountDownFrames; ++t) {
        step();
        std::vector<DrawRecord> digit;
        for (const DrawRecord& d : drawsOf(IMG_FONT_BIG))
            if (d.x == 152) digit.push_back(d);
        // The word's source row steps with t: frame 1 uses 64, frames 2–3 use 80, frames 4–5 use
        // 96, and later frames use 112.
        const int wordTop = t == 1 ? 64 : t < 4 ? 80 : t < 6 ? 96 : 112;
        EXPECT_EQ(drawsAt(IMG_WORDS, 120, 96).at(0).source.top, wordTop) << t;
        if (t < 90) {
            ASSERT_EQ(digit.size(), 1u) << t;
            // The digit is '3' - t / 30. Frames 1–29 show 3, frames 30–59 show 2, and frames 60–89
            // show 1.
            EXPECT_EQ(test::textDrawn(digit, digit[0].y), std::string(1, static_cast<char>('3' - t / 30))) << t;
            if (t % 30 == 0 || t == 1) {
                EXPECT_FLOAT_EQ(digit[0].y, 103) << "25.6 pixels above, truncated";
            }
            if (t % 30 == 29) {
                EXPECT_FLOAT_EQ(digit[0].y, 128) << "settled";
            }
        } else {
            EXPECT_TRUE(digit.empty()) << t;
            const DrawRecord sign = drawsOf(IMG_WORDS).back();
            EXPECT_EQ(sign.source.top, t % 4 == 0 ? 176 : 160) << t;
            EXPECT_FLOAT_EQ(sign.x, 148) << t;
            EXPECT_LT(sign.y, 128) << t;
        }
        if (t < test::kCountDownFrames) {
            ASSERT_EQ(phase(), SinglePhase::CountDown) << t;
        }
    }
    EXPECT_NEAR(drawsOf(IMG_WORDS).back().y, 128 - 63, 1) << "the sign has risen about 63 pixels";
    EXPECT_EQ(phase(), SinglePhase::Play);
    // After kCountDownFrames steps the timer reads 121, and play begins.
    EXPECT_EQ(game().timer, 121);
    EXPECT_EQ(game().playTime, 0) << "the board is not stepped during the count-down";
    step();
    EXPECT_EQ(game().playTime, 1);
    EXPECT_EQ(game().board.phase, BoardPhase::Falling) << "the first piece entered";
}

TEST_F(SingleFlow, PlayTimeStopsAtTheLongestTimeTheDisplayShows) {
    startPlay(GameMode::Normal);
    // Two steps reach the cap, and the third must not go past it.
    game().playTime = kMaxTimeFrames - 1;
    steps(3);
    EXPECT_EQ(game().playTime, kMaxTimeFrames);
}

TEST_F(SingleFlow, TopOutCountsItsFrameAndTheCurtainRisesForOneHundredTwentyFrames) {
    topOutWithScore(GameMode::Normal, 0);
    EXPECT_EQ(phase(), SinglePhase::CurtainRise);
    EXPECT_EQ(game().playTime, 1);
    EXPECT_FALSE(drawsOf(IMG_BLOCKS).empty()) << "the well is still drawn in the top-out frame";
    EXPECT_EQ(textAt(IMG_FONT, 112), "LEVEL:0/99") << "and so is the HUD";
    // For 36 frames nothing shows. On the 37th a 2-pixel strip appears at y 206.
    steps(36);
    EXPECT_TRUE(curtainDraws().empty()) << "the curtain is still below the well's bottom";
    step();
    ASSERT_EQ(curtainDraws().size(), 1u);
    EXPECT_EQ(curtainDraws()[0].source, (SourceRect{96, 0, 192, 2}));
    EXPECT_FLOAT_EQ(curtainDraws()[0].y, 206);
    // Each frame the strip grows by 2 pixels and y falls by 2. After 82 frames it is 2 + 164 = 166
    // high, at 206 − 164 = 42.
    steps(82);
    EXPECT_EQ(phase(), SinglePhase::CurtainRise);
    EXPECT_EQ(curtainDraws().at(0).source, (SourceRect{96, 0, 192, 166}));
    EXPECT_FLOAT_EQ(curtainDraws()[0].y, 42);
    step();
    EXPECT_EQ(phase(), SinglePhase::Result);
    EXPECT_EQ(curtainDraws().at(0).source, (SourceRect{96, 0, 192, 168}));
    EXPECT_EQ(game().playTime, 1) << "the frozen board adds no time";
    step();
    EXPECT_EQ(flashingTextAt(88), "GAME OVER");
    // A 24-pixel band at half-dark alpha 64 sits behind GAME OVER at y 80.
    EXPECT_EQ(drawsAt(IMG_BLANK, 0, 80).at(0).source, (SourceRect{0, 0, 320, 24}));
    EXPECT_EQ(drawsAt(IMG_BLANK, 0, 80).at(0).alpha, 64);
    steps(test::kResultFrames - 2);
    EXPECT_EQ(phase(), SinglePhase::Result);
    step();
    EXPECT_EQ(phase(), SinglePhase::ContinuePrompt) << "a score of 0 does not rank";
}

// The score to set, and the phase expected once the result ends.
struct RankCase {
    int score;
    SinglePhase after;
};

class SingleRank : public SingleFlow, public ::testing::WithParamInterface<RankCase> {};

// The tenth NORMAL score is 5000: an equal score does not rank, and the name
// entry is skipped.
TEST_P(SingleRank, OnlyAScoreAboveTheTenthTakesAName) {
    writeScores(GameMode::Normal, {50000, 45000, 40000, 35000, 30000, 25000, 20000, 15000, 10000, 5000});
    chooseMode(GameMode::Normal);
    game().score = GetParam().score;
    endResult();
    EXPECT_EQ(phase(), GetParam().after);
    // The continue prompt restarts the timer at 1.
    if (GetParam().after == SinglePhase::ContinuePrompt) {
        EXPECT_EQ(game().timer, 1);
    } else {
        // The name starts as three spaces, with the cursor on the first place and the wheel on
        // 'A'.
        EXPECT_EQ(std::string(game().name.data()), "   ");
        EXPECT_EQ(game().nameCursor, 0);
        EXPECT_EQ(game().wheelChar, 'A');
        EXPECT_FLOAT_EQ(game().anim, 72);
    }
}

INSTANTIATE_TEST_SUITE_P(TenthScore, SingleRank,
                         ::testing::Values(RankCase{5000, SinglePhase::ContinuePrompt},
                                           RankCase{5001, SinglePhase::NameEntry}));

TEST_F(SingleFlow, FinishedGameStoresItsNamedEntryForTheRankingScreenThatFollows) {
    writeScores(GameMode::Normal, {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000});
    startPlay(GameMode::Normal);
    // 5500 falls between 6000 and 5000, so it takes index 5. Everything below it moves down one
    // place and 1000 drops off the table.
    game().score = 5500;
    game().level = 57;
    // With the well full, the next step tops out.
    fillWell();
    step();
    endResult();
    ASSERT_EQ(phase(), SinglePhase::NameEntry);
    step();
    EXPECT_EQ(flashingTextAt(100), "6th [F]5500 57 00:00:01");

    // The first A enters 'A'. LEFT then moves the wheel from '!' back to a space, which the second
    // A enters.
    press(BTN_A);
    game().wheelChar = '!';
    press(BTN_LEFT);
    press(BTN_A);
    game().wheelChar = 'B';
    press(BTN_A);
    EXPECT_EQ(std::string(game().name.data()), "A B");
    EXPECT_EQ(phase(), SinglePhase::NameEntry);
    // With all three places filled, one more A stores the entry and moves on to the prompt.
    tap(BTN_A);
    EXPECT_EQ(phase(), SinglePhase::ContinuePrompt);
    const HighScoreTable stored(data.path().string());
    // entries[1] is the NORMAL table, and the new entry sits at index 5.
    EXPECT_EQ(stored.entries[1][5], (HighScoreEntry{5500, 1, 57, {'A', ' ', 'B', '\0'}}));
    EXPECT_EQ(stored.entries[1][6].score, 5000);
    EXPECT_EQ(stored.entries[1][9].score, 2000) << "the old tenth is gone";

    // Holding B runs the count faster until the prompt gives way to the fade.
    input.setKey(true, BTN_B);
    int frames = 0;
    while (phase() == SinglePhase::ContinuePrompt && frames < 1000) {
        step();
        ++frames;
    }
    input.setKey(false, BTN_B);
    EXPECT_EQ(frames, 111) << "B counts nine frames for one";
    // The fade keeps the scene for 31 frames, and the next frame asks for the ranking screen.
    steps(31);
    EXPECT_EQ(requested, SceneId::SingleGame);
    step();
    EXPECT_EQ(requested, SceneId::Ranking);
    // The ranking scene reads the same file and sees the stored entry.
    EXPECT_EQ(RankingScene(data.path().string()).scores.entries[1][5], stored.entries[1][5]);
}

TEST_F(SingleFlow, ExitFadeDarkensScreenAndPanelTogether) {
    openMenu();
    // Jumps straight into the exit fade, starting at timer 1.
    game().phase = static_cast<int>(SinglePhase::ExitFade);
    game().timer = 1;
    step();
    // The first fade frame covers the whole screen and the panel with the same alpha, 247.
    EXPECT_EQ(drawsAt(IMG_BLANK, 0, 0).back().alpha, 247);
    EXPECT_EQ(drawsAt(IMG_BLANK, 0, 0).back().source, (SourceRect{0, 0, 5000, 5000}));
    EXPECT_EQ(drawsOf(IMG_FRAME).at(0).alpha, 247);
}

struct ExpiryCase {
    int buttons;
    SinglePhase after;
};

class SingleContinue : public SingleFlow, public ::testing::WithParamInterface<ExpiryCase> {};

// A press of A in the frame whose count reaches 999 still continues.
TEST_P(SingleContinue, FrameTheCountExpiresStillTakesAContinue) {
    openMenu();
    game().mode = 1;
    game().phase = static_cast<int>(SinglePhase::ContinuePrompt);
    // One step moves the count to its last shown value, "0".
    game().timer = 998;
    step();
    EXPECT_EQ(phase(), SinglePhase::ContinuePrompt);
    EXPECT_EQ(textAt(IMG_FONT_BIG, 128), "0");
    // The frame reaching 999 either fades out with no button or starts a new game when A is
    // pressed.
    tap(GetParam().buttons);
    EXPECT_EQ(phase(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(Expiry, SingleContinue,
                         ::testing::Values(ExpiryCase{0, SinglePhase::ExitFade},
                                           ExpiryCase{BTN_A, SinglePhase::NewGame}));

TEST_F(SingleFlow, ContinueStartsANewGameFromTheModeMenuInTheSameScene) {
    chooseMode(GameMode::Death);
    step();
    SingleGame& s = game();
    // A played-out state, so that the continue can be seen resetting it.
    s.score = 9000;
    s.level = 345;
    s.grade = 3;
    s.playTime = 5000;
    s.phase = static_cast<int>(SinglePhase::ContinuePrompt);
    s.timer = 500;
    tap(BTN_A);
    EXPECT_EQ(phase(), SinglePhase::NewGame);
    // The background goes back to 0 and the board goes back to entry.
    EXPECT_EQ(s.fader.current, 0);
    EXPECT_EQ(s.board.phase, BoardPhase::Entry);
    step();
    EXPECT_EQ(phase(), SinglePhase::ModeSelect);
    EXPECT_EQ(s.mode, kNoMode);
    EXPECT_EQ(s.menuCursor, 0);
    // The HUD shows the reset figures in the very first menu frame.
    EXPECT_EQ(textAt(IMG_FONT, 80), "SCORE:0");
    EXPECT_EQ(textAt(IMG_FONT, 112), "LEVEL:0/99");
    EXPECT_EQ(textAt(IMG_FONT, 120), "MODE :SELECTING");
    EXPECT_EQ(textAt(IMG_FONT_BIG, 220), "00:00:00");
    EXPECT_EQ(drawsOf(IMG_RANK).at(0).source.left, 32) << "grade F";
}

TEST_F(SingleFlow, LevelThousandShowsTheModeCongratulationsFor360FramesAfterA240FrameCurtain) {
    startPlay(GameMode::Master);
    game().level = 999;
    // A lock that clears one line at level 999 reaches kFinalLevel and starts the longer curtain,
    // with fader current 11.
    game().board.lockEvent = true;
    game().board.linesCleared = 1;
    step();
    EXPECT_EQ(game().level, kFinalLevel);
    EXPECT_EQ(phase(), SinglePhase::CurtainRise);
    EXPECT_EQ(game().fader.current, 11);
    // 239 steps plus 1 make the 240-frame curtain.
    steps(239);
    EXPECT_EQ(phase(), SinglePhase::CurtainRise);
    step();
    ASSERT_EQ(phase(), SinglePhase::Result);
    // The three rows drawn over the band, each one padded with leading spaces.
    const std::map<float, std::string> expected = {{88, "              Congratulations!!"},
                                                   {104, "          You are a super player!"},
                                                   {120, "        Thank you for your playing."}};
    for (int frame = 1; frame <= 360; ++frame) {
        step();
        EXPECT_EQ(textsOverBand(log, slot(IMG_BLANK), slot(IMG_FONT), slot(IMG_WHITEFONT)), expected) << frame;
        if (frame < 360) {
            ASSERT_EQ(phase(), SinglePhase::Result) << frame;
        }
    }
    // Across the 360 frames the band is 56 pixels high and covers all three rows.
    EXPECT_EQ(drawsAt(IMG_BLANK, 0, 80).at(0).source, (SourceRect{0, 0, 320, 56}));
    // The final score beats every filler place in the table, so the name entry follows.
    ASSERT_EQ(phase(), SinglePhase::NameEntry) << "100 points beat every filler place";
    step();
    EXPECT_EQ(drawsAt(IMG_BLANK, 0, 80).at(0).source, (SourceRect{0, 0, 320, 56})) << "the name band grows from here";
    step();
    EXPECT_EQ(drawsAt(IMG_BLANK, 0, 80).at(0).source, (SourceRect{0, 0, 320, 64}));
}

}  // namespace
}  // namespace morvane

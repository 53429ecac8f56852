// The single game as a value: a snapshot stepped again gives the same states,
// checksums and sounds; drawing a frame leaves the game as it was and draws
// the same picture twice; and a result ranks in the game's copy of the
// tables exactly where the score table would place it.
#include <cstdint>
#include <vector>

#include "SingleGameHarness.h"
#include "singleview/SingleGameView.h"

namespace morvane {
namespace {

// Buttons for a whole game from a generator of their own: the menu is taken
// with A at once, then play sees every button, often held for a while.
class ButtonScript {
public:
    explicit ButtonScript(std::uint32_t seed) { random_.seed(seed); }

    FrameInput next(std::uint32_t ticks) {
        if (random_.next() % 4 == 0) held_ = random_.next() & (BTN_LEFT | BTN_RIGHT | BTN_DOWN | BTN_A | BTN_B);
        buttons_.take(held_, frame_++ % 2 == 0);
        FrameInput input;
        input.players[0] = {buttons_.held, buttons_.pressed, buttons_.repeat, 0};
        input.ticks = ticks;
        return input;
    }

private:
    Random random_;
    PlayerButtons buttons_;
    int held_ = 0;
    int frame_ = 0;
};

struct SteppedFrames {
    std::vector<std::uint64_t> checksums;
    std::vector<FrameCues> cues;
    bool operator==(const SteppedFrames&) const = default;
};

SteppedFrames stepFrames(SingleGame& game, ButtonScript script, int frames) {
    SteppedFrames stepped;
    for (int i = 0; i < frames; ++i) {
        stepped.cues.push_back(game.step(script.next(1000 + i)));
        stepped.checksums.push_back(game.checksum());
    }
    return stepped;
}

class SingleGameValue : public test::SingleGameHarness {};

TEST_F(SingleGameValue, ARestoredSnapshotStepsTheSameFramesAgain) {
    constexpr int kSnapshotFrames[] = {1, 20, 34, 200, 600, 1500};  // fade-in, menu, count-down, play
    constexpr int kFramesAfter = 240;
    SingleGame game = scene().game;
    ButtonScript script(7);
    int frame = 0;
    for (int snapshotAt : kSnapshotFrames) {
        for (; frame < snapshotAt; ++frame) game.step(script.next(frame));
        const SingleGame snapshot = game;
        const SteppedFrames first = stepFrames(game, script, kFramesAfter);
        const SingleGame after = game;
        game = snapshot;
        EXPECT_EQ(game.checksum(), snapshot.checksum());
        const SteppedFrames again = stepFrames(game, script, kFramesAfter);
        EXPECT_EQ(again, first) << "from frame " << snapshotAt;
        EXPECT_EQ(game, after) << "from frame " << snapshotAt;
        EXPECT_NE(first.checksums.front(), first.checksums.back()) << "the checksum follows the game";
    }
    EXPECT_GE(game.singlePhase(), SinglePhase::Play) << "the last snapshots were taken in play";
}

TEST_F(SingleGameValue, ChecksumTellsApartStatesThatDifferInOneField) {
    const SingleGame base = scene().game;
    auto changed = [&](auto change) {
        SingleGame game = base;
        change(game);
        return game.checksum();
    };
    const std::uint64_t baseSum = base.checksum();
    EXPECT_NE(changed([](SingleGame& g) { g.score += 1; }), baseSum);
    EXPECT_NE(changed([](SingleGame& g) { g.anim += 0.5f; }), baseSum);
    EXPECT_NE(changed([](SingleGame& g) { g.random.next(); }), baseSum);
    EXPECT_NE(changed([](SingleGame& g) { g.board.cells[3][7] = 5; }), baseSum);
    EXPECT_NE(changed([](SingleGame& g) { g.fader.setBackground(0, 8); }), baseSum);
    EXPECT_NE(changed([](SingleGame& g) { g.name[1] = 'Q'; }), baseSum);
}

// Every phase from the first frame to the fade-out, through a ranking
// top-out, a name, and the continue count run out.
TEST_F(SingleGameValue, DrawingAFrameChangesNothingAndDrawsItTheSameTwice) {
    writeScores(GameMode::Easy, {900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    std::vector<SinglePhase> phasesShown;
    auto drawTwice = [&] {
        const SingleGame before = scene().game;
        std::vector<std::vector<DrawRecord>> pictures;
        for (int i = 0; i < 2; ++i) {
            log.clear();
            SingleGameView(scene().game, renderer, textures.data(), [](int) { return std::string("K"); }).draw();
            pictures.push_back(log);
        }
        ASSERT_EQ(scene().game, before);
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        for (std::size_t d = 0; d < pictures[0].size(); ++d) {
            EXPECT_EQ(pictures[0][d].slot, pictures[1][d].slot);
            EXPECT_EQ(pictures[0][d].source, pictures[1][d].source);
            EXPECT_EQ(pictures[0][d].x, pictures[1][d].x);
            EXPECT_EQ(pictures[0][d].alpha, pictures[1][d].alpha);
        }
        if (phasesShown.empty() || phasesShown.back() != scene().game.shown.phase)
            phasesShown.push_back(scene().game.shown.phase);
    };
    auto stepAndDraw = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            step();
            drawTwice();
        }
    };
    stepAndDraw(test::kFramesToModeMenu);
    tap(BTN_A);
    drawTwice();
    stepAndDraw(test::kCountDownFrames + 20);
    game().score = 150;
    fillWell();
    stepAndDraw(400);  // the curtain, the result and the name entry's first frames
    game().wheelChar = kWheelEnd;
    tap(BTN_A);
    drawTwice();
    stepAndDraw(1040);  // the continue count and the fade-out
    EXPECT_EQ(phasesShown, (std::vector<SinglePhase>{
                               SinglePhase::Setup, SinglePhase::PanelFadeIn, SinglePhase::ModeSelect,
                               SinglePhase::CountDown, SinglePhase::Play, SinglePhase::CurtainRise, SinglePhase::Result,
                               SinglePhase::NameEntry, SinglePhase::ContinuePrompt, SinglePhase::ExitFade}));
}

// The next game after a continue ranks against the table with this record in it.
TEST_F(SingleGameValue, AStoredRecordJoinsTheTableTheNextGameRanksAgainst) {
    writeScores(GameMode::Easy, {900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
    topOutWithScore(GameMode::Easy, 150);
    endResult();
    ASSERT_EQ(phase(), SinglePhase::NameEntry);
    EXPECT_EQ(game().rank(), 8);
    game().wheelChar = kWheelEnd;
    tap(BTN_A);
    ASSERT_EQ(phase(), SinglePhase::ContinuePrompt);
    EXPECT_EQ(game().table, tableScoresOf(scene().scores));
    EXPECT_EQ(game().table[0][8], 150);
    EXPECT_EQ(game().rank(), 9) << "an equal score ranks below";
}

struct RankCase {
    int score;
    int mode;
};

class SingleGameRank : public test::SingleGameHarness, public ::testing::WithParamInterface<RankCase> {};

TEST_P(SingleGameRank, TheGamesCopyRanksAsTheScoreTableDoes) {
    writeScores(GameMode::Normal, {5000, 4000, 4000, 3000, 2000, 1000, 900, 800, 700, 600});
    const RankCase c = GetParam();
    const int expected = c.mode == kNoMode ? -1 : scene().scores.findRank(c.score, static_cast<GameMode>(c.mode));
    EXPECT_EQ(rankAmong(game().table, c.score, c.mode), expected);
}

INSTANTIATE_TEST_SUITE_P(Scores, SingleGameRank,
                         ::testing::Values(RankCase{6000, 1}, RankCase{5000, 1}, RankCase{4000, 1}, RankCase{4001, 1},
                                           RankCase{601, 1}, RankCase{600, 1}, RankCase{0, 1},
                                           RankCase{100000, kNoMode}, RankCase{100000, 3}));

}  // namespace
}  // namespace morvane

// The computer player at the controls: its presses lock every piece where it
// planned, it leaves the game's generator alone, and the strengths differ in
// when and how fast they press.
#include <gtest/gtest.h>

#include "BotFixture.h"
#include "board/HexGeometry.h"
#include "bot/BotPlayer.h"

namespace morvane {
namespace {

bool isSteered(BoardPhase phase) { return phase == BoardPhase::Falling || phase == BoardPhase::Landed; }

class BotPlayerTest : public BotBoardTest {
protected:
    struct Outcome {
        int pieces = 0;
        int planned = 0;  // pieces the bot saw in time to plan for
        int lockedAsPlanned = 0;
    };

    // Plays up to `pieces` pieces (or to a top-out) with the bot's buttons
    // as the only input.
    Outcome play(BotPlayer& bot, int pieces) {
        Outcome outcome;
        int buttons = 0;
        while (outcome.pieces < pieces) {
            const BoardPhase before = board.phase;
            if (stepComputer(buttons)) break;
            if (isSteered(before) && board.phase == BoardPhase::Locked) {
                outcome.pieces += 1;
                if (bot.target()) outcome.planned += 1;
                if (bot.target() && PieceState::of(board).samePlace(*bot.target())) outcome.lockedAsPlanned += 1;
            }
            buttons = bot.nextButtons(board);
        }
        return outcome;
    }
};

// Over many pieces, from the slowest speed to the fastest, the presses put
// every piece the bot planned for where it was planned: no plan is ever out
// of reach.
TEST_F(BotPlayerTest, EveryPieceLocksWherePlanned) {
    const struct {
        GameMode mode;
        int section;
    } speeds[] = {{GameMode::Normal, 0}, {GameMode::Normal, 7}, {GameMode::Normal, 9}, {GameMode::Death, 9}};
    for (int strength = 0; strength < kBotStrengths; ++strength) {
        for (const auto& speed : speeds) {
            board.reset(rules, random);
            board.setSpeed(rules.speedRow(speed.mode, speed.section));
            BotPlayer bot(static_cast<BotStrength>(strength), 7);
            const Outcome outcome = play(bot, 60);
            // A player slower than the lock delay sees pieces lock untouched.
            if (kStrengthProfiles[strength].reactionFrames < board.speed.lockDelay) {
                EXPECT_GT(outcome.planned, 10);
            }
            EXPECT_EQ(outcome.lockedAsPlanned, outcome.planned)
                << kStrengthProfiles[strength].name << " section " << speed.section;
        }
    }
}

// The weakest computer still lasts the first hundred levels of a game at the
// slowest speed, lapses and all.
TEST_F(BotPlayerTest, EasyOutlastsTheFirstHundredPieces) {
    random.seed(1000);
    board.reset(rules, random);
    board.setSpeed(rules.speedRow(GameMode::Normal, 0));
    BotPlayer bot(BotStrength::Easy, 1);
    EXPECT_EQ(play(bot, 100).pieces, 100);
}

TEST_F(BotPlayerTest, PlanningLeavesTheGamesGeneratorAlone) {
    drawWell({"###..####....", "##.....#....#"});
    enterPiece(5);
    BotPlayer bot(BotStrength::Hard, 1);
    const Random before = random;
    for (int frame = 0; frame < 10; ++frame) bot.nextButtons(board);
    EXPECT_EQ(random, before);
}

// The first press comes reactionFrames steps after the piece enters, and
// further presses framesPerMove steps apart.
TEST_F(BotPlayerTest, StrengthsPressAfterTheirReactionTimeAndAtTheirPace) {
    for (int strength = 0; strength < kBotStrengths; ++strength) {
        const StrengthProfile& profile = kStrengthProfiles[strength];
        board.reset(rules, random);
        board.setSpeed(rules.speedRow(GameMode::Normal, 0));
        enterPiece(0);  // the bar, far from any wall: it always has to move
        BotPlayer bot(static_cast<BotStrength>(strength), 3);
        std::vector<int> pressSteps;
        for (int step = 1; step <= 200 && isSteered(board.phase); ++step) {
            const int buttons = bot.nextButtons(board);
            if (buttons != 0 && buttons != BTN_DOWN) pressSteps.push_back(step);
            stepComputer(buttons);
        }
        ASSERT_GE(profile.framesPerMove, 2) << "a tap needs a frame up between two downs";
        ASSERT_GE(pressSteps.size(), 2u) << profile.name;
        EXPECT_EQ(pressSteps[0], profile.reactionFrames) << profile.name;
        EXPECT_EQ(pressSteps[1] - pressSteps[0], profile.framesPerMove) << profile.name;
    }
}

// HARD on its own at a brisk speed: it never tops out, it clears rows at
// about the rate its pieces fill them, and every piece goes where the planner
// (with the next piece in view) judges best: HARD never lapses.
TEST_F(BotPlayerTest, HardSurvivesClearsRowsAndAlwaysPlaysThePlannersBest) {
    constexpr int kPieces = 300;
    const StrengthProfile& hard = profileOf(BotStrength::Hard);
    board.setSpeed(rules.speedRow(GameMode::Normal, 5));
    BotPlayer bot(BotStrength::Hard, 11);
    BotPlanner referee({hard.framesPerMove, hard.weights, hard.lookaheadCandidates});
    int pieces = 0, rows = 0, plans = 0, bestPlans = 0;
    int buttons = 0;
    bool toppedOut = false;
    while (pieces < kPieces && !toppedOut) {
        const BoardPhase before = board.phase;
        toppedOut = stepComputer(buttons);
        if (isSteered(before) && board.phase == BoardPhase::Locked) pieces += 1;
        if (board.lockEvent) rows += board.linesCleared;
        board.lockEvent = false;
        const bool planned = bot.target().has_value();
        std::optional<Board> seen;
        if (!planned) seen = board;
        buttons = bot.nextButtons(board);
        if (planned || !bot.target()) continue;
        plans += 1;
        const std::optional<Plan> best = referee.plan(*seen);
        if (best && best->placement.state.samePlace(*bot.target())) bestPlans += 1;
    }
    EXPECT_FALSE(toppedOut) << "after " << pieces << " pieces";
    // Four cells a piece, thirteen a row: nearly all of them go into rows.
    EXPECT_GE(rows, pieces * 4 / kWellColumns - 6);
    EXPECT_GE(plans, kPieces - 1);
    EXPECT_EQ(bestPlans, plans);
}

TEST(BotStrengthNames, ParseInAnyCase) {
    EXPECT_EQ(parseStrength("hard"), BotStrength::Hard);
    EXPECT_EQ(parseStrength("Easy"), BotStrength::Easy);
    EXPECT_EQ(parseStrength("MEDIUM"), BotStrength::Medium);
    EXPECT_EQ(parseStrength("steady"), BotStrength::Steady);
    EXPECT_EQ(parseStrength("Sharp"), BotStrength::Sharp);
    EXPECT_EQ(parseStrength("hardest"), std::nullopt);
    EXPECT_EQ(parseStrength(""), std::nullopt);
}

}  // namespace
}  // namespace morvane

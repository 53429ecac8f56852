// The well scoring's preferences on small wells, and the planner's choice.
#include <gtest/gtest.h>

#include "BotFixture.h"
#include "bot/BotPlanner.h"
#include "bot/WellEvaluation.h"

namespace morvane {
namespace {

// Each scoring case starts from a reset board, so earlier wells, queued garbage or a piece cannot
// carry over into the next case.
class EvaluationTest : public BotBoardTest {
protected:
    // Resets the board before drawing because drawWell writes only the rows it is given; cells
    // above them would otherwise keep the blocks of the previous well. A higher result means a
    // preferred well.
    double score(const std::vector<std::string>& rows, int rowsCleared = 0) {
        board.reset(rules, random);
        drawWell(rows);
        return scoreWell(measureWell(board, rowsCleared), kCarefulWeights);
    }
};

TEST_F(EvaluationTest, MeasuresHolesHeightsAndSurface) {
    drawWell({"..#..........",  // row 17
              "..#.........#",  // row 18
              "#.#.#.......#"});
    // Column heights here are 1 for column 0, 3 for column 2, 1 for column 4 and 2 for column 12,
    // and 0 elsewhere. Bumpiness is the sum of differences between neighbouring columns: 1, 3, 3,
    // 1, 1 and then 2 between columns 11 and 12, giving 11.
    const WellFeatures f = measureWell(board, 0);
    EXPECT_EQ(f.maxHeight, 3);
    EXPECT_EQ(f.aggregateHeight, 3 + 1 + 1 + 2);
    EXPECT_EQ(f.holes, 0);
    EXPECT_EQ(f.bumpiness, 1 + 3 + 3 + 1 + 1 + 2);
    // Column 2 is filled only in the top drawn row, leaving the two cells under it empty: two
    // holes spread over two distinct rows.
    drawWell({"..#..........", ".............", "#...#.......#"});
    EXPECT_EQ(measureWell(board, 0).holes, 2) << "column 2 covers rows 18 and 19";
    EXPECT_EQ(measureWell(board, 0).holeRows, 2);
}

// Pairs a reason with two wells, where the first should always score higher than the second.
struct Preference {
    const char* why;
    std::vector<std::string> better;
    std::vector<std::string> worse;
};

TEST_F(EvaluationTest, PrefersTheSaferOfTwoWells) {
    const Preference cases[] = {
        {"an open cell over a covered one", {"....#........", "....#.#......"}, {".....#.......", "....#.#......"}},
        {"a low stack over a tower",
         {"..##.........", "..##........."},
         {"..#..........", "..#..........", "..#..........", "..#.........."}},
        {"a flat surface over a jagged one", {"..........###", "..........###"}, {"..........#.#", ".........####"}},
    };
    for (const Preference& c : cases) EXPECT_GT(score(c.better), score(c.worse)) << c.why;
}

TEST_F(EvaluationTest, RowsClearedAndGarbageWeighIn) {
    // The bottom row lacks only column 5, so a placement there would complete it.
    const std::vector<std::string> well{".............", "#####.#######"};
    // The same well scores higher when the move that made it cleared a row.
    EXPECT_GT(score(well, 1), score(well, 0));
    const double calm = score(well);
    board.queueGarbage(4, 9);
    // Scored directly rather than through score(), which would reset the board and drop the
    // garbage queued above.
    EXPECT_LT(scoreWell(measureWell(board, 0), kCarefulWeights), calm) << "waiting garbage lifts the stack";
}

TEST_F(EvaluationTest, CrowdingTheEntryPointIsWorstOfAll) {
    // Both towers are 20 rows tall in a single column and differ only in where they stand: column
    // 6 against column 0.
    std::vector<std::string> tall(20, "......#......");
    std::vector<std::string> sideTower(20, "#............");
    EXPECT_GT(score(sideTower), score(tall));
}

TEST_F(EvaluationTest, PlannerFillsTheGapThatCompletesARow) {
    rules = oneCellRules();
    board.reset(rules, random);
    board.setSpeed(rules.speedRow(GameMode::Normal, 0));
    drawWell({"#########.###"});
    enterPiece(0);
    // The planner is built from frames per move, weights and lookahead candidates, as the referee
    // is built in the player tests.
    BotPlanner planner({2, kCarefulWeights, 4});
    const std::optional<Plan> plan = planner.plan(board);
    ASSERT_TRUE(plan.has_value());
    // Column 9 is the one empty cell in the bottom row, so the row can only be completed there.
    EXPECT_EQ(plan->placement.state.x, 9);
    EXPECT_EQ(plan->placement.state.y, halfRowOf(9, kBottomRow));
}

}  // namespace
}  // namespace morvane

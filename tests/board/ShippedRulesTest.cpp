// The shipped rule data keeps the promises the board and the modes rely on:
// a rotation table of true sixth turns, the ten one-sided four-hexagon
// shapes entering in place, and speed curves of the intended character.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "BoardFixture.h"

namespace morvane {
namespace {

using Offset = std::pair<int, int>;  // (dx, dy)

// Converts a (column, half row) offset to axial coordinates: q is the column, r = (dy - dx) / 2,
// exact when dx and dy share parity. The distance is the largest of |q|, |r| and |q + r|. For
// example, (2, 0) gives r = -1 and distance 2, while (1, -1) gives r = -1, q + r = 0 and distance
// 1.
int hexDistance(int dx, int dy) {
    int q = dx;
    int r = (dy - dx) / 2;
    return std::max({std::abs(q), std::abs(r), std::abs(q + r)});
}

// Neighbouring hexagons are exactly those at distance 1.
bool adjacent(const Offset& a, const Offset& b) { return hexDistance(b.first - a.first, b.second - a.second) == 1; }

// A rotation cell's offset from the piece position as (dx, dy).
Offset offsetOf(const RuleTables& rules, int index) { return {rules.rotation[index].dx, rules.rotation[index].dy}; }

// A shape's cells moved so that the smallest one is at the origin, keeping
// the hex grid's parity.
std::set<Offset> normalised(std::vector<Offset> cells) {
    // Sorting puts the lexicographically smallest offset first. Two shapes normalise to equal sets
    // exactly when one is a shift of the other.
    std::sort(cells.begin(), cells.end());
    Offset first = cells[0];
    std::set<Offset> result;
    for (const Offset& c : cells) result.insert({c.first - first.first, c.second - first.second});
    return result;
}

bool connected(const std::vector<Offset>& cells) {
    // Grows the reached list from the first cell by adjacency; the shape is connected when every
    // cell gets reached. The shape test asserts the four cells are distinct before calling this.
    std::vector<Offset> reached{cells[0]};
    for (std::size_t i = 0; i < reached.size(); ++i) {
        for (const Offset& c : cells) {
            if (adjacent(reached[i], c) && std::count(reached.begin(), reached.end(), c) == 0) reached.push_back(c);
        }
    }
    return reached.size() == cells.size();
}

// Offsets of the four rotation-table cells that a shape names.
std::vector<Offset> shapeCells(const RuleTables& rules, const std::array<int, 4>& indices) {
    std::vector<Offset> cells;
    for (int i : indices) cells.push_back(offsetOf(rules, i));
    return cells;
}

// A hexagon of radius 2 holds 1 + 6 + 12 = 19 cells, so 19 distinct in-range offsets with matching
// parity cover it all, and cell 0 is the centre.
TEST(ShippedRules_Rotation, HoldsTheNineteenCellsWithinTwoSteps) {
    RuleTables rules = shippedRules();
    std::set<Offset> cells;
    for (int i = 0; i < kRotationCells; ++i) {
        Offset c = offsetOf(rules, i);
        EXPECT_EQ((c.first - c.second) % 2, 0) << "cell " << i;
        EXPECT_LE(hexDistance(c.first, c.second), 2) << "cell " << i;
        cells.insert(c);
    }
    EXPECT_EQ(cells.size(), 19u);
    EXPECT_EQ(offsetOf(rules, 0), Offset(0, 0));
}

// turnNeg undoes turnPos, a turn keeps the distance from the centre, six turns return to the
// start, and adjacency between any two cells is kept. Together these make turnPos a turn of the
// whole hexagon, not just any reshuffle.
TEST(ShippedRules_Rotation, TurnsAreOppositeSixthTurns) {
    RuleTables rules = shippedRules();
    for (int i = 0; i < kRotationCells; ++i) {
        const RotationCell& cell = rules.rotation[i];
        EXPECT_EQ(rules.rotation[cell.turnPos].turnNeg, i);
        EXPECT_EQ(hexDistance(rules.rotation[cell.turnPos].dx, rules.rotation[cell.turnPos].dy),
                  hexDistance(cell.dx, cell.dy));
        int j = i;
        for (int turn = 0; turn < 6; ++turn) j = rules.rotation[j].turnPos;
        EXPECT_EQ(j, i) << "six turns come back to cell " << i;
        for (int other = 0; other < kRotationCells; ++other) {
            EXPECT_EQ(adjacent(offsetOf(rules, i), offsetOf(rules, other)),
                      adjacent(offsetOf(rules, cell.turnPos), offsetOf(rules, rules.rotation[other].turnPos)));
        }
    }
    // Turning +1 takes the cell above to the upper right neighbour: clockwise on screen.
    EXPECT_EQ(offsetOf(rules, rules.rotation[1].turnPos), Offset(1, -1));
}

// None of a kind's six turned forms may equal a form recorded for an earlier kind. After six
// turns, turned is back at the start, and the second loop records all six forms. Mirror images are
// not turns, so they stay separate shapes.
TEST(ShippedRules_Shapes, AreTheTenOneSidedFourHexagonShapes) {
    RuleTables rules = shippedRules();
    std::vector<std::set<Offset>> seen;
    for (int kind = 0; kind < kPieceKinds; ++kind) {
        std::vector<Offset> cells = shapeCells(rules, rules.shapes[kind].cells);
        std::set<Offset> unique(cells.begin(), cells.end());
        ASSERT_EQ(unique.size(), 4u) << "kind " << kind;
        EXPECT_TRUE(connected(cells)) << "kind " << kind;
        std::array<int, 4> turned = rules.shapes[kind].cells;
        for (int turn = 0; turn < 6; ++turn) {
            std::set<Offset> form = normalised(shapeCells(rules, turned));
            EXPECT_EQ(std::count(seen.begin(), seen.end(), form), 0) << "kind " << kind << " repeats an earlier one";
            for (int& i : turned) i = rules.rotation[i].turnPos;
        }
        for (int turn = 0; turn < 6; ++turn) {
            seen.push_back(normalised(shapeCells(rules, turned)));
            for (int& i : turned) i = rules.rotation[i].turnPos;
        }
    }
}

class ShippedRules_Spawn : public BoardTest, public ::testing::WithParamInterface<int> {};

// Runs with turn -1, 0 and 1. Each shape must enter at the spawn point without overlap and with no
// cell above the hidden row. Unturned, every cell must be in a visible row.
TEST_P(ShippedRules_Spawn, EveryShapeEntersInPlaceBelowTheCeiling) {
    for (int kind = 0; kind < kPieceKinds; ++kind) {
        board.nextKind = kind;
        board.spawn(GetParam(), random);
        EXPECT_EQ(board.pieceX, kSpawnColumn) << "kind " << kind;
        EXPECT_EQ(board.pieceY, kSpawnHalfRow) << "kind " << kind;
        EXPECT_FALSE(board.isBlocked());
        for (const CellPosition& p : pieceCells()) EXPECT_GE(rowOf(p.x, p.y), kHiddenRow) << "kind " << kind;
        if (GetParam() == 0) {
            for (const CellPosition& p : pieceCells()) EXPECT_GE(rowOf(p.x, p.y), kTopRow) << "visible at entry";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, ShippedRules_Spawn, ::testing::Values(-1, 0, 1));

// speed holds one table per GameMode, indexed by the mode's value.
const SpeedTable& table(const RuleTables& rules, GameMode mode) { return rules.speed[static_cast<int>(mode)]; }

// The summed lock, clear and entry delays of one level.
int delays(const SpeedLevel& s) { return s.lockDelay + s.clearDelay + s.entryDelay; }

// Twenty rows with an interval of 0; twenty rows is the drop that takes a piece from the hidden
// row to the bottom row.
bool instantDrop(const SpeedLevel& s) { return s.gravityDistance == 20 && s.gravityInterval == 0; }

// Every Easy row falls one row per step, waits at least 5 between steps and gives at least 30
// before locking.
TEST(ShippedRules_Speed, EasyStaysGentle) {
    RuleTables rules = shippedRules();
    for (const SpeedLevel& s : table(rules, GameMode::Easy)) {
        EXPECT_EQ(s.gravityDistance, 1);
        EXPECT_GE(s.gravityInterval, 5) << "at most ten rows a second";
        EXPECT_GE(s.lockDelay, 30);
    }
}

// Gravity never slows from one row to the next: the interval never grows and the distance never
// shrinks. The first row waits at least 30, and the last has interval 0.
TEST(ShippedRules_Speed, NormalClimbsToFullSpeed) {
    RuleTables rules = shippedRules();
    const SpeedTable& normal = table(rules, GameMode::Normal);
    for (int row = 1; row < kSpeedRows; ++row) {
        EXPECT_LE(normal[row].gravityInterval, normal[row - 1].gravityInterval);
        EXPECT_GE(normal[row].gravityDistance, normal[row - 1].gravityDistance);
    }
    EXPECT_GE(normal[0].gravityInterval, 30);
    EXPECT_EQ(normal[9].gravityInterval, 0);
}

// Row 0 is not instant, while rows 5..9 all are. From row 6 on, each row's summed delays are
// strictly below those of the row before.
TEST(ShippedRules_Speed, MasterReachesInstantDropBySectionFiveThenShortensDelays) {
    RuleTables rules = shippedRules();
    const SpeedTable& master = table(rules, GameMode::Master);
    EXPECT_FALSE(instantDrop(master[0]));
    for (int row = 5; row < kSpeedRows; ++row) EXPECT_TRUE(instantDrop(master[row])) << "row " << row;
    for (int row = 6; row < kSpeedRows; ++row) EXPECT_LT(delays(master[row]), delays(master[row - 1]));
}

// Every row drops instantly, and the summed delays fall strictly from each row to the next.
TEST(ShippedRules_Speed, DeathDropsInstantlyFromTheStartWithShrinkingDelays) {
    RuleTables rules = shippedRules();
    const SpeedTable& death = table(rules, GameMode::Death);
    for (int row = 0; row < kSpeedRows; ++row) EXPECT_TRUE(instantDrop(death[row])) << "row " << row;
    for (int row = 1; row < kSpeedRows; ++row) EXPECT_LT(delays(death[row]), delays(death[row - 1]));
}

// The first threshold is above zero and each later one strictly above the one before.
TEST(ShippedRules_Grades, ThresholdsAscend) {
    RuleTables rules = shippedRules();
    EXPECT_GT(rules.grades[0], 0);
    for (int g = 1; g < kGradeThresholds; ++g) EXPECT_GT(rules.grades[g], rules.grades[g - 1]);
}

}  // namespace
}  // namespace morvane

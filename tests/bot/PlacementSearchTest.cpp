// Reachability: the places the search finds are those the board's own moves,
// turns, kicks, gravity and lock timer lead to, and no others.
#include <gtest/gtest.h>

#include <algorithm>

#include "BotFixture.h"
#include "bot/PlacementSearch.h"

namespace morvane {
namespace {

class PlacementSearchTest : public BotBoardTest {
protected:
    const Placement* find(const std::vector<Placement>& found, int x, int y, const PieceCells& cells) {
        auto at = std::find_if(found.begin(), found.end(), [&](const Placement& p) {
            return p.state.x == x && p.state.y == y && p.state.cells == cells;
        });
        return at == found.end() ? nullptr : &*at;
    }

    // Taps the moves as the search did, then holds DOWN; where the piece locks.
    PieceState playMoves(const std::vector<BotMove>& moves, int framesPerMove) {
        for (BotMove move : moves) {
            for (int frame = 0; frame < framesPerMove; ++frame) stepComputer(frame == 0 ? buttonsOf(move) : 0);
        }
        while (board.phase == BoardPhase::Falling || board.phase == BoardPhase::Landed) stepComputer(BTN_DOWN);
        return PieceState::of(board);
    }
};

TEST_F(PlacementSearchTest, SlidesUnderAnOverhangFromTheFloorBesideIt) {
    rules = oneCellRules();
    board.reset(rules, random);
    board.setSpeed(rules.speedRow(GameMode::Normal, 0));
    drawWell({"..#..........",  // row 18: the roof over column 2
              "............."});
    enterPiece(0);
    PlacementSearch search(2);
    const std::vector<Placement>& found = search.search(board);
    const Placement* under = find(found, 2, halfRowOf(2, kBottomRow), board.pieceCells);
    ASSERT_NE(under, nullptr) << "the cell under the roof is reachable by sliding along the floor";
    const std::vector<BotMove> moves = search.movesTo(*under);
    ASSERT_GE(moves.size(), 2u);
    EXPECT_TRUE(moves.back() == BotMove::Left || moves.back() == BotMove::Right) << "the last move is the slide";
    EXPECT_TRUE(playMoves(moves, 2).samePlace(under->state));
}

TEST_F(PlacementSearchTest, TucksUnderARoofOnlyThroughATurnsKick) {
    // The wave falls through the gap at columns 3-4 turned, and the turn back
    // at the bottom only fits one place lower than where it is tried first.
    drawWell({"###..####....",  // row 18
              "##.....#....#"});
    enterPiece(3);
    const PieceCells flat = board.pieceCells;
    PlacementSearch search(2);
    const std::vector<Placement>& found = search.search(board);
    const Placement* tucked = find(found, 4, halfRowOf(4, kBottomRow), flat);
    ASSERT_NE(tucked, nullptr);
    const std::vector<BotMove> moves = search.movesTo(*tucked);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), BotMove::TurnPos);

    // Up to the last turn by the same taps; the turn then moves the piece.
    const std::vector<BotMove> approach(moves.begin(), moves.end() - 1);
    for (BotMove move : approach) {
        stepComputer(buttonsOf(move));
        stepComputer(0);
    }
    const PieceState beforeTurn = PieceState::of(board);
    EXPECT_FALSE(board.fitsAt(flat, 0, 0)) << "the turn in place is blocked";
    EXPECT_NE(beforeTurn.y, tucked->state.y) << "the turn kicked the piece to another height";
    EXPECT_TRUE(playMoves({BotMove::TurnPos}, 2).samePlace(tucked->state));
}

TEST_F(PlacementSearchTest, NeverOffersAnEnclosedCell) {
    rules = oneCellRules();
    board.reset(rules, random);
    board.setSpeed(rules.speedRow(GameMode::Normal, 0));
    drawWell({".....###.....",  // the cell at column 6, row 19 is closed in
              ".....#.#....."});
    enterPiece(0);
    PlacementSearch search(2);
    const std::vector<Placement>& found = search.search(board);
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(find(found, 6, halfRowOf(6, kBottomRow), board.pieceCells), nullptr);
    EXPECT_NE(find(found, 6, halfRowOf(6, kBottomRow - 2), board.pieceCells), nullptr) << "on top of the cover";
}

TEST_F(PlacementSearchTest, LeavesTheBoardAndItsGeneratorAlone) {
    drawWell({"###..####....", "##.....#....#"});
    enterPiece(4);
    const Board before = board;
    const Random randomBefore = random;
    PlacementSearch search(2);
    EXPECT_FALSE(search.search(board).empty());
    EXPECT_EQ(board, before);
    EXPECT_EQ(random, randomBefore);
}

// At the fastest speed the piece is on the stack at once and the lock timer
// runs from entry: every place found must still be reached before it locks.
TEST_F(PlacementSearchTest, EveryPlaceFoundAtTopSpeedIsReachedByItsMoves) {
    board.setSpeed(rules.speedRow(GameMode::Death, kSpeedRows - 1));
    drawWell({"....#....#...", "##.##.####.##"});
    enterPiece(2);
    const Board entered = board;
    const InputState inputEntered = input;
    PlacementSearch search(2);
    const std::vector<Placement> found = search.search(board);
    ASSERT_FALSE(found.empty());
    for (const Placement& placement : found) {
        board = entered;
        input = inputEntered;
        EXPECT_TRUE(playMoves(search.movesTo(placement), 2).samePlace(placement.state))
            << "place x=" << placement.state.x << " y=" << placement.state.y;
    }
}

}  // namespace
}  // namespace morvane

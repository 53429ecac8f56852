// A board on the shipped rule tables with a headless renderer and scripted
// keyboard input, plus helpers to set up wells cell by cell.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "board/Board.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"
#include "view/BoardView.h"

namespace morvane {

inline RuleTables shippedRules() {
    RuleTables rules;
    if (auto error = rules.load(MORVANE_SOURCE_DIR "/data")) ADD_FAILURE() << error->text();
    return rules;
}

// Every shape made of four copies of the reference cell: a one-cell piece,
// handy for timing and geometry tests.
inline RuleTables oneCellRules() {
    RuleTables rules = shippedRules();
    for (ShapeDef& shape : rules.shapes) shape.cells = {0, 0, 0, 0};
    return rules;
}

class BoardTest : public ::testing::Test {
protected:
    BoardTest() : input(platform, "/nonexistent/morvane-board-test.ini") {
        textures.fill(-1);
        board.reset(rules, random);
    }

    // The keyboard holds exactly these bits from the next step on.
    void hold(int bits) {
        input.setKey(false, 0xFF);
        input.setKey(true, bits);
        input.update();
    }

    // Steps with the given bits held, n times; returns the last result.
    bool stepHolding(int bits, int n = 1) {
        bool toppedOut = false;
        for (int i = 0; i < n; ++i) {
            hold(bits);
            toppedOut = board.step(input.controls(0), random);
        }
        return toppedOut;
    }

    // Steps with nothing held until the phase is reached; returns the steps taken.
    int stepsUntil(BoardPhase phase, int limit = 1000) {
        for (int n = 1; n <= limit; ++n) {
            hold(0);
            board.step(input.controls(0), random);
            if (board.phase == phase) return n;
        }
        ADD_FAILURE() << "phase " << static_cast<int>(phase) << " never reached";
        return -1;
    }

    int& cell(int x, int row) { return board.cells[x + kGridColumnOffset][row + kGridRowOffset]; }

    void fillRow(int row, int value, int gapColumn = -1) {
        for (int x = 0; x < kWellColumns; ++x) cell(x, row) = x == gapColumn ? 0 : value;
    }

    void placePiece(int x, int y, PieceCells indices, int colour = 1) {
        board.pieceX = x;
        board.pieceY = y;
        board.pieceCells = indices;
        board.pieceColour = colour;
    }

    std::vector<CellPosition> pieceCells() const {
        std::vector<CellPosition> cells;
        for (int k = 0; k < kPieceCells; ++k) cells.push_back(board.pieceCell(k));
        return cells;
    }

    HeadlessPlatform platform;
    InputState input;
    SpriteRenderer renderer;
    TextureIds textures{};
    RuleTables rules = shippedRules();
    Random random;
    Board board;
};

// The same board on one-cell pieces.
class OneCellBoardTest : public BoardTest {
protected:
    OneCellBoardTest() {
        rules = oneCellRules();
        board.reset(rules, random);
    }
};

}  // namespace morvane

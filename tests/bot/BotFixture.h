// A board on the shipped rules, fed by a computer player's buttons through
// the same input a keyboard uses, with wells drawn as text rows.
#pragma once

#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "bot/PieceState.h"

namespace morvane {

class BotBoardTest : public BoardTest {
protected:
    BotBoardTest() { board.setSpeed(rules.speedRow(GameMode::Normal, 0)); }

    // Rows ending at the bottom row; '#' a filled cell, anything else empty.
    void drawWell(const std::vector<std::string>& rows) {
        const int top = kBottomRow + 1 - static_cast<int>(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (int x = 0; x < kWellColumns; ++x) cell(x, top + static_cast<int>(r)) = rows[r][x] == '#' ? 9 : 0;
        }
    }

    // Lets the board's cycle bring in a piece of the kind, as in play.
    void enterPiece(int kind) {
        board.nextKind = kind;
        stepsUntil(BoardPhase::Falling);
    }

    // One step with the computer player 0 holding these bits.
    bool stepComputer(int bits) {
        input.setComputerButtons(0, bits);
        input.update();
        return board.step(input.controls(0), random);
    }
};

}  // namespace morvane

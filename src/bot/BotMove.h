// The moves a computer player makes, each one press of one button.
#pragma once

#include <cstdint>

#include "core/Buttons.h"

namespace morvane {

// One value per button press; the one-byte base keeps each move in a plan array to a single byte.
enum class BotMove : std::uint8_t { Left, Right, TurnNeg, TurnPos, Drop, SoftDrop };

// All six moves in enum order, for code that tries every move.
inline constexpr BotMove kBotMoves[] = {BotMove::Left,    BotMove::Right, BotMove::TurnNeg,
                                        BotMove::TurnPos, BotMove::Drop,  BotMove::SoftDrop};

// Each move maps to exactly one button bit: TurnNeg presses A and TurnPos presses B.
constexpr int buttonsOf(BotMove move) {
    switch (move) {
        case BotMove::Left: return BTN_LEFT;
        case BotMove::Right: return BTN_RIGHT;
        case BotMove::TurnNeg: return BTN_A;
        case BotMove::TurnPos: return BTN_B;
        case BotMove::Drop: return BTN_UP;
        case BotMove::SoftDrop: return BTN_DOWN;
    }
    // Reached only for a value outside the enum, and then no button is pressed.
    return 0;
}

}  // namespace morvane

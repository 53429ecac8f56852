// What a player's column is doing: asking to join, confirmed, sitting a round
// out, waiting for the next join, playing, or showing how the round ended.
#pragma once

#include <cstdint>

namespace morvane {

enum class PanelState : std::int32_t {
    Ready = 0,    // "READY?": the join waits for this slot's A button
    Ok = 1,       // " OK!": confirmed for the next round
    Enter = 2,    // "ENTER?": sits this round out; A books the next one
    Wait = 3,     // "WAIT...": booked; becomes Ok when the next join starts
    Playing = 4,  // in the round
    Lost = 5,     // "YOU LOSE"
    Won = 6,      // "YOU WIN!"
};

inline constexpr int kPanelStateCount = 7;

}  // namespace morvane

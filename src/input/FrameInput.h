// What a simulated frame reads of its players: one record of buttons per
// player, with every device that plays for the player (both key sets, pads, a
// computer) already merged into it. A match sees nothing else of the outside.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Buttons.h"

namespace morvane {

inline constexpr int kMaxPlayers = 4;

struct PlayerInput {
    int held = 0;
    int pressed = 0;   // went down this frame
    int repeat = 0;    // pressed, plus auto-repeat of long holds
    int longHeld = 0;  // held through the whole repeat history

    int answer(InputQuery kind) const {
        switch (kind) {
            case InputQuery::Held: return held;
            case InputQuery::Repeat: return repeat;
            case InputQuery::Pressed: return pressed;
            case InputQuery::LongHeld: return longHeld;
        }
        return 0;
    }
    bool operator==(const PlayerInput&) const = default;
};

struct FrameInput {
    std::array<PlayerInput, kMaxPlayers> players{};
    std::string typed;        // letters typed for a name (upper case, '\b' erases); never recorded
    std::uint32_t ticks = 0;  // the platform's milliseconds this frame: a new game's seed, nothing else

    bool operator==(const FrameInput&) const = default;
};

}  // namespace morvane

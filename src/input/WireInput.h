// One player's buttons for one frame as they travel between machines and as
// an online match's replay keeps them, and the one way such records become a
// frame's input: a live rollback session and a replay of it must step the
// match with exactly the same buttons, so both go through seatFrameInput.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "input/FrameInput.h"
#include "input/PlayerButtons.h"

namespace morvane {

// What is held, and what went down again within the frame (a tap shorter
// than a frame, or a re-press).
struct WireInput {
    std::uint8_t held = 0;
    std::uint8_t taps = 0;
    bool operator==(const WireInput&) const = default;
};

using SeatButtons = std::array<PlayerButtons, kMaxPlayers>;

// Frame `frame`'s input from each seat's record (seats past the span's end
// hold nothing), moving every seat's button history on by one sample.
// Auto-repeat follows the frame's parity; `ticks` is the match's seed.
inline FrameInput seatFrameInput(std::span<const WireInput> inputs, SeatButtons& buttons, int frame,
                                 std::uint32_t ticks) {
    FrameInput frameInput;
    frameInput.ticks = ticks;
    const bool repeatFrame = frame % 2 == 0;
    for (std::size_t seat = 0; seat < inputs.size() && seat < buttons.size(); ++seat) {
        PlayerButtons& seatButtons = buttons[seat];
        seatButtons.take(inputs[seat].held, repeatFrame, inputs[seat].taps);
        frameInput.players[seat] = {seatButtons.held, seatButtons.pressed, seatButtons.repeat,
                                    seatButtons.history[kHistoryStages - 1]};
    }
    return frameInput;
}

}  // namespace morvane

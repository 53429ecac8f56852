// What a match needs besides its value to take its next frame online: every
// seat's button history (pressed and auto-repeat are worked out from the held
// bits that travel) and the frame count. One step of it, for a rollback
// session and for the server's referee alike, so both play a frame exactly so.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>

#include "core/FrameCues.h"
#include "input/ComputerTurns.h"
#include "input/FrameInput.h"
#include "input/WireInput.h"
#include "net/Messages.h"

namespace morvane {

template <typename Match>
concept RollbackMatch = std::copyable<Match> && std::default_initializable<Match> &&
    requires(Match match, const Match& shown, const FrameInput& input) {
    { match.step(input) } -> std::same_as<FrameCues>;
    { shown.checksum() } -> std::same_as<std::uint64_t>;
};

template <RollbackMatch Match>
struct MatchWorld {
    Match match;
    SeatButtons buttons{};
    int frame = 0;  // frames simulated: the world stands at the start of this one
};

// Plays the world's frame with each seat's input (a seat a computer plays
// gives none); a computer takes a seat, and its player takes it back, at the
// start of the frame its turn says.
template <RollbackMatch Match>
FrameCues stepWorld(MatchWorld<Match>& world, std::span<const WireInput> inputs, const ComputerTurns& turns,
                    std::uint32_t ticks) {
    if constexpr (requires { world.match.seatToComputer(0); })
        handOverSeats(world.match, turns, static_cast<int>(inputs.size()), world.frame);
    FrameCues cues = world.match.step(seatFrameInput(inputs, world.buttons, world.frame, ticks));
    ++world.frame;
    return cues;
}

}  // namespace morvane

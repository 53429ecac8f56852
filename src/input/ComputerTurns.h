// The stretches of an online match in which a computer played a seat: from
// the frame its player's connection went until the frame they came back into
// it (or to the end, when they never did). The live session, the server's
// referee and the replay must agree on them frame for frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "input/FrameInput.h"

namespace morvane {

struct ComputerTurn {
    std::int32_t from = 0;
    std::optional<std::int32_t> until;  // the player's first frame back

    bool covers(std::int64_t frame) const { return frame >= from && (!until || frame < *until); }
    bool operator==(const ComputerTurn&) const = default;
};

// A player may come back into a seat three times in a match; the fourth
// departure is for good. Bounds what a stranger's message or a file can ask
// to be kept.
inline constexpr int kMaxComputerTurns = 4;

// One seat's turns, in order; only the last may be without an end.
using SeatTurns = std::vector<ComputerTurn>;
using ComputerTurns = std::array<SeatTurns, kMaxPlayers>;

inline bool computerPlays(const SeatTurns& turns, std::int64_t frame) {
    for (const ComputerTurn& turn : turns)
        if (turn.covers(frame)) return true;
    return false;
}

// Turns in order, each starting at or after the end of the one before, none
// but the last open, none ending before it starts, at most kMaxComputerTurns.
inline bool wellOrdered(const SeatTurns& turns) {
    if (turns.size() > static_cast<std::size_t>(kMaxComputerTurns)) return false;
    std::int64_t earliest = 0;
    for (std::size_t i = 0; i < turns.size(); ++i) {
        const ComputerTurn& turn = turns[i];
        if (turn.from < earliest || (turn.until && *turn.until < turn.from)) return false;
        if (!turn.until && i + 1 != turns.size()) return false;
        earliest = turn.until.value_or(turn.from);
    }
    return true;
}

// At the start of `frame`, each seat changes hands where a turn begins or
// ends there, in the turns' order (a player may come back and go again at
// one frame).
template <typename Match>
void handOverSeats(Match& match, const ComputerTurns& turns, int seats, std::int64_t frame) {
    for (int seat = 0; seat < seats; ++seat) {
        for (const ComputerTurn& turn : turns[seat]) {
            if (turn.from == frame) match.seatToComputer(seat);
            if (turn.until == frame) match.seatToPlayer(seat);
        }
    }
}

}  // namespace morvane

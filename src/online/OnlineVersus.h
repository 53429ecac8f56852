// The versus match as an online session plays it: the match value, seeded
// by the match's deal, its empty seats sitting out and each well on its own
// generator, with the computers' planners lent from a workspace its copies
// share (scratch, never state).
#pragma once

#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "bot/BotWorkspace.h"
#include "versus/VersusMatch.h"

namespace morvane {

struct OnlineVersus {
    OnlineVersus() = default;
    explicit OnlineVersus(VersusMatch started) : match(std::move(started)) {}

    static OnlineVersus start(std::shared_ptr<const RuleTables> rules, int seats) {
        OnlineVersus online(VersusMatch(std::move(rules)));
        online.match.begin(Random{}, 0);
        online.match.playOnline(seats);
        return online;
    }

    FrameCues step(const FrameInput& input) { return match.step(input, *workspace); }
    std::uint64_t checksum() const { return match.checksum(); }
    void seatToComputer(int seat) { match.seatToComputer(seat); }
    void seatToPlayer(int seat) { match.seatToPlayer(seat); }

    // After a frame that ended a round: the seat that won it, if any. The
    // frame entered the round's end, whose timer counts its first frame as 1.
    bool roundEnded() const { return match.currentPhase() == VersusPhase::RoundOver && match.timer == 1; }
    std::optional<int> roundWinner() const {
        for (int slot = 0; slot < kVersusSlots; ++slot)
            if (match.players[slot].panelState == PanelState::Won) return slot;
        return std::nullopt;
    }
    bool roundUnderWay() const {
        return match.currentPhase() == VersusPhase::Countdown || match.currentPhase() == VersusPhase::Play;
    }

    // The fields a desync report lists, seat by seat.
    std::string describe() const {
        std::ostringstream out;
        out << "phase " << static_cast<int>(match.phase) << " timer " << match.timer << " speed row " << match.speedRow
            << " checksum " << match.checksum() << '\n';
        for (int slot = 0; slot < kVersusSlots; ++slot) {
            const VersusPlayer& player = match.players[slot];
            const Board& board = player.board;
            out << "slot " << slot << ": panel " << static_cast<int>(player.panelState) << " wins " << player.wins
                << " target " << player.target << " piece " << board.pieceX << ',' << board.pieceY << " kind "
                << board.pieceColour << " next " << board.nextKind << " phase " << static_cast<int>(board.phase)
                << " generator " << match.seatRandom[slot].state() << " computer "
                << (match.computer(slot).has_value() ? 1 : 0) << '\n';
        }
        return out.str();
    }

    bool operator==(const OnlineVersus& other) const { return match == other.match; }

    VersusMatch match;
    std::shared_ptr<BotWorkspace> workspace = std::make_shared<BotWorkspace>();
};

}  // namespace morvane

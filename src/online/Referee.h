// The server's run of a match: the same frames every machine plays, stepped
// only once every seat's input for a frame is in (it never guesses, so it
// never rolls back, and holds one world). Its checksums are the ones the
// machines' must equal. A seat a computer plays has its frames given as
// empty inputs by the server as far as the computer's turn is certain, so
// the referee never steps past a frame its player may still come back at.
#pragma once

#include <array>
#include <cassert>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "net/MatchReferee.h"
#include "online/MatchWorld.h"

namespace morvane {

template <RollbackMatch Match>
class Referee final : public MatchReferee {
public:
    // Inputs a seat may be ahead of the slowest: ten seconds, far more than
    // an honest machine, which waits long before that.
    static constexpr std::size_t kMaxPending = 600;

    Referee(Match start, const MatchStart& deal) : seats_(deal.seats), ticks_(deal.seed) {
        world_.match = std::move(start);
    }

    void addInput(int seat, int frame, WireInput input) override {
        assert(seat >= 0 && seat < seats_);
        std::deque<WireInput>& pending = pending_[seat];
        if (frame != world_.frame + static_cast<int>(pending.size()) || pending.size() >= kMaxPending) return;
        pending.push_back(input);
    }

    void seatToComputer(int seat, int fromFrame) override {
        assert(seat >= 0 && seat < seats_);
        // The server hands a seat over from the first frame it has no input
        // for, which the referee cannot have stepped yet.
        assert(fromFrame >= world_.frame);
        SeatTurns& turns = turns_[seat];
        if ((!turns.empty() && !turns.back().until) || turns.size() >= static_cast<std::size_t>(kMaxComputerTurns))
            return;
        turns.push_back({fromFrame, std::nullopt});
        std::deque<WireInput>& pending = pending_[seat];
        const auto kept = static_cast<std::size_t>(fromFrame - world_.frame);
        if (pending.size() > kept) pending.resize(kept);
    }

    void seatToPlayer(int seat, int atFrame) override {
        assert(seat >= 0 && seat < seats_);
        SeatTurns& turns = turns_[seat];
        // Only where the server has not given the computer's frames yet.
        assert(atFrame >= world_.frame + static_cast<int>(pending_[seat].size()));
        if (turns.empty() || turns.back().until) return;
        turns.back().until = std::max(atFrame, turns.back().from);
    }

    int stepKnown() override {
        while (allKnown()) {
            std::array<WireInput, kMaxSeats> inputs{};
            for (int seat = 0; seat < seats_; ++seat) {
                inputs[seat] = pending_[seat].front();
                pending_[seat].pop_front();
            }
            stepWorld(world_, std::span(inputs.data(), static_cast<std::size_t>(seats_)), turns_, ticks_);
            if (world_.frame % kChecksumEvery == 0) keepChecksum();
            if constexpr (requires { world_.match.roundEnded(); }) {
                if (world_.match.roundEnded()) roundEnds_.push_back({world_.frame, world_.match.roundWinner()});
            }
        }
        return world_.frame;
    }

    int frame() const override { return world_.frame; }

    std::optional<std::uint64_t> checksumAfter(int frames) const override {
        const auto it = checksums_.find(frames);
        return it != checksums_.end() ? std::optional(it->second) : std::nullopt;
    }

    std::vector<RoundEnd> takeRoundEnds() override { return std::exchange(roundEnds_, {}); }

    bool roundUnderWay() const override {
        if constexpr (requires { world_.match.roundUnderWay(); })
            return world_.match.roundUnderWay();
        else
            return false;
    }

    const Match& match() const { return world_.match; }

    const SeatTurns& computerTurns(int seat) const { return turns_[seat]; }

private:
    bool allKnown() const {
        for (int seat = 0; seat < seats_; ++seat)
            if (pending_[seat].empty()) return false;
        return true;
    }

    void keepChecksum() {
        checksums_[world_.frame] = world_.match.checksum();
        if (checksums_.size() > kKeptChecksums) checksums_.erase(checksums_.begin());
    }

    int seats_;
    std::uint32_t ticks_;
    MatchWorld<Match> world_;
    std::array<std::deque<WireInput>, kMaxSeats> pending_{};
    ComputerTurns turns_{};
    std::map<int, std::uint64_t> checksums_;
    std::vector<RoundEnd> roundEnds_;
};

}  // namespace morvane

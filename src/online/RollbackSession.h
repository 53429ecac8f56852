// Rollback: every machine simulates the whole match at once, guessing what
// a remote player pressed (what they held last, nothing newly pressed) until
// the real input arrives. When it differs from the guess, the match goes back
// to the frame where the guess was wrong and runs forward again to the
// present, inside one frame, so each player's own buttons answer at once and a
// late remote input costs an invisible correction, not a wait.
//
// What is simulated is a `World`: the match value together with every seat's
// button history, since pressed and auto-repeat are worked out from the held
// bits that travel. A ring of worlds, one per recent frame, is what a
// rollback restores. Own inputs are played `inputDelay` frames late, which
// gives them that much time to reach the others and makes rollbacks rarer.
// The session never runs more than kMaxPrediction frames ahead of the last
// frame whose every input is known; past that it waits.
//
// Sounds: a frame's cues are played when the frame is first shown; a frame
// simulated again is not heard again.
//
// What comes from the network is refused, with the reason, when it would
// break the session: a seat out of range or played here, a frame the ring
// can no longer correct or far ahead, an input that changes one already
// known, a leaver's frame before frames confirmed with its real inputs.
//
// A player whose connection went may come back: while the server holds the
// seat, the computer's frames count as known only as far as the server says
// (it may still end the turn there), and this machine guesses that the
// computer plays on. A machine that comes back into its own seats plays the
// match again from the start with what it knows (behind() until it caught up).
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "core/FrameCues.h"
#include "input/FrameInput.h"
#include "input/WireInput.h"
#include "net/Messages.h"
#include "online/MatchWorld.h"

namespace morvane {

inline constexpr int kMaxPrediction = 12;  // frames ahead of the confirmed ones
inline constexpr int kMaxInputDelay = 4;   // frames
inline constexpr int kWorldRing = kMaxPrediction + 2;
// Inputs further ahead than this are not believed: no honest peer runs so far ahead.
inline constexpr int kMaxFramesAhead = 10 * kMaxPrediction;

// Why the session refused an input or a leaver from the network.
enum class SessionRefusal : std::uint8_t {
    NoSuchSeat,        // outside the match's seats
    OwnSeat,           // a seat this machine plays
    FarAhead,          // further ahead than kMaxFramesAhead
    BeforeStart,       // a negative frame
    ChangedInput,      // differs from the input already known for that frame
    LeftTwice,         // the seat had left already
    LeftAfterPlaying,  // the seat's real inputs were confirmed past the frame it left at
    LeftTooOften,      // more computer turns than a seat may have
    NotAway,           // held or back, for a seat whose player has not left
    HoldWentBack,      // the computer's frames were known further already
};

// How far beyond its own frames a machine coming back may be told the match
// went on: the seat is held for twenty seconds, the line may have been gone
// a while before.
inline constexpr int kMaxReturnFrames = 60 * 60;

template <RollbackMatch Match>
class RollbackSession {
public:
    using World = MatchWorld<Match>;

    // `localSeats`: a bit per seat this machine plays. `ticks` stands in for
    // the platform's tick count in every frame: the match seeds from it.
    RollbackSession(Match start, int seats, unsigned localSeats, int inputDelay, std::uint32_t ticks = 0)
        : seats_(seats),
          localSeats_(localSeats),
          inputDelay_(std::clamp(inputDelay, 0, kMaxInputDelay)),
          ticks_(ticks) {
        assert(seats >= 1 && seats <= kMaxSeats && "a match has 1..kMaxSeats seats");
        assert((localSeats >> seats) == 0 && "the seats played here are among the match's seats");
        worlds_[0] = World{std::move(start), {}, 0};
        // The frames before the delay has run out hold nothing.
        for (int frame = 0; frame < inputDelay_; ++frame)
            for (int seat = 0; seat < seats_; ++seat)
                if (isLocal(seat)) record(seat, frame, {});
    }

    // This frame's buttons of a seat played here; they act inputDelay frames on.
    // The frame they were given for.
    // An input once given stays: it may be on its way to the others already,
    // so a second one for the same frame (the session waited) is dropped.
    int addLocalInput(int seat, WireInput input) {
        assert(validSeat(seat) && isLocal(seat) && "only a seat played here takes local inputs");
        const int frame = frame_ + inputDelay_;
        if (!known(seat, frame)) record(seat, frame, input);
        return frame;
    }

    // An input from elsewhere. One already known again is fine (packets
    // repeat what was not acknowledged), and so is one for a frame a
    // computer plays (it was on its way when the player left); anything
    // else that does not fit is refused and changes nothing.
    [[nodiscard]] std::optional<SessionRefusal> addRemoteInput(int seat, std::int64_t frame, WireInput input) {
        if (const std::optional<SessionRefusal> refused = notAnothers(seat)) return refused;
        if (frame < 0) return SessionRefusal::BeforeStart;
        if (frame > horizon()) return SessionRefusal::FarAhead;
        const int at = static_cast<int>(frame);
        if (computerPlays(turns_[seat], at)) return std::nullopt;
        if (recorded(seat, at)) {
            if (*inputs_[at][seat] != input) return SessionRefusal::ChangedInput;
            return std::nullopt;
        }
        // Every frame before the confirmed one is known, so what is new here
        // lies within the ring and can still be corrected.
        assert(at >= confirmed() && frame_ - at < kWorldRing && "a new input is one the ring can correct");
        assert(static_cast<int>(inputs_.size()) <= horizon() + 1 && "inputs are kept no further than believed");
        record(seat, at, input);
        if (at < frame_ && used(at)[seat] != input) firstWrong_ = std::min(firstWrong_.value_or(at), at);
        return std::nullopt;
    }

    // The seat's player is gone: from `fromFrame` on a computer plays it, on
    // every machine from the same frame. For good, its inputs count as known;
    // when the player `mayReturn`, only as far as seatHeld says. A frame
    // before what this machine confirmed with the seat's real inputs cannot
    // be agreed any more, and the ring could not go back to it.
    [[nodiscard]] std::optional<SessionRefusal> seatLeaves(int seat, std::int64_t fromFrame, bool mayReturn = false) {
        if (const std::optional<SessionRefusal> refused = notAnothers(seat)) return refused;
        if (away(seat)) return SessionRefusal::LeftTwice;
        if (turns_[seat].size() >= static_cast<std::size_t>(kMaxComputerTurns)) return SessionRefusal::LeftTooOften;
        if (fromFrame < 0) return SessionRefusal::BeforeStart;
        if (fromFrame > horizon()) return SessionRefusal::FarAhead;
        const int from = static_cast<int>(fromFrame);
        if (from < confirmed()) return SessionRefusal::LeftAfterPlaying;
        if (!turns_[seat].empty() && from < *turns_[seat].back().until) return SessionRefusal::LeftAfterPlaying;
        assert(frame_ - from < kWorldRing && "a leaver's frame is one the ring can correct");
        turns_[seat].push_back({from, std::nullopt});
        settledUntil_[seat] = mayReturn ? from : INT_MAX;
        if (from < frame_) firstWrong_ = std::min(firstWrong_.value_or(from), from);
        return std::nullopt;
    }

    // The computer surely plays the seat before `untilFrame` (for the rest of
    // the match when `forGood`).
    [[nodiscard]] std::optional<SessionRefusal> seatHeld(int seat, std::int64_t untilFrame, bool forGood) {
        if (const std::optional<SessionRefusal> refused = notAnothers(seat)) return refused;
        if (!away(seat) || settledUntil_[seat] == INT_MAX) return SessionRefusal::NotAway;
        if (untilFrame < settledUntil_[seat]) return SessionRefusal::HoldWentBack;
        settledUntil_[seat] = forGood ? INT_MAX : static_cast<int>(std::min<std::int64_t>(untilFrame, INT_MAX - 1));
        return std::nullopt;
    }

    // The seat's player came back: from `atFrame` its inputs play it again.
    // Frames the computer was known to play stay the computer's.
    [[nodiscard]] std::optional<SessionRefusal> seatBack(int seat, std::int64_t atFrame) {
        if (const std::optional<SessionRefusal> refused = notAnothers(seat)) return refused;
        if (!away(seat) || settledUntil_[seat] == INT_MAX) return SessionRefusal::NotAway;
        if (atFrame < settledUntil_[seat]) return SessionRefusal::HoldWentBack;
        if (atFrame > horizon()) return SessionRefusal::FarAhead;
        const int at = static_cast<int>(atFrame);
        assert(at >= confirmed() && frame_ - at < kWorldRing && "a return is one the ring can correct");
        turns_[seat].back().until = at;
        settledUntil_[seat] = INT_MAX;
        if (at < frame_) firstWrong_ = std::min(firstWrong_.value_or(at), at);
        return std::nullopt;
    }

    // This machine's connection went and it came back: `turns` are every
    // seat's computer turns as the server played them (its own seats' last
    // ending where it is back), `settledUntil` how far the turn of a seat
    // whose player may still come back is certain. The server never had
    // this machine's inputs from the start of its own new turns, and it may
    // have taken frames after that as final here, so the match is played
    // again from `start`. Refused when the turns do not hold together, change
    // what this machine saw of its own seats, start after the inputs it made
    // or lie beyond what it can believe.
    [[nodiscard]] std::optional<SessionRefusal> comeBack(
        Match start, const ComputerTurns& turns,
        const std::array<std::optional<std::uint32_t>, kMaxSeats>& settledUntil) {
        int reach = frame_;
        for (int seat = 0; seat < seats_; ++seat) {
            const SeatTurns& told = turns[seat];
            if (!wellOrdered(told)) return SessionRefusal::LeftTooOften;
            for (const ComputerTurn& turn : told)
                if (turn.from > frame_ + kMaxReturnFrames || turn.until.value_or(0) > frame_ + kMaxReturnFrames)
                    return SessionRefusal::FarAhead;
            const bool open = !told.empty() && !told.back().until;
            if (settledUntil[seat] && (!open || *settledUntil[seat] < static_cast<std::uint32_t>(told.back().from)))
                return SessionRefusal::NotAway;
            if (!isLocal(seat)) continue;
            const SeatTurns& seen = turns_[seat];
            if (open || told.size() < seen.size() || !std::equal(seen.begin(), seen.end(), told.begin()))
                return SessionRefusal::ChangedInput;
            for (std::size_t i = seen.size(); i < told.size(); ++i) {
                const int from = told[i].from;
                if (from > 0 && !known(seat, from - 1)) return SessionRefusal::FarAhead;
                reach = std::max(reach, *told[i].until);
            }
        }
        turns_ = turns;
        for (int seat = 0; seat < seats_; ++seat)
            settledUntil_[seat] = settledUntil[seat] ? static_cast<int>(*settledUntil[seat]) : INT_MAX;
        caughtUpTo_ = reach;
        worlds_[0] = World{std::move(start), {}, 0};
        frame_ = 0;
        confirmedFrom_ = 0;
        firstWrong_.reset();
        checksums_.clear();
        nextChecksum_ = kChecksumEvery;
        return std::nullopt;
    }

    // The next own input is decided already (a computer plays these frames,
    // or this machine is replaying what it played), and everything up to it
    // is known: the session may run on without waiting for a new frame.
    bool behind() const {
        if (frame_ >= confirmed()) return false;
        for (int seat = 0; seat < seats_; ++seat)
            if (isLocal(seat) && !known(seat, frame_ + inputDelay_)) return false;
        return true;
    }

    // Where the seat's player came back last (0 if they never left): what
    // this machine sends of its own seat starts there at the earliest, since
    // the server had every input before its last departure, and what was
    // recorded here after it was never played.
    int backSince(int seat) const {
        assert(validSeat(seat) && "a seat of the match");
        return turns_[seat].empty() ? 0 : turns_[seat].back().until.value_or(INT_MAX);
    }

    struct Advance {
        bool advanced = false;  // false: waiting for the others
        int resimulated = 0;    // frames run again to correct guesses
        FrameCues cues;         // of the frame now shown
    };

    // Corrects what was guessed wrong, then simulates the next frame unless
    // that would run too far ahead of what is known.
    Advance advance() {
        Advance result;
        result.resimulated = correct();
        if (frame_ - confirmed() >= kMaxPrediction) return result;
        for (int seat = 0; seat < seats_; ++seat)
            if (isLocal(seat) && !known(seat, frame_)) return result;
        result.cues = simulate();
        result.advanced = true;
        return result;
    }

    const World& shown() const { return world(frame_); }
    // The world after `frame` frames while the ring still holds it (the
    // newest kWorldRing); once corrected, the confirmed one is final.
    const World* worldAfter(int frame) const {
        return frame <= frame_ && frame > frame_ - kWorldRing && frame >= 0 ? &world(frame) : nullptr;
    }
    int frame() const { return frame_; }
    // Every seat's input is known for every frame before this one.
    int confirmed() const {
        // Frames a computer plays are known without any input recorded: after
        // a return this machine's own seats may be the computer's for a while.
        const int bound = std::max(static_cast<int>(inputs_.size()), frame_ + kMaxFramesAhead);
        int frame = confirmedFrom_;
        while (frame < bound && allKnown(frame)) ++frame;
        confirmedFrom_ = frame;
        return frame;
    }
    // The inputs as played, once confirmed: the match's replay. A seat a
    // computer took plays nothing from then on, whatever arrived for it.
    WireInput inputAt(int seat, int frame) const {
        assert(validSeat(seat) && "a seat of the match");
        return bestInput(seat, frame);
    }
    // A seat's inputs from `first` on that were given or received, at most `count`.
    std::vector<WireInput> knownInputs(int seat, int first, int count) const {
        assert(validSeat(seat) && "a seat of the match");
        std::vector<WireInput> run;
        for (int frame = first; frame < first + count && recorded(seat, frame); ++frame)
            run.push_back(*inputs_[frame][seat]);
        return run;
    }
    // The checksum of the final state after `frames` frames, for every
    // kChecksumEvery-th count of frames, as long as it is kept.
    std::optional<std::uint64_t> checksumAfter(int frames) const {
        const auto it = checksums_.find(frames);
        return it != checksums_.end() ? std::optional(it->second) : std::nullopt;
    }
    // The newest count of frames with a final checksum; 0 before the first.
    int lastChecksummed() const { return checksums_.empty() ? 0 : checksums_.rbegin()->first; }
    int inputDelay() const { return inputDelay_; }
    bool isLocal(int seat) const {
        assert(validSeat(seat) && "a seat of the match");
        return (localSeats_ & (1u << seat)) != 0;
    }
    int seats() const { return seats_; }
    // The frame from which a computer plays the seat, while its player is away.
    std::optional<int> computerFrom(int seat) const {
        assert(validSeat(seat) && "a seat of the match");
        return away(seat) ? std::optional(turns_[seat].back().from) : std::nullopt;
    }
    // The stretches in which a computer played the seat.
    const SeatTurns& computerTurns(int seat) const {
        assert(validSeat(seat) && "a seat of the match");
        return turns_[seat];
    }
    // Inputs are believed up to this frame: a little ahead of the match, or
    // of where the match stood when this machine came back.
    int horizon() const { return std::max(frame_, caughtUpTo_) + kMaxFramesAhead; }

private:
    using FrameInputs = std::array<std::optional<WireInput>, kMaxSeats>;
    using UsedInputs = std::array<WireInput, kMaxSeats>;

    // The ring holds the present world and the kWorldRing - 1 before it.
    bool inRing(int frame) const { return frame >= 0 && frame <= frame_ && frame_ - frame < kWorldRing; }
    World& world(int frame) {
        assert(inRing(frame) && "a world the ring still holds");
        return worlds_[frame % kWorldRing];
    }
    const World& world(int frame) const {
        assert(inRing(frame) && "a world the ring still holds");
        return worlds_[frame % kWorldRing];
    }
    UsedInputs& used(int frame) {
        assert(inRing(frame) && "inputs the ring still holds");
        return used_[frame % kWorldRing];
    }
    bool validSeat(int seat) const { return seat >= 0 && seat < seats_; }
    // What comes from the network names a seat of the match played elsewhere.
    std::optional<SessionRefusal> notAnothers(int seat) const {
        if (!validSeat(seat)) return SessionRefusal::NoSuchSeat;
        if (isLocal(seat)) return SessionRefusal::OwnSeat;
        return std::nullopt;
    }
    static std::array<int, kMaxSeats> filled(int value) {
        std::array<int, kMaxSeats> values{};
        values.fill(value);
        return values;
    }

    void record(int seat, int frame, WireInput input) {
        if (static_cast<int>(inputs_.size()) <= frame) inputs_.resize(frame + 1);
        inputs_[frame][seat] = input;
    }
    bool recorded(int seat, int frame) const {
        return frame >= 0 && frame < static_cast<int>(inputs_.size()) && inputs_[frame][seat].has_value();
    }
    // The seat's last turn has no end yet: its player left and has not come back.
    bool away(int seat) const { return !turns_[seat].empty() && !turns_[seat].back().until; }
    // A frame the computer plays is known once nothing can take it back.
    bool known(int seat, int frame) const {
        if (computerPlays(turns_[seat], frame))
            return !away(seat) || frame < turns_[seat].back().from || frame < settledUntil_[seat];
        return recorded(seat, frame);
    }
    bool allKnown(int frame) const {
        for (int seat = 0; seat < seats_; ++seat)
            if (!known(seat, frame)) return false;
        return true;
    }

    // The real input, or the guess: the last one known before it, without
    // taps; a computer that plays the seat is guessed to play on.
    WireInput bestInput(int seat, int frame) const {
        if (computerPlays(turns_[seat], frame)) return {};
        if (recorded(seat, frame)) return *inputs_[frame][seat];
        for (int earlier = std::min(frame, static_cast<int>(inputs_.size())) - 1; earlier >= 0; --earlier)
            if (recorded(seat, earlier)) return {inputs_[earlier][seat]->held, 0};
        return {};
    }

    // Runs the current world one frame on into the next ring slot.
    FrameCues simulate() {
        World next = world(frame_);
        UsedInputs& inputs = used(frame_);
        for (int seat = 0; seat < seats_; ++seat) inputs[seat] = bestInput(seat, frame_);
        FrameCues cues = stepWorld(next, std::span(inputs.data(), static_cast<std::size_t>(seats_)), turns_, ticks_);
        frame_ = next.frame;
        world(frame_) = std::move(next);
        return cues;
    }

public:
    // Runs again, with what is now known, the frames that were guessed
    // wrong, and keeps the checksums that became final; the frames run again.
    int correct() {
        int resimulated = 0;
        if (firstWrong_) {
            const int from = *firstWrong_;
            firstWrong_.reset();
            const int present = frame_;
            assert(from >= 0 && present - from < kWorldRing && "a rollback goes back no further than the ring");
            frame_ = from;
            while (frame_ < present) simulate();
            resimulated = present - from;
        }
        keepFinalChecksums();
        return resimulated;
    }

private:
    // Once every input before a checkpoint is known and the guesses are
    // corrected, the state there is final: its checksum is what the others
    // must have too. Checked every frame, so it is still in the ring.
    void keepFinalChecksums() {
        const int known = std::min(confirmed(), frame_);
        for (; nextChecksum_ <= known; nextChecksum_ += kChecksumEvery) {
            if (frame_ - nextChecksum_ >= kWorldRing) continue;
            checksums_[nextChecksum_] = world(nextChecksum_).match.checksum();
            if (checksums_.size() > kKeptChecksums) checksums_.erase(checksums_.begin());
        }
    }

    int seats_;
    unsigned localSeats_;
    int inputDelay_;
    std::uint32_t ticks_;
    int frame_ = 0;
    mutable int confirmedFrom_ = 0;
    std::optional<int> firstWrong_;
    std::array<World, kWorldRing> worlds_{};
    std::array<UsedInputs, kWorldRing> used_{};
    std::vector<FrameInputs> inputs_;
    ComputerTurns turns_{};
    // Per seat whose player may come back: the computer's frames before this one are certain.
    std::array<int, kMaxSeats> settledUntil_ = filled(INT_MAX);
    int caughtUpTo_ = 0;  // where the match stood when this machine came back
    std::map<int, std::uint64_t> checksums_;
    int nextChecksum_ = kChecksumEvery;
};

}  // namespace morvane

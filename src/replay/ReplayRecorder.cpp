/*
 * Builds one game's Replay while it is played. start clears the last finished replay and, only
 * when enabled, begins a fresh one from the given starting state. capture and captureHeld append
 * frames until the frame cap is reached, and only capture counts toward framesRecorded(). finish
 * stamps the kind, outcome and final checksum and moves the replay into finished().
 */
#include "replay/ReplayRecorder.h"

#include <cstdio>
#include <utility>

#include "replay/ReplayFile.h"

namespace morvane {

void ReplayRecorder::start(std::uint32_t randomBefore, std::uint32_t seedTicks, const InputCarry& carry,
                           const BoardCarry& board) {
    // Cleared even when recording is off, so finished() never shows a game from before this start.
    finished_.reset();
    recording_ = enabled_;
    if (!recording_) return;
    replay_ = Replay{};
    steppedFrames_ = 0;
    replay_.randomBefore = randomBefore;
    replay_.seedTicks = seedTicks;
    replay_.carry = carry;
    replay_.board = board;
}

void ReplayRecorder::capture(const RawButtons& raw) {
    if (!recording_ || !roomForAFrame()) return;
    replay_.frames.push_back({raw, false});
    ++steppedFrames_;
}

void ReplayRecorder::captureHeld(const RawButtons& raw) {
    if (recording_ && roomForAFrame()) replay_.frames.push_back({raw, true});
}

// A game longer than a replay may be keeps none: a file of it would be refused.
bool ReplayRecorder::roomForAFrame() {
    // Past kMaxReplayFrames the whole recording is dropped and recording_ goes false; later
    // captures and finish then do nothing, so finished() stays empty.
    if (replay_.frames.size() < kMaxReplayFrames) return true;
    std::fprintf(stderr, "morvane: this game has run for more than %d hours; it keeps no replay\n", kMaxReplayHours);
    recording_ = false;
    replay_ = Replay{};
    return false;
}

void ReplayRecorder::finish(ReplayKind kind, const ReplayOutcome& outcome, std::uint64_t finalChecksum) {
    if (!recording_) return;
    recording_ = false;
    replay_.kind = kind;
    replay_.outcome = outcome;
    replay_.finalChecksum = finalChecksum;
    finished_ = std::move(replay_);
}

}  // namespace morvane

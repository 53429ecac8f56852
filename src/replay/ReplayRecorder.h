// Collects one game's replay while it is played: the scene says where the
// game starts and ends, and hands over the raw input of every frame between,
// the frames the pause held included.
#pragma once

#include <optional>

#include "replay/Replay.h"

namespace morvane {

class ReplayRecorder {
public:
    // A scene that is itself a playback records nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // Begins a recording (an unfinished one is dropped); `carry` is the input
    // state this frame's update started from.
    void start(std::uint32_t randomBefore, std::uint32_t seedTicks, const InputCarry& carry,
               const BoardCarry& board = {});
    // Adds a frame the scene stepped in, or one the pause held it in.
    void capture(const RawButtons& raw);
    void captureHeld(const RawButtons& raw);
    // Ends the recording with the game's outcome and the checksum of its
    // state after the last frame captured; the replay then waits in finished().
    void finish(ReplayKind kind, const ReplayOutcome& outcome, std::uint64_t finalChecksum);

    bool recording() const { return recording_; }
    // The frames the scene stepped in.
    std::size_t framesRecorded() const { return steppedFrames_; }
    // The last finished game, until the next start.
    const std::optional<Replay>& finished() const { return finished_; }

private:
    bool roomForAFrame();

    bool enabled_ = true;
    bool recording_ = false;
    Replay replay_;
    std::size_t steppedFrames_ = 0;
    std::optional<Replay> finished_;
};

}  // namespace morvane

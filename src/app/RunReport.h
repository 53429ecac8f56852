// Figures for measuring the running game from outside, printed on exit when
// MORVANE_RUN_REPORT is set: when the first frame reached the screen (on the
// steady clock, so a launcher can subtract its own start time) and how many
// steps per second the game ran. Off by default; it never changes a frame.
#pragma once

#include <cstdint>
#include <cstdio>

namespace morvane {

class RunReport {
public:
    // True when the environment asks for the report.
    static bool requested();

    // Called after each step, with the steady clock in nanoseconds and
    // whether the step's frame reached the screen (a frame where nothing
    // changed does not).
    void stepDone(std::int64_t nowNanos, bool shown);

    // One line: first_frame_ns=... steps=... seconds=... steps_per_second=...
    // shown=... (seconds and the rate from the 61st step on; shown counts
    // the frames that went to the screen)
    void print(std::FILE* out) const;

private:
    static constexpr std::int64_t kSettlingSteps = 60;  // steps before the rate is counted

    std::int64_t firstFrameAt_ = 0;
    std::int64_t rateFrom_ = 0;
    std::int64_t lastStepAt_ = 0;
    std::int64_t steps_ = 0;
    std::int64_t shown_ = 0;
};

}  // namespace morvane

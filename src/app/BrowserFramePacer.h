// Decides, at each of the browser's animation frames, whether the game takes
// its one step there. The browser calls us at the display's rate (60, 75, 120,
// 144 Hz...) and nothing may sleep, so instead of waiting the pacer keeps an
// absolute schedule of due times 1/60 s apart and steps at the first frame
// that comes no more than a quarter frame before the next due time. The
// schedule is counted from its start, so the rounding of one frame never
// shifts the rate; on a 60 Hz display every frame steps despite its jitter;
// a slower display or a throttled tab gets one step per frame, never a burst;
// after a stall (a hidden tab) the schedule starts afresh.
#pragma once

#include <cstdint>

namespace morvane {

class BrowserFramePacer {
public:
    static constexpr std::int64_t kSecond = 1'000'000'000;  // nanoseconds
    static constexpr int kStepsPerSecond = 60;
    static constexpr std::int64_t kEarliness = kSecond / kStepsPerSecond / 4;  // nanoseconds a step may come early
    static constexpr std::int64_t kStall = 100'000'000;  // nanoseconds late before the schedule restarts

    // True when the animation frame shown at nowNanos takes a step.
    bool stepDue(std::int64_t nowNanos);

    // Starts a fresh schedule, e.g. after the game was paused.
    void restart() { started_ = false; }

private:
    std::int64_t due(std::int64_t step) const { return start_ + step * kSecond / kStepsPerSecond; }

    bool started_ = false;
    std::int64_t start_ = 0;  // nanoseconds: when step 0 of this schedule was taken
    std::int64_t steps_ = 0;  // steps taken since start_
};

}  // namespace morvane

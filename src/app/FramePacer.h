// Keeps the game at 60 steps per second whatever the display does. Where the
// display refreshes at 60 Hz, presenting with vsync already waits for the
// retrace and the pacer only watches; a frame that comes much too soon still
// waits its turn, and if such frames go on (vsync not honoured, as under a
// virtual display) the pacer takes over. Otherwise it schedules each frame on
// a steady clock and sleeps until the frame is due. Due times are counted
// from the start of the schedule, not from the last wake-up, so a sleep that
// overshoots by a fraction of a millisecond delays that one frame and never
// the rate: no spinning is needed. After a stall (a dragged window, a slow
// disk) it restarts the schedule instead of racing through the frames it
// missed. A frame the platform did not show (nothing in it changed) did not
// wait for the retrace either: under vsync the pacer waits for it instead,
// a frame after the last, and learns nothing about vsync from it.
#pragma once

#include <cstdint>

namespace morvane {

class PacingClock {
public:
    virtual ~PacingClock() = default;
    virtual std::int64_t nowNanos() = 0;
    virtual void sleepFor(std::int64_t nanos) = 0;
    // Returns at the given time on nowNanos()'s clock or soon after.
    virtual void sleepUntil(std::int64_t nanos) = 0;
};

class SteadyPacingClock : public PacingClock {
public:
    std::int64_t nowNanos() override;
    void sleepFor(std::int64_t nanos) override;
    void sleepUntil(std::int64_t nanos) override;
};

class FramePacer {
public:
    static constexpr std::int64_t kSecond = 1'000'000'000;  // nanoseconds
    static constexpr int kFramesPerSecond = 60;
    static constexpr std::int64_t kFrame = kSecond / kFramesPerSecond;  // nanoseconds, rounded down
    static constexpr std::int64_t kStall = 100'000'000;                 // nanoseconds late before the schedule restarts
    static constexpr int kFastFramesBeforeTakeover = 30;

    FramePacer(PacingClock& clock, bool vsyncPaces);

    // Returns when the next frame is due; lastFrameShown tells whether the
    // frame before it reached the screen.
    void waitForNextFrame(bool lastFrameShown = true);

    // Starts a fresh schedule, e.g. after the game was paused.
    void restart() { started_ = false; }

    bool timerPaces() const { return !vsyncPaces_; }

private:
    void watchVsync();
    void waitInsteadOfVsync();
    void waitOnSchedule();
    std::int64_t frameDue(std::int64_t frame) const { return start_ + frame * kSecond / kFramesPerSecond; }

    PacingClock* clock_;
    bool vsyncPaces_;
    bool started_ = false;
    std::int64_t start_ = 0;  // nanoseconds: when frame 0 of this schedule was due
    std::int64_t frame_ = 0;  // frames since start_
    std::int64_t lastFrameAt_ = 0;
    int fastFrames_ = 0;
};

}  // namespace morvane

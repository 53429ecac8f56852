#include "app/FramePacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace morvane {

std::int64_t SteadyPacingClock::nowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyPacingClock::sleepFor(std::int64_t nanos) { std::this_thread::sleep_for(std::chrono::nanoseconds(nanos)); }

void SteadyPacingClock::sleepUntil(std::int64_t nanos) {
    std::this_thread::sleep_until(std::chrono::steady_clock::time_point(std::chrono::nanoseconds(nanos)));
}

FramePacer::FramePacer(PacingClock& clock, bool vsyncPaces) : clock_(&clock), vsyncPaces_(vsyncPaces) {}

void FramePacer::waitForNextFrame(bool lastFrameShown) {
    if (vsyncPaces_ && started_ && !lastFrameShown) {
        waitInsteadOfVsync();
    } else if (vsyncPaces_) {
        watchVsync();
    } else {
        waitOnSchedule();
    }
}

// A 60 Hz retrace spaces frames about 16.7 ms apart; frames that keep coming
// in under three quarters of that mean the retrace is not waited for.
void FramePacer::watchVsync() {
    std::int64_t now = clock_->nowNanos();
    const bool fast = started_ && now - lastFrameAt_ < kFrame * 3 / 4;
    if (fast) {
        clock_->sleepUntil(lastFrameAt_ + kFrame);
        now = clock_->nowNanos();
    }
    fastFrames_ = fast ? fastFrames_ + 1 : 0;
    started_ = true;
    lastFrameAt_ = now;
    if (fastFrames_ >= kFastFramesBeforeTakeover) {
        vsyncPaces_ = false;
        started_ = false;
    }
}

// Due a frame after the last one, not after the wake-up, so that a sleep
// that wakes late does not slow a run of frames that are not shown.
void FramePacer::waitInsteadOfVsync() {
    const std::int64_t now = clock_->nowNanos();
    const std::int64_t due = lastFrameAt_ + kFrame;
    if (due > now) clock_->sleepUntil(due);
    lastFrameAt_ = std::max(due, now);
}

void FramePacer::waitOnSchedule() {
    const std::int64_t now = clock_->nowNanos();
    if (!started_ || now - frameDue(frame_) > kStall) {
        started_ = true;
        start_ = now;
        frame_ = 0;
    }
    const std::int64_t due = frameDue(frame_);
    if (due > now) clock_->sleepUntil(due);
    ++frame_;
}

}  // namespace morvane

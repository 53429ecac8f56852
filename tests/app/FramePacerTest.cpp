// Pacing against a simulated clock: steady 60 Hz on a schedule, a fresh
// schedule after a stall, and taking over from a vsync that does not wait.
#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace morvane {
namespace {

// Time moves only when the pacer sleeps or spins, or the test works.
class FakeClock : public PacingClock {
public:
    std::int64_t nowNanos() override { return now; }
    void sleepFor(std::int64_t nanos) override {
        now += nanos + oversleep;
        ++sleeps;
    }
    void yield() override { now += 50'000; }

    std::int64_t now = 1'000'000'000;
    std::int64_t oversleep = 0;
    int sleeps = 0;
};

constexpr std::int64_t kFrame = FramePacer::kSecond / 60;

TEST(FramePacer, SixtyFramesTakeOneSecondWhateverTheWorkAndSleepOvershoot) {
    FakeClock clock;
    clock.oversleep = 1'000'000;
    FramePacer pacer(clock, false);
    pacer.waitForNextFrame();
    const std::int64_t start = clock.now;
    for (int frame = 1; frame <= 60; ++frame) {
        clock.now += 3'000'000;  // the step's own work
        pacer.waitForNextFrame();
        ASSERT_GE(clock.now, start + frame * kFrame);
        ASSERT_LT(clock.now, start + frame * kFrame + 100'000) << "spinning ends within a tick of the due time";
    }
    EXPECT_GT(clock.sleeps, 0);
}

TEST(FramePacer, LongStallRestartsTheScheduleInsteadOfRacing) {
    FakeClock clock;
    FramePacer pacer(clock, false);
    pacer.waitForNextFrame();
    clock.now += 500'000'000;
    pacer.waitForNextFrame();
    const std::int64_t resumed = clock.now;
    pacer.waitForNextFrame();
    EXPECT_GE(clock.now - resumed, kFrame - 1) << "the frame after a stall still waits a whole frame";
}

TEST(FramePacer, TrustsVsyncUntilFramesComeMuchTooFast) {
    FakeClock clock;
    FramePacer pacer(clock, true);
    for (int frame = 0; frame < 100; ++frame) {
        clock.now += kFrame;  // a real retrace wait
        pacer.waitForNextFrame();
    }
    EXPECT_FALSE(pacer.timerPaces());
    for (int frame = 0; frame < FramePacer::kFastFramesBeforeTakeover; ++frame) {
        clock.now += 1'000'000;  // present returned at once
        pacer.waitForNextFrame();
    }
    EXPECT_TRUE(pacer.timerPaces());
}

}  // namespace
}  // namespace morvane

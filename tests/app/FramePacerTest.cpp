// Pacing against a simulated clock and display: 60 steps a second on 60, 120
// and 144 Hz displays and without vsync, however late the sleeps wake; only
// sleeping, never polling the clock in a loop; a fresh schedule after a
// stall; taking over from a vsync that does not wait; frames not shown,
// which do not wait for the retrace.
#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace morvane {
namespace {

// Time moves only when the pacer sleeps, the display presents or the test
// works. Counting the clock's reads shows whether the pacer spins.
class FakeClock : public PacingClock {
public:
    std::int64_t nowNanos() override {
        ++reads;
        return now;
    }
    void sleepFor(std::int64_t nanos) override { now += nanos + oversleep; }
    void sleepUntil(std::int64_t nanos) override {
        if (nanos > now) now = nanos;
        now += oversleep;
        ++sleeps;
    }

    std::int64_t now = 1'000'000'000;
    std::int64_t oversleep = 0;
    int sleeps = 0;
    int reads = 0;
};

constexpr std::int64_t kFrame = FramePacer::kFrame;
constexpr std::int64_t kWork = 3'000'000;  // nanoseconds: one step's own work

// Presenting returns at the next retrace of a display of that refresh rate
// when vsync is on, at once when it is not.
void present(FakeClock& clock, int refreshHz, bool vsyncWaits) {
    if (!vsyncWaits) return;
    const std::int64_t retrace = FramePacer::kSecond / refreshHz;
    clock.now = (clock.now / retrace + 1) * retrace;
}

struct DisplayCase {
    const char* name;
    int refreshHz;
    bool vsyncPaces;  // what the platform told the pacer
    bool vsyncWaits;  // what presenting really does
    std::int64_t oversleep;
};

constexpr DisplayCase kDisplays[] = {
    {"60 Hz with vsync", 60, true, true, 0},
    {"60 Hz, vsync asked for but not honoured", 60, true, false, 200'000},
    {"120 Hz, vsync forced by the driver", 120, false, true, 200'000},
    {"144 Hz, vsync forced by the driver", 144, false, true, 200'000},
    {"no vsync, exact sleeps", 60, false, false, 0},
    {"no vsync, sleeps waking 2 ms late", 60, false, false, 2'000'000},
};

TEST(FramePacer, RunsSixtyStepsASecondOnEveryDisplayWithoutSpinning) {
    for (const DisplayCase& display : kDisplays) {
        SCOPED_TRACE(display.name);
        FakeClock clock;
        clock.oversleep = display.oversleep;
        FramePacer pacer(clock, display.vsyncPaces);
        const std::int64_t start = clock.now;
        const std::int64_t seconds = 20;
        int steps = 0;
        while (clock.now - start < seconds * FramePacer::kSecond) {
            pacer.waitForNextFrame();
            clock.now += kWork;
            present(clock, display.refreshHz, display.vsyncWaits);
            ++steps;
        }
        EXPECT_NEAR(steps / static_cast<double>(seconds), 60.0, 0.5);
        EXPECT_LE(clock.reads, 2 * steps) << "the pacer polls the clock in a loop";
    }
}

TEST(FramePacer, EachFrameStartsWhenDueAndNoLaterThanTheSleepOvershoot) {
    FakeClock clock;
    clock.oversleep = 1'000'000;
    FramePacer pacer(clock, false);
    pacer.waitForNextFrame();
    const std::int64_t start = clock.now;
    for (int frame = 1; frame <= 60; ++frame) {
        clock.now += kWork;
        pacer.waitForNextFrame();
        ASSERT_GE(clock.now, start + frame * FramePacer::kSecond / 60);
        ASSERT_LE(clock.now, start + frame * FramePacer::kSecond / 60 + clock.oversleep);
    }
    EXPECT_EQ(clock.sleeps, 60) << "one sleep per frame";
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

TEST(FramePacer, LateFramesCatchUpWithinTheStallLimit) {
    FakeClock clock;
    FramePacer pacer(clock, false);
    pacer.waitForNextFrame();
    const std::int64_t start = clock.now;
    clock.now += 3 * kFrame;  // one slow step, well short of a stall
    for (int frame = 1; frame <= 60; ++frame) pacer.waitForNextFrame();
    EXPECT_EQ(clock.now, start + FramePacer::kSecond) << "the schedule keeps its time";
}

// Vsync asked for but not honoured, and steps whose own work takes 6 to 12
// ms: a frame that comes that soon is still too soon, and must wait.
TEST(FramePacer, SlowStepsWithoutAWorkingVsyncStillRunSixtyASecond) {
    for (const std::int64_t work : {6'000'000, 8'000'000, 10'000'000, 12'000'000}) {
        SCOPED_TRACE(work / 1'000'000);
        FakeClock clock;
        FramePacer pacer(clock, true);
        const std::int64_t start = clock.now;
        int steps = 0;
        while (clock.now - start < 10 * FramePacer::kSecond) {
            pacer.waitForNextFrame();
            clock.now += work;
            ++steps;
        }
        EXPECT_NEAR(steps / 10.0, 60.0, 0.5);
    }
}

TEST(FramePacer, TrustsVsyncUntilFramesComeMuchTooFast) {
    FakeClock clock;
    FramePacer pacer(clock, true);
    for (int frame = 0; frame < 100; ++frame) {
        clock.now += kFrame;  // a real retrace wait
        pacer.waitForNextFrame();
    }
    EXPECT_FALSE(pacer.timerPaces());
    EXPECT_EQ(clock.sleeps, 0) << "a working vsync needs no sleeping";
    const std::int64_t fastStart = clock.now;
    for (int frame = 0; frame < FramePacer::kFastFramesBeforeTakeover; ++frame) {
        clock.now += 1'000'000;  // present returned at once
        pacer.waitForNextFrame();
    }
    EXPECT_TRUE(pacer.timerPaces());
    EXPECT_GE(clock.now - fastStart, FramePacer::kFastFramesBeforeTakeover * kFrame)
        << "frames that came too soon waited their turn before the takeover";
}

// A frame where nothing changed is not presented and so does not wait for
// the retrace: the pacer waits for it instead, and neither runs fast nor
// gives up on a vsync that works.
TEST(FramePacer, FramesNotShownUnderVsyncStillRunSixtyASecond) {
    const struct {
        const char* name;
        int showEvery;  // 0: no frame shown
    } patterns[] = {{"none shown", 0}, {"every other shown", 2}, {"one in ten shown", 10}, {"all shown", 1}};
    for (const auto& pattern : patterns) {
        SCOPED_TRACE(pattern.name);
        FakeClock clock;
        clock.oversleep = 300'000;
        FramePacer pacer(clock, true);
        const std::int64_t start = clock.now;
        bool shown = true;
        int steps = 0;
        while (clock.now - start < 20 * FramePacer::kSecond) {
            pacer.waitForNextFrame(shown);
            clock.now += kWork;
            shown = pattern.showEvery != 0 && steps % pattern.showEvery == 0;
            if (shown) present(clock, 60, true);
            ++steps;
        }
        EXPECT_NEAR(steps / 20.0, 60.0, 0.5);
        EXPECT_FALSE(pacer.timerPaces()) << "vsync was given up";
    }
}

}  // namespace
}  // namespace morvane

// Pacing by the browser's animation frames: 60 steps a second on displays of
// 60 Hz and faster, with the frames' own jitter; every frame a step on a
// 60 Hz display; one step per frame on slower ones; no race through missed
// steps after the tab was hidden.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/BrowserFramePacer.h"

namespace morvane {
namespace {

constexpr std::int64_t kSecond = BrowserFramePacer::kSecond;

struct DisplayCase {
    const char* name;
    double refreshHz;
    std::int64_t jitter;  // nanoseconds either way, alternating, around each frame's time
    double stepsPerSecond;
};

constexpr DisplayCase kDisplays[] = {
    {"60 Hz", 60, 0, 60},
    {"60 Hz with 2 ms of jitter", 60, 2'000'000, 60},
    {"59.94 Hz", 59.94, 1'000'000, 59.94},
    {"75 Hz", 75, 1'000'000, 60},
    {"120 Hz", 120, 1'000'000, 60},
    {"144 Hz", 144, 1'000'000, 60},
    {"240 Hz", 240, 500'000, 60},
    {"throttled to 30 Hz", 30, 1'000'000, 30},
};

// The time of the browser's frame n since the page started.
std::int64_t frameTime(const DisplayCase& display, std::int64_t n) {
    const auto ideal = static_cast<std::int64_t>(static_cast<double>(n) * kSecond / display.refreshHz);
    return kSecond + ideal + (n % 2 == 0 ? display.jitter : -display.jitter);
}

TEST(BrowserFramePacer, KeepsSixtyStepsASecondOnEveryDisplay) {
    for (const DisplayCase& display : kDisplays) {
        SCOPED_TRACE(display.name);
        BrowserFramePacer pacer;
        const std::int64_t seconds = 20;
        const auto frames = static_cast<std::int64_t>(display.refreshHz * seconds);
        int steps = 0;
        int longestGap = 0;  // frames in a row without a step
        int gap = 0;
        for (std::int64_t n = 0; n < frames; ++n) {
            if (pacer.stepDue(frameTime(display, n))) {
                ++steps;
                gap = 0;
            } else if (++gap > longestGap) {
                longestGap = gap;
            }
        }
        EXPECT_NEAR(steps / static_cast<double>(seconds), display.stepsPerSecond, 0.1);
        // A display that is a whole multiple of 60 Hz shows every step for
        // the same number of its frames.
        if (display.refreshHz <= 60) {
            EXPECT_EQ(longestGap, 0) << "a display of 60 Hz or less skipped a frame";
        }
        if (display.refreshHz == 120) {
            EXPECT_EQ(longestGap, 1);
        }
    }
}

TEST(BrowserFramePacer, StartsAfreshAfterAStallInsteadOfCatchingUp) {
    const DisplayCase display{"120 Hz", 120, 0, 60};
    BrowserFramePacer pacer;
    std::int64_t n = 0;
    for (; n < 240; ++n) pacer.stepDue(frameTime(display, n));
    n += 120;  // the tab was hidden for a second
    int steps = 0;
    for (const std::int64_t end = n + 120; n < end; ++n) steps += pacer.stepDue(frameTime(display, n)) ? 1 : 0;
    EXPECT_EQ(steps, 60);
}

TEST(BrowserFramePacer, RestartStepsAtOnceAndKeepsTheRateFromThere) {
    BrowserFramePacer pacer;
    EXPECT_TRUE(pacer.stepDue(kSecond));
    EXPECT_FALSE(pacer.stepDue(kSecond + kSecond / 120));
    pacer.restart();
    EXPECT_TRUE(pacer.stepDue(kSecond + kSecond / 120));
    EXPECT_FALSE(pacer.stepDue(kSecond + 2 * kSecond / 120 - 1'000'000));
    EXPECT_TRUE(pacer.stepDue(kSecond + 3 * kSecond / 120));
}

}  // namespace
}  // namespace morvane

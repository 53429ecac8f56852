// The mix's last stage: whatever piles up, nothing passes the ceiling, and
// what never reached it passes untouched.
#include "platform/PeakLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace morvane {
namespace {

constexpr float kCeiling = 0.891f;
constexpr float kRelease = 3528;  // 80 ms at 44.1 kHz

std::vector<float> tone(int samples, double hz, float level) {
    std::vector<float> out(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
        out[i] = level * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / 44100.0));
    return out;
}

float loudest(const std::vector<float>& samples, std::size_t from = 0) {
    float peak = 0;
    for (std::size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

TEST(PeakLimiter, NothingPassesTheCeilingHoweverLoudTheSum) {
    struct Case {
        std::string what;
        std::vector<float> signal;
    };
    std::vector<float> clicks(4000, 0.0f);
    for (std::size_t i = 0; i < clicks.size(); i += 441) clicks[i] = (i / 441) % 2 == 0 ? 5.6f : -5.6f;
    std::vector<float> step(4000, 0.0f);
    std::fill(step.begin() + 1000, step.end(), -16.0f);
    const std::vector<Case> cases = {
        {"sixteen effects at full scale on one note", tone(8000, 440, 16.0f)},
        {"just over the ceiling", tone(8000, 97, kCeiling * 1.01f)},
        {"single clicks far apart", clicks},
        {"a sudden full-scale step", step},
    };
    for (const Case& c : cases) {
        PeakLimiter limiter(kCeiling, kRelease);
        std::vector<float> out = c.signal;
        limiter.process(out.data(), static_cast<int>(out.size()));
        EXPECT_LE(loudest(out), kCeiling * 1.0001f) << c.what;
    }
}

// Under the ceiling the mix is not touched; after a loud burst the level
// comes back within a few release times.
TEST(PeakLimiter, QuietSoundPassesUnchangedAndTheGainRecoversAfterABurst) {
    PeakLimiter limiter(kCeiling, kRelease);
    const std::vector<float> quiet = tone(4000, 330, 0.8f);
    std::vector<float> out = quiet;
    limiter.process(out.data(), static_cast<int>(out.size()));
    EXPECT_EQ(out, quiet);

    std::vector<float> burst = tone(2000, 330, 4.0f);
    limiter.process(burst.data(), static_cast<int>(burst.size()));
    EXPECT_LT(limiter.gain(), 0.25f);
    std::vector<float> after = tone(static_cast<int>(5 * kRelease), 330, 0.5f);
    limiter.process(after.data(), static_cast<int>(after.size()));
    EXPECT_GT(limiter.gain(), 0.99f);
}

// The gain comes back as a release does, quickly at first and then gently:
// each release time takes the same share (1 - 1/e) of the way left, so a
// short loud moment is soon forgotten without a pumping ramp.
TEST(PeakLimiter, TheGainComesBackTheSameShareOfTheWayEachReleaseTime) {
    PeakLimiter limiter(kCeiling, kRelease);
    std::vector<float> burst = tone(2000, 330, 4.0f);
    limiter.process(burst.data(), static_cast<int>(burst.size()));
    const float after = limiter.gain();
    ASSERT_LT(after, 0.25f);
    float left = 1.0f - after;
    for (const float releaseTimes : {0.25f, 0.25f, 0.5f, 1.0f}) {
        std::vector<float> quiet(static_cast<std::size_t>(releaseTimes * kRelease), 0.1f);
        limiter.process(quiet.data(), static_cast<int>(quiet.size()));
        left *= std::exp(-releaseTimes);
        EXPECT_NEAR(limiter.gain(), 1.0f - left, 0.01f) << "after " << releaseTimes << " more release times";
    }
}

}  // namespace
}  // namespace morvane

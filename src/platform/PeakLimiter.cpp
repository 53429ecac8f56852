/*
 * Each sample is scaled by a gain that drops at once when a sample passes the ceiling and then
 * eases back towards 1.
 */
#include "platform/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace morvane {

PeakLimiter::PeakLimiter(float ceiling, float releaseSamples)
    : ceiling_(ceiling), releaseStep_(1.0f - std::exp(-1.0f / releaseSamples)) {}

void PeakLimiter::process(float* samples, int count) {
    for (int i = 0; i < count; ++i) {
        const float level = std::abs(samples[i]);
        const float allowed = level > ceiling_ ? ceiling_ / level : 1.0f;
        // A sample of 2.0 under a ceiling of 1 sets the gain to 0.5 at once.
        gain_ = std::min(allowed, gain_ + (1.0f - gain_) * releaseStep_);
        samples[i] *= gain_;
    }
}

}  // namespace morvane

// The last stage of the mix: sixteen effects and the music together can sum
// far past full scale (a burst of locks and landings in a four-player round
// does), and the device would clip that into crackles. The limiter lowers the
// gain at once on the first sample that would pass the ceiling, so no sample
// ever does, and lets it back up over a release time, so a loud moment
// ducks the whole mix smoothly instead of flattening its peaks.
#pragma once

namespace morvane {

class PeakLimiter {
public:
    // ceiling: the largest level let through (full scale 1); releaseSamples:
    // the time constant of the gain's return towards 1.
    PeakLimiter(float ceiling, float releaseSamples);

    void process(float* samples, int count);
    float gain() const { return gain_; }

private:
    float ceiling_;
    float releaseStep_;  // share of the way back to 1 taken per sample
    float gain_ = 1;
};

}  // namespace morvane

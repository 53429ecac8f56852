// The synthesizer's building blocks: mono sample buffers at 44.1 kHz, tones
// with a pitch glide and an envelope, filtered noise, and the finishing steps
// that every sound goes through (no DC, silent ends, a set peak). Everything
// is computed, with its own random generator, so the files come out the same
// on every build.
#pragma once

#include <cstdint>
#include <vector>

namespace soundgen {

inline constexpr int kSampleRate = 44100;  // samples per second

using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// A note: the pitch glides exponentially from startHz to endHz over its
// length; the level rises over attack seconds, then decays with the time
// constant decay (0: holds), and always reaches silence at its end.
struct Tone {
    Wave wave = Wave::Sine;
    double startHz = 440;
    double endHz = 440;
    double seconds = 0.1;
    double attack = 0.002;
    double decay = 0;
    double gain = 1;
    double vibratoHz = 0;     // pitch wobble rate
    double vibratoDepth = 0;  // fraction of the pitch
    double lowpassHz = 0;     // 0: unfiltered
    int maxHarmonics = 40;    // square and saw: the brightest overtone
};

// Deterministic noise: the same sequence for the same seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    float next();

private:
    std::uint32_t state_;
};

int toSamples(double seconds);
double noteHz(int semitonesFromA4);

// Adds the tone into `out` from sample `at`. With `wrap` the tail that runs
// past the end continues at the start (for seamless loops); otherwise `out`
// grows to hold it.
void addTone(Samples& out, int at, const Tone& tone, bool wrap = false, std::uint32_t noiseSeed = 1);

// Removes the mean, fades the first and last milliseconds to zero and scales
// the loudest sample to `peak` (full scale is 1).
void finishEffect(Samples& samples, double peak);
// The same for a loop: no fades (the ends meet each other), only the DC and
// the peak.
void finishLoop(Samples& samples, double peak);

}  // namespace soundgen

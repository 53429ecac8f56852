/*
 * Implements the tone generator and the finishing passes. addTone renders one Tone sample by
 * sample. It derives the gliding, optionally vibrating pitch and takes a value from waveAt or from
 * Noise. It then smooths that value with a one-pole low-pass and weights it by envelope before
 * adding it into the buffer. finishLoop and finishEffect run afterwards on the whole mix.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kEdgeFadeIn = 0.002;   // seconds
constexpr double kEdgeFadeOut = 0.006;  // seconds
constexpr double kToneRelease = 0.004;  // seconds: every tone ends in silence

// The square and the saw are sums of harmonics (sin kx by the recurrence
// s(k) = 2 cos x s(k-1) - s(k-2)), only those below a quarter of the sample
// rate and at most maxHarmonics, so they never alias and stay warm.
double harmonicSum(double phase, int harmonics, bool oddOnly) {
    // Starting from sin 0 = 0 and sin x, each step gives sin((k+1)x) from the two previous terms,
    // so only one sin and one cos are evaluated per sample.
    const double x = kTwoPi * phase;
    const double twoCos = 2 * std::cos(x);
    double previous = 0, current = std::sin(x), sum = 0;
    for (int k = 1; k <= harmonics; ++k) {
        if (!oddOnly || k % 2 == 1) sum += current / k;
        const double next = twoCos * current - previous;
        previous = current;
        current = next;
    }
    return sum;
}

double waveAt(const Tone& tone, double phase, double hz) {
    // At 220 Hz this gives 44100/4/220 = 50, which is clamped to the default 40. At 2000 Hz it
    // gives 5. Pitches under 1 Hz count as 1 Hz.
    const int harmonics = std::clamp(static_cast<int>(kSampleRate / 4.0 / std::max(hz, 1.0)), 1, tone.maxHarmonics);
    switch (tone.wave) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Triangle: {
            const double p = phase - std::floor(phase);
            return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        }
        // 4/pi and 2/pi are the Fourier factors that give the square and the saw unit amplitude
        // before the 0.8 scale.
        case Wave::Square: return harmonicSum(phase, harmonics, true) * 4 / std::numbers::pi * 0.8;
        case Wave::Saw: return harmonicSum(phase, harmonics, false) * 2 / std::numbers::pi * 0.8;
        case Wave::Noise: return 0;
    }
    return 0;
}

double envelope(const Tone& tone, double t) {
    // With attack 0 the comparison is never true, so the level starts at 1 without dividing by
    // zero.
    double level = t < tone.attack ? t / tone.attack : 1.0;
    if (tone.decay > 0 && t > tone.attack) level *= std::exp(-(t - tone.attack) / tone.decay);
    const double left = tone.seconds - t;
    // For a 0.1 s tone at t = 0.098 s, left is 0.002, so the level is halved. It reaches 0 at the
    // very end.
    if (left < kToneRelease) level *= std::max(0.0, left / kToneRelease);
    return level;
}

}  // namespace

float Noise::next() {
    state_ = state_ * 1664525u + 1013904223u;
    // The state wraps modulo 2^32. Its top 24 bits, divided by 2^23, span 0 to just under 2, so
    // the result lies in [-1, 1).
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

int toSamples(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

double noteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

void addTone(Samples& out, int at, const Tone& tone, bool wrap, std::uint32_t noiseSeed) {
    const int length = toSamples(tone.seconds);
    if (!wrap && static_cast<int>(out.size()) < at + length) out.resize(at + length, 0.0f);
    Noise noise(noiseSeed);
    const double filter = tone.lowpassHz > 0 ? 1 - std::exp(-kTwoPi * tone.lowpassHz / kSampleRate) : 1;
    double phase = 0, smoothed = 0;
    // Both pitches must be positive for the logarithm. The pitch then moves by equal ratios over
    // time, so a glide from 200 to 800 Hz passes 400 Hz halfway.
    const double glide = std::log(tone.endHz / tone.startHz);
    for (int i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double hz = tone.startHz * std::exp(glide * t / tone.seconds);
        if (tone.vibratoHz > 0) hz *= 1 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
        const double raw = tone.wave == Wave::Noise ? noise.next() : waveAt(tone, phase, hz);
        phase += hz / kSampleRate;
        phase -= std::floor(phase);
        smoothed += filter * (raw - smoothed);
        const std::size_t index =
            wrap ? static_cast<std::size_t>(at + i) % out.size() : static_cast<std::size_t>(at + i);
        out[index] += static_cast<float>(smoothed * envelope(tone, t) * tone.gain);
    }
}

void finishLoop(Samples& samples, double peak) {
    if (samples.empty()) return;
    double mean = 0;
    for (float s : samples) mean += s;
    mean /= static_cast<double>(samples.size());
    float loudest = 0;
    for (float& s : samples) {
        s -= static_cast<float>(mean);
        loudest = std::max(loudest, std::abs(s));
    }
    if (loudest == 0) return;
    const float scale = static_cast<float>(peak) / loudest;
    for (float& s : samples) s *= scale;
}

// The DC is removed before the fades, so the faded ends land on zero.
void finishEffect(Samples& samples, double peak) {
    finishLoop(samples, 1.0);
    const int size = static_cast<int>(samples.size());
    const int in = std::min(size, toSamples(kEdgeFadeIn));
    // At 44.1 kHz the fades are 88 and 265 samples long, cut to the buffer's length when it is
    // shorter.
    const int out = std::min(size, toSamples(kEdgeFadeOut));
    for (int i = 0; i < in; ++i) samples[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (int i = 0; i < out; ++i) samples[size - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::abs(s));
    if (loudest == 0) return;
    for (float& s : samples) s *= static_cast<float>(peak) / loudest;
}

}  // namespace soundgen

// The game's sound effects as the audio thread adds them up: sixteen voices,
// each playing one effect once from its first sample to its last, at one
// volume for all. The effects stay 16-bit as read from their files, half the
// memory of float copies, and become float only as they are mixed.
//
// The sums come out exactly as SDL's float mixing makes them (the sample
// scaled to full scale 1, times the volume, times 1/128, rounded to float
// once per voice, voices in order), so that a mix is the same to the last
// bit as it was when a library mixed it.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace morvane {

// One effect: mono 16-bit samples at the mix rate, kept by their owner for
// as long as a voice may play them.
using EffectSamples = std::span<const std::int16_t>;

class EffectMixer {
public:
    static constexpr int kVoices = 16;                      // effects sounding at once
    static constexpr int kFullVolume = 128;                 // the files' own level
    static constexpr float kSampleScale = 1.0f / 32768.0f;  // a 16-bit sample at full scale 1

    // Starts the effect on the first free voice, from its first sample at the
    // next mix. False when all are busy: the effect is not heard, as a sound
    // with no channel left is not.
    bool play(EffectSamples effect);
    // 0 (silent) .. kFullVolume, for what plays now and later.
    void setVolume(int volume);
    // Paused voices keep their place and give nothing.
    void setPaused(bool paused);
    // Stops every voice: their samples are about to go.
    void stopAll();

    // On the audio thread: adds what the voices play next to `out` (mono).
    void mixInto(float* out, int samples);

    int playing() const;

private:
    struct Voice {
        const std::int16_t* next = nullptr;
        std::int64_t left = 0;  // samples
    };

    std::array<Voice, kVoices> voices_{};
    int volume_ = kFullVolume;
    bool paused_ = false;
};

}  // namespace morvane

// The audio device, open, with every sound file mapped (FileBytes): the
// effects are played from their files' 16-bit samples as they are, the
// music loops decoded as they play (MusicStream). Opening the device and reading the
// sounds take a tenth of a second or more (longer where no device answers and
// the drivers give up one by one), so SdlAudio builds the bank on a thread of
// its own while the first frames are already on screen.
//
// The mix is mono 32-bit float at 44.1 kHz, whatever the device: every sound
// is mono, and float sums of many sounds keep their peaks above full scale
// for the limiter to bring down, where 16-bit sums would already be clipped.
// SDL converts the result to what the device takes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SoundCue.h"
#include "platform/EffectMixer.h"
#include "platform/FileBytes.h"
#include "platform/MusicStream.h"

namespace morvane {

inline constexpr int kMixRate = 44100;  // samples per second

// Fills a buffer of `bytes` for the device: SDL's audio callback.
using AudioMix = void (*)(void* audio, std::uint8_t* stream, int bytes);

class SoundBank {
public:
    // Null without an audio device, after one line on stderr saying so. A
    // missing or broken file is skipped with a line naming it. The device
    // runs from here on: `mix` fills every buffer it asks for (mono float),
    // called with `audio` on the device's own thread.
    static std::unique_ptr<SoundBank> open(AudioMix mix, void* audio);

    // Closes the device, which waits for a mix under way, then frees the
    // sounds.
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Empty for a sound whose file could not be read.
    EffectSamples effect(const SoundCue& cue) const;
    // Null for a track whose file could not be read or decoded.
    CompressedMusic music(MusicTrack track) const { return music_[static_cast<int>(track)]; }

    // Held, the device's thread does not mix: what it reads may change.
    void lock() const;
    void unlock() const;

private:
    SoundBank() = default;
    void loadEffects();
    void loadMusic();

    std::uint32_t device_ = 0;                      // SDL's id, 0 while closed
    std::map<std::string, EffectSamples> effects_;  // by cue name, into effectFiles_
    std::vector<std::shared_ptr<const FileBytes>> effectFiles_;
    std::array<CompressedMusic, kMusicTrackCount> music_{};
    // ALSA's own error lines kept off stderr while the device is open.
    std::shared_ptr<void> quietAlsa_;
};

}  // namespace morvane

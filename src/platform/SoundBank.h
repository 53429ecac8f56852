// The mixer open on the audio device, with every effect decoded into memory
// and every music loop read but left compressed (MusicStream decodes it as it
// plays). Opening the device and reading the sounds take a tenth of a second
// or more (longer where no device answers and the drivers give up one by
// one), so SdlAudio builds the bank on a thread of its own while the first
// frames are already on screen.
//
// The mixer works in mono 32-bit float at 44.1 kHz, whatever the device:
// every sound is mono, and float sums of many sounds keep their peaks above
// full scale for the limiter to bring down, where 16-bit sums would already
// be clipped. SDL converts the result to what the device takes.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "core/SoundCue.h"
#include "platform/MusicStream.h"

struct Mix_Chunk;

namespace morvane {

inline constexpr int kMixRate = 44100;  // samples per second

class SoundBank {
public:
    // Null without an audio device, after one line on stderr saying so. A
    // missing or broken file is skipped with a line naming it.
    static std::unique_ptr<SoundBank> open();

    // Frees the sounds and closes the device; on the thread that plays.
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Null for a sound whose file could not be read.
    Mix_Chunk* effect(const SoundCue& cue) const;
    // Null for a track whose file could not be read or decoded.
    CompressedMusic music(MusicTrack track) const { return music_[static_cast<int>(track)]; }

private:
    SoundBank() = default;
    void loadEffects();
    void loadMusic();

    std::map<std::string, Mix_Chunk*> effects_;  // by cue name
    std::array<CompressedMusic, kMusicTrackCount> music_{};
    // ALSA's own error lines kept off stderr while the device is open.
    std::shared_ptr<void> quietAlsa_;
};

}  // namespace morvane

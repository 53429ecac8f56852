// The mixer open on the audio device, with every effect and music loop
// decoded into memory. Opening the device and decoding the Ogg loops take a
// tenth of a second or more (longer where no device answers and the drivers
// give up one by one), so SdlAudio builds the bank on a thread of its own
// while the first frames are already on screen.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/SoundCue.h"
#include "platform/SoundOptions.h"

struct Mix_Chunk;

namespace morvane {

class SoundBank {
public:
    // Null without an audio device, after one line on stderr saying so. A
    // missing or broken file is skipped with a line naming it.
    static std::unique_ptr<SoundBank> open(const SoundOptions& options);

    // Frees the sounds and closes the device; on the thread that plays.
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Null for a sound whose file could not be read.
    Mix_Chunk* effect(const SoundCue& cue) const;
    Mix_Chunk* music(MusicTrack track) const { return music_[static_cast<int>(track)]; }

private:
    SoundBank() = default;
    void loadEffects(int volume);
    void loadMusic();

    std::map<std::string, Mix_Chunk*> effects_;  // by cue name
    std::array<Mix_Chunk*, kMusicTrackCount> music_{};
};

}  // namespace morvane

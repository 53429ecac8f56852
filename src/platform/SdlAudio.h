// Sound through SDL_mixer: every effect and music loop is loaded at start,
// effects play on free mixer channels, music crossfades between two reserved
// channels. Without an audio device the game plays silent after one line on
// stderr; a missing or broken file is skipped with a line naming it.
//
// Latency: the device is opened with a 512-sample buffer at 44.1 kHz (11.6
// ms), so a sound asked for during a frame starts within two buffers, about
// 23 ms, or 1.4 frames at 60 Hz.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "platform/SoundCue.h"
#include "platform/SoundOptions.h"

struct Mix_Chunk;

namespace morvane {

class SdlAudio {
public:
    explicit SdlAudio(const SoundOptions& options);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void play(const SoundCue& cue);
    void playMusic(MusicTrack track, int fadeFrames);
    // Silences everything, or brings it back where it was.
    void toggleMute();

private:
    bool openDevice();
    void loadEffects();
    void loadMusic();
    Mix_Chunk* load(const std::string& path);
    void logRequest(const std::string& what) const;

    SoundOptions options_;
    bool open_ = false;
    bool muted_ = false;
    std::map<std::string, Mix_Chunk*> effects_;  // by cue name
    std::array<Mix_Chunk*, kMusicTrackCount> music_{};
    MusicTrack track_ = MusicTrack::None;
    int musicChannel_ = 0;
    // MORVANE_SOUND_LOG names a file that gets a line per request, with the
    // number of samples the mixer had produced by then: where in the output
    // the sound should start.
    std::FILE* log_ = nullptr;
    std::atomic<std::uint64_t> mixedSamples_{0};
};

}  // namespace morvane

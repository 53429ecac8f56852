// The sounds and the music change one simulated frame asks for. A step reports
// them instead of playing them, so a frame simulated again after a rollback,
// or one that is never shown, makes no sound; the game plays the cues of the
// frames it shows, in order.
#pragma once

#include <array>

#include "core/SoundCue.h"

namespace morvane {

struct MusicCue {
    MusicTrack track = MusicTrack::None;
    int fadeFrames = 0;
    bool operator==(const MusicCue&) const = default;
};

class FrameCues {
public:
    // More sounds than one frame of four wells can start; the rest are dropped.
    static constexpr int kCapacity = 48;

    void sound(SoundId id, int variant = 0) {
        if (count_ < kCapacity) sounds_[count_++] = {id, variant};
    }
    // Requests are kept in order; the player of the music takes them in turn.
    void music(MusicTrack track, int fadeFrames) {
        if (musicCount_ < kMusicCapacity) music_[musicCount_++] = {track, fadeFrames};
    }

    int soundCount() const { return count_; }
    const SoundCue& soundAt(int index) const { return sounds_[index]; }
    int musicCount() const { return musicCount_; }
    const MusicCue& musicAt(int index) const { return music_[index]; }

    bool operator==(const FrameCues& other) const {
        if (count_ != other.count_ || musicCount_ != other.musicCount_) return false;
        for (int i = 0; i < count_; ++i)
            if (!(sounds_[i] == other.sounds_[i])) return false;
        for (int i = 0; i < musicCount_; ++i)
            if (!(music_[i] == other.music_[i])) return false;
        return true;
    }

private:
    static constexpr int kMusicCapacity = 4;

    std::array<SoundCue, kCapacity> sounds_{};
    std::array<MusicCue, kMusicCapacity> music_{};
    int count_ = 0;
    int musicCount_ = 0;
};

}  // namespace morvane

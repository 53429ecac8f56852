// The music as the mixer hears it: the track playing and, while a crossfade
// lasts, the one leaving, each decoded as it plays and faded sample by sample.
// The frames start tracks, set the level and pause; the audio thread mixes.
// A lock keeps the two apart; it is held only to swap a stream or to mix one
// buffer (a few hundred microseconds of decoding).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/MusicStream.h"

namespace morvane {

class MusicCrossfader {
public:
    // The new track fades in while the one playing fades out from where it
    // is, both over fadeSamples (0: at once). A null stream only fades out.
    void start(std::unique_ptr<MusicStream> stream, int fadeSamples);
    // The music's level, full scale 1, applied on top of the fades.
    void setGain(float gain);
    // Paused music gives silence and keeps its place.
    void setPaused(bool paused);

    // On the audio thread: adds the music to `out` (mono).
    void mixInto(float* out, int samples);

    // Samples into the loop of the track playing, or -1 without one.
    std::int64_t position() const;

private:
    // A stream and its fade: the level moves by `step` a sample until it
    // reaches `target`.
    struct Voice {
        std::unique_ptr<MusicStream> stream;
        float level = 0;
        float target = 0;
        float step = 0;
        bool sounding() const { return stream != nullptr && (level > 0 || target > 0); }
        void fadeTo(float to, int fadeSamples);
        void mixInto(float* out, int samples, float gain);
    };

    mutable std::mutex lock_;
    Voice playing_;
    Voice leaving_;  // kept until the next start, so the audio thread never frees
    float gain_ = 1;
    bool paused_ = false;
};

}  // namespace morvane

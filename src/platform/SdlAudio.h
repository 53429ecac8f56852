// Sound through SDL's audio device: effects play on sixteen voices
// (EffectMixer), the music is decoded as it plays and crossfades beneath them
// (MusicCrossfader), and a limiter ends the mix so that no pile of sounds
// ever clips. The device is
// opened and the sounds read on a thread of their own (see SoundBank), so the
// window shows its first frame without waiting for them. Until that is done
// effects are not played; the music last asked for, and the mute, take
// effect as soon as it is. Without an audio device the game plays silent
// after one line on stderr.
//
// Latency: the device is opened with a 512-sample buffer at 44.1 kHz (11.6
// ms), so a sound asked for during a frame starts within two buffers, about
// 23 ms, or 1.4 frames at 60 Hz.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "core/SoundCue.h"
#include "platform/EffectMixer.h"
#include "platform/MusicCrossfader.h"
#include "platform/PeakLimiter.h"
#include "platform/SoundBank.h"
#include "platform/SoundOptions.h"

struct SDL_Thread;

namespace morvane {

class SdlAudio {
public:
    // Starts opening the device and loading the sounds, and returns at once.
    explicit SdlAudio(const SoundOptions& options);
    // Waits for the loading if it is still going.
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Once a frame: takes the sounds over when they are ready.
    void update();
    // True once update() has found the loading ended, with or without a
    // device.
    bool loaded() const { return loader_ == nullptr; }

    void play(const SoundCue& cue);
    void playMusic(MusicTrack track, int fadeFrames);
    // Silences everything, or brings it back where it was.
    void toggleMute();
    // New volumes from now on: the playing music and every effect, also
    // those already playing out.
    void setVolumes(const SoundOptions& volumes);

    // What the device has been given, for checks of the mix: samples mixed
    // so far, samples into the loop of the track playing (-1 without one),
    // and the loudest sample mixed since the last call (full scale 1).
    std::uint64_t mixedSamples() const { return mixedSamples_.load(); }
    std::int64_t musicPosition() const { return music_.position(); }
    float takeOutputPeak() { return outputPeak_.exchange(0); }
    bool muted() const { return muted_; }
    // Effects sounding now, paused ones included.
    int playingEffects() const;

private:
    // What the loading thread hands over; `done` tells the frames when.
    struct Loading {
        std::unique_ptr<SoundBank> bank;
        std::atomic<bool> done{false};
    };
    // The device's thread stands on this object from the moment the bank
    // opens the device, while the bank is still loading.
    struct LoadRequest {
        Loading* into;
        SdlAudio* audio;
    };
    static int load(void* request);
    static void mix(void* audio, std::uint8_t* stream, int bytes);
    void finishMix(float* samples, int count);
    void takeLoadedBank();
    void applyVolumes();
    void startMusic(int fadeFrames);
    void logRequest(const std::string& what) const;

    SoundOptions options_;
    Loading loading_;
    LoadRequest request_{&loading_, this};
    SDL_Thread* loader_ = nullptr;     // null once the bank is taken over
    std::unique_ptr<SoundBank> bank_;  // null while loading, and without a device
    bool muted_ = false;
    MusicTrack track_ = MusicTrack::None;  // asked for; playing once the bank is there
    int pendingFadeFrames_ = 0;            // the fade it was asked with, while loading

    // Used by the audio thread once the bank is there (mixing_, set with the
    // device locked); until then it gives silence and counts nothing.
    bool mixing_ = false;
    EffectMixer effects_;
    MusicCrossfader music_;
    PeakLimiter limiter_;
    std::atomic<float> outputPeak_{0};
    // MORVANE_SOUND_LOG names a file that gets a line per request, with the
    // number of samples the mixer had produced by then: where in the output
    // the sound should start.
    std::FILE* log_ = nullptr;
    std::atomic<std::uint64_t> mixedSamples_{0};
};

}  // namespace morvane

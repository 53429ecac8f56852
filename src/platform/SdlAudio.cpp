#include "platform/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace morvane {

namespace {

constexpr int kFramesPerSecond = 60;
// -1 dBFS: room left for the device's own conversion to round upwards.
constexpr float kLimiterCeiling = 0.891f;
// 80 ms: a burst of locks ducks the mix for about as long as it lasts.
constexpr float kLimiterReleaseSamples = 0.080f * kMixRate;

float share(int volume) { return static_cast<float>(std::clamp(volume, 0, kMaxVolume)) / kMaxVolume; }

}  // namespace

// An SDL thread rather than a std::thread: SDL keeps per-thread data (its
// error text) that it frees only for threads of its own.
SdlAudio::SdlAudio(const SoundOptions& options) : options_(options), limiter_(kLimiterCeiling, kLimiterReleaseSamples) {
    // Line by line, so that a script can follow the game as it plays.
    if (const char* logPath = std::getenv("MORVANE_SOUND_LOG")) log_ = std::fopen(logPath, "w");
    if (log_ != nullptr) std::setvbuf(log_, nullptr, _IOLBF, 0);
    loader_ = SDL_CreateThread(load, "morvane-sound", &request_);
    if (loader_ == nullptr) {
        load(&request_);
        takeLoadedBank();
    }
}

// The device closes first: its thread mixes from the members below.
SdlAudio::~SdlAudio() {
    if (loader_ != nullptr) SDL_WaitThread(loader_, nullptr);
    loading_.bank.reset();
    bank_.reset();
    if (log_ != nullptr) std::fclose(log_);
}

int SdlAudio::load(void* request) {
    const auto* asked = static_cast<LoadRequest*>(request);
    asked->into->bank = SoundBank::open(mix, asked->audio);
    asked->into->done.store(true, std::memory_order_release);
    return 0;
}

void SdlAudio::update() {
    if (loader_ == nullptr || !loading_.done.load(std::memory_order_acquire)) return;
    SDL_WaitThread(loader_, nullptr);
    loader_ = nullptr;
    takeLoadedBank();
}

// Until the bank is taken over the device hears silence and no sample is
// counted: the log counts from the first buffer the game's sounds could be in.
void SdlAudio::takeLoadedBank() {
    bank_ = std::move(loading_.bank);
    if (bank_ == nullptr) return;
    if (track_ != MusicTrack::None) startMusic(pendingFadeFrames_);
    bank_->lock();
    applyVolumes();
    music_.setPaused(muted_);
    effects_.setPaused(muted_);
    mixing_ = true;
    bank_->unlock();
}

// The one place the volumes reach the mix: the effects through the voices'
// volume, the music through the crossfader's level. Both scale linearly from
// silent (0) to the files' own level (kMaxVolume). Called with the device
// locked.
void SdlAudio::applyVolumes() {
    effects_.setVolume(static_cast<int>(std::lround(EffectMixer::kFullVolume * share(options_.effectVolume))));
    music_.setGain(share(options_.musicVolume));
}

// The music first, into a silent buffer, the effects on top, then the limiter.
void SdlAudio::mix(void* audio, std::uint8_t* stream, int bytes) {
    auto* self = static_cast<SdlAudio*>(audio);
    auto* samples = reinterpret_cast<float*>(stream);
    const int count = bytes / static_cast<int>(sizeof(float));
    std::fill(samples, samples + count, 0.0f);
    if (!self->mixing_) return;
    self->music_.mixInto(samples, count);
    self->effects_.mixInto(samples, count);
    self->finishMix(samples, count);
}

// Everything is mixed: limit it, and count and measure what the device gets.
void SdlAudio::finishMix(float* samples, int count) {
    limiter_.process(samples, count);
    float peak = 0;
    for (int i = 0; i < count; ++i) peak = std::max(peak, std::abs(samples[i]));
    // Raised, never lowered: a reader's reset between the load and the store
    // must not be overwritten by an older peak.
    float seen = outputPeak_.load();
    while (peak > seen && !outputPeak_.compare_exchange_weak(seen, peak)) {
    }
    mixedSamples_.fetch_add(static_cast<std::uint64_t>(count));
}

void SdlAudio::logRequest(const std::string& what) const {
    if (log_ != nullptr)
        std::fprintf(log_, "sample=%llu %s\n", static_cast<unsigned long long>(mixedSamples_.load()), what.c_str());
}

// An effect asked for while loading is let go: played late it would belong
// to no event the player sees.
void SdlAudio::play(const SoundCue& cue) {
    if (bank_ == nullptr) return;
    logRequest("sound=" + cueName(cue));
    if (muted_) return;
    const EffectSamples effect = bank_->effect(cue);
    bank_->lock();
    effects_.play(effect);
    bank_->unlock();
}

int SdlAudio::playingEffects() const {
    if (bank_ == nullptr) return 0;
    bank_->lock();
    const int playing = effects_.playing();
    bank_->unlock();
    return playing;
}

// Scenes ask for their music every frame: only a change starts a track.
void SdlAudio::playMusic(MusicTrack track, int fadeFrames) {
    if (track == track_) return;
    track_ = track;
    pendingFadeFrames_ = fadeFrames;
    if (bank_ != nullptr) startMusic(fadeFrames);
}

// The old track fades out while the new one fades in, both over the screen
// fade's length.
void SdlAudio::startMusic(int fadeFrames) {
    logRequest(std::string("music=") + musicName(track_));
    music_.start(MusicStream::open(bank_->music(track_), kMixRate), fadeFrames * kMixRate / kFramesPerSecond);
}

void SdlAudio::toggleMute() {
    muted_ = !muted_;
    if (bank_ == nullptr) return;
    bank_->lock();
    music_.setPaused(muted_);
    effects_.setPaused(muted_);
    bank_->unlock();
}

void SdlAudio::setVolumes(const SoundOptions& volumes) {
    options_ = volumes;
    logRequest("volumes=" + std::to_string(volumes.effectVolume) + "," + std::to_string(volumes.musicVolume));
    if (bank_ == nullptr) return;
    bank_->lock();
    applyVolumes();
    bank_->unlock();
}

}  // namespace morvane

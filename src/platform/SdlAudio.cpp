#include "platform/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

namespace morvane {

namespace {

constexpr int kMillisecondsPerFrame = 1000 / 60;
constexpr int kBytesPerSample = 2 * 2;  // 16 bits, stereo

int mixerVolume(int volume) { return MIX_MAX_VOLUME * volume / kMaxVolume; }

// Counts what the mixer has produced, so the log can say where in the output
// stream a request was made.
void countMixed(void* counter, Uint8* /*stream*/, int bytes) {
    static_cast<std::atomic<std::uint64_t>*>(counter)->fetch_add(static_cast<std::uint64_t>(bytes / kBytesPerSample));
}

}  // namespace

// An SDL thread rather than a std::thread: SDL keeps per-thread data (its
// error text) that it frees only for threads of its own.
SdlAudio::SdlAudio(const SoundOptions& options) : options_(options) {
    // Line by line, so that a script can follow the game as it plays.
    if (const char* logPath = std::getenv("MORVANE_SOUND_LOG")) log_ = std::fopen(logPath, "w");
    if (log_ != nullptr) std::setvbuf(log_, nullptr, _IOLBF, 0);
    loading_.options = options;
    loader_ = SDL_CreateThread(load, "morvane-sound", &loading_);
    if (loader_ == nullptr) {
        load(&loading_);
        takeLoadedBank();
    }
}

SdlAudio::~SdlAudio() {
    if (loader_ != nullptr) SDL_WaitThread(loader_, nullptr);
    if (bank_ != nullptr) Mix_SetPostMix(nullptr, nullptr);
    if (log_ != nullptr) std::fclose(log_);
}

int SdlAudio::load(void* loading) {
    auto* into = static_cast<Loading*>(loading);
    into->bank = SoundBank::open(into->options);
    into->done.store(true, std::memory_order_release);
    return 0;
}

void SdlAudio::update() {
    if (loader_ == nullptr || !loading_.done.load(std::memory_order_acquire)) return;
    SDL_WaitThread(loader_, nullptr);
    loader_ = nullptr;
    takeLoadedBank();
}

void SdlAudio::takeLoadedBank() {
    bank_ = std::move(loading_.bank);
    if (bank_ == nullptr) return;
    applyVolumes();  // they may have changed while it loaded
    if (log_ != nullptr) Mix_SetPostMix(countMixed, &mixedSamples_);
    if (track_ != MusicTrack::None) startMusic(pendingFadeFrames_);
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
    if (Mix_Chunk* chunk = bank_->effect(cue)) Mix_PlayChannel(-1, chunk, 0);
}

void SdlAudio::playMusic(MusicTrack track, int fadeFrames) {
    if (track == track_) return;
    track_ = track;
    pendingFadeFrames_ = fadeFrames;
    if (bank_ != nullptr) startMusic(fadeFrames);
}

// The old track fades out on its channel while the new one fades in on the
// other, both over the screen fade's length.
void SdlAudio::startMusic(int fadeFrames) {
    logRequest(std::string("music=") + musicName(track_));
    const int fadeMs = fadeFrames * kMillisecondsPerFrame;
    if (fadeMs > 0)
        Mix_FadeOutChannel(musicChannel_, fadeMs);
    else
        Mix_HaltChannel(musicChannel_);
    musicChannel_ = 1 - musicChannel_;
    Mix_HaltChannel(musicChannel_);
    Mix_Chunk* chunk = bank_->music(track_);
    if (chunk == nullptr) return;
    Mix_Volume(musicChannel_, mixerVolume(options_.musicVolume));
    Mix_FadeInChannel(musicChannel_, chunk, -1, fadeMs);
    if (muted_) Mix_Pause(musicChannel_);
}

void SdlAudio::toggleMute() {
    muted_ = !muted_;
    if (bank_ == nullptr) return;
    if (muted_)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void SdlAudio::setVolumes(const SoundOptions& volumes) {
    options_ = volumes;
    logRequest("volumes=" + std::to_string(volumes.effectVolume) + "," + std::to_string(volumes.musicVolume));
    if (bank_ != nullptr) applyVolumes();
}

void SdlAudio::applyVolumes() {
    for (int id = 0; id < kSoundIdCount; ++id) {
        const VariantRange range = soundVariants(static_cast<SoundId>(id));
        for (int variant = range.first; variant <= range.last; ++variant)
            if (Mix_Chunk* chunk = bank_->effect({static_cast<SoundId>(id), variant}))
                Mix_VolumeChunk(chunk, mixerVolume(options_.effectVolume));
    }
    Mix_Volume(musicChannel_, mixerVolume(options_.musicVolume));
}

}  // namespace morvane

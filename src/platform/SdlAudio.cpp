#include "platform/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace morvane {

namespace {

constexpr int kRate = 44100;         // samples per second
constexpr int kBufferSamples = 512;  // 11.6 ms: see the header
constexpr int kChannels = 16;        // effects playing at once, besides the music
constexpr int kMusicChannels = 2;    // 0 and 1: the old track fades out while the new one fades in
constexpr int kMillisecondsPerFrame = 1000 / 60;

int mixerVolume(int volume) { return MIX_MAX_VOLUME * volume / kMaxVolume; }

constexpr int kBytesPerSample = 2 * 2;  // 16 bits, stereo

// Counts what the mixer has produced, so the log can say where in the output
// stream a request was made.
void countMixed(void* counter, Uint8* /*stream*/, int bytes) {
    static_cast<std::atomic<std::uint64_t>*>(counter)->fetch_add(static_cast<std::uint64_t>(bytes / kBytesPerSample));
}

}  // namespace

SdlAudio::SdlAudio(const SoundOptions& options) : options_(options) {
    // Line by line, so that a script can follow the game as it plays.
    if (const char* logPath = std::getenv("MORVANE_SOUND_LOG")) log_ = std::fopen(logPath, "w");
    if (log_ != nullptr) std::setvbuf(log_, nullptr, _IOLBF, 0);
    open_ = openDevice();
    if (!open_) return;
    if (log_ != nullptr) Mix_SetPostMix(countMixed, &mixedSamples_);
    loadEffects();
    loadMusic();
}

SdlAudio::~SdlAudio() {
    if (log_ != nullptr) std::fclose(log_);
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    for (auto& [name, chunk] : effects_) Mix_FreeChunk(chunk);
    for (Mix_Chunk* chunk : music_)
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "morvane: playing without sound: %s\n", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kBufferSamples) != 0) {
        std::fprintf(stderr, "morvane: playing without sound: %s\n", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels + kMusicChannels);
    Mix_ReserveChannels(kMusicChannels);
    return true;
}

Mix_Chunk* SdlAudio::load(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) std::fprintf(stderr, "morvane: %s skipped: %s\n", path.c_str(), Mix_GetError());
    return chunk;
}

void SdlAudio::loadEffects() {
    for (int id = 0; id < kSoundIdCount; ++id) {
        const VariantRange range = soundVariants(static_cast<SoundId>(id));
        for (int variant = range.first; variant <= range.last; ++variant) {
            const SoundCue cue{static_cast<SoundId>(id), variant};
            Mix_Chunk* chunk = load(soundFilePath(cue));
            if (chunk == nullptr) continue;
            Mix_VolumeChunk(chunk, mixerVolume(options_.effectVolume));
            effects_[cueName(cue)] = chunk;
        }
    }
}

void SdlAudio::loadMusic() {
    for (int track = 1; track < kMusicTrackCount; ++track)
        music_[track] = load(musicFilePath(static_cast<MusicTrack>(track)));
}

void SdlAudio::logRequest(const std::string& what) const {
    if (log_ != nullptr)
        std::fprintf(log_, "sample=%llu %s\n", static_cast<unsigned long long>(mixedSamples_.load()), what.c_str());
}

void SdlAudio::play(const SoundCue& cue) {
    if (!open_) return;
    logRequest("sound=" + cueName(cue));
    if (muted_) return;
    const auto found = effects_.find(cueName(cue));
    if (found != effects_.end()) Mix_PlayChannel(-1, found->second, 0);
}

// The old track fades out on its channel while the new one fades in on the
// other, both over the screen fade's length.
void SdlAudio::playMusic(MusicTrack track, int fadeFrames) {
    if (!open_ || track == track_) return;
    logRequest(std::string("music=") + musicName(track));
    track_ = track;
    const int fadeMs = fadeFrames * kMillisecondsPerFrame;
    if (fadeMs > 0)
        Mix_FadeOutChannel(musicChannel_, fadeMs);
    else
        Mix_HaltChannel(musicChannel_);
    musicChannel_ = 1 - musicChannel_;
    Mix_HaltChannel(musicChannel_);
    Mix_Chunk* chunk = music_[static_cast<int>(track)];
    if (chunk == nullptr) return;
    Mix_Volume(musicChannel_, mixerVolume(options_.musicVolume));
    Mix_FadeInChannel(musicChannel_, chunk, -1, fadeMs);
    if (muted_) Mix_Pause(musicChannel_);
}

void SdlAudio::toggleMute() {
    if (!open_) return;
    muted_ = !muted_;
    if (muted_)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace morvane

#include "platform/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

namespace morvane {

namespace {

constexpr int kRate = 44100;         // samples per second
constexpr int kBufferSamples = 512;  // 11.6 ms: see SdlAudio.h
constexpr int kChannels = 16;        // effects playing at once, besides the music
constexpr int kMusicChannels = 2;    // see SdlAudio::playMusic

bool openDevice() {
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

Mix_Chunk* load(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) std::fprintf(stderr, "morvane: %s skipped: %s\n", path.c_str(), Mix_GetError());
    return chunk;
}

}  // namespace

std::unique_ptr<SoundBank> SoundBank::open(const SoundOptions& options) {
    if (!openDevice()) return nullptr;
    std::unique_ptr<SoundBank> bank(new SoundBank);
    bank->loadEffects(options.effectVolume);
    bank->loadMusic();
    return bank;
}

SoundBank::~SoundBank() {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : effects_) Mix_FreeChunk(chunk);
    for (Mix_Chunk* chunk : music_)
        if (chunk != nullptr) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundBank::effect(const SoundCue& cue) const {
    const auto found = effects_.find(cueName(cue));
    return found == effects_.end() ? nullptr : found->second;
}

void SoundBank::loadEffects(int volume) {
    for (int id = 0; id < kSoundIdCount; ++id) {
        const VariantRange range = soundVariants(static_cast<SoundId>(id));
        for (int variant = range.first; variant <= range.last; ++variant) {
            const SoundCue cue{static_cast<SoundId>(id), variant};
            Mix_Chunk* chunk = load(soundFilePath(cue));
            if (chunk == nullptr) continue;
            Mix_VolumeChunk(chunk, MIX_MAX_VOLUME * volume / kMaxVolume);
            effects_[cueName(cue)] = chunk;
        }
    }
}

void SoundBank::loadMusic() {
    for (int track = 1; track < kMusicTrackCount; ++track)
        music_[track] = load(musicFilePath(static_cast<MusicTrack>(track)));
}

}  // namespace morvane

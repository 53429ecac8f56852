#include "platform/SoundBank.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace morvane {

namespace {

constexpr int kBufferSamples = 512;  // 11.6 ms: see SdlAudio.h
constexpr int kChannels = 16;        // effects playing at once; the music plays beside them

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// ALSA prints its own errors while SDL tries its devices, a dozen lines where
// no sound card answers; the game says it once, in its own words. SDL loads
// libasound itself, so the handler is set on the same library through dlopen
// and no ALSA header or link is needed.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
public:
    QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) { setHandler(&ignoreAlsaError); }
    ~QuietAlsa() {
        setHandler(nullptr);
        if (library_ != nullptr) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    void setHandler(AlsaErrorHandler handler) const {
        if (library_ == nullptr) return;
        if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library_, "snd_lib_error_set_handler")))
            set(handler);
    }
    void* library_;
};
#else
struct QuietAlsa {};
#endif

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "morvane: playing without sound: %s\n", SDL_GetError());
        return false;
    }
    // No format or rate change allowed: SDL converts for the device, and the
    // music streams and the limiter can count on what they get.
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_F32SYS, 1, kBufferSamples, nullptr, 0) != 0) {
        std::fprintf(stderr, "morvane: playing without sound: %s\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    return true;
}

// A file that does not decode is skipped here, not found broken while it plays.
CompressedMusic readMusic(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "morvane: %s skipped: cannot be read\n", path.c_str());
        return nullptr;
    }
    auto bytes = std::make_shared<const std::vector<unsigned char>>(std::istreambuf_iterator<char>(file),
                                                                    std::istreambuf_iterator<char>());
    if (MusicStream::open(bytes, kMixRate) == nullptr) {
        std::fprintf(stderr, "morvane: %s skipped: not a mono Ogg Vorbis loop at %d Hz\n", path.c_str(), kMixRate);
        return nullptr;
    }
    return bytes;
}

Mix_Chunk* load(const std::string& path) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (chunk == nullptr) std::fprintf(stderr, "morvane: %s skipped: %s\n", path.c_str(), Mix_GetError());
    return chunk;
}

}  // namespace

std::unique_ptr<SoundBank> SoundBank::open() {
    auto quiet = std::make_shared<QuietAlsa>();
    if (!openDevice()) return nullptr;
    std::unique_ptr<SoundBank> bank(new SoundBank);
    bank->quietAlsa_ = std::move(quiet);
    bank->loadEffects();
    bank->loadMusic();
    return bank;
}

SoundBank::~SoundBank() {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : effects_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SoundBank::effect(const SoundCue& cue) const {
    const auto found = effects_.find(cueName(cue));
    return found == effects_.end() ? nullptr : found->second;
}

void SoundBank::loadEffects() {
    for (int id = 0; id < kSoundIdCount; ++id) {
        const VariantRange range = soundVariants(static_cast<SoundId>(id));
        for (int variant = range.first; variant <= range.last; ++variant) {
            const SoundCue cue{static_cast<SoundId>(id), variant};
            Mix_Chunk* chunk = load(soundFilePath(cue));
            if (chunk == nullptr) continue;
            effects_[cueName(cue)] = chunk;
        }
    }
}

void SoundBank::loadMusic() {
    for (int track = 1; track < kMusicTrackCount; ++track)
        music_[track] = readMusic(musicFilePath(static_cast<MusicTrack>(track)));
}

}  // namespace morvane

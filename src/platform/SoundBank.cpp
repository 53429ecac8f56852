#include "platform/SoundBank.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace morvane {

namespace {

constexpr int kBufferSamples = 512;  // 11.6 ms: see SdlAudio.h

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

// No format or rate change allowed: SDL converts for the device, and the
// music streams and the limiter can count on what they get.
SDL_AudioDeviceID openDevice(AudioMix mix, void* audio) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "morvane: playing without sound: %s\n", SDL_GetError());
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kMixRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kBufferSamples;
    wanted.callback = mix;
    wanted.userdata = audio;
    SDL_AudioSpec given{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &given, 0);
    if (device == 0) {
        std::fprintf(stderr, "morvane: playing without sound: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudioDevice(device, 0);
    return device;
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

// The files are made for the mix: 16-bit mono at its rate. Anything else is
// skipped rather than converted, which would change how it sounds.
std::vector<std::int16_t> readEffect(const std::string& path) {
    SDL_AudioSpec spec{};
    Uint8* bytes = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &spec, &bytes, &length) == nullptr) {
        std::fprintf(stderr, "morvane: %s skipped: %s\n", path.c_str(), SDL_GetError());
        return {};
    }
    std::vector<std::int16_t> samples;
    if (spec.format == AUDIO_S16SYS && spec.channels == 1 && spec.freq == kMixRate) {
        samples.resize(length / sizeof(std::int16_t));
        std::memcpy(samples.data(), bytes, samples.size() * sizeof(std::int16_t));
    } else {
        std::fprintf(stderr, "morvane: %s skipped: not 16-bit mono at %d Hz\n", path.c_str(), kMixRate);
    }
    SDL_FreeWAV(bytes);
    return samples;
}

}  // namespace

std::unique_ptr<SoundBank> SoundBank::open(AudioMix mix, void* audio) {
    auto quiet = std::make_shared<QuietAlsa>();
    const SDL_AudioDeviceID device = openDevice(mix, audio);
    if (device == 0) return nullptr;
    std::unique_ptr<SoundBank> bank(new SoundBank);
    bank->device_ = device;
    bank->quietAlsa_ = std::move(quiet);
    bank->loadEffects();
    bank->loadMusic();
    return bank;
}

SoundBank::~SoundBank() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundBank::lock() const { SDL_LockAudioDevice(device_); }

void SoundBank::unlock() const { SDL_UnlockAudioDevice(device_); }

EffectSamples SoundBank::effect(const SoundCue& cue) const {
    const auto found = effects_.find(cueName(cue));
    return found == effects_.end() ? EffectSamples{} : EffectSamples(found->second);
}

void SoundBank::loadEffects() {
    for (int id = 0; id < kSoundIdCount; ++id) {
        const VariantRange range = soundVariants(static_cast<SoundId>(id));
        for (int variant = range.first; variant <= range.last; ++variant) {
            const SoundCue cue{static_cast<SoundId>(id), variant};
            std::vector<std::int16_t> samples = readEffect(soundFilePath(cue));
            if (!samples.empty()) effects_[cueName(cue)] = std::move(samples);
        }
    }
}

void SoundBank::loadMusic() {
    for (int track = 1; track < kMusicTrackCount; ++track)
        music_[track] = readMusic(musicFilePath(static_cast<MusicTrack>(track)));
}

}  // namespace morvane

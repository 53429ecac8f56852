#include "platform/SoundBank.h"

#include <SDL.h>

#include <cstdio>
#include <optional>

#include "platform/WaveFile.h"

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

// A file that does not decode is skipped here, not found broken while it
// plays. It is checked on a copy: the mapping's pages are first touched
// when the sound plays, and only then take memory.
CompressedMusic readMusic(const std::string& path) {
    std::string problem;
    const std::shared_ptr<const FileBytes> copy = FileBytes::read(path, problem);
    if (copy != nullptr && MusicStream::open(copy, kMixRate) == nullptr)
        problem = "not a mono Ogg Vorbis loop at " + std::to_string(kMixRate) + " Hz";
    CompressedMusic mapped = problem.empty() ? FileBytes::map(path, problem) : nullptr;
    if (mapped != nullptr && mapped->size() != copy->size()) problem = "changed while it was read";
    if (!problem.empty()) {
        std::fprintf(stderr, "morvane: %s skipped: %s\n", path.c_str(), problem.c_str());
        return nullptr;
    }
    return mapped;
}

// The samples, in the file's mapping, found on a copy (see readMusic).
std::optional<EffectSamples> mappedEffect(const std::string& path, std::shared_ptr<const FileBytes>& mapped,
                                          std::string& problem) {
    const std::shared_ptr<const FileBytes> copy = FileBytes::read(path, problem);
    if (copy == nullptr) return std::nullopt;
    const std::optional<EffectSamples> found = waveSamples(copy->bytes(), kMixRate, problem);
    if (!found) return std::nullopt;
    mapped = FileBytes::map(path, problem);
    if (mapped == nullptr) return std::nullopt;
    if (mapped->size() != copy->size()) {
        problem = "changed while it was read";
        return std::nullopt;
    }
    const auto offset = reinterpret_cast<const unsigned char*>(found->data()) - copy->data();
    return EffectSamples(reinterpret_cast<const std::int16_t*>(mapped->data() + offset), found->size());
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
    return found == effects_.end() ? EffectSamples{} : found->second;
}

void SoundBank::loadEffects() {
    for (int id = 0; id < kSoundIdCount; ++id) {
        const VariantRange range = soundVariants(static_cast<SoundId>(id));
        for (int variant = range.first; variant <= range.last; ++variant) {
            const SoundCue cue{static_cast<SoundId>(id), variant};
            const std::string path = soundFilePath(cue);
            std::string problem;
            std::shared_ptr<const FileBytes> file;
            const std::optional<EffectSamples> samples = mappedEffect(path, file, problem);
            if (!samples) {
                std::fprintf(stderr, "morvane: %s skipped: %s\n", path.c_str(), problem.c_str());
                continue;
            }
            effects_[cueName(cue)] = *samples;
            effectFiles_.push_back(std::move(file));
        }
    }
}

void SoundBank::loadMusic() {
    for (int track = 1; track < kMusicTrackCount; ++track)
        music_[track] = readMusic(musicFilePath(static_cast<MusicTrack>(track)));
}

}  // namespace morvane

#include "app/SoundConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace morvane {

namespace {

constexpr int kValueBufferSize = 100;  // characters

int readVolume(const char* key, int fallback, const std::string& path) {
    const std::string text = readSetting("Sound", key, kValueBufferSize, path);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || end == text.c_str() || errno == ERANGE) return fallback;
    return static_cast<int>(std::clamp<long>(value, 0, kMaxVolume));
}

}  // namespace

SoundOptions readSoundOptions(const std::string& path) {
    const SoundOptions defaults;
    SoundOptions options;
    options.effectVolume = readVolume("EffectVolume", defaults.effectVolume, path);
    options.musicVolume = readVolume("MusicVolume", defaults.musicVolume, path);
    return options;
}

}  // namespace morvane

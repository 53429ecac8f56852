/*
 * Reads both Sound volumes from the settings; each falls back to its SoundOptions default when its
 * text is no usable number.
 */
#include "app/SoundConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace morvane {

namespace {

constexpr int kValueBufferSize = 100;  // characters

int readVolume(const Settings& settings, const char* key, int fallback) {
    const std::string text = settings.read("Sound", key, kValueBufferSize);
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Text that does not start with a number, or is out of long's range, is rejected; trailing
    // characters are accepted, so "7x" gives 7, and "-3" clamps to 0.
    if (text.empty() || end == text.c_str() || errno == ERANGE) return fallback;
    return static_cast<int>(std::clamp<long>(value, 0, kMaxVolume));
}

}  // namespace

SoundOptions readSoundOptions(const Settings& settings) {
    const SoundOptions defaults;
    SoundOptions options;
    options.effectVolume = readVolume(settings, "EffectVolume", defaults.effectVolume);
    options.musicVolume = readVolume(settings, "MusicVolume", defaults.musicVolume);
    return options;
}

}  // namespace morvane

/*
 * Reads the two volumes from the Sound section through one helper that keeps the default or clamps
 * to 0..kMaxVolume, adding a readable line for each value it changed; the overload without a list
 * drops those lines.
 */
#include "platform/SoundConfig.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace morvane {

namespace {

constexpr int kValueBufferSize = 100;  // characters

int readVolume(const Settings& settings, const char* key, int fallback, std::vector<std::string>& problems) {
    const std::string text = settings.read(kSoundSection, key, kValueBufferSize);
    if (text.empty()) return fallback;
    const std::string line = std::string("[Sound] ") + key + "=" + text + ": ";
    char* end = nullptr;
    // strtol sets errno only on failure, so it is cleared first or an earlier ERANGE would reject
    // a good value.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // No digits at all, or a number beyond long's range, keeps the default.
    if (end == text.c_str() || errno == ERANGE) {
        problems.push_back(line + "volumes go from 0 to 10, " + std::to_string(fallback) + " is kept");
        return fallback;
    }
    // For example "15" becomes 10 and "-3" becomes 0, each with a line saying which is used.
    const int clamped = static_cast<int>(std::clamp<long>(value, 0, kMaxVolume));
    if (clamped != value) problems.push_back(line + "volumes go from 0 to 10, " + std::to_string(clamped) + " is used");
    return clamped;
}

}  // namespace

SoundOptions readSoundOptions(const Settings& settings, std::vector<std::string>& problems) {
    const SoundOptions defaults;
    SoundOptions options;
    options.effectVolume = readVolume(settings, kEffectVolumeKey, defaults.effectVolume, problems);
    options.musicVolume = readVolume(settings, kMusicVolumeKey, defaults.musicVolume, problems);
    return options;
}

SoundOptions readSoundOptions(const Settings& settings) {
    std::vector<std::string> ignored;
    return readSoundOptions(settings, ignored);
}

}  // namespace morvane

// The "Sound" section of setting.ini: effect and music volumes, 0..10.
#pragma once

#include <string>
#include <vector>

#include "core/Settings.h"
#include "platform/SoundOptions.h"

namespace morvane {

inline constexpr const char* kSoundSection = "Sound";
inline constexpr const char* kEffectVolumeKey = "EffectVolume";
inline constexpr const char* kMusicVolumeKey = "MusicVolume";

// A missing key keeps its default; one that is no number keeps it too, and
// numbers outside 0..10 are clamped, each with a line in problems.
SoundOptions readSoundOptions(const Settings& settings, std::vector<std::string>& problems);
SoundOptions readSoundOptions(const Settings& settings);

}  // namespace morvane

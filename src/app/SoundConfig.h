// The "Sound" section of setting.ini: effect and music volumes, 0..10.
#pragma once

#include "app/Settings.h"
#include "platform/SoundOptions.h"

namespace morvane {

// A missing key or one that is no number keeps its default; numbers outside
// 0..10 are clamped.
SoundOptions readSoundOptions(const Settings& settings);

}  // namespace morvane

// How loud the game plays, as read from setting.ini at start.
#pragma once

namespace morvane {

inline constexpr int kMaxVolume = 10;

struct SoundOptions {
    int effectVolume = 7;  // 0 (silent) .. kMaxVolume
    int musicVolume = 5;   // 0 (silent) .. kMaxVolume
};

}  // namespace morvane

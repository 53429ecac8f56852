/*
 * Turns sound and music ids into the names and file paths the game loads, by indexing two constant
 * tables with each enum's value. A sound with a variant range gets its variant number, clamped
 * into that range, appended to its name.
 */
#include "core/SoundCue.h"

#include <algorithm>
#include <array>

namespace morvane {

namespace {

struct SoundEntry {
    const char* name;
    VariantRange variants;
};

constexpr int kLastComboFile = 9;  // longer chains sound like the ninth

// Indexed by the SoundId's value, so the entries must stay in the enum's order.
constexpr std::array<SoundEntry, kSoundIdCount> kSounds = {{
    {"menu_cursor", {}},
    {"menu_confirm", {}},
    {"menu_back", {}},
    {"count", {1, 3}},
    {"count_go", {}},
    {"enter", {0, 9}},
    {"move", {}},
    {"turn", {}},
    {"kick", {}},
    {"land", {}},
    {"lock", {}},
    {"clear", {1, 4}},
    {"combo", {2, kLastComboFile}},
    {"section", {}},
    {"level_stop", {}},
    {"grade_up", {}},
    {"garbage_sent", {}},
    {"garbage_rise", {}},
    {"top_out", {}},
    {"game_over", {}},
    {"curtain", {}},
    {"new_record", {}},
    {"wheel_turn", {}},
    {"wheel_enter", {}},
    {"wheel_erase", {}},
    {"wheel_end", {}},
    {"continue_tick", {}},
    {"versus_join", {}},
    {"versus_ready", {}},
    {"versus_win", {}},
    {"versus_lose", {}},
    {"settings_row", {}},
}};

// Indexed by the MusicTrack's value, so the names must stay in the enum's order.
constexpr std::array<const char*, kMusicTrackCount> kMusicNames = {
    "none", "title", "game_calm", "game_driving", "game_urgent", "game_danger", "result", "versus",
};

}  // namespace

const char* soundName(SoundId id) { return kSounds[static_cast<int>(id)].name; }

VariantRange soundVariants(SoundId id) { return kSounds[static_cast<int>(id)].variants; }

std::string cueName(const SoundCue& cue) {
    const VariantRange range = soundVariants(cue.id);
    if (!range.hasVariants()) return soundName(cue.id);
    // An out-of-range variant is clamped, not rejected: combo with variant 12 gives combo9, and
    // with variant 0 gives combo2.
    return soundName(cue.id) + std::to_string(std::clamp(cue.variant, range.first, range.last));
}

std::string soundFilePath(const SoundCue& cue) { return "sound/" + cueName(cue) + ".wav"; }

const char* musicName(MusicTrack track) { return kMusicNames[static_cast<int>(track)]; }

std::string musicFilePath(MusicTrack track) {
    // None has no file, so callers get an empty path.
    if (track == MusicTrack::None) return {};
    return std::string("music/") + musicName(track) + ".ogg";
}

}  // namespace morvane

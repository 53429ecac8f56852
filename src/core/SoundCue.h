// The sounds and music tracks the game asks for, by name. Scenes and the board
// say what happened; the platform decides how it sounds (SdlAudio) or writes
// it down (HeadlessPlatform). The file names are shared by soundgen, which
// makes the files, and the player, which loads them.
#pragma once

#include <string>

namespace morvane {

enum class SoundId : int {
    MenuCursor,
    MenuConfirm,
    MenuBack,
    CountDigit,  // variant: the digit shown, 3..1
    CountGo,
    PieceEnter,  // variant: the piece's kind, 0..9
    Move,
    Turn,
    Kick,
    Land,
    Lock,
    Clear,  // variant: rows cleared, 1..4
    Combo,  // variant: length of the chain, 2 and up
    SectionAdvance,
    LevelStop,
    GradeUp,
    GarbageSent,
    GarbageRise,
    TopOut,
    GameOver,
    Curtain,
    NewRecord,
    WheelTurn,
    WheelEnter,
    WheelErase,
    WheelEnd,
    ContinueTick,
    VersusJoin,
    VersusReady,
    VersusWin,
    VersusLose,
    SettingsRow,
};

inline constexpr int kSoundIdCount = static_cast<int>(SoundId::SettingsRow) + 1;

struct SoundCue {
    SoundId id = SoundId::MenuCursor;
    int variant = 0;
    bool operator==(const SoundCue&) const = default;
};

enum class MusicTrack : int { None, Title, GameCalm, GameDriving, GameUrgent, GameDanger, Result, Versus };

inline constexpr int kMusicTrackCount = static_cast<int>(MusicTrack::Versus) + 1;

// The variants a sound has files for: first..last, or 0..0 for a sound with
// one file. A cue's variant outside the range uses the nearest file.
struct VariantRange {
    int first = 0;
    int last = 0;
    bool hasVariants() const { return last > first; }
};

const char* soundName(SoundId id);
VariantRange soundVariants(SoundId id);
// "lock", "clear4": the cue's name with its variant, as traces print it.
std::string cueName(const SoundCue& cue);
// Relative to the run folder: "sound/clear4.wav".
std::string soundFilePath(const SoundCue& cue);

const char* musicName(MusicTrack track);
// Relative to the run folder: "music/title.ogg"; empty for MusicTrack::None.
std::string musicFilePath(MusicTrack track);

}  // namespace morvane

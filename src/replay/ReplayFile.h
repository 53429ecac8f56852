// The replay file: a fixed header, the frames run-length coded, a checksum;
// a match played online keeps each seat's own input instead.
// Reading never trusts the file: a short, damaged or foreign file, another
// format version or other rule files give a problem with a message instead
// of a replay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/TextFile.h"
#include "replay/Replay.h"

namespace morvane {

inline constexpr std::uint16_t kReplayFormatVersion = 2;        // games played here
inline constexpr std::uint16_t kOnlineReplayFormatVersion = 3;  // matches played online
// Matches online in which a player came back into a seat a computer had taken.
inline constexpr std::uint16_t kReturnsReplayFormatVersion = 4;
// Every game since, played here or online, with the checksum of its final state.
inline constexpr std::uint16_t kFinalStateReplayFormatVersion = 5;
inline constexpr std::uint16_t kGameVersion = 1;  // the game release that wrote a file
// Four hours at 60 frames a second, far longer than any real game: a longer
// game keeps no replay, and a file that claims more frames is refused, so
// that a small file can never make playback hold or run without end.
inline constexpr int kMaxReplayHours = 4;
inline constexpr std::uint32_t kMaxReplayFrames = 60u * 60 * 60 * kMaxReplayHours;

enum class ReplayProblem {
    Unreadable,   // the file could not be opened or read
    NotAReplay,   // wrong magic word
    Truncated,    // shorter than its header says
    OtherFormat,  // written in a format version this game does not read
    Damaged,      // checksum or contents do not add up
    TooLong,      // more frames than a replay may hold
    RulesDiffer,  // recorded with other rule files
};

struct ReplayError {
    ReplayProblem problem;
    std::string what;  // a sentence for the player
};

// The whole file's bytes.
std::string encodeReplay(const Replay& replay);

// The replay the bytes hold, or the problem with them in `error`. The rule
// files' hash is compared by loadReplay, not here.
std::optional<Replay> decodeReplay(std::string_view bytes, ReplayError& error);

// Reads the file and checks it against the rule files in dataFolder.
std::optional<Replay> loadReplay(const std::string& path, const std::string& dataFolder, ReplayError& error);

// Replaces the file atomically; false (reported on stderr) when it failed.
bool saveReplay(const std::string& path, const Replay& replay, const BeforeReplace& beforeReplace = {});

}  // namespace morvane

/*
 * Builds and checks the replay files kept beside the score tables. A record's replay file name is
 * made from its mode, score, level, time and hex-encoded name. Before a replay is saved it is
 * stamped with the game version, a hash of the folder's rule files and the current time.
 * storeRecordWithReplay hooks into the table's insert: the replay is written from the entry as it
 * will be stored, and the table that reached the disk then decides which of the mode's replay
 * files are deleted.
 */
#include "replay/ReplayStore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "records/ScoreName.h"
#include "replay/ReplayFile.h"
#include "replay/RulesHash.h"

namespace morvane {

namespace {

// Indexed by the GameMode value, so the order must follow the modes' numbering; each name also
// starts its mode's replay file names.
constexpr std::array<const char*, kGameModeCount> kModeNames = {"easy", "normal", "master", "death"};
constexpr const char* kReplayExtension = ".rpl";

// Names may hold any character the wheel offers ('/' and '.' among them), so
// the file name carries them as hexadecimal.
std::string nameHex(const HighScoreEntry& entry) {
    std::string hex;
    // Stops at the first NUL or after kNameLength characters, so "AB" gives "4142".
    for (int i = 0; i < kNameLength && entry.name[i] != '\0'; ++i) {
        char pair[3];
        // The cast keeps bytes above 0x7f to two digits; a negative char passed as an int would
        // print as eight.
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(entry.name[i]));
        hex += pair;
    }
    return hex;
}

}  // namespace

std::string recordReplayPath(const std::string& dataFolder, GameMode mode, const HighScoreEntry& entry) {
    // For example, normal mode, score 12000, level 300, time 45000 and name "AB" give
    // "<folder>/normal-12000-300-45000-4142.rpl".
    return dataFolder + "/" + kModeNames[static_cast<int>(mode)] + "-" + std::to_string(entry.score) + "-" +
           std::to_string(entry.level) + "-" + std::to_string(entry.time) + "-" + nameHex(entry) + kReplayExtension;
}

// One fixed name, so each versus replay saved replaces the one before.
std::string versusReplayPath(const std::string& dataFolder) { return dataFolder + "/versus" + kReplayExtension; }

void stampReplay(Replay& replay, const std::string& dataFolder) {
    replay.gameVersion = kGameVersion;
    replay.rulesHash = hashRuleFiles(dataFolder);
    // Seconds since the system clock's epoch.
    replay.date =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool keepRecordReplay(const std::string& dataFolder, GameMode mode, const HighScoreEntry& entry, Replay replay,
                      const BeforeReplace& beforeReplace) {
    // The replay is taken by value, so stamping leaves the caller's copy untouched.
    stampReplay(replay, dataFolder);
    return saveReplay(recordReplayPath(dataFolder, mode, entry), replay, beforeReplace);
}

// Iterated with error codes throughout: a file that vanishes or cannot be
// looked at meanwhile must not end the game.
void dropOrphanReplays(const std::string& dataFolder, GameMode mode, const ScoreBlock& table) {
    namespace fs = std::filesystem;
    const std::string prefix = std::string(kModeNames[static_cast<int>(mode)]) + "-";
    std::error_code error;
    std::vector<fs::path> orphans;
    // Paths are collected first and removed after the loop, so the directory is never changed
    // while it is being iterated.
    for (fs::directory_iterator file(dataFolder, error), end; !error && file != end; file.increment(error)) {
        const std::string name = file->path().filename().string();
        // rfind at position 0 is a starts-with test on the mode's prefix.
        if (name.rfind(prefix, 0) != 0 || file->path().extension() != kReplayExtension) continue;
        bool kept = false;
        for (const HighScoreEntry& entry : table)
            kept = kept || name == fs::path(recordReplayPath(dataFolder, mode, entry)).filename().string();
        if (!kept) orphans.push_back(file->path());
    }
    for (const fs::path& orphan : orphans) {
        // remove returns false without an error when the file is already gone, so only real
        // failures are reported.
        if (!fs::remove(orphan, error) && error)
            std::fprintf(stderr, "morvane: cannot remove replay %s: %s\n", orphan.c_str(), error.message().c_str());
    }
}

bool storeRecordWithReplay(HighScoreTable& table, int place, GameMode mode, const HighScoreEntry& record,
                           const std::optional<Replay>& replay, const BeforeReplace& beforeReplayRename) {
    // The lambdas capture folder, mode and replay by reference, so the companions are only valid
    // during this call.
    const std::string& folder = table.folder();
    RecordCompanions companions;
    if (replay)
        companions.beforeSave = [&](const HighScoreEntry& stored) {
            // The stored entry already holds the clamped values, so the path matches the name
            // dropOrphanReplays will look for. The result is not used.
            keepRecordReplay(folder, mode, stored, *replay, beforeReplayRename);
        };
    companions.afterSave = [&](const ScoreBlock& onDisk) { dropOrphanReplays(folder, mode, onDisk); };
    return table.insert(place, mode, record.score, record.level, record.time, record.name.data(), companions);
}

void removeReplayLeftovers(const std::string& dataFolder) { removeStaleTemporariesIn(dataFolder, kReplayExtension); }

bool recordReplayExists(const std::string& dataFolder, GameMode mode, const HighScoreEntry& entry) {
    std::error_code error;
    // The error_code overload turns any failure into false instead of throwing.
    return std::filesystem::is_regular_file(recordReplayPath(dataFolder, mode, entry), error);
}

// The outcome is brought into what a table can hold, as the record was.
bool replayBelongsTo(const Replay& replay, GameMode mode, const HighScoreEntry& entry) {
    const ReplayOutcome& outcome = replay.outcome;
    // Clamped as storing clamps: an outcome with score -5 matches an entry with score 0.
    return replay.kind == static_cast<ReplayKind>(mode) && std::max(outcome.score, 0) == entry.score &&
           std::clamp(outcome.level, 0, kMaxLevel) == entry.level &&
           std::clamp(outcome.time, 0, kMaxTimeFrames) == entry.time;
}

}  // namespace morvane

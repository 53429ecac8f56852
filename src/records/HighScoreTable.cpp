#include "records/HighScoreTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "records/ScoreLock.h"
#include "records/ScoreName.h"

namespace morvane {

namespace {

// Far more than ten entries need; a larger file is not read at all (and so
// never replaced).
constexpr std::size_t kMaxScoreFileBytes = 65536;

constexpr std::array<const char*, kGameModeCount> kFileNames = {"easyscore.dat", "normalscore.dat", "masterscore.dat",
                                                                "deathscore.dat"};

bool validMode(int mode) { return mode >= 0 && mode < kGameModeCount; }

// What is stored must read back: values outside what a file may hold are
// brought inside it.
HighScoreEntry storableEntry(int score, int level, int time, const char* name) {
    return {std::max(score, 0), std::clamp(time, 0, kMaxTimeFrames), std::clamp(level, 0, kMaxLevel),
            enterableName(name)};
}

void insertAt(ScoreBlock& block, int place, const HighScoreEntry& entry) {
    std::copy_backward(block.begin() + place, block.end() - 1, block.end());
    block[place] = entry;
}

// The place findRank would give: below every equal score.
int rankIn(const ScoreBlock& block, int score) {
    for (int place = 0; place < kPlaces; ++place)
        if (block[place].score < score) return place;
    return -1;
}

}  // namespace

HighScoreTable::HighScoreTable(std::string folder) : folder_(std::move(folder)) { load(); }

std::string HighScoreTable::filePath(GameMode mode) const { return folder_ + "/" + kFileNames[static_cast<int>(mode)]; }

void HighScoreTable::load() {
    problems_.clear();
    for (int mode = 0; mode < kGameModeCount; ++mode) removeStaleTemporaries(filePath(static_cast<GameMode>(mode)));
    for (int mode = 0; mode < kGameModeCount; ++mode) loadMode(mode);
    for (const ScoreFileProblem& problem : problems_) std::fprintf(stderr, "morvane: %s\n", problem.text().c_str());
}

void HighScoreTable::loadMode(int mode) {
    const std::string path = filePath(static_cast<GameMode>(mode));
    int error = 0;
    const std::optional<std::string> text = readTextFile(path, kMaxScoreFileBytes, error);
    if (text) {
        entries[mode] = onDisk_[mode] = parseScoreFile(*text, path, problems_);
        return;
    }
    problems_.push_back({path, 0, "cannot be read (" + readProblem(error) + "); every place is filled"});
    entries[mode].fill(fillerEntry());
    onDisk_[mode] = entries[mode];
}

int HighScoreTable::findRank(int score, GameMode mode) const {
    const int m = static_cast<int>(mode);
    return validMode(m) ? rankIn(entries[m], score) : -1;
}

bool HighScoreTable::insert(int place, GameMode mode, int score, int level, int time, const char* name,
                            const RecordCompanions& companions) {
    const int m = static_cast<int>(mode);
    if (!validMode(m) || place < 0 || place >= kPlaces) {
        std::fprintf(stderr, "morvane: no place %d in the score table of mode %d\n", place, m);
        return false;
    }
    const HighScoreEntry entry = storableEntry(score, level, time, name);
    insertAt(entries[m], place, entry);
    return save(m, entry, companions);
}

// The files are read again and written under the folder's lock, so that a
// second copy of the game can neither slip its save in between nor lose it.
// This is the one place where a record reaches the disk.
bool HighScoreTable::save(int insertedMode, const HighScoreEntry& entry, const RecordCompanions& companions) {
    const ScoreLock lock(folder_);
    if (!lock.held()) {
        std::fprintf(stderr, "morvane: not saving the score files in %s: cannot lock %s: %s\n", folder_.c_str(),
                     kScoreLockName, std::strerror(lock.error()));
        return false;
    }
    if (companions.beforeSave) companions.beforeSave(entry);
    bool saved = true;
    for (int mode = 0; mode < kGameModeCount; ++mode) {
        const bool modeSaved = saveMode(mode, mode == insertedMode ? &entry : nullptr);
        if (modeSaved && mode == insertedMode && companions.afterSave) companions.afterSave(onDisk_[mode]);
        saved = modeSaved && saved;
    }
    return saved;
}

// A file that exists but cannot be read whole is never replaced: its records
// were not seen, so writing it would destroy them.
bool HighScoreTable::saveMode(int mode, const HighScoreEntry* inserted) {
    const std::string path = filePath(static_cast<GameMode>(mode));
    int error = 0;
    const std::optional<std::string> text = readTextFile(path, kMaxScoreFileBytes, error);
    if (!text && error != ENOENT) {
        std::fprintf(stderr, "morvane: not replacing score file %s: it could not be read whole (%s)\n", path.c_str(),
                     readProblem(error).c_str());
        return false;
    }
    ScoreBlock current;
    current.fill(fillerEntry());
    std::vector<ScoreFileProblem> ignored;  // load has reported them
    if (text) current = parseScoreFile(*text, path, ignored);
    if (current != onDisk_[mode]) {
        // Another copy of the game saved here since this table read the file.
        onDisk_[mode] = current;
        const int place = inserted != nullptr ? rankIn(current, inserted->score) : -1;
        if (place >= 0) insertAt(current, place, *inserted);
        entries[mode] = current;
        if (place < 0) return true;
    }
    if (!replaceTextFile(path, formatScoreFile(entries[mode]), "score file", beforeReplace_)) return false;
    onDisk_[mode] = entries[mode];
    return true;
}

}  // namespace morvane

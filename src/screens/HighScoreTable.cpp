/*
 * Keeps each mode's ten entries in memory, loaded from one file per mode, and rewrites every file
 * on each insert. Loading collects each file's problems and prints them on stderr. A file that
 * could not be read gets filler entries in every place. One that exists but could not be read is
 * also marked, so save never overwrites it. Inserting shifts the lower places down and clamps the
 * new entry to storable values before saving.
 */
#include "screens/HighScoreTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "screens/ScoreName.h"

namespace morvane {

namespace {

// Far more than ten entries need; a larger file is read only this far.
constexpr std::size_t kMaxScoreFileBytes = 65536;

// Indexed by the GameMode value, in the modes' numeric order.
constexpr std::array<const char*, kGameModeCount> kFileNames = {"easyscore.dat", "normalscore.dat", "masterscore.dat",
                                                                "deathscore.dat"};

bool validMode(int mode) { return mode >= 0 && mode < kGameModeCount; }

// What is stored must read back: values outside what a file may hold are
// brought inside it.
HighScoreEntry storableEntry(int score, int level, int time, const char* name) {
    return {std::max(score, 0), std::clamp(time, 0, kMaxTimeFrames), std::clamp(level, 0, kMaxLevel),
            enterableName(name)};
}

}  // namespace

HighScoreTable::HighScoreTable(std::string folder) : folder_(std::move(folder)) { load(); }

std::string HighScoreTable::filePath(GameMode mode) const { return folder_ + "/" + kFileNames[static_cast<int>(mode)]; }

void HighScoreTable::load() {
    problems_.clear();
    for (int mode = 0; mode < kGameModeCount; ++mode) loadMode(mode);
    for (const ScoreFileProblem& problem : problems_) std::fprintf(stderr, "morvane: %s\n", problem.text().c_str());
}

void HighScoreTable::loadMode(int mode) {
    const std::string path = filePath(static_cast<GameMode>(mode));
    int error = 0;
    const std::optional<std::string> text = readTextFile(path, kMaxScoreFileBytes, error);
    // A missing file (ENOENT) is not marked unreadable: it is filled and written fresh on the next
    // save. Any other read error blocks its replacement.
    unreadable_[mode] = !text && error != ENOENT;
    if (text) {
        entries[mode] = parseScoreFile(*text, path, problems_);
        return;
    }
    problems_.push_back({path, 0, std::string("cannot be read (") + std::strerror(error) + "); every place is filled"});
    entries[mode].fill(fillerEntry());
}

int HighScoreTable::findRank(int score, GameMode mode) const {
    const int m = static_cast<int>(mode);
    if (!validMode(m)) return -1;
    for (int place = 0; place < kPlaces; ++place)
        if (entries[m][place].score < score) return place;
    return -1;
}

bool HighScoreTable::insert(int place, GameMode mode, int score, int level, int time, const char* name) {
    const int m = static_cast<int>(mode);
    if (!validMode(m) || place < 0 || place >= kPlaces) {
        std::fprintf(stderr, "morvane: no place %d in the score table of mode %d\n", place, m);
        return false;
    }
    ScoreBlock& block = entries[m];
    // Moves places place..8 down by one and overwrites place 9. With place 3, entries 3 to 8 move
    // to 4 to 9.
    std::copy_backward(block.begin() + place, block.end() - 1, block.end());
    block[place] = storableEntry(score, level, time, name);
    // The table in memory keeps the new entry even if the save fails.
    return save();
}

// The modes that did not change are written again too, so the files always
// hold exactly what the table holds.
bool HighScoreTable::save() const {
    bool saved = true;
    for (int mode = 0; mode < kGameModeCount; ++mode) {
        const std::string path = filePath(static_cast<GameMode>(mode));
        if (unreadable_[mode]) {
            std::fprintf(stderr, "morvane: not replacing score file %s: it could not be read\n", path.c_str());
            saved = false;
            continue;
        }
        // The call comes before "&& saved", so every file is still attempted after an earlier one
        // fails.
        saved = replaceTextFile(path, formatScoreFile(entries[mode]), "score file", beforeReplace_) && saved;
    }
    return saved;
}

}  // namespace morvane

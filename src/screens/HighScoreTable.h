// The ten best single-player results of each mode, kept in memory and in one
// score file per mode. Each scene that shows or enters results holds its own
// copy, read from the files when it is built; an insert rewrites all four.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "board/RuleTables.h"
#include "core/TextFile.h"
#include "screens/HighScoreEntry.h"
#include "screens/ScoreFile.h"

namespace morvane {

inline constexpr const char* kScoreFolder = "./Data";

class HighScoreTable {
public:
    // Loads the four files from the folder.
    explicit HighScoreTable(std::string folder = kScoreFolder);

    // Reads every mode's file; whatever a file lacks is filled (see ScoreFile).
    void load();

    // The place a new score would take: the first whose score is strictly
    // lower, so an equal score ranks below; -1 when it beats none of the ten.
    int findRank(int score, GameMode mode) const;

    // Moves the entries from place down by one, dropping the tenth, stores the
    // result at place and rewrites the four files. False when the place or
    // mode is out of range (nothing changes) or a file could not be written
    // (the table in memory keeps the new entry).
    bool insert(int place, GameMode mode, int score, int level, int time, const char* name);

    std::string filePath(GameMode mode) const;

    // What load found wrong, in file order.
    const std::vector<ScoreFileProblem>& problems() const { return problems_; }

    void setBeforeReplace(BeforeReplace hook) { beforeReplace_ = std::move(hook); }

    std::array<ScoreBlock, kGameModeCount> entries{};  // by GameMode; place 0 the best

private:
    bool save() const;
    void loadMode(int mode);

    std::string folder_;
    // A file that exists but could not be read is never replaced: its records
    // were not seen, so writing it would destroy them.
    std::array<bool, kGameModeCount> unreadable_{};
    std::vector<ScoreFileProblem> problems_;
    BeforeReplace beforeReplace_;
};

}  // namespace morvane

// The ten best single-player results of each mode, kept in memory and in one
// score file per mode. Each scene that shows or enters results holds its own
// copy, read from the files when it is built. An insert saves by merging: it
// reads the mode's file again under the folder's lock, so that another copy
// of the game running at the same time keeps the records it saved.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/RuleTables.h"
#include "core/TextFile.h"
#include "records/HighScoreEntry.h"
#include "records/ScoreFile.h"

namespace morvane {

inline constexpr const char* kScoreFolder = "./Data";

// Files that belong to a record, such as its replay. They follow the table
// under the folder's lock: written before the table names them, and tidied
// only against a table that reached the disk, so that a failed save or
// another copy of the game saving at the same time never costs a record one.
struct RecordCompanions {
    // Before the tables are written, with the entry as it will be stored.
    std::function<void(const HighScoreEntry& stored)> beforeSave;
    // Once the mode's file has been written (or found to hold a newer table
    // from another copy), with that file's entries.
    std::function<void(const ScoreBlock& onDisk)> afterSave;
};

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
    // result at place and rewrites the four files. A file that another process
    // changed since this table read it is merged instead: the new result goes
    // where its score ranks among that file's entries (the other modes' files
    // are left as they are), and the table takes the file's entries. False
    // when the place or mode is out of range (nothing changes) or a file could
    // not be written (the table in memory keeps the new entry).
    bool insert(int place, GameMode mode, int score, int level, int time, const char* name,
                const RecordCompanions& companions = {});

    std::string filePath(GameMode mode) const;
    const std::string& folder() const { return folder_; }

    // What load found wrong, in file order.
    const std::vector<ScoreFileProblem>& problems() const { return problems_; }

    void setBeforeReplace(BeforeReplace hook) { beforeReplace_ = std::move(hook); }

    std::array<ScoreBlock, kGameModeCount> entries{};  // by GameMode; place 0 the best

private:
    bool save(int insertedMode, const HighScoreEntry& entry, const RecordCompanions& companions);
    bool saveMode(int mode, const HighScoreEntry* inserted);
    void loadMode(int mode);

    std::string folder_;
    std::array<ScoreBlock, kGameModeCount> onDisk_{};  // each file's entries when last read or written
    std::vector<ScoreFileProblem> problems_;
    BeforeReplace beforeReplace_;
};

}  // namespace morvane

// Where replays live: beside the score tables in the data folder. A record's
// replay is named after the record itself (mode, score, level, time, name),
// not its place, so it stays with the record however later games push it
// down, and a replay whose record has left the table is removed.
#pragma once

#include <string>

#include "board/RuleTables.h"
#include "replay/Replay.h"
#include "screens/ScoreFile.h"

namespace morvane {

// The file that holds (or would hold) the replay of this record.
std::string recordReplayPath(const std::string& dataFolder, GameMode mode, const HighScoreEntry& entry);

// The file that keeps the last versus match.
std::string versusReplayPath(const std::string& dataFolder);

// Adds what a file needs besides the game: versions, the rule files' hash
// and today's date.
void stampReplay(Replay& replay, const std::string& dataFolder);

// Saves the record's replay beside it; false (reported on stderr) on failure.
bool keepRecordReplay(const std::string& dataFolder, GameMode mode, const HighScoreEntry& entry, Replay replay);

// Removes the mode's replays that belong to none of the table's records.
void dropOrphanReplays(const std::string& dataFolder, GameMode mode, const ScoreBlock& table);

}  // namespace morvane

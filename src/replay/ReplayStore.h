// Where replays live: beside the score tables in the data folder. A record's
// replay is named after the record itself (mode, score, level, time, name),
// not its place, so it stays with the record however later games push it
// down, and a replay whose record has left the table is removed.
#pragma once

#include <optional>
#include <string>

#include "board/RuleTables.h"
#include "core/TextFile.h"
#include "records/HighScoreTable.h"
#include "replay/Replay.h"

namespace morvane {

// The file that holds (or would hold) the replay of this record.
std::string recordReplayPath(const std::string& dataFolder, GameMode mode, const HighScoreEntry& entry);

// The file that keeps the last versus match.
std::string versusReplayPath(const std::string& dataFolder);

// Adds what a file needs besides the game: versions, the rule files' hash
// and today's date.
void stampReplay(Replay& replay, const std::string& dataFolder);

// Saves the record's replay beside it; false (reported on stderr) on failure.
bool keepRecordReplay(const std::string& dataFolder, GameMode mode, const HighScoreEntry& entry, Replay replay,
                      const BeforeReplace& beforeReplace = {});

// Removes the mode's replays that belong to none of the table's records.
// Only safe against a table as it stands on the disk, under the score lock.
void dropOrphanReplays(const std::string& dataFolder, GameMode mode, const ScoreBlock& table);

// Stores a new record at `place` of the table and the replay of its game
// (when there is one) so that no record ever loses the replay it has: under
// the score lock the replay is written first, then the table, and only a
// table that reached the disk decides which replays have lost their record.
// The table's result; a replay that cannot be written leaves the record
// without one. beforeReplayRename lets tests stand in the replay's write.
bool storeRecordWithReplay(HighScoreTable& table, int place, GameMode mode, const HighScoreEntry& record,
                           const std::optional<Replay>& replay, const BeforeReplace& beforeReplayRename = {});

// Removes what killed replay writes left in the folder.
void removeReplayLeftovers(const std::string& dataFolder);

// Whether the record has a replay file to offer: a regular file under its
// name (a link to one counts; a loop of links, a FIFO or a folder do not).
bool recordReplayExists(const std::string& dataFolder, GameMode mode, const HighScoreEntry& entry);

// Whether the replay is of that record's game: its kind, score, level and time.
bool replayBelongsTo(const Replay& replay, GameMode mode, const HighScoreEntry& entry);

}  // namespace morvane

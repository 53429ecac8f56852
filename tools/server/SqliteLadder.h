// The server's ladder kept in an SQLite database, so that ratings outlive the
// process: every recorded match is one transaction holding the match and both
// players' new ratings, in WAL mode with each commit flushed to the disk.
// Only the server links SQLite; the game and its web build never do.
#pragma once

#include <memory>
#include <string>

#include "SqliteDb.h"
#include "net/Ladder.h"

namespace morvane {

inline constexpr const char* kRatingDatabaseName = "ratings.db";

// The schema version this server writes (PRAGMA user_version). A database of
// an older version is brought up to it when opened; a newer one is refused.
int ratingSchemaVersion();

std::string ratingDatabasePath(const std::string& folder);

// Used from one thread, as the server is.
class SqliteLadder : public Ladder {
public:
    [[nodiscard]] std::optional<LadderEntry> player(const PlayerId& player) override;
    [[nodiscard]] RecordResult record(const MatchOutcome& outcome) override;
    [[nodiscard]] std::vector<LadderEntry> top(int count) override;

    const std::string& path() const { return path_; }

    // Prepared once at open, for the ladder's whole life.
    struct Statements {
        SqliteStatement begin, commit, rollback;
        SqliteStatement findMatch, findPlayer, addMatch, savePlayer, best;
    };
    SqliteLadder(std::string path, SqliteConnection db, Statements statements)
        : path_(std::move(path)), db_(std::move(db)), statements_(std::move(statements)) {}

private:
    RecordResult recordWithin(const MatchOutcome& outcome);
    std::optional<RatedMatch> recordedBefore(const MatchOutcome& outcome, std::string& error);
    std::optional<LadderEntry> findPlayer(const PlayerId& player, std::string& error);
    bool savePlayer(const MatchOutcome& outcome, const PlayerId& player, const std::string& name, const Rating& rating);
    std::string problem(const char* doing) const;

    std::string path_;
    SqliteConnection db_;
    Statements statements_;
};

// Opens the database at `path`, making it when the file does not exist or is
// empty, and brings its schema up to date. On failure, nothing with a
// sentence in `error` ("cannot open the rating database PATH: file is not a
// database").
[[nodiscard]] std::unique_ptr<SqliteLadder> openSqliteLadder(const std::string& path, std::string& error);

// The server's ladder: in `folder`/ratings.db (the folder made if missing), or
// in memory when no folder is given.
[[nodiscard]] std::unique_ptr<Ladder> openServerLadder(const std::string& folder, std::string& error);

}  // namespace morvane

// The schema is a list of migrations, each taking the database from one
// version to the next inside the transaction that opens it, so a server
// killed while migrating leaves the old version whole. Players are rows by
// the hash of their key; a match row keeps the ratings it gave, so that a
// match recorded again gives the same answer, and each player row names the
// last match it took in, which lets a check replay the matches and find any
// update applied in part.
#include "SqliteLadder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "net/MemoryLadder.h"

namespace morvane {

namespace {

// "MRVN": marks the file as ours, so another program's database is refused.
constexpr std::int64_t kApplicationId = 0x4D52564E;
// A server is single-threaded: it waits this long for another writer (an
// operator's sqlite3 shell) and then fails the update rather than stall.
constexpr int kBusyWaitMs = 2000;

// Migration i brings the schema from version i to i + 1 and says so.
constexpr const char* kMigrations[] = {
    R"sql(
PRAGMA application_id = 1297241678;
CREATE TABLE players (
    id BLOB PRIMARY KEY NOT NULL CHECK (length(id) = 32),
    name TEXT NOT NULL,
    rating REAL NOT NULL,
    deviation REAL NOT NULL,
    volatility REAL NOT NULL,
    matches INTEGER NOT NULL,
    last_match INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX players_by_rank ON players (rating DESC, deviation, id);
CREATE TABLE matches (
    id INTEGER PRIMARY KEY,
    played_at INTEGER NOT NULL,
    winner BLOB NOT NULL,
    loser BLOB NOT NULL,
    winner_rating REAL NOT NULL,
    winner_deviation REAL NOT NULL,
    winner_volatility REAL NOT NULL,
    loser_rating REAL NOT NULL,
    loser_deviation REAL NOT NULL,
    loser_volatility REAL NOT NULL
);
PRAGMA user_version = 1;
)sql",
};
static_assert(kApplicationId == 1297241678, "the first migration writes the same id");

std::optional<std::string> migrate(sqlite3* db) {
    if (std::optional<std::string> failed = executeScript(db, "BEGIN IMMEDIATE")) return failed;
    std::string error;
    // Read again inside the transaction: another server may have migrated it.
    std::optional<std::int64_t> version = queryInteger(db, "PRAGMA user_version", error);
    while (version && *version < ratingSchemaVersion()) {
        if (std::optional<std::string> failed = executeScript(db, kMigrations[*version])) {
            error = "cannot bring its schema from version " + std::to_string(*version) + " to " +
                    std::to_string(*version + 1) + ": " + *failed;
            version.reset();
            break;
        }
        ++*version;
    }
    if (version) {
        if (std::optional<std::string> failed = executeScript(db, "COMMIT")) return failed;
        return std::nullopt;
    }
    (void)executeScript(db, "ROLLBACK");
    return error;
}

// What stops the database from serving as the ladder, or nothing when it is
// ready: readable, ours, of a version this server knows, in WAL mode and up
// to date.
std::optional<std::string> prepareDatabase(sqlite3* db) {
    std::string error;
    const std::optional<std::int64_t> version = queryInteger(db, "PRAGMA user_version", error);
    if (!version) return error;
    const std::optional<std::int64_t> application = queryInteger(db, "PRAGMA application_id", error);
    if (!application) return error;
    if (*application != 0 && *application != kApplicationId) return "it belongs to another program";
    if (*version > ratingSchemaVersion())
        return "it was written by a newer server (schema version " + std::to_string(*version) +
               "; this one knows up to " + std::to_string(ratingSchemaVersion()) + ")";
    if (*version == 0) {
        const std::optional<std::int64_t> tables = queryInteger(db, "SELECT count(*) FROM sqlite_master", error);
        if (!tables) return error;
        if (*tables > 0) return "it holds other tables, not ratings";
    }
    const std::optional<std::string> mode = queryText(db, "PRAGMA journal_mode = WAL", error);
    if (!mode) return error;
    if (*mode != "wal") return "it cannot be put in WAL mode (it stays in " + *mode + " mode)";
    // FULL: a match is on the disk once its update returns; a match ends every
    // few minutes per room, so the flush costs nothing that shows.
    if (std::optional<std::string> failed = executeScript(db, "PRAGMA synchronous = FULL")) return failed;
    if (std::optional<std::string> failed = migrate(db)) return failed;
    const std::optional<std::string> check = queryText(db, "PRAGMA quick_check", error);
    if (!check) return error;
    if (*check != "ok") return "it is damaged (" + *check + ")";
    return std::nullopt;
}

std::optional<SqliteLadder::Statements> prepareStatements(sqlite3* db, std::string& error) {
    SqliteLadder::Statements s;
    const std::pair<SqliteStatement*, const char*> all[] = {
        {&s.begin, "BEGIN IMMEDIATE"},
        {&s.commit, "COMMIT"},
        {&s.rollback, "ROLLBACK"},
        {&s.findMatch,
         "SELECT winner, loser, winner_rating, winner_deviation, winner_volatility, loser_rating, loser_deviation, "
         "loser_volatility FROM matches WHERE id = ?"},
        {&s.findPlayer, "SELECT id, name, rating, deviation, volatility, matches FROM players WHERE id = ?"},
        {&s.addMatch,
         "INSERT INTO matches (id, played_at, winner, loser, winner_rating, winner_deviation, winner_volatility, "
         "loser_rating, loser_deviation, loser_volatility) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"},
        {&s.savePlayer,
         "INSERT INTO players (id, name, rating, deviation, volatility, matches, last_match) "
         "VALUES (?, ?, ?, ?, ?, 1, ?) ON CONFLICT (id) DO UPDATE SET name = excluded.name, "
         "rating = excluded.rating, deviation = excluded.deviation, volatility = excluded.volatility, "
         "matches = matches + 1, last_match = excluded.last_match"},
        {&s.best,
         "SELECT id, name, rating, deviation, volatility, matches FROM players "
         "ORDER BY rating DESC, deviation, id LIMIT ?"},
    };
    for (const auto& [statement, sql] : all) {
        *statement = prepareStatement(db, sql, error);
        if (!*statement) return std::nullopt;
    }
    return s;
}

bool readId(std::span<const std::uint8_t> bytes, PlayerId& id) {
    if (bytes.size() != id.size()) return false;
    std::copy(bytes.begin(), bytes.end(), id.begin());
    return true;
}

// Columns id, name, rating, deviation, volatility, matches.
std::optional<LadderEntry> entryFrom(const SqliteQuery& query) {
    LadderEntry entry;
    if (!readId(query.bytes(0), entry.player)) return std::nullopt;
    entry.name = query.text(1);
    entry.rating = {query.real(2), query.real(3), query.real(4)};
    entry.matches = static_cast<int>(query.integer(5));
    return entry;
}

std::int64_t storedMatchId(std::uint64_t matchId) { return static_cast<std::int64_t>(matchId); }

}  // namespace

int ratingSchemaVersion() { return static_cast<int>(std::size(kMigrations)); }

std::string ratingDatabasePath(const std::string& folder) { return folder + "/" + kRatingDatabaseName; }

std::string SqliteLadder::problem(const char* doing) const {
    return std::string("cannot ") + doing + " in the rating database " + path_ + ": " + sqlite3_errmsg(db_.get());
}

std::optional<LadderEntry> SqliteLadder::findPlayer(const PlayerId& player, std::string& error) {
    SqliteQuery query(statements_.findPlayer);
    query.bind(player);
    const int result = query.step();
    if (result == SQLITE_ROW) {
        std::optional<LadderEntry> entry = entryFrom(query);
        if (!entry) error = "a player row in the rating database " + path_ + " has a malformed id";
        return entry;
    }
    if (result != SQLITE_DONE) error = problem("read a player");
    return std::nullopt;
}

std::optional<LadderEntry> SqliteLadder::player(const PlayerId& player) {
    std::string error;
    std::optional<LadderEntry> entry = findPlayer(player, error);
    if (!error.empty()) std::fprintf(stderr, "morvane-server: %s\n", error.c_str());
    return entry;
}

std::vector<LadderEntry> SqliteLadder::top(int count) {
    std::vector<LadderEntry> best;
    SqliteQuery query(statements_.best);
    query.bind(std::int64_t{std::clamp(count, 0, kLadderTopLimit)});
    int result = SQLITE_ROW;
    while ((result = query.step()) == SQLITE_ROW)
        if (std::optional<LadderEntry> entry = entryFrom(query)) best.push_back(std::move(*entry));
    if (result != SQLITE_DONE) std::fprintf(stderr, "morvane-server: %s\n", problem("list the best players").c_str());
    return best;
}

// The ratings the match gave when it was recorded, or nothing when it was
// not; `error` says when it was recorded with other players or cannot be read.
std::optional<RatedMatch> SqliteLadder::recordedBefore(const MatchOutcome& outcome, std::string& error) {
    SqliteQuery query(statements_.findMatch);
    query.bind(storedMatchId(outcome.matchId));
    const int result = query.step();
    if (result != SQLITE_ROW) {
        if (result != SQLITE_DONE) error = problem("look for a match");
        return std::nullopt;
    }
    PlayerId winner{}, loser{};
    if (!readId(query.bytes(0), winner) || !readId(query.bytes(1), loser) || winner != outcome.winner ||
        loser != outcome.loser) {
        error = "match " + std::to_string(outcome.matchId) + " was recorded before with other players";
        return std::nullopt;
    }
    return RatedMatch{{query.real(2), query.real(3), query.real(4)}, {query.real(5), query.real(6), query.real(7)}};
}

bool SqliteLadder::savePlayer(const MatchOutcome& outcome, const PlayerId& player, const std::string& name,
                              const Rating& rating) {
    SqliteQuery query(statements_.savePlayer);
    query.bind(player)
        .bind(boundedLadderName(name))
        .bind(rating.rating)
        .bind(rating.deviation)
        .bind(rating.volatility)
        .bind(storedMatchId(outcome.matchId));
    return query.step() == SQLITE_DONE;
}

// Everything record() does between BEGIN and COMMIT.
RecordResult SqliteLadder::recordWithin(const MatchOutcome& outcome) {
    std::string error;
    if (std::optional<RatedMatch> before = recordedBefore(outcome, error)) return {before, true, {}};
    if (!error.empty()) return {std::nullopt, false, error};
    const std::optional<LadderEntry> winner = findPlayer(outcome.winner, error);
    const std::optional<LadderEntry> loser = findPlayer(outcome.loser, error);
    if (!error.empty()) return {std::nullopt, false, error};
    const RatedMatch rated = rateMatch(winner ? winner->rating : Rating{}, loser ? loser->rating : Rating{});

    SqliteQuery match(statements_.addMatch);
    match.bind(storedMatchId(outcome.matchId)).bind(outcome.playedAt).bind(outcome.winner).bind(outcome.loser);
    for (const Rating& r : {rated.winner, rated.loser}) match.bind(r.rating).bind(r.deviation).bind(r.volatility);
    if (match.step() != SQLITE_DONE) return {std::nullopt, false, problem("store a match")};
    if (!savePlayer(outcome, outcome.winner, outcome.winnerName, rated.winner) ||
        !savePlayer(outcome, outcome.loser, outcome.loserName, rated.loser))
        return {std::nullopt, false, problem("store a rating")};
    return {rated, false, {}};
}

RecordResult SqliteLadder::record(const MatchOutcome& outcome) {
    if (std::optional<std::string> invalid = outcomeProblem(outcome)) return {std::nullopt, false, *invalid};
    if (SqliteQuery(statements_.begin).step() != SQLITE_DONE) return {std::nullopt, false, problem("start an update")};
    RecordResult result = recordWithin(outcome);
    if (result.rated && !result.alreadyRecorded && SqliteQuery(statements_.commit).step() != SQLITE_DONE)
        result = {std::nullopt, false, problem("commit an update")};
    // Whatever did not commit leaves no trace.
    if (sqlite3_get_autocommit(db_.get()) == 0) (void)SqliteQuery(statements_.rollback).step();
    return result;
}

std::unique_ptr<SqliteLadder> openSqliteLadder(const std::string& path, std::string& error) {
    const std::string opening = "cannot open the rating database " + path + ": ";
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteConnection db(raw);
    if (opened != SQLITE_OK) {
        error = opening + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
        return nullptr;
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyWaitMs);
    if (std::optional<std::string> problem = prepareDatabase(db.get())) {
        error = opening + *problem;
        return nullptr;
    }
    std::optional<SqliteLadder::Statements> statements = prepareStatements(db.get(), error);
    if (!statements) {
        error = opening + error;
        return nullptr;
    }
    return std::make_unique<SqliteLadder>(path, std::move(db), std::move(*statements));
}

std::unique_ptr<Ladder> openServerLadder(const std::string& folder, std::string& error) {
    if (folder.empty()) return std::make_unique<MemoryLadder>();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        error = "cannot make the ratings folder " + folder + ": " + made.message();
        return nullptr;
    }
    return openSqliteLadder(ratingDatabasePath(folder), error);
}

}  // namespace morvane

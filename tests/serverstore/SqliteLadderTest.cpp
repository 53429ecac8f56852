// The server's ratings in SQLite: files it must refuse (left as they were),
// a new or empty file brought to the current schema, matches that agree with
// the in-memory ladder and outlive a reopen, a match recorded twice, an
// update that fails half way leaving nothing, and names that stay names.
#include "SqliteLadder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "net/MemoryLadder.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

// Reads the file as raw bytes so that a refused open can be compared byte for byte with the file
// as it was made.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fills every byte of the id with n, so each small number gives a distinct player id.
PlayerId idOf(std::uint8_t n) {
    PlayerId id{};
    id.fill(n);
    return id;
}

// Each name is one letter counted from 'A': player 1 is named "B" and player 2 is named "C". The
// trigger case depends on this naming.
MatchOutcome outcome(std::uint64_t matchId, std::uint8_t winner, std::uint8_t loser) {
    return {matchId,
            idOf(winner),
            idOf(loser),
            std::string(1, static_cast<char>('A' + winner)),
            std::string(1, static_cast<char>('A' + loser)),
            1765000000};
}

// A second connection to look at the file, or to set it up, beside the ladder.
struct RawDatabase {
    // Holds the handle that the constructor opens, separate from the ladder's own connection.
    SqliteConnection db;

    // Opens the file read-write and creates it when absent, so a case can build a file before the
    // ladder ever sees it.
    explicit RawDatabase(const std::string& path) {
        sqlite3* raw = nullptr;
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        db.reset(raw);
    }
    // ASSERT_EQ inside this void helper returns only from run, not from the calling test. The
    // failure message shows the script.
    void run(const char* sql) { ASSERT_EQ(executeScript(db.get(), sql), std::nullopt) << sql; }
    // Records a non-fatal failure that carries SQLite's error, then returns -1 so the caller's
    // comparison also fails.
    std::int64_t integer(const char* sql) {
        std::string error;
        const std::optional<std::int64_t> value = queryInteger(db.get(), sql, error);
        EXPECT_TRUE(value) << sql << ": " << error;
        return value.value_or(-1);
    }
    // On failure it returns the error text in place of the value, so a comparison against the
    // expected text shows the error.
    std::string text(const char* sql) {
        std::string error;
        return queryText(db.get(), sql, error).value_or(error);
    }
};

// This check is non-fatal, so each caller still ASSERTs on the pointer to stop before using a null
// ladder.
std::unique_ptr<SqliteLadder> openOrFail(const std::string& path) {
    std::string error;
    std::unique_ptr<SqliteLadder> ladder = openSqliteLadder(path, error);
    EXPECT_TRUE(ladder) << error;
    return ladder;
}

TEST(SqliteLadderOpen, RefusesFilesItCannotServeFromAndLeavesThemAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* saying;
    };
    // make builds the problem file at the path, and saying is a fragment that the refusal message
    // must contain.
    const Case cases[] = {
        {"garbage", [](const std::string& path) { std::ofstream(path) << std::string(4096, 'x'); },
         "file is not a database"},
        {"a newer schema",
         [](const std::string& path) {
             // The application id here is the value the next test expects the ladder to stamp, so
             // only the version above the current one causes the refusal.
             RawDatabase(path).run("PRAGMA application_id = 1297241678; PRAGMA user_version = 99");
         },
         "written by a newer server (schema version 99"},
        {"another program's database",
         [](const std::string& path) { RawDatabase(path).run("PRAGMA application_id = 42; PRAGMA user_version = 1"); },
         "belongs to another program"},
        {"other tables", [](const std::string& path) { RawDatabase(path).run("CREATE TABLE notes (text TEXT)"); },
         "holds other tables"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, "unable to open"},
    };
    // Each case gets its own temporary folder, so a file left by one case cannot affect another.
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string path = dir.file("ratings.db");
        c.make(path);
        // A folder has no content, so before stays empty and the byte comparison is skipped
        // further down.
        const std::string before = std::filesystem::is_regular_file(path) ? contentOf(path) : "";
        std::string error;
        EXPECT_FALSE(openSqliteLadder(path, error)) << c.what;
        // rfind starting at position 0 can only match at the start, so this checks that the
        // message begins with the prefix that names the path.
        EXPECT_EQ(error.rfind("cannot open the rating database " + path + ": ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.saying), std::string::npos) << c.what << ": " << error;
        if (std::filesystem::is_regular_file(path)) {
            EXPECT_EQ(contentOf(path), before) << c.what;
        }
    }
}

TEST(SqliteLadderOpen, ANewOrEmptyFileIsBroughtToTheCurrentSchemaInWalMode) {
    // Runs once with no file at all and once with a zero-length file. Both must end at the current
    // schema.
    for (const bool emptyFileFirst : {false, true}) {
        test::TempDir dir;
        const std::string path = dir.file("ratings.db");
        // The temporary ofstream creates an empty file and closes it right away.
        if (emptyFileFirst) std::ofstream{path};
        ASSERT_TRUE(openOrFail(path));
        RawDatabase raw(path);
        EXPECT_EQ(raw.integer("PRAGMA user_version"), ratingSchemaVersion());
        EXPECT_EQ(raw.integer("PRAGMA application_id"), 0x4D52564E);
        // WAL mode is stored in the database file, so a separate connection reads "wal".
        EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
        EXPECT_EQ(raw.integer("SELECT count(*) FROM players"), 0);
        EXPECT_EQ(raw.integer("SELECT count(*) FROM matches"), 0);
        // A second open finds the ladder's own id at the current version and must accept it.
        ASSERT_TRUE(openOrFail(path)) << "opens again at its own version";
    }
}

TEST(SqliteLadderOpen, TheServersLadderIsInItsFolderOrInMemory) {
    test::TempDir dir;
    std::string error;
    const std::string folder = dir.file("server/data");
    // A folder path yields a SqliteLadder, and the missing nested folders are created with
    // ratings.db inside them.
    std::unique_ptr<Ladder> kept = openServerLadder(folder, error);
    ASSERT_TRUE(kept) << error;
    EXPECT_NE(dynamic_cast<SqliteLadder*>(kept.get()), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder + "/ratings.db"));
    // An empty folder string yields the in-memory ladder instead.
    std::unique_ptr<Ladder> memory = openServerLadder("", error);
    EXPECT_NE(dynamic_cast<MemoryLadder*>(memory.get()), nullptr);

    // A plain file where a folder is needed makes creating the folder fail.
    std::ofstream(dir.file("file")) << "x";
    EXPECT_FALSE(openServerLadder(dir.file("file/data"), error));
    EXPECT_NE(error.find("cannot make the ratings folder"), std::string::npos) << error;
}

// The memory ladder is the reference: the database must give exactly the
// same ratings and order, and keep them across a reopen.
TEST(SqliteLadder, AgreesWithTheMemoryLadderAndKeepsItAll) {
    test::TempDir dir;
    const std::string path = dir.file("ratings.db");
    MemoryLadder memory;
    // The fixed seed makes the 150 matches the same on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(1, 12);
    {
        std::unique_ptr<SqliteLadder> ladder = openOrFail(path);
        ASSERT_TRUE(ladder);
        for (std::uint64_t match = 1; match <= 150; ++match) {
            const auto winner = static_cast<std::uint8_t>(pick(random));
            // The loser is the next player in a ring of 12. For example, winner 12 gives 12 % 12 +
            // 1 = 1, so nobody plays themselves.
            const auto loser = static_cast<std::uint8_t>(winner % 12 + 1);
            // The same outcome goes to both ladders, with match ids spaced 1000 apart.
            const RecordResult stored = ladder->record(outcome(match * 1000, winner, loser));
            const RecordResult expected = memory.record(outcome(match * 1000, winner, loser));
            ASSERT_TRUE(stored.rated) << stored.error;
            EXPECT_EQ(stored.rated, expected.rated);
        }
    }
    // The first ladder was destroyed when its block ended, so everything read from here on comes
    // from the file.
    std::unique_ptr<SqliteLadder> ladder = openOrFail(path);
    ASSERT_TRUE(ladder);
    // Ids 0 and 13 never played, so the two ladders must also agree on an absent player.
    for (std::uint8_t n = 0; n <= 13; ++n) EXPECT_EQ(ladder->player(idOf(n)), memory.player(idOf(n)));
    EXPECT_EQ(ladder->top(kLadderTopLimit), memory.top(kLadderTopLimit));
    EXPECT_EQ(ladder->top(5), memory.top(5));
    // Only 12 players exist, so a limit of 1000 returns 12 entries.
    EXPECT_EQ(ladder->top(1000).size(), 12u);
    EXPECT_TRUE(ladder->top(-1).empty());
}

TEST(SqliteLadder, TopStopsAtAHundred) {
    test::TempDir dir;
    std::unique_ptr<SqliteLadder> ladder = openOrFail(dir.file("ratings.db"));
    ASSERT_TRUE(ladder);
    // n runs 0, 2, …, 118: this makes 60 matches among 120 distinct players, each of whom plays
    // once.
    for (std::uint8_t n = 0; n < 120; n += 2) ASSERT_TRUE(ladder->record(outcome(n, n, n + 1)).rated);
    // Even with a limit one above kLadderTopLimit and 120 players present, at most 100 entries
    // come back.
    const std::vector<LadderEntry> best = ladder->top(kLadderTopLimit + 1);
    ASSERT_EQ(best.size(), 100u);
    for (std::size_t i = 1; i < best.size(); ++i) EXPECT_TRUE(ranksAbove(best[i - 1], best[i])) << i;
}

TEST(SqliteLadder, AMatchRecordedTwiceChangesNothingEvenAfterAReopen) {
    test::TempDir dir;
    const std::string path = dir.file("ratings.db");
    RecordResult first;
    {
        std::unique_ptr<SqliteLadder> ladder = openOrFail(path);
        ASSERT_TRUE(ladder);
        first = ladder->record(outcome(~std::uint64_t{0}, 1, 2));  // the largest number fits too
        ASSERT_TRUE(first.rated) << first.error;
    }
    std::unique_ptr<SqliteLadder> ladder = openOrFail(path);
    ASSERT_TRUE(ladder);
    // The same id with the same players, sent after a reopen, is recognised from the file. It
    // returns the first ratings and adds no second match.
    const RecordResult again = ladder->record(outcome(~std::uint64_t{0}, 1, 2));
    ASSERT_TRUE(again.rated) << again.error;
    EXPECT_TRUE(again.alreadyRecorded);
    EXPECT_EQ(again.rated, first.rated);
    EXPECT_EQ(ladder->player(idOf(1))->matches, 1);

    // The same id with the winner and loser swapped is refused instead of being treated as a
    // duplicate.
    const RecordResult other = ladder->record(outcome(~std::uint64_t{0}, 2, 1));
    EXPECT_FALSE(other.rated);
    EXPECT_NE(other.error.find("recorded before with other players"), std::string::npos) << other.error;
    // Player 2 keeps the rating from the first match.
    EXPECT_EQ(ladder->player(idOf(2))->rating, first.rated->loser);
    EXPECT_EQ(RawDatabase(path).integer("SELECT count(*) FROM matches"), 1);
}

// A trigger makes the loser's row fail after the match row and the winner's
// row were written in the same transaction: none of them may stay.
TEST(SqliteLadder, AnUpdateThatFailsHalfWayLeavesNothing) {
    test::TempDir dir;
    const std::string path = dir.file("ratings.db");
    std::unique_ptr<SqliteLadder> ladder = openOrFail(path);
    ASSERT_TRUE(ladder);
    // This first match creates both player rows, so the next record updates them, and the BEFORE
    // UPDATE trigger can fire.
    ASSERT_TRUE(ladder->record(outcome(1, 1, 2)).rated);
    RawDatabase raw(path);
    // The trigger fires only for the row named 'C', which is player 2, the loser.
    raw.run(
        "CREATE TRIGGER refuse BEFORE UPDATE ON players WHEN NEW.name = 'C' "
        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    // A copy of the winner taken before the failing record, for comparison afterwards.
    const LadderEntry winnerBefore = *ladder->player(idOf(1));

    const RecordResult failed = ladder->record(outcome(2, 1, 2));  // the loser is named C
    EXPECT_FALSE(failed.rated);
    EXPECT_NE(failed.error.find("refused by the test"), std::string::npos) << failed.error;
    // The error message also names the database path.
    EXPECT_NE(failed.error.find(path), std::string::npos) << failed.error;
    EXPECT_EQ(ladder->player(idOf(1)), winnerBefore);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM matches"), 1);

    raw.run("DROP TRIGGER refuse");
    // The same match id is accepted as new after the trigger is dropped. This shows that the
    // failed attempt left no match row behind to be taken as a duplicate.
    const RecordResult retried = ladder->record(outcome(2, 1, 2));
    ASSERT_TRUE(retried.rated) << retried.error;
    EXPECT_FALSE(retried.alreadyRecorded);
    EXPECT_EQ(ladder->player(idOf(1))->matches, 2);
}

TEST(SqliteLadder, NamesWithQuotesAndSqlStayNamesCutToLength) {
    test::TempDir dir;
    const std::string path = dir.file("ratings.db");
    std::unique_ptr<SqliteLadder> ladder = openOrFail(path);
    ASSERT_TRUE(ladder);
    // The names cover SQL text, both kinds of quotes, an embedded NUL kept by the explicit length
    // of 10, and 100 bytes that exceed the name bound.
    const std::string names[] = {"Robert'); DROP TABLE players;--", "\"quoted\" and 'single'",
                                 std::string("nul\0inside", 10), std::string(100, 'n')};
    std::uint64_t match = 0;
    for (const std::string& name : names) {
        ++match;
        // The loser is a new player each time, 11 to 14, while player 1 is always the winner.
        MatchOutcome o = outcome(match, 1, static_cast<std::uint8_t>(10 + match));
        o.winnerName = name;
        ASSERT_TRUE(ladder->record(o).rated);
        // The stored name must equal what boundedLadderName makes of the input.
        EXPECT_EQ(ladder->player(idOf(1))->name, boundedLadderName(name));
    }
    // The last name, 100 'n' bytes, is cut to kLadderNameBytes.
    EXPECT_EQ(ladder->player(idOf(1))->name, std::string(kLadderNameBytes, 'n'));
    // Players 1 and 11 to 14 make five rows, so the DROP TABLE text ran as a name and not as SQL.
    EXPECT_EQ(RawDatabase(path).integer("SELECT count(*) FROM players"), 5);
}

TEST(SqliteLadder, AnOutcomeWithOnePlayerTwiceIsRefused) {
    test::TempDir dir;
    std::unique_ptr<SqliteLadder> ladder = openOrFail(dir.file("ratings.db"));
    ASSERT_TRUE(ladder);
    // The winner and loser are both player 3. The record is refused and no row is created for that
    // player.
    const RecordResult result = ladder->record(outcome(5, 3, 3));
    EXPECT_FALSE(result.rated);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(ladder->player(idOf(3)));
}

}  // namespace
}  // namespace morvane

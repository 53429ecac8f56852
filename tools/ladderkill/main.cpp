// morvane-ladderkill: kills a process that rates matches into a rating
// database with SIGKILL at random moments, again and again, and after every
// kill checks that the database opens, passes SQLite's integrity check, and
// holds every match whole or not at all: replaying the stored matches in
// order from the start values must give exactly each stored match's ratings
// and each player's rating, count of matches and last match. An update
// applied in part (a match without its players, one player moved without the
// other) fails the replay.
//
//   morvane-ladderkill [--kills N] [--seconds S] [--seed N]
//
// Exit status 0 when every check passed, 1 when one failed (the database is
// kept and named), 2 for a bad command line.
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <string>

#include "SqliteLadder.h"

namespace morvane {
namespace {

constexpr int kPlayers = 8;
constexpr int kLongestDelayUs = 20000;        // a kill comes 0..20 ms after the recorder is ready,
constexpr int kKillWhileOpeningEvery = 10;    // or, every 10th time, 0..2 ms after it started, mostly
constexpr int kLongestOpeningDelayUs = 2000;  // while it opens the database
constexpr int kReadyWaitUs = 5000000;         // a recorder not ready by then has failed
constexpr int kReadyPollUs = 100;
constexpr int kRecordsPerRecorder = 100000;     // a recorder never killed stops by itself
constexpr int kRecordAgainEvery = 7;            // every 7th record repeats the previous match
constexpr std::int64_t kPlayedAt = 1765000000;  // seconds: any fixed time will do

struct Options {
    int kills = 200;
    int seconds = 40;
    std::uint64_t seed = std::random_device{}();
};

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        char* end = nullptr;
        const unsigned long long value = std::strtoull(argv[i + 1], &end, 10);
        if (*end != '\0' || value == 0) return std::nullopt;
        if (name == "--kills" && value <= 100000)
            options.kills = static_cast<int>(value);
        else if (name == "--seconds" && value <= 3600)
            options.seconds = static_cast<int>(value);
        else if (name == "--seed")
            options.seed = value;
        else
            return std::nullopt;
    }
    if (argc % 2 == 0) return std::nullopt;
    return options;
}

PlayerId playerNumber(int n) {
    PlayerId id{};
    id.fill(static_cast<std::uint8_t>(n + 1));
    return id;
}

MatchOutcome randomOutcome(std::uint64_t match, std::mt19937_64& random) {
    std::uniform_int_distribution<int> pick(0, kPlayers - 1);
    const int winner = pick(random);
    const int loser = (winner + 1 + pick(random) % (kPlayers - 1)) % kPlayers;
    // Appended rather than added: g++ 12 warns falsely about "P" + std::string.
    return {match,
            playerNumber(winner),
            playerNumber(loser),
            std::string("P").append(std::to_string(winner)),
            std::string("P").append(std::to_string(loser)),
            kPlayedAt};
}

// What the recorder tells the killer, in memory both share: that its
// database is open, and whether it is inside record() (so the figures can
// say how many kills landed in an update).
struct RecorderState {
    std::atomic<int> ready{0};
    std::atomic<int> recording{0};
};

// The killed process: records matches numbered from `firstMatch` on between
// random pairs, now and then recording the last one again, until it is
// killed.
[[noreturn]] void recordUntilKilled(const std::string& path, std::uint64_t firstMatch, std::uint64_t seed,
                                    RecorderState& state) {
    std::string error;
    std::unique_ptr<SqliteLadder> ladder = openSqliteLadder(path, error);
    if (!ladder) {
        std::fprintf(stderr, "morvane-ladderkill: the recorder: %s\n", error.c_str());
        _exit(3);
    }
    state.ready = 1;
    std::mt19937_64 random(seed);
    MatchOutcome last = randomOutcome(firstMatch, random);
    for (int i = 0; i < kRecordsPerRecorder; ++i) {
        const bool again = i % kRecordAgainEvery == kRecordAgainEvery - 1;
        if (!again) last = randomOutcome(firstMatch + static_cast<std::uint64_t>(i), random);
        state.recording = 1;
        const RecordResult result = ladder->record(last);
        state.recording = 0;
        if (!result.rated || result.alreadyRecorded != again) {
            std::fprintf(stderr, "morvane-ladderkill: the recorder, match %llu: %s\n",
                         static_cast<unsigned long long>(last.matchId),
                         result.rated ? "a repeated match was not known" : result.error.c_str());
            _exit(4);
        }
    }
    _exit(0);
}

struct Stored {
    std::uint64_t matches = 0;
    std::uint64_t lastMatch = 0;  // 0: none yet
};

struct PlayerState {
    Rating rating;
    std::int64_t matches = 0;
    std::int64_t lastMatch = 0;
};

bool sameRating(const Rating& a, const SqliteQuery& row, int column) {
    return a == Rating{row.real(column), row.real(column + 1), row.real(column + 2)};
}

// Replays the stored matches and compares; a sentence for the first
// difference.
std::optional<std::string> replayProblem(sqlite3* db, Stored& stored) {
    std::string error;
    const SqliteStatement matches =
        prepareStatement(db,
                         "SELECT id, winner, loser, winner_rating, winner_deviation, winner_volatility, loser_rating, "
                         "loser_deviation, loser_volatility FROM matches ORDER BY id",
                         error);
    const SqliteStatement players =
        prepareStatement(db, "SELECT id, rating, deviation, volatility, matches, last_match FROM players", error);
    if (!matches || !players) return "cannot read the tables: " + error;
    std::map<PlayerId, PlayerState> expected;
    stored = {};
    SqliteQuery match(matches);
    int result = SQLITE_ROW;
    while ((result = match.step()) == SQLITE_ROW) {
        PlayerId winner{}, loser{};
        const auto w = match.bytes(1), l = match.bytes(2);
        if (w.size() != winner.size() || l.size() != loser.size()) return "a match row has a malformed player";
        std::copy(w.begin(), w.end(), winner.begin());
        std::copy(l.begin(), l.end(), loser.begin());
        PlayerState& a = expected[winner];
        PlayerState& b = expected[loser];
        const RatedMatch rated = rateMatch(a.rating, b.rating);
        const std::int64_t id = match.integer(0);
        if (!sameRating(rated.winner, match, 3) || !sameRating(rated.loser, match, 6))
            return "match " + std::to_string(id) + " holds ratings its replay does not give";
        a = {rated.winner, a.matches + 1, id};
        b = {rated.loser, b.matches + 1, id};
        ++stored.matches;
        stored.lastMatch = static_cast<std::uint64_t>(id);
    }
    if (result != SQLITE_DONE) return std::string("cannot read the matches: ") + sqlite3_errmsg(db);
    SqliteQuery player(players);
    std::size_t seen = 0;
    while ((result = player.step()) == SQLITE_ROW) {
        PlayerId id{};
        const auto bytes = player.bytes(0);
        if (bytes.size() != id.size()) return "a player row has a malformed id";
        std::copy(bytes.begin(), bytes.end(), id.begin());
        const auto found = expected.find(id);
        if (found == expected.end()) return "a player row has no match behind it";
        const PlayerState& e = found->second;
        if (!sameRating(e.rating, player, 1) || player.integer(4) != e.matches || player.integer(5) != e.lastMatch)
            return "player " + std::to_string(id[0]) + " holds a rating the matches do not give (last match " +
                   std::to_string(player.integer(5)) + ", replayed " + std::to_string(e.lastMatch) + ")";
        ++seen;
    }
    if (result != SQLITE_DONE) return std::string("cannot read the players: ") + sqlite3_errmsg(db);
    if (seen != expected.size()) return "a match names a player who has no row";
    return std::nullopt;
}

// What is wrong with the database after a kill, or nothing.
std::optional<std::string> checkDatabase(const std::string& path, Stored& stored) {
    std::string error;
    if (!openSqliteLadder(path, error)) return error;
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    SqliteConnection db(raw);
    if (opened != SQLITE_OK) return std::string("cannot open it again: ") + sqlite3_errstr(opened);
    const std::optional<std::string> integrity = queryText(db.get(), "PRAGMA integrity_check", error);
    if (!integrity) return "no integrity check: " + error;
    if (*integrity != "ok") return "integrity check: " + *integrity;
    return replayProblem(db.get(), stored);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    int kills = 0;
    int whileOpening = 0;       // kills before the recorder had its database open
    int inUpdates = 0;          // kills inside record()
    int beforeFirstCommit = 0;  // kills that left no new match
};

// Waits, bounded, for the recorder to have its database open.
bool waitUntilReady(const RecorderState& state, pid_t child) {
    for (int waited = 0; waited < kReadyWaitUs; waited += kReadyPollUs) {
        if (state.ready != 0) return true;
        if (waitpid(child, nullptr, WNOHANG) == child) return false;
        usleep(kReadyPollUs);
    }
    return false;
}

// One round: a recorder started, killed after a random delay, and the
// database checked. False with a sentence when anything failed.
bool killOnce(const std::string& path, std::mt19937_64& random, RecorderState& state, Stored& stored,
              Figures& figures) {
    const std::uint64_t seed = random();
    const bool whileOpening = figures.kills % kKillWhileOpeningEvery == 0;
    state.ready = 0;
    state.recording = 0;
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("morvane-ladderkill: fork");
        return false;
    }
    if (child == 0) {
        // The recorder dies with this program, even when CTest kills it first.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(5);
        recordUntilKilled(path, stored.lastMatch + 1, seed, state);
    }
    const bool ready = whileOpening || waitUntilReady(state, child);
    std::uniform_int_distribution<int> delay(0, whileOpening ? kLongestOpeningDelayUs : kLongestDelayUs);
    if (ready) usleep(static_cast<useconds_t>(delay(random)));
    kill(child, SIGKILL);
    const bool opened = state.ready != 0;
    const bool recording = state.recording != 0;
    int status = 0;
    waitpid(child, &status, 0);
    if (!ready || !WIFSIGNALED(status)) {
        std::fprintf(stderr, "morvane-ladderkill: the recorder ended before the kill (status %d)\n",
                     WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        return false;
    }
    ++figures.kills;
    figures.whileOpening += opened ? 0 : 1;
    figures.inUpdates += recording ? 1 : 0;
    const std::uint64_t before = stored.matches;
    if (const std::optional<std::string> problem = checkDatabase(path, stored)) {
        std::fprintf(stderr, "morvane-ladderkill: after kill %d: %s\n", figures.kills, problem->c_str());
        return false;
    }
    if (stored.matches < before) {
        std::fprintf(stderr, "morvane-ladderkill: after kill %d: committed matches were lost\n", figures.kills);
        return false;
    }
    if (stored.matches == before) ++figures.beforeFirstCommit;
    return true;
}

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
    using namespace morvane;
    const std::optional<Options> options = parseOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: morvane-ladderkill [--kills N] [--seconds S] [--seed N]\n");
        return 2;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "morvane-ladderkill-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("morvane-ladderkill: a temporary folder");
        return 1;
    }
    const std::string path = ratingDatabasePath(folder);
    std::mt19937_64 random(options->seed);
    const auto start = std::chrono::steady_clock::now();
    void* shared = mmap(nullptr, sizeof(RecorderState), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        std::perror("morvane-ladderkill: shared memory");
        return 1;
    }
    RecorderState* state = new (shared) RecorderState;
    Stored stored;
    Figures figures;
    bool passed = true;
    while (passed && figures.kills < options->kills) {
        if (secondsSince(start) > options->seconds) {
            std::fprintf(stderr, "morvane-ladderkill: only %d kills in %d s\n", figures.kills, options->seconds);
            passed = false;
            break;
        }
        passed = killOnce(path, random, *state, stored, figures);
    }
    std::printf("kills %d in-updates %d while-opening %d without-a-new-match %d matches %llu seconds %.1f seed %llu\n",
                figures.kills, figures.inUpdates, figures.whileOpening, figures.beforeFirstCommit,
                static_cast<unsigned long long>(stored.matches), secondsSince(start),
                static_cast<unsigned long long>(options->seed));
    if (!passed) {
        std::fprintf(stderr, "morvane-ladderkill: the database is kept in %s\n", path.c_str());
        return 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

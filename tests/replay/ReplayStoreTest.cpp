// Replays beside the records: saved as the scene saves them, a replay stays
// with its record when better games push the record down, and goes when the
// record leaves the table.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "ReplayFixture.h"
#include "records/HighScoreTable.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"

namespace morvane::test {
namespace {

HighScoreEntry recordOf(int score, const char* name) {
    HighScoreEntry record{score, 6000, 100, {}};
    std::copy_n(name, kNameLength, record.name.begin());
    return record;
}

std::optional<Replay> replayOf(const HighScoreEntry& record, GameMode mode = GameMode::Normal) {
    Replay replay = sampleReplay();
    replay.kind = static_cast<ReplayKind>(mode);
    replay.outcome = {record.score, record.level, record.time, {}};
    return replay;
}

// What the single-player scene does once a name is entered.
bool storeRecord(HighScoreTable& table, int score, const char* name, GameMode mode = GameMode::Normal,
                 const BeforeReplace& beforeReplayRename = {}) {
    const HighScoreEntry record = recordOf(score, name);
    const int place = table.findRank(score, mode);
    EXPECT_GE(place, 0);
    return storeRecordWithReplay(table, place, mode, record, replayOf(record, mode), beforeReplayRename);
}

void storeRecord(HighScoreTable& table, const std::string&, int score, const char* name) {
    ASSERT_TRUE(storeRecord(table, score, name));
}

// The score the replay of the table's place recorded, or -1 without one.
int replayScoreAt(const HighScoreTable& table, const std::string& folder, int place) {
    ReplayError error{};
    const std::optional<Replay> replay =
        loadReplay(recordReplayPath(folder, GameMode::Normal, table.entries[1][place]), folder, error);
    return replay ? replay->outcome.score : -1;
}

int replayFiles(const std::string& folder) {
    int count = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) count += file.path().extension() == ".rpl";
    return count;
}

TEST(ReplayStore, ShippedRecordsHaveNoReplay) {
    DataFolder data;
    const HighScoreTable table(data.path());
    for (int place = 0; place < kPlaces; ++place) EXPECT_EQ(replayScoreAt(table, data.path(), place), -1);
}

TEST(ReplayStore, ANewRecordPushesTheReplaysDownWithTheirRecords) {
    DataFolder data;
    HighScoreTable table(data.path());
    storeRecord(table, data.path(), 50000, "AAA");  // third place of the shipped table
    storeRecord(table, data.path(), 90000, "BBB");  // first: AAA is now fourth
    storeRecord(table, data.path(), 60000, "C C");  // third: AAA is now fifth
    EXPECT_EQ(replayScoreAt(table, data.path(), 0), 90000);
    EXPECT_EQ(replayScoreAt(table, data.path(), 2), 60000);
    EXPECT_EQ(replayScoreAt(table, data.path(), 4), 50000);
    EXPECT_EQ(replayScoreAt(table, data.path(), 3), -1);  // a shipped record
    // A table read afresh finds them the same way.
    const HighScoreTable reread(data.path());
    EXPECT_EQ(replayScoreAt(reread, data.path(), 4), 50000);
}

TEST(ReplayStore, AFullTableDropsTheReplayOfTheRecordThatLeaves) {
    DataFolder data;
    HighScoreTable table(data.path());
    for (int place = 0; place < kPlaces; ++place) storeRecord(table, data.path(), 100000 + 1000 * place, "ZZZ");
    ASSERT_EQ(replayFiles(data.path()), kPlaces);
    const std::string lowest = recordReplayPath(data.path(), GameMode::Normal, table.entries[1][kPlaces - 1]);
    ASSERT_TRUE(std::filesystem::exists(lowest));

    storeRecord(table, data.path(), 200000, "TOP");
    EXPECT_FALSE(std::filesystem::exists(lowest));
    EXPECT_EQ(replayFiles(data.path()), kPlaces);
    for (int place = 0; place < kPlaces; ++place) EXPECT_NE(replayScoreAt(table, data.path(), place), -1) << place;
}

constexpr int kOurScores = 200000;  // above every shipped record

// Every record of ours the file on the disk holds, and whether its replay is there.
std::vector<bool> replaysOnDisk(const std::string& folder, GameMode mode = GameMode::Normal) {
    const HighScoreTable table(folder);
    std::vector<bool> kept;
    for (const HighScoreEntry& entry : table.entries[static_cast<int>(mode)])
        if (entry.score >= kOurScores) kept.push_back(recordReplayExists(folder, mode, entry));
    return kept;
}

int temporariesIn(const std::string& folder) {
    int count = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        count += file.path().filename().string().find(".rpl.") != std::string::npos ||
                 file.path().filename().string().find(".dat.") != std::string::npos;
    return count;
}

class FullTable : public ::testing::Test {
protected:
    void SetUp() override {
        HighScoreTable table(data.path());
        for (int place = 0; place < kPlaces; ++place) ASSERT_TRUE(storeRecord(table, kOurScores + 1000 * place, "REC"));
        ASSERT_EQ(replaysOnDisk(data.path()), std::vector<bool>(kPlaces, true));
    }

    DataFolder data;
};

// The table could not be written (read-only, or the write failing at its
// last step): the table on the disk still holds its tenth record, so that
// record keeps its replay.
TEST_F(FullTable, AFailedTableSaveKeepsEveryReplayOfTheTableOnDisk) {
    const std::string tablePath = data.file("normalscore.dat");
    const std::vector<std::function<void(HighScoreTable&)>> failures = {
        [&](HighScoreTable&) { std::filesystem::permissions(tablePath, std::filesystem::perms::owner_read); },
        [&](HighScoreTable& table) { table.setBeforeReplace([](const std::string&) { return false; }); },
    };
    for (std::size_t failure = 0; failure < failures.size(); ++failure) {
        SCOPED_TRACE(failure);
        HighScoreTable table(data.path());
        failures[failure](table);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(storeRecord(table, 500000 + static_cast<int>(failure), "NEW"));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(replaysOnDisk(data.path()), std::vector<bool>(kPlaces, true));
        std::filesystem::permissions(tablePath,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    // The next save that reaches the disk tidies the replays of those that never did.
    HighScoreTable table(data.path());
    ASSERT_TRUE(storeRecord(table, 600000, "RNW"));
    EXPECT_EQ(replaysOnDisk(data.path()), std::vector<bool>(kPlaces, true));
    EXPECT_EQ(replayFiles(data.path()), kPlaces);
}

// A new record in one mode tidies that mode's replays only.
TEST_F(FullTable, ANewRecordLeavesTheOtherModesAndTheVersusReplayAlone) {
    for (const GameMode mode : {GameMode::Easy, GameMode::Master, GameMode::Death}) {
        HighScoreTable table(data.path());
        ASSERT_TRUE(storeRecord(table, 700000, "ROM", mode));
    }
    ASSERT_TRUE(saveReplay(versusReplayPath(data.path()), sampleReplay()));
    HighScoreTable table(data.path());
    ASSERT_TRUE(storeRecord(table, 800000, "RTO"));
    EXPECT_EQ(replaysOnDisk(data.path()), std::vector<bool>(kPlaces, true));
    for (const GameMode mode : {GameMode::Easy, GameMode::Master, GameMode::Death})
        EXPECT_EQ(replaysOnDisk(data.path(), mode), std::vector<bool>{true}) << static_cast<int>(mode);
    EXPECT_TRUE(std::filesystem::exists(versusReplayPath(data.path())));
}

// Two games finishing together, each with the table it read at its start:
// the first one's replay write is slow, the second saves meanwhile. Neither
// may tidy away the other's replay.
TEST_F(FullTable, TwoGamesSavingAtOnceKeepBothReplays) {
    const auto saveIn = [&](int score, const char* name, int slowMilliseconds, int startMilliseconds) {
        const pid_t child = fork();
        if (child != 0) return child;
        usleep(static_cast<useconds_t>(startMilliseconds) * 1000);
        HighScoreTable table(data.path());
        const BeforeReplace slow = [=](const std::string&) {
            usleep(static_cast<useconds_t>(slowMilliseconds) * 1000);
            return true;
        };
        std::_Exit(storeRecord(table, score, name, GameMode::Normal, slow) ? 0 : 1);
    };
    const pid_t first = saveIn(900000, "RFI", 800, 0);
    const pid_t second = saveIn(950000, "RSE", 0, 300);
    for (const pid_t child : {first, second}) {
        int status = -1;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const HighScoreTable table(data.path());
    EXPECT_EQ(table.entries[1][0].score, 950000);
    EXPECT_EQ(table.entries[1][1].score, 900000);
    EXPECT_EQ(replaysOnDisk(data.path()), std::vector<bool>(kPlaces, true));
    EXPECT_EQ(replayFiles(data.path()), kPlaces);
}

// A game killed while its replay or its table was being written: the table
// on the disk keeps every replay it names, and the next start leaves no
// temporary file.
TEST_F(FullTable, AKillDuringARecordSaveCostsNoReplay) {
    for (const bool duringTable : {false, true}) {
        SCOPED_TRACE(duringTable ? "killed writing the table" : "killed writing the replay");
        const pid_t child = fork();
        if (child == 0) {
            HighScoreTable table(data.path());
            const BeforeReplace die = [](const std::string&) -> bool { std::_Exit(9); };
            if (duringTable) table.setBeforeReplace(die);
            storeRecord(table, 990000, "KIL", GameMode::Normal, duringTable ? BeforeReplace{} : die);
            std::_Exit(0);
        }
        int status = -1;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
        EXPECT_GT(temporariesIn(data.path()), 0);
        removeReplayLeftovers(data.path());
        EXPECT_EQ(replaysOnDisk(data.path()), std::vector<bool>(kPlaces, true));
        EXPECT_EQ(temporariesIn(data.path()), 0);
    }
}

TEST(ReplayStore, AReplayBelongsOnlyToTheRecordOfItsGame) {
    const HighScoreEntry record = recordOf(48200, "ABC");
    struct Case {
        const char* what;
        ReplayKind kind;
        ReplayOutcome outcome;
        bool belongs;
    };
    const std::vector<Case> cases = {
        {"its game", ReplayKind::Normal, {48200, 100, 6000, {}}, true},
        {"another mode", ReplayKind::Easy, {48200, 100, 6000, {}}, false},
        {"a versus match", ReplayKind::Versus, {48200, 100, 6000, {}}, false},
        {"another score", ReplayKind::Normal, {48201, 100, 6000, {}}, false},
        {"another level", ReplayKind::Normal, {48200, 99, 6000, {}}, false},
        {"another time", ReplayKind::Normal, {48200, 100, 6001, {}}, false},
    };
    for (const Case& c : cases) {
        Replay replay;
        replay.kind = c.kind;
        replay.outcome = c.outcome;
        EXPECT_EQ(replayBelongsTo(replay, GameMode::Normal, record), c.belongs) << c.what;
    }
}

TEST(ReplayStore, OnlyARegularFileCountsAsARecordsReplay) {
    DataFolder data;
    const HighScoreEntry record = recordOf(1000, "ABC");
    const std::string path = recordReplayPath(data.path(), GameMode::Easy, record);
    EXPECT_FALSE(recordReplayExists(data.path(), GameMode::Easy, record));
    std::filesystem::create_symlink(std::filesystem::path(path).filename(), path);  // a link to itself
    EXPECT_FALSE(recordReplayExists(data.path(), GameMode::Easy, record));
    ScoreBlock table;
    table.fill(fillerEntry());
    dropOrphanReplays(data.path(), GameMode::Easy, table);  // removes the loop, does not throw
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    EXPECT_FALSE(recordReplayExists(data.path(), GameMode::Easy, record));
}

TEST(ReplayStore, NamesOfAnyCharacterMakePlainFileNames) {
    HighScoreEntry entry{1200, 3600, 45, {'/', '.', ' ', '\0'}};
    EXPECT_EQ(recordReplayPath("./Data", GameMode::Death, entry), "./Data/death-1200-45-3600-2f2e20.rpl");
}

}  // namespace
}  // namespace morvane::test

// Replays beside the records: saved as the scene saves them, a replay stays
// with its record when better games push the record down, and goes when the
// record leaves the table.
#include <gtest/gtest.h>

#include <filesystem>

#include "ReplayFixture.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "screens/HighScoreTable.h"

namespace morvane::test {
namespace {

// What the single-player scene does once a name is entered.
void storeRecord(HighScoreTable& table, const std::string& folder, int score, const char* name) {
    Replay replay = sampleReplay();
    replay.outcome.score = score;
    const int place = table.findRank(score, GameMode::Normal);
    ASSERT_GE(place, 0);
    ASSERT_TRUE(table.insert(place, GameMode::Normal, score, 100, 6000, name));
    ASSERT_TRUE(keepRecordReplay(folder, GameMode::Normal, table.entries[1][place], replay));
    dropOrphanReplays(folder, GameMode::Normal, table.entries[1]);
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

TEST(ReplayStore, NamesOfAnyCharacterMakePlainFileNames) {
    HighScoreEntry entry{1200, 3600, 45, {'/', '.', ' ', '\0'}};
    EXPECT_EQ(recordReplayPath("./Data", GameMode::Death, entry), "./Data/death-1200-45-3600-2f2e20.rpl");
}

}  // namespace
}  // namespace morvane::test

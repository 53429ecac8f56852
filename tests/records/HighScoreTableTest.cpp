// Tests of the high-score tables: where a score ranks, what an insert moves,
// that the four files read back exactly (names with blanks included), that a
// failed replacement leaves the old file whole, and what broken files give.
#include "records/HighScoreTable.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "records/ScoreLock.h"
#include "records/ScoreName.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// Indexed by mode: Easy, Normal, Master, Death, which is the order the tests use.
constexpr const char* kFileNames[kGameModeCount] = {"easyscore.dat", "normalscore.dat", "masterscore.dat",
                                                    "deathscore.dat"};

// Scores 1000, 900, ..., 100, named A.., B.., ...
std::string steppedTable() {
    // Each line is score, time, level, name. Place 0 is "1000 0 0 AAA" and place 9 is "100 5400 90
    // JJJ".
    std::string text;
    for (int place = 0; place < kPlaces; ++place)
        text += std::to_string(1000 - 100 * place) + " " + std::to_string(600 * place) + " " +
                std::to_string(10 * place) + " " + std::string(3, static_cast<char>('A' + place)) + "\n";
    return text;
}

// Each test gets its own empty folder. read gives a file's raw bytes.
class ScoreFolder : public ::testing::Test {
protected:
    void write(int mode, const std::string& text) const { std::ofstream(dir_.file(kFileNames[mode])) << text; }

    void writeAll(const std::string& text) const {
        for (int mode = 0; mode < kGameModeCount; ++mode) write(mode, text);
    }

    std::string read(int mode) const {
        std::ifstream in(dir_.file(kFileNames[mode]), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        // Sorted, so the comparisons do not depend on the order the directory lists.
        for (const auto& entry : fs::directory_iterator(dir_.path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Each call reads the files anew, so it shows what an earlier insert left on disk.
    HighScoreTable table() const { return HighScoreTable(dir_.path().string()); }

    test::TempDir dir_;
};

PlayerName nameOf(const char* text) {
    // Characters past the given text stay zero.
    PlayerName name{};
    for (int i = 0; i < kNameLength && text[i] != '\0'; ++i) name[i] = text[i];
    return name;
}

TEST_F(ScoreFolder, FindRankPlacesAScoreBelowEqualScoresAndNotAtAllBelowTheTenth) {
    writeAll(steppedTable());
    const HighScoreTable scores = table();
    struct Case {
        int score;
        int place;
    };
    // An equal score ranks below: 1000 goes to place 1 and 700 to place 4. 100 ties the tenth, so
    // it would rank eleventh and gives -1.
    const Case cases[] = {
        {5000, 0}, {1001, 0}, {1000, 1}, {701, 3}, {700, 4}, {101, 9}, {100, -1}, {99, -1}, {0, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(scores.findRank(c.score, GameMode::Master), c.place) << c.score;
}

TEST_F(ScoreFolder, InsertAtTheTopShiftsEveryEntryDownAndDropsTheTenth) {
    writeAll(steppedTable());
    HighScoreTable scores = table();
    const ScoreBlock before = scores.entries[1];
    // The arguments are score, level, time, and the entry stores score, time, level.
    ASSERT_TRUE(scores.insert(0, GameMode::Normal, 2000, 345, 9876, "NEW"));

    EXPECT_EQ(scores.entries[1][0], (HighScoreEntry{2000, 9876, 345, nameOf("NEW")}));
    // Every old entry moves down one place, and the old tenth is lost.
    for (int place = 1; place < kPlaces; ++place) EXPECT_EQ(scores.entries[1][place], before[place - 1]) << place;
    // That is 18 characters of the new line, then the start of the old top line.
    EXPECT_EQ(read(1).substr(0, 20), "2000 9876 345 NEW\n10");
}

TEST_F(ScoreFolder, InsertAtTheTenthPlaceReplacesOnlyTheLastEntry) {
    writeAll(steppedTable());
    HighScoreTable scores = table();
    ScoreBlock expected = scores.entries[3];
    expected[9] = {150, 70, 7, nameOf("LST")};
    ASSERT_TRUE(scores.insert(9, GameMode::Death, 150, 7, 70, "LST"));
    EXPECT_EQ(scores.entries[3], expected);
    // A fresh read shows the same table as memory.
    EXPECT_EQ(table().entries[3], expected);
}

TEST_F(ScoreFolder, InsertOutsideTheTableChangesNothing) {
    writeAll(steppedTable());
    HighScoreTable scores = table();
    const auto before = scores.entries;
    // Place -1, place 10 and mode 4 are all refused, and nothing is written.
    EXPECT_FALSE(scores.insert(-1, GameMode::Easy, 5000, 1, 1, "BAD"));
    EXPECT_FALSE(scores.insert(kPlaces, GameMode::Easy, 5000, 1, 1, "BAD"));
    EXPECT_FALSE(scores.insert(0, static_cast<GameMode>(4), 5000, 1, 1, "BAD"));
    EXPECT_EQ(scores.entries, before);
    EXPECT_EQ(read(0), steppedTable());
}

// Every character the name entry offers, blanks in every position included,
// spread over the forty places of the four tables.
TEST_F(ScoreFolder, AllFourFilesReadBackExactlyWithEveryEnterableCharacter) {
    writeAll(steppedTable());
    HighScoreTable scores = table();
    // Five names with blanks in every position fill the first five Easy places.
    const char* blankNames[] = {"   ", "A  ", " B ", "  C", "A B"};
    // Walks the enterable codes three to a name, then fills the remaining names with 'Z'.
    int code = kFirstNameCode;
    for (int mode = 0; mode < kGameModeCount; ++mode) {
        for (int place = 0; place < kPlaces; ++place) {
            PlayerName& name = scores.entries[mode][place].name;
            const int index = mode * kPlaces + place;
            if (index < 5) {
                name = nameOf(blankNames[index]);
                continue;
            }
            for (int i = 0; i < kNameLength; ++i) name[i] = static_cast<char>(code <= kLastNameCode ? code++ : 'Z');
        }
    }
    // The 35 remaining names had room for every code.
    ASSERT_GT(code, kLastNameCode);
    // After this one insert, all four files must match what is in memory.
    ASSERT_TRUE(scores.insert(kPlaces - 1, GameMode::Death, 1, 2, 3, " x "));

    const HighScoreTable reread = table();
    EXPECT_EQ(reread.entries, scores.entries);
    EXPECT_TRUE(reread.problems().empty()) << reread.problems().front().text();
    for (int mode = 0; mode < kGameModeCount; ++mode) {
        const std::string text = read(mode);
        // Ten lines, each ending in a newline.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kPlaces);
    }
}

TEST_F(ScoreFolder, NamesWithoutBlanksKeepThePlainLineAndNamesWithBlanksStayOneToken) {
    writeAll(steppedTable());
    HighScoreTable scores = table();
    ASSERT_TRUE(scores.insert(0, GameMode::Easy, 5000, 120, 3600, "Z9a"));
    ASSERT_TRUE(scores.insert(0, GameMode::Easy, 6000, 130, 4000, "   "));
    ASSERT_TRUE(scores.insert(0, GameMode::Easy, 7000, 140, 4200, "AB "));
    // Each blank is written as '~' and other names stand as they are. Each line is 18 characters,
    // with the newest at the top.
    EXPECT_EQ(read(0).substr(0, 54), "7000 4200 140 AB~\n6000 4000 130 ~~~\n5000 3600 120 Z9a\n");
}

TEST_F(ScoreFolder, InsertedNamesAreThreeEnterableCharacters) {
    writeAll(steppedTable());
    HighScoreTable scores = table();
    const char tab[] = {'A', '\t', 'B', '\0'};
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {{"AB", "AB "}, {"", "   "}, {nullptr, "   "}, {"ABCDE", "ABC"}, {tab, "A B"}, {"~{|", "   "}};
    for (const auto& c : cases) {
        ASSERT_TRUE(scores.insert(0, GameMode::Easy, 5000, 1, 1, c.given));
        EXPECT_EQ(scores.entries[0][0].name, nameOf(c.stored)) << c.stored;
        // What is stored in memory is also what is read back.
        EXPECT_EQ(table().entries[0][0].name, nameOf(c.stored)) << c.stored;
    }
}

// The moment between the new file being on the disk and the rename: a crash
// there must leave the old table whole.
TEST_F(ScoreFolder, AFailureBeforeTheRenameLeavesTheOldFileWhole) {
    writeAll(steppedTable());
    HighScoreTable scores = table();
    const std::string normalPath = scores.filePath(GameMode::Normal);
    std::string pendingText;
    // The hook is handed each temporary before it replaces its file. Only the Normal file's
    // temporary, found by its path prefix, is copied and refused.
    scores.setBeforeReplace([&](const std::string& tempPath) {
        if (tempPath.rfind(normalPath, 0) != 0) return true;
        std::ifstream in(tempPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        pendingText = text.str();
        return false;
    });

    testing::internal::CaptureStderr();
    EXPECT_FALSE(scores.insert(0, GameMode::Normal, 5000, 500, 30000, "NEW"));
    const std::string errors = testing::internal::GetCapturedStderr();

    // The refused replacement leaves the old Normal file as it was.
    EXPECT_EQ(read(1), steppedTable());
    // The temporary already held the new table.
    EXPECT_EQ(pendingText.substr(0, 21), "5000 30000 500 NEW\n10");
    EXPECT_NE(errors.find(normalPath), std::string::npos) << errors;
    EXPECT_EQ(folderEntries(),
              (std::vector<std::string>{kFileNames[3], kFileNames[0], kFileNames[2], kFileNames[1], kScoreLockName}));
    EXPECT_EQ(table().entries[0], scores.entries[0]);  // the other files were still written
}

TEST_F(ScoreFolder, AFileThatCannotBeReadIsNeverReplaced) {
    writeAll(steppedTable());
    fs::remove(dir_.file(kFileNames[2]));
    // A folder stands in Master's place, so that file cannot be read.
    fs::create_directory(dir_.file(kFileNames[2]));
    HighScoreTable scores = table();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scores.insert(0, GameMode::Master, 5000, 500, 30000, "NEW"));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_directory(dir_.file(kFileNames[2])));
    // The Easy file's text is unchanged.
    EXPECT_EQ(read(0), steppedTable());
}

// Two copies of the game, each with the table it read at its start: the second
// save must keep the first one's record.
TEST_F(ScoreFolder, TwoTablesOfOneFolderBothKeepTheirRecords) {
    writeAll(steppedTable());
    HighScoreTable first = table();
    HighScoreTable second = table();
    // Both tables were read before either saved. first puts 950 at place 1 in Normal.
    ASSERT_TRUE(first.insert(first.findRank(950, GameMode::Normal), GameMode::Normal, 950, 1, 1, "ONE"));
    // second still reckons place 1, but the save merges with the files: ONE keeps place 1, TWO
    // goes to 2, and 900 goes to 3.
    ASSERT_TRUE(second.insert(second.findRank(950, GameMode::Normal), GameMode::Normal, 950, 2, 2, "TWO"));
    ASSERT_TRUE(second.insert(second.findRank(5000, GameMode::Easy), GameMode::Easy, 5000, 3, 3, "TOP"));
    // first's memory still gives place 8 for 250. After the merge, TOP sits above 1000, 200 and
    // 100 drop out, and LOW ends at place 9.
    ASSERT_TRUE(first.insert(first.findRank(250, GameMode::Easy), GameMode::Easy, 250, 4, 4, "LOW"));

    const HighScoreTable reread = table();
    const ScoreBlock& normal = reread.entries[1];
    EXPECT_EQ(normal[1].name, nameOf("ONE"));
    EXPECT_EQ(normal[2].name, nameOf("TWO")) << "an equal score ranks below the one saved first";
    EXPECT_EQ(normal[3].score, 900);
    EXPECT_EQ(reread.entries[0][0].name, nameOf("TOP"));
    EXPECT_EQ(reread.entries[0][9].name, nameOf("LOW"));
    EXPECT_EQ(first.entries, reread.entries) << "the table in memory took what the files hold";
}

TEST_F(ScoreFolder, AResultThatNoLongerRanksAfterTheMergeIsNotWritten) {
    writeAll(steppedTable());
    HighScoreTable stale = table();
    HighScoreTable other = table();
    // Ten inserts at the top push every stepped entry out of Death.
    for (int i = 0; i < kPlaces; ++i) ASSERT_TRUE(other.insert(0, GameMode::Death, 5000 + i, 1, 1, "HI"));
    const std::string full = read(3);
    // 150 no longer ranks after the merge. The insert still returns true, yet the file is not
    // written.
    EXPECT_TRUE(stale.insert(9, GameMode::Death, 150, 1, 1, "LOW"));
    EXPECT_EQ(read(3), full);
    // The stale table now holds what the other wrote.
    EXPECT_EQ(stale.entries[3], other.entries[3]);
}

TEST_F(ScoreFolder, LinkedReadOnlyAndOversizedFilesAreHandledSafely) {
    writeAll(steppedTable());
    fs::create_directory(dir_.path() / "kept");
    // The Easy file becomes a relative link into kept/.
    fs::rename(dir_.file(kFileNames[0]), dir_.path() / "kept" / kFileNames[0]);
    fs::create_symlink(fs::path("kept") / kFileNames[0], dir_.file(kFileNames[0]));
    fs::permissions(dir_.file(kFileNames[1]), fs::perms::owner_read | fs::perms::group_read);
    // The stepped table followed by 70000 newlines.
    const std::string oversized = steppedTable() + std::string(70000, '\n');
    write(2, oversized);
    HighScoreTable scores = table();
    testing::internal::CaptureStderr();
    // The Easy save goes through the link, but the insert reports false because two other files
    // are not written.
    EXPECT_FALSE(scores.insert(0, GameMode::Easy, 5000, 1, 1, "NEW"));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find(dir_.file(kFileNames[1]) + ": it is read-only"), std::string::npos) << errors;
    EXPECT_NE(errors.find(dir_.file(kFileNames[2]) + ": it could not be read whole"), std::string::npos) << errors;
    EXPECT_TRUE(fs::is_symlink(dir_.file(kFileNames[0])));
    // The new line comes first, then "1000 0 0 AAA".
    EXPECT_EQ(read(0).substr(0, 16), "5000 1 1 NEW\n100");
    EXPECT_EQ(read(1), steppedTable());
    EXPECT_EQ(read(2), oversized);
}

TEST_F(ScoreFolder, LoadingRemovesTemporariesLeftByAKilledSave) {
    writeAll(steppedTable());
    // A leftover temporary named after the Normal file.
    std::ofstream(dir_.file(std::string(kFileNames[1]) + ".k1LL3d")) << "500 1 1 HA";
    table();
    // Only the four tables remain, and loading alone leaves no lock file.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{kFileNames[3], kFileNames[0], kFileNames[2], kFileNames[1]}));
}

// Gives 0 when stat fails. A rename would give the path a new inode.
ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Root reads every file whatever its mode, so the save runs in a child that
// has given up root: the file then cannot be opened, but the folder would
// still let a rename replace it.
TEST_F(ScoreFolder, AFileWithoutReadPermissionIsNeverReplaced) {
    // The uid and gid the child takes if it runs as root.
    constexpr uid_t kNobody = 65534;
    writeAll(steppedTable());
    const std::string path = dir_.file(kFileNames[2]);
    fs::permissions(path, fs::perms::none);
    // The folder allows everything, so only the file's own mode stands in the way.
    fs::permissions(dir_.path(), fs::perms::all);
    const ino_t before = inodeOf(path);
    // The block runs in a child process. The gid is dropped before the uid because after setuid it
    // could no longer be changed. Exit 2 means root could not be given up, and 1 means the file
    // was saved or replaced.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) std::_Exit(2);
            HighScoreTable scores = table();
            const bool saved = scores.insert(0, GameMode::Master, 5000, 500, 30000, "NEW");
            std::_Exit(!saved && inodeOf(path) == before ? 0 : 1);
        },
        testing::ExitedWithCode(0), "not replacing score file .*masterscore.dat");
}

// While one copy of the game holds the lock, no other may take it, not even
// to share it: two saves at once would each write a table without the other's
// record.
TEST_F(ScoreFolder, TheScoreLockExcludesEveryOtherProcess) {
    // The child reports through ready whether it holds the lock, then holds it until a byte
    // arrives on release.
    int ready[2]{};
    int release[2]{};
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    if (child == 0) {
        const ScoreLock lock(dir_.path().string());
        char byte = lock.held() ? 'y' : 'n';
        if (::write(ready[1], &byte, 1) != 1 || ::read(release[0], &byte, 1) != 1) std::_Exit(1);
        std::_Exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    // A read-only descriptor is enough for flock.
    const int fd = open(dir_.file(kScoreLockName).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Neither a shared nor an exclusive lock may be had while the child holds the lock.
    EXPECT_NE(flock(fd, LOCK_SH | LOCK_NB), 0);
    EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = -1;
    waitpid(child, &status, 0);
    // Once the child has exited, its lock is gone.
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    close(fd);
}

struct BrokenFile {
    const char* what;
    std::string text;
    // 0 in problemLines stands for a problem with the file as a whole, as the field's comment
    // says.
    std::vector<int> keptScores;    // the sound entries, in place order
    std::vector<int> problemLines;  // 0: the file as a whole
};

// Pads to ten places with score 0, the score the filler entries have here.
std::vector<int> tenth(std::vector<int> scores) {
    scores.resize(kPlaces, 0);
    return scores;
}

TEST_F(ScoreFolder, BrokenFilesKeepTheirSoundLinesAndFillTheRest) {
    const std::string sound = steppedTable();
    // Traced: a file short of ten lines gives a whole-file problem, 0. The eleventh line is
    // reported alone since ten were kept. Ties are kept, but a higher score after a lower one is
    // refused. "+900" is refused, and a level of 1001 is refused while 1000 is kept. The zero-byte
    // text is given length 23 so that the '\0' stays in it.
    const std::vector<BrokenFile> cases = {
        {"empty", "", {}, {0}},
        {"short", "900 1 2 ABC\n800 1 2 DEF\n", {900, 800}, {0}},
        {"CRLF and blank lines", "900 1 2 ABC\r\n\r\n  \n800\t1 2 DEF\r\n", {900, 800}, {0}},
        {"last line without its end", "900 1 2 ABC\n800 1 2 D", {900, 800}, {0}},
        {"old two-letter name", "900 1 2 AB\n", {900}, {0}},
        {"word for a number", "900 1 2 ABC\nlots 1 2 DEF\n700 1 2 GHI\n", {900, 700}, {2, 0}},
        {"negative score", "900 1 2 ABC\n-800 1 2 DEF\n", {900}, {2, 0}},
        {"signed score", "+900 1 2 ABC\n", {}, {1, 0}},
        {"level above 1000", "900 1 1001 ABC\n800 1 1000 DEF\n", {800}, {1, 0}},
        {"time past the display", "900 21474837 2 ABC\n800 21474836 2 DEF\n", {800}, {1, 0}},
        {"score past 32 bits", "99999999999 1 2 ABC\n", {}, {1, 0}},
        {"fraction", "900.5 1 2 ABC\n", {}, {1, 0}},
        {"missing name", "900 1 2\n800 1 2 DEF\n", {800}, {1, 0}},
        {"name of four", "900 1 2 ABCD\n800 1 2 DEF\n", {800}, {1, 0}},
        {"name with a blank", "900 1 2 A B\n800 1 2 DEF\n", {800}, {1, 0}},
        {"control character", std::string("900 1 2 A\x01\n800 1 2 DEF\n"), {800}, {1, 0}},
        {"zero byte", std::string("900 1 2 A\0B\n800 1 2 DEF\n", 23), {800}, {1, 0}},
        {"tied scores", "900 1 2 ABC\n900 5 3 DEF\n900 1 2 GHI\n800 1 2 JKL\n", {900, 900, 900, 800}, {0}},
        {"out of order", "900 1 2 ABC\n950 1 2 DEF\n800 1 2 GHI\n", {900, 800}, {2, 0}},
        {"eleven lines", sound + "50 1 2 XYZ\n", {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100}, {11}},
        {"all on one line", "900 1 2 ABC 800 1 2 DEF\n", {}, {1, 0}},
    };
    for (const BrokenFile& c : cases) {
        // The same file is overwritten each case. The other three stay missing.
        write(0, c.text);
        const HighScoreTable scores = table();
        const ScoreBlock& block = scores.entries[0];
        const std::vector<int> expected = tenth(c.keptScores);
        for (int place = 0; place < kPlaces; ++place) {
            EXPECT_EQ(block[place].score, expected[place]) << c.what << " place " << place;
            if (place >= static_cast<int>(c.keptScores.size())) {
                EXPECT_EQ(block[place], fillerEntry()) << c.what;
            }
        }
        std::vector<int> lines;
        // Only the Easy file's problems count, since the missing files report their own.
        for (const ScoreFileProblem& problem : scores.problems())
            if (problem.file == dir_.file(kFileNames[0])) lines.push_back(problem.line);
        EXPECT_EQ(lines, c.problemLines) << c.what;
    }
}

TEST_F(ScoreFolder, AMissingFileGivesFillerEntriesAndSaysWhy) {
    // With no files at all, every place of every table holds the filler.
    const HighScoreTable scores = table();
    for (const ScoreBlock& block : scores.entries)
        for (const HighScoreEntry& entry : block) EXPECT_EQ(entry, fillerEntry());
    ASSERT_FALSE(scores.problems().empty());
    EXPECT_EQ(scores.problems().front().text(),
              dir_.file(kFileNames[0]) + ": cannot be read (No such file or directory); every place is filled");
}

TEST_F(ScoreFolder, ProblemsNameTheFileAndLine) {
    // The second line's name has four characters.
    write(0, "900 1 2 ABC\n800 1 2 ABCD\n");
    const HighScoreTable scores = table();
    ASSERT_FALSE(scores.problems().empty());
    EXPECT_EQ(scores.problems().front().text(),
              dir_.file(kFileNames[0]) + ":2: name \"ABCD\" is longer than three characters");
}

TEST(ShippedScoreTables, HoldTenSoundEntriesEachInDescendingOrder) {
    // The tables shipped in the source tree's data folder.
    const HighScoreTable scores(std::string(MORVANE_SOURCE_DIR) + "/data");
    EXPECT_TRUE(scores.problems().empty()) << scores.problems().front().text();
    for (const ScoreBlock& block : scores.entries) {
        // Strictly descending, and every level above 0. The stepped test table breaks the level
        // rule at place 0, so this holds for the shipped data only.
        for (int place = 1; place < kPlaces; ++place) EXPECT_GT(block[place - 1].score, block[place].score);
        for (const HighScoreEntry& entry : block) EXPECT_GT(entry.level, 0);
    }
}

}  // namespace
}  // namespace morvane

// Tests of the safe file replacement: leftovers of killed writers are cleared
// without touching a write in progress, links are written through, and a file
// is read whole or not at all.
#include "core/TextFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(StaleTemporaries, LeftoversAreRemovedButLockedOnesAndOtherFilesStay) {
    test::TempDir dir;
    const std::string path = dir.file("normalscore.dat");
    for (const char* name :
         {"normalscore.dat", "normalscore.dat.a1B2c3", "normalscore.dat.ZZZZZZ", "normalscore.dat.keep",
          "normalscore.dat.a1B2c3d", "easyscore.dat.a1B2c3", "normalscore.dat.busy01"})
        std::ofstream(dir.file(name)) << "x";
    fs::create_symlink("normalscore.dat", dir.file("normalscore.dat.link01"));
    // A write in progress in another process holds its temporary's lock.
    const int busy = open(dir.file("normalscore.dat.busy01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(flock(busy, LOCK_EX), 0);
    const pid_t child = fork();
    if (child == 0) {
        removeStaleTemporaries(path);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(busy);
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"easyscore.dat.a1B2c3", "normalscore.dat", "normalscore.dat.a1B2c3d",
                                        "normalscore.dat.busy01", "normalscore.dat.keep", "normalscore.dat.link01"}));
}

TEST(ReplaceTextFile, WritesThroughLinkChainsAndDanglingLinks) {
    test::TempDir dir;
    fs::create_directory(dir.path() / "real");
    std::ofstream(dir.file("real/table.dat")) << "old\n";
    fs::permissions(dir.file("real/table.dat"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("real/table.dat", dir.file("middle"));
    fs::create_symlink(dir.file("middle"), dir.file("table.dat"));
    fs::create_symlink("real/new.dat", dir.file("dangling"));

    ASSERT_TRUE(replaceTextFile(dir.file("table.dat"), "new\n", "test file"));
    ASSERT_TRUE(replaceTextFile(dir.file("dangling"), "made\n", "test file"));
    EXPECT_TRUE(fs::is_symlink(dir.file("table.dat")));
    EXPECT_TRUE(fs::is_symlink(dir.file("middle")));
    EXPECT_EQ(contentOf(dir.file("real/table.dat")), "new\n");
    EXPECT_EQ(fs::status(dir.file("real/table.dat")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(contentOf(dir.file("real/new.dat")), "made\n");
    EXPECT_EQ(namesIn(dir.path() / "real"), (std::vector<std::string>{"new.dat", "table.dat"}));
}

TEST(ReplaceTextFile, ALinkLoopFailsWithoutWritingAnything) {
    test::TempDir dir;
    fs::create_symlink("b", dir.file("a"));
    fs::create_symlink("a", dir.file("b"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(replaceTextFile(dir.file("a"), "x", "test file"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot follow its link"), std::string::npos);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"a", "b"}));
}

TEST(ReadTextFile, GivesTheWholeFileOrNothing) {
    test::TempDir dir;
    const std::string path = dir.file("file.txt");
    std::ofstream(path) << std::string(10000, 'a');
    int error = 0;
    EXPECT_EQ(readTextFile(path, 10000, error).value_or("").size(), 10000u);
    EXPECT_FALSE(readTextFile(path, 9999, error));
    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(readTextFile(dir.file("missing"), 10, error));
    EXPECT_EQ(error, ENOENT);
}

// Neither waits on a FIFO that nobody writes to nor loops on links.
TEST(ReadTextFile, RefusesWhatIsNoRegularFileAtOnce) {
    test::TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    fs::create_symlink("loop", dir.file("loop"));
    fs::create_directory(dir.file("folder"));
    struct Case {
        const char* name;
        int error;
    };
    for (const Case& c : {Case{"fifo", kNotRegular}, Case{"loop", ELOOP}, Case{"folder", kNotRegular}}) {
        int error = 0;
        EXPECT_FALSE(readTextFile(dir.file(c.name), 100, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    EXPECT_EQ(readProblem(kNotRegular), "it is not a regular file");
}

// A pipe each way between a test and the child it forked.
struct Handshake {
    Handshake() {
        EXPECT_EQ(pipe(toParent), 0);
        EXPECT_EQ(pipe(toChild), 0);
    }
    void signal(int fd) const { EXPECT_EQ(write(fd, "x", 1), 1); }
    void wait(int fd) const {
        char byte = 0;
        EXPECT_EQ(read(fd, &byte, 1), 1);
    }
    int toParent[2]{};
    int toChild[2]{};
};

int exitStatusOf(pid_t child) {
    int status = -1;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another copy of the game starting up clears leftovers while this one's
// save stands between its flush and its rename: the save must survive it.
TEST(StaleTemporaries, AReplacementInProgressInAnotherProcessIsNotALeftover) {
    test::TempDir dir;
    const std::string path = dir.file("table.dat");
    std::ofstream(path) << "old\n";
    Handshake talk;
    const pid_t child = fork();
    if (child == 0) {
        const bool replaced = replaceTextFile(path, "new\n", "test file", [&](const std::string&) {
            talk.signal(talk.toParent[1]);
            talk.wait(talk.toChild[0]);
            return true;
        });
        std::_Exit(replaced ? 0 : 1);
    }
    talk.wait(talk.toParent[0]);
    removeStaleTemporaries(path);
    EXPECT_EQ(namesIn(dir.path()).size(), 2u) << "the temporary file is gone";
    talk.signal(talk.toChild[1]);
    EXPECT_EQ(exitStatusOf(child), 0);
    EXPECT_EQ(contentOf(path), "new\n");
}

// Root may write anything, so the check runs in a child that gives root up:
// another user's table, readable by all, sits in a folder anyone may write
// in, where a rename would replace it.
TEST(ReplaceTextFile, AnotherUsersFileIsNotReplaced) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    constexpr uid_t kNobody = 65534;
    test::TempDir dir;
    const std::string path = dir.file("table.dat");
    std::ofstream(path) << "theirs\n";
    fs::permissions(path,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.path(), fs::perms::all);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) std::_Exit(2);
        std::fclose(stderr);
        std::_Exit(replaceTextFile(path, "mine\n", "test file") ? 1 : 0);
    }
    EXPECT_EQ(exitStatusOf(child), 0);
    EXPECT_EQ(contentOf(path), "theirs\n");
}

}  // namespace
}  // namespace morvane

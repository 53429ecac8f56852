// Tests of the safe file replacement: leftovers of killed writers are cleared
// without touching a write in progress, links are written through, and a file
// is read whole or not at all.
#include "core/TextFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

}  // namespace
}  // namespace morvane

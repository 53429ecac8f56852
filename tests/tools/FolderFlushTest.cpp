// What a save asks of the disk, seen from outside with strace: the new file is
// flushed before the rename, and its folder after it, so that a power cut
// soon after a save can bring back neither a half-written file nor the old
// one.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace morvane {
namespace {

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SaveOnTheDisk, TheFileIsFlushedBeforeTheRenameAndItsFolderAfterIt) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    test::TempDir dir;
    const std::string log = dir.file("trace.txt");
    // LeakSanitizer cannot run under strace; the sanitizer build still checks
    // everything else.
    const std::string command = "cd '" + dir.path().string() + "' && ASAN_OPTIONS=detect_leaks=0 strace -o '" + log +
                                "' -e trace=openat,fsync,rename '" MORVANE_SAVETEST "' settings 1 >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    // After the first write (which makes the file), the counter's write:
    // fsync(temp), rename(temp, setting.ini), openat(".", O_DIRECTORY) = fd, fsync(fd).
    const std::regex rename(R"re(^rename\("\./setting\.ini\.\w{6}", "\./setting\.ini"\) = 0)re");
    const std::regex openFolder(R"re(^openat\(AT_FDCWD, "\.", [^)]*O_DIRECTORY[^)]*\) = (\d+))re");
    int renames = 0;
    int flushedFolders = 0;
    std::string folderFd;
    std::string previous;
    for (const std::string& line : linesOf(log)) {
        std::smatch match;
        if (std::regex_search(line, rename)) {
            ++renames;
            EXPECT_EQ(previous.rfind("fsync(", 0), 0u) << "the file is flushed before its rename: " << previous;
        } else if (renames > flushedFolders && std::regex_search(line, match, openFolder)) {
            folderFd = match[1];
        } else if (!folderFd.empty() && line.rfind("fsync(" + folderFd + ")", 0) == 0) {
            ++flushedFolders;
            folderFd.clear();
        }
        previous = line;
    }
    EXPECT_EQ(renames, 2);
    EXPECT_EQ(flushedFolders, renames) << "every rename is followed by a flush of the folder";
}

}  // namespace
}  // namespace morvane

// morvane-sim's exit status, which scripts rely on: a broken image fails the
// run as it fails the game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TempDir.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

int simExitStatus(const fs::path& runDir) {
    const std::string command = "cd '" + runDir.string() + "' && '" MORVANE_SIM "' --frames 5 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimExit, ABrokenImageEndsTheRunWithStatusOne) {
    test::TempDir dir;
    fs::copy(MORVANE_RUN_DIR, dir.path(), fs::copy_options::recursive);
    EXPECT_EQ(simExitStatus(dir.path()), 0);
    std::ofstream(dir.file("image/font.bmp"), std::ios::binary) << "BM broken";
    EXPECT_EQ(simExitStatus(dir.path()), 1);
}

// Asking for help is no mistake: the usage on standard output, status 0.
TEST(SimExit, HelpPrintsTheUsageAndSucceeds) {
    test::TempDir dir;
    const std::string command = "'" MORVANE_SIM "' --help >'" + dir.file("out") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream out(dir.file("out"));
    const std::string text((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("--keys"), std::string::npos) << text;
    EXPECT_EQ(text.find("needs a value"), std::string::npos) << text;
}

}  // namespace
}  // namespace morvane

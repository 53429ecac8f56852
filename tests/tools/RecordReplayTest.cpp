// A record keeps its replay, and by the time anyone verifies it the table
// holds the record itself: the replay must still play to the same final
// state, as the game ranked it then.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

int run(const std::string& arguments) {
    const std::string command = "'" MORVANE_SIM "' " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RecordReplay, ARecordsReplayVerifiesWithTheRecordInTheTable) {
    test::TempDir dir;
    fs::copy(MORVANE_RUN_DIR, dir.path(), fs::copy_options::recursive);
    // The tables as shipped, so that the recorded game ranks.
    for (const char* table : {"easyscore.dat", "normalscore.dat", "masterscore.dat", "deathscore.dat"})
        fs::copy_file(fs::path(MORVANE_SOURCE_DIR) / "data" / table, dir.path() / "Data" / table,
                      fs::copy_options::overwrite_existing);
    const std::string data = "--data '" + dir.path().string() + "'";
    ASSERT_EQ(run(data + " --frames 9700 --ticks 5000 --keys '" MORVANE_SOURCE_DIR
                         "/tools/sim/scripts/single-normal-game.keys'"),
              0);
    std::string replay;
    for (const auto& entry : fs::directory_iterator(dir.path() / "Data"))
        if (entry.path().filename().string().rfind("normal-", 0) == 0) replay = entry.path().string();
    ASSERT_FALSE(replay.empty()) << "the NORMAL record kept no replay";
    EXPECT_EQ(run(data + " --replay '" + replay + "' --verify"), 0);
}

}  // namespace
}  // namespace morvane

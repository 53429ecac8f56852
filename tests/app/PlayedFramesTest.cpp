// What a player sees and hears in the recorded games, pinned: every shown
// frame's pixels and every sound and music request go into a running hash,
// kept every 250 frames in played-frames.txt. Reshaping the code under the
// game must leave these unchanged to the bit. After a change that is meant to
// alter pictures or sounds, rewrite the file with
//   MORVANE_WRITE_PLAYED_FRAMES=1 build/release/test_app --gtest_filter='PlayedFrames*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "HeadlessRun.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

constexpr int kKeptEvery = 250;  // frames
const std::string kFixture = std::string(MORVANE_SOURCE_DIR) + "/tests/app/played-frames.txt";

struct RecordedRun {
    const char* script;  // under tools/sim/scripts; empty for a run without keys
    int pads;
    std::uint32_t ticks;
    int frames;
};

constexpr RecordedRun kRuns[] = {
    {"single-normal-game.keys", 0, 5000, 9700}, {"single-continue.keys", 0, 7000, 1420},
    {"versus-round.keys", 3, 0, 8100},          {"versus-four.keys", 4, 0, 4800},
    {"versus-computers.keys", 0, 0, 6000},      {"", 0, 0, 5000},
};

class RunningHash {
public:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 0x100000001b3ULL;
    }
    void add(int number) { add(&number, sizeof number); }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

std::string runName(const RecordedRun& run) { return *run.script != '\0' ? run.script : "idle"; }

// "name frame hash" per kept frame, in the order played.
// Played in a copy of the run folder holding the shipped records and
// settings, as the traces were: a saved record would change the ranking.
std::string playedFrames(const RecordedRun& recorded) {
    namespace fs = std::filesystem;
    const test::TempDir folder;
    fs::copy(MORVANE_RUN_DIR, folder.path(), fs::copy_options::recursive);
    for (const fs::directory_entry& entry : fs::directory_iterator(std::string(MORVANE_SOURCE_DIR) + "/data")) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("score.dat"))
            fs::copy_file(entry.path(), folder.path() / "Data" / name, fs::copy_options::overwrite_existing);
    }
    fs::copy_file(std::string(MORVANE_SOURCE_DIR) + "/data/setting.ini", folder.path() / "setting.ini",
                  fs::copy_options::overwrite_existing);
    fs::current_path(folder.path());
    KeyScript script;
    if (*recorded.script != '\0') {
        std::optional<KeyScript> loaded =
            loadKeyScript(std::string(MORVANE_SOURCE_DIR) + "/tools/sim/scripts/" + recorded.script);
        if (!loaded) return "cannot load the script";
        script = std::move(*loaded);
    }
    HeadlessRun run({recorded.pads, recorded.ticks, std::move(script)});
    RunningHash hash;
    std::size_t sounds = 0;
    std::size_t music = 0;
    std::ostringstream kept;
    while (run.frame() < recorded.frames && run.stepFrame()) {
        const std::vector<std::uint32_t>& shown = run.platform().lastFrame();
        hash.add(shown.data(), shown.size() * sizeof shown[0]);
        for (; sounds < run.platform().sounds().size(); ++sounds) {
            const SoundRequest& request = run.platform().sounds()[sounds];
            hash.add(request.frame);
            hash.add(static_cast<int>(request.cue.id));
            hash.add(request.cue.variant);
        }
        for (; music < run.platform().musicChanges().size(); ++music) {
            const MusicRequest& request = run.platform().musicChanges()[music];
            hash.add(request.frame);
            hash.add(static_cast<int>(request.track));
            hash.add(request.fadeFrames);
        }
        if (run.frame() % kKeptEvery == 0 || run.frame() == recorded.frames)
            kept << runName(recorded) << ' ' << run.frame() << ' ' << std::hex << hash.value() << std::dec << '\n';
    }
    fs::current_path(MORVANE_RUN_DIR);
    return kept.str();
}

// The fixture's lines of one run.
std::string keptLines(const std::string& name) {
    std::ifstream file(kFixture);
    std::string line;
    std::string lines;
    while (std::getline(file, line))
        if (line.rfind(name + ' ', 0) == 0) lines += line + '\n';
    return lines;
}

// The first kept frame where the two differ, for a message a person can act on.
std::string firstDifference(const std::string& expected, const std::string& played) {
    std::istringstream want(expected);
    std::istringstream got(played);
    std::string wantLine;
    std::string gotLine;
    while (std::getline(want, wantLine)) {
        if (!std::getline(got, gotLine)) return "the run ended before " + wantLine;
        if (wantLine != gotLine) return "expected " + wantLine + ", played " + gotLine;
    }
    return std::getline(got, gotLine) ? "played beyond the fixture: " + gotLine : "";
}

class PlayedFrames : public ::testing::TestWithParam<RecordedRun> {};

TEST_P(PlayedFrames, ShowAndSoundAsRecorded) {
    const RecordedRun& recorded = GetParam();
    const std::string played = playedFrames(recorded);
    if (std::getenv("MORVANE_WRITE_PLAYED_FRAMES") != nullptr) {
        std::ifstream in(kFixture);
        std::stringstream rest;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(runName(recorded) + ' ', 0) != 0) rest << line << '\n';
        in.close();
        std::ofstream(kFixture) << rest.str() << played;
        GTEST_SKIP() << "rewrote " << kFixture;
    }
    const std::string expected = keptLines(runName(recorded));
    ASSERT_FALSE(expected.empty()) << "no lines for " << runName(recorded) << " in " << kFixture;
    EXPECT_EQ(firstDifference(expected, played), "");
}

INSTANTIATE_TEST_SUITE_P(RecordedGames, PlayedFrames, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<RecordedRun>& info) {
                             std::string name = runName(info.param);
                             for (char& c : name)
                                 if (c == '-' || c == '.') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace morvane

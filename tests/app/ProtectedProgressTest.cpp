// Escape where a game's progress is at stake, through the real game and the
// recorded NORMAL game (10th place, 5100 points): the quit prompt guards the
// game from its count-down on, leaving through it keeps a ranking top-out
// with its replay, and the menus below the title go back to it. The ranking
// that follows the game blinks the new record's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "graphics/TextureIds.h"
#include "records/HighScoreTable.h"
#include "replay/ReplayStore.h"
#include "screens/RankingScene.h"
#include "screens/SingleGameScene.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kTicks = 5000;
constexpr int kCountDownStart = 365;
constexpr int kTopOut = 6331;
constexpr int kRankingStart = 7750;
constexpr int kRecordScore = 5100;
constexpr int kRecordPlace = 9;

// A copy of the run folder whose records are the shipped ones, so that what
// one run saved never helps the next.
struct FreshRunFolder {
    explicit FreshRunFolder(const fs::path& run) {
        fs::copy(run / "Data", dir.path() / "Data", fs::copy_options::recursive);
        fs::copy(run / "image", dir.path() / "image", fs::copy_options::recursive);
        for (const char* table : {"easyscore.dat", "normalscore.dat", "masterscore.dat", "deathscore.dat"})
            fs::copy_file(fs::path(MORVANE_SOURCE_DIR "/data") / table, dir.path() / "Data" / table,
                          fs::copy_options::overwrite_existing);
    }
    test::TempDir dir;
};

class ProtectedProgress : public ::testing::Test {
protected:
    ~ProtectedProgress() override { fs::current_path(home_); }

    // The recorded NORMAL game with extra key lines, in a fresh folder.
    HeadlessRun normalGameWith(const std::string& extra) {
        fs::current_path(home_);
        folder_.emplace(home_);
        fs::current_path(folder_->dir.path());
        std::optional<KeyScript> recorded =
            loadKeyScript(MORVANE_SOURCE_DIR "/tools/sim/scripts/single-normal-game.keys");
        ScriptError error;
        std::optional<KeyScript> added = parseKeyScript(extra, error);
        EXPECT_TRUE(recorded && added) << error.line << ": " << error.message;
        KeyScript script = recorded ? *recorded : KeyScript{};
        if (added) script.events.insert(script.events.end(), added->events.begin(), added->events.end());
        HeadlessRun run({0, kTicks, script});
        run.game().renderer().setRasterizing(false);
        return run;
    }

    static void runUntilQuitOr(HeadlessRun& run, int lastFrame) {
        while (run.frame() < lastFrame && run.stepFrame()) {
        }
    }

    // The 10th NORMAL place holds the recorded game, and its replay is there.
    static bool recordKept() {
        const HighScoreTable scores(kScoreFolder);
        const HighScoreEntry& entry = scores.entries[static_cast<int>(GameMode::Normal)][kRecordPlace];
        return entry.score == kRecordScore && fs::exists(recordReplayPath(kScoreFolder, GameMode::Normal, entry));
    }

    static std::string press(const char* key, int frame) {
        return std::to_string(frame) + " +" + key + "\n" + std::to_string(frame + 1) + " -" + key + "\n";
    }

    fs::path home_ = fs::current_path();
    std::optional<FreshRunFolder> folder_;
};

// Before the top-out there is nothing to keep yet, but Escape must not end
// the game; from the top-out on, Escape and Escape again (quit) keep the
// record and its replay, whichever screen of the ending it came in.
TEST_F(ProtectedProgress, EscapeEveryFiftyFramesOfTheRecordedGameNeverLosesItsRecord) {
    HeadlessRun whole = normalGameWith("");
    for (int frame = kCountDownStart; frame < kTopOut; frame += 50) {
        runUntilQuitOr(whole, frame);
        EXPECT_TRUE(whole.game().escapeBelongsToGame()) << "frame " << frame;
    }
    for (int frame = kTopOut + 19; frame <= kRankingStart; frame += 50) {
        HeadlessRun run = normalGameWith(press("ESC", frame) + press("ESC", frame + 3));
        runUntilQuitOr(run, kRankingStart + 10);
        EXPECT_TRUE(run.platform().quitRequested()) << "frame " << frame;
        EXPECT_TRUE(recordKept()) << "Escape at frame " << frame;
    }
}

// The mode menu goes back with one Escape (let go on the title, it ends
// nothing); in play the prompt's second choice, taken once the turn keys
// count again, leaves for the title; a top-out left that way is kept as a
// quit would keep it.
TEST_F(ProtectedProgress, TheModeMenuAndTheQuitPromptGoBackToTheTitle) {
    const struct {
        const char* what;
        std::string keys;
        int lookAt;  // frame
        bool keeps;
    } cases[] = {
        {"mode menu", "361 +ESC\n380 -ESC\n", 450, false},
        {"play", press("ESC", 600) + press("DOWN", 603) + press("Z", 635), 700, false},
        {"name entry", press("ESC", 6600) + press("DOWN", 6603) + press("Z", 6635), 6700, true},
    };
    for (const auto& c : cases) {
        HeadlessRun run = normalGameWith(c.keys);
        runUntilQuitOr(run, c.lookAt);
        EXPECT_FALSE(run.platform().quitRequested()) << c.what;
        EXPECT_EQ(run.game().currentScene(), SceneId::Title) << c.what;
        EXPECT_EQ(recordKept(), c.keeps) << c.what;
    }
}

// The window settings, the item above OPTIONS, go back as the mode menu does.
TEST_F(ProtectedProgress, EscapeInTheWindowSettingsGoesBackToTheTitle) {
    ScriptError error;
    const std::optional<KeyScript> script =
        parseKeyScript(press("UP", 259) + press("UP", 262) + press("Z", 265) + "400 +ESC\n420 -ESC\n", error);
    ASSERT_TRUE(script) << error.message;
    HeadlessRun run({0, kTicks, *script});
    runUntilQuitOr(run, 399);
    ASSERT_EQ(run.game().currentScene(), SceneId::WindowSettings);
    runUntilQuitOr(run, 450);
    EXPECT_FALSE(run.platform().quitRequested());
    EXPECT_EQ(run.game().currentScene(), SceneId::Title);
}

// After a NORMAL game the ranking starts with NORMAL (shown from frame
// 7750 + 51), whose page 2 (counter 500..999) holds the new 10th place: the
// page loses glyphs every other 16 frames; the pages of the other modes that
// follow stay whole.
TEST_F(ProtectedProgress, TheRankingAfterTheGameBlinksTheNewRecordsRow) {
    HeadlessRun run = normalGameWith("");
    std::vector<DrawRecord> log;
    run.game().renderer().setDrawLog(&log);
    auto glyphsAt = [&](int frame) {
        runUntilQuitOr(run, frame - 1);
        log.clear();
        run.stepFrame();
        const int font16 = run.game().textures()[IMG_FONT16];
        return std::count_if(log.begin(), log.end(), [&](const DrawRecord& r) { return r.slot == font16; });
    };
    constexpr int kCounterZero = kRankingStart + 51;
    for (const int counter : {200, 600, 650, 700, 1600, 3600}) {
        const bool newRecordsPage = counter >= 500 && counter < 1000;
        const auto shown = glyphsAt(kCounterZero + counter);
        const auto halfABlinkLater = glyphsAt(kCounterZero + counter + 16);
        EXPECT_EQ(shown != halfABlinkLater, newRecordsPage) << "counter " << counter;
        const int modeFirst = static_cast<int>(GameMode::Normal);
        EXPECT_EQ(dynamic_cast<const RankingScene&>(run.game().scene()).mode, (modeFirst + counter / 1000) % 4)
            << "counter " << counter;
    }
}

}  // namespace
}  // namespace morvane

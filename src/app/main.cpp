// The game's entry: reads the window and key settings, opens the window and
// runs one game step per frame while the window has the focus. Escape (on
// release, or twice in a running game) or closing the window ends it.
// `morvane --replay FILE` plays that replay instead and ends with it.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/FramePacer.h"
#include "app/Game.h"
#include "app/KeyboardFeed.h"
#include "app/RunReport.h"
#include "app/Settings.h"
#include "app/StartSettings.h"
#include "board/RuleTables.h"
#include "core/TextFile.h"
#include "platform/SdlPlatform.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayScene.h"
#include "replay/ReplayStore.h"

namespace {

constexpr std::int64_t kUnfocusedPoll = 10'000'000;  // nanoseconds between looks at an inactive window

// Every game scene reloads the rule files; refusing to start on a broken one,
// before a window opens, says what is wrong where the player sees it instead
// of failing in the middle of a menu.
bool ruleFilesUsable() {
    morvane::RuleTables rules;
    const std::optional<morvane::RuleError> error = rules.load();
    if (error) std::fprintf(stderr, "morvane: %s\n", error->text().c_str());
    return !error;
}

// Every setting that is ignored is named once, here; the options screen
// lists them again.
morvane::StartSettings readReportedSettings(const morvane::Settings& settings) {
    morvane::StartSettings start = morvane::readStartSettings(settings);
    for (const std::string& problem : start.problems) std::fprintf(stderr, "morvane: %s\n", problem.c_str());
    return start;
}

int run(const std::shared_ptr<const morvane::Replay>& replay) {
    // A settings or replay write killed before its rename leaves its
    // temporary file; the score tables clear theirs whenever they are read.
    morvane::removeStaleTemporaries(morvane::kSettingsPath);
    morvane::removeReplayLeftovers(morvane::kScoreFolder);
    // Read once: the window, the keys, the sound and the joysticks take their
    // sections from it.
    const morvane::Settings settings = morvane::Settings::load();
    const morvane::StartSettings start = readReportedSettings(settings);
    morvane::SdlPlatform platform(start.window, start.keys, start.sound);
    morvane::Game game(platform, settings, morvane::Game::ImageLoading::LogoFirst, morvane::sceneFactoryFor(replay));
    morvane::KeyboardFeed keyboard(game, platform);
    morvane::SteadyPacingClock clock;
    morvane::FramePacer pacer(clock, platform.vsyncPaces());
    const bool reporting = morvane::RunReport::requested();
    morvane::RunReport report;
    while (!platform.quitRequested()) {
        pacer.waitForNextFrame();
        platform.pumpEvents(keyboard);
        if (platform.quitRequested()) break;
        if (platform.hasFocus()) {
            game.step();
            if (reporting) report.stepDone(clock.nowNanos());
        } else {
            // Without the focus the game stands still, in a window and on the
            // full screen alike; a running game shows its pause.
            game.pauseForFocusLoss();
            clock.sleepFor(kUnfocusedPoll);
            pacer.restart();
        }
    }
    if (reporting) report.print(stderr);
    game.renderer().release();
    return game.renderer().loadFailed() ? 1 : 0;
}

}  // namespace

// The replay is read before the window opens, so a file that cannot be
// played is reported without one.
int main(int argc, char** argv) {
    std::shared_ptr<const morvane::Replay> replay;
    if (argc == 3 && std::string(argv[1]) == "--replay") {
        morvane::ReplayError error{};
        std::optional<morvane::Replay> loaded = morvane::loadReplay(argv[2], morvane::kScoreFolder, error);
        if (!loaded) {
            std::fprintf(stderr, "morvane: %s: %s\n", argv[2], error.what.c_str());
            return 1;
        }
        replay = std::make_shared<const morvane::Replay>(std::move(*loaded));
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: morvane [--replay FILE]\n");
        return 2;
    }
    if (!ruleFilesUsable()) return 1;
    try {
        return run(replay);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morvane: %s\n", error.what());
        return 1;
    }
}

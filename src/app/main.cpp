// The game's entry: reads the window and key settings, opens the window and
// runs one game step per frame while the window has the focus. Escape (on
// release, or twice in a running game) or closing the window ends it.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/FramePacer.h"
#include "app/Game.h"
#include "app/KeyboardFeed.h"
#include "app/Settings.h"
#include "app/SoundConfig.h"
#include "app/WindowConfig.h"
#include "board/RuleTables.h"
#include "core/TextFile.h"
#include "platform/SdlPlatform.h"

namespace {

constexpr std::int64_t kUnfocusedPoll = 10'000'000;  // nanoseconds between looks at an inactive window
constexpr int kSettingChars = 100;

// Every game scene reloads the rule files; refusing to start on a broken one,
// before a window opens, says what is wrong where the player sees it instead
// of failing in the middle of a menu.
bool ruleFilesUsable() {
    morvane::RuleTables rules;
    const std::optional<morvane::RuleError> error = rules.load();
    if (error) std::fprintf(stderr, "morvane: %s\n", error->text().c_str());
    return !error;
}

// setting.ini's [Keys]; a name that is no key is reported and left at its
// default, so a typo never leaves the player without a key.
morvane::KeyBindings readKeyBindings() {
    std::vector<std::string> problems;
    morvane::KeyBindings keys = morvane::KeyBindings::read(
        [](const std::string& name) { return morvane::readSetting("Keys", name, kSettingChars); }, problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "morvane: setting.ini %s\n", problem.c_str());
    return keys;
}

int run() {
    if (!ruleFilesUsable()) return 1;
    // A settings write killed before its rename leaves its temporary file;
    // the score tables clear theirs whenever they are read.
    morvane::removeStaleTemporaries(morvane::kSettingsPath);
    morvane::SdlPlatform platform(morvane::readWindowOptions(), readKeyBindings(), morvane::readSoundOptions());
    morvane::Game game(platform);
    morvane::KeyboardFeed keyboard(game, platform);
    morvane::SteadyPacingClock clock;
    morvane::FramePacer pacer(clock, platform.vsyncPaces());
    while (!platform.quitRequested()) {
        pacer.waitForNextFrame();
        platform.pumpEvents(keyboard);
        if (platform.quitRequested()) break;
        if (platform.hasFocus()) {
            game.step();
        } else {
            // Without the focus the game stands still, in a window and on the
            // full screen alike; a running game shows its pause.
            game.pauseForFocusLoss();
            clock.sleepFor(kUnfocusedPoll);
            pacer.restart();
        }
    }
    game.renderer().release();
    return game.renderer().loadFailed() ? 1 : 0;
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morvane: %s\n", error.what());
        return 1;
    }
}

// The game's entry: reads the window settings, opens the window and runs one
// game step per frame while the window has the focus. Escape (on release) or
// closing the window ends it.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/FramePacer.h"
#include "app/Game.h"
#include "app/RunReport.h"
#include "app/WindowConfig.h"
#include "board/RuleTables.h"
#include "input/InputState.h"
#include "platform/SdlPlatform.h"

namespace {

constexpr std::int64_t kUnfocusedPoll = 10'000'000;  // nanoseconds between looks at an inactive window

class KeyboardFeed : public morvane::KeyListener {
public:
    explicit KeyboardFeed(morvane::InputState& input) : input_(&input) {}
    void onKey(morvane::Key key, bool down) override { input_->setKey(down, morvane::buttonForKey(key)); }

private:
    morvane::InputState* input_;
};

// Every game scene reloads the rule files; refusing to start on a broken one,
// before a window opens, says what is wrong where the player sees it instead
// of failing in the middle of a menu.
bool ruleFilesUsable() {
    morvane::RuleTables rules;
    const std::optional<morvane::RuleError> error = rules.load();
    if (error) std::fprintf(stderr, "morvane: %s\n", error->text().c_str());
    return !error;
}

int run() {
    if (!ruleFilesUsable()) return 1;
    // Read once: the window and the joysticks take their sections from it.
    const morvane::Settings settings = morvane::Settings::load();
    morvane::SdlPlatform platform(morvane::readWindowOptions(settings));
    morvane::Game game(platform, settings, morvane::Game::ImageLoading::LogoFirst);
    KeyboardFeed keyboard(game.input());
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
            // full screen alike.
            clock.sleepFor(kUnfocusedPoll);
            pacer.restart();
        }
    }
    if (reporting) report.print(stderr);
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

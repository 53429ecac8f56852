// The game's entry: reads the window settings, opens the window and runs one
// game step per frame while the window has the focus. Escape (on release) or
// closing the window ends it. `morvane --replay FILE` plays that replay
// instead and ends with it.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/FramePacer.h"
#include "app/Game.h"
#include "app/WindowConfig.h"
#include "board/RuleTables.h"
#include "input/InputState.h"
#include "platform/SdlPlatform.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayScene.h"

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

morvane::Game::SceneFactory sceneFactory(const std::optional<morvane::Replay>& replay) {
    if (!replay) return morvane::makeScene;
    return [replay](morvane::SceneId) -> std::unique_ptr<morvane::Scene> {
        return std::make_unique<morvane::ReplayScene>(*replay);
    };
}

int run(const std::optional<morvane::Replay>& replay) {
    morvane::SdlPlatform platform(morvane::readWindowOptions());
    morvane::Game game(platform, sceneFactory(replay));
    KeyboardFeed keyboard(game.input());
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
            // full screen alike.
            clock.sleepFor(kUnfocusedPoll);
            pacer.restart();
        }
    }
    game.renderer().release();
    return game.renderer().loadFailed() ? 1 : 0;
}

}  // namespace

// The replay is read before the window opens, so a file that cannot be
// played is reported without one.
int main(int argc, char** argv) {
    std::optional<morvane::Replay> replay;
    if (argc == 3 && std::string(argv[1]) == "--replay") {
        morvane::ReplayError error{};
        replay = morvane::loadReplay(argv[2], morvane::kScoreFolder, error);
        if (!replay) {
            std::fprintf(stderr, "morvane: %s: %s\n", argv[2], error.what.c_str());
            return 1;
        }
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

// The game's entry in a web page. The browser owns the loop: it calls back
// at each of its animation frames, and the pacer decides whether the game
// takes its step there, so the game keeps 60 steps a second on any display.
// The files come from the page's data package, mounted at the working folder.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "app/BrowserFramePacer.h"
#include "app/Game.h"
#include "app/KeyboardFeed.h"
#include "board/RuleTables.h"
#include "core/Settings.h"
#include "platform/SdlPlatform.h"
#include "platform/StartSettings.h"

// The page's own hooks: the count of steps its tests watch, and the line it
// shows when the game has ended.
EM_JS(void, showStepCount, (double steps), { Module.steps = steps; });
EM_JS(void, showGameEnded, (), {
    if (Module.onGameEnded) Module.onGameEnded();
});

namespace {

// Everything the page's loop works on; it lives as long as the page.
struct WebGame {
    WebGame(const morvane::Settings& settings, const morvane::StartSettings& start)
        : platform(pageWindow(start.window), start.keys, start.sound),
          game(platform, settings, morvane::Game::ImageLoading::LogoFirst),
          keyboard(game, platform) {}

    // The page sizes the canvas itself, by whole multiples of the frame, so
    // the window starts at the frame's own size; and a browser grants the
    // full screen only after a key press, never at the start.
    static morvane::WindowOptions pageWindow(morvane::WindowOptions asked) {
        asked.fullScreen = false;
        asked.zoom = 1;
        return asked;
    }

    morvane::SdlPlatform platform;
    morvane::Game game;
    morvane::KeyboardFeed keyboard;
    morvane::BrowserFramePacer pacer;
    double steps = 0;
};

// Events are taken at every animation frame, steps only when due: a tap
// between two steps is latched by the input, never lost.
void animationFrame(void* state) {
    WebGame& web = *static_cast<WebGame*>(state);
    web.platform.pumpEvents(web.keyboard);
    if (web.platform.quitRequested()) {
        // A page cannot close itself: the game stops and says so.
        emscripten_cancel_main_loop();
        showGameEnded();
        return;
    }
    if (!web.platform.hasFocus()) {
        web.game.pauseForFocusLoss();
        web.pacer.restart();
        return;
    }
    const auto now = static_cast<std::int64_t>(emscripten_get_now() * 1e6);  // milliseconds to nanoseconds
    if (!web.pacer.stepDue(now)) return;
    web.game.step();
    web.steps += 1;
    showStepCount(web.steps);
}

bool ruleFilesUsable() {
    morvane::RuleTables rules;
    const std::optional<morvane::RuleError> error = rules.load();
    if (error) std::fprintf(stderr, "morvane: %s\n", error->text().c_str());
    return !error;
}

}  // namespace

int main() {
    if (!ruleFilesUsable()) return 1;
    const morvane::Settings settings = morvane::Settings::load();
    const morvane::StartSettings start = morvane::readStartSettings(settings);
    for (const std::string& problem : start.problems) std::fprintf(stderr, "morvane: %s\n", problem.c_str());
    // Owned by the page from here on: the loop below outlives main.
    auto* web = new WebGame(settings, start);
    emscripten_set_main_loop_arg(animationFrame, web, 0, false);
    return 0;
}

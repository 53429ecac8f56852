// The game's entry in a web page. The browser owns the loop: it calls back
// at each of its animation frames, and the pacer decides whether the game
// takes its step there, so the game keeps 60 steps a second on any display.
// The game's files come from the page's data package at the root; the
// player's records and settings live in folders of their own that the
// browser's storage keeps between visits (see PlayerStorage). A page opened
// as `index.html?replay=FILE` plays that replay and shows its verdict.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/BrowserFramePacer.h"
#include "app/Game.h"
#include "app/GameStart.h"
#include "app/KeyboardFeed.h"
#include "core/GameFolders.h"
#include "core/SavedFilesWatch.h"
#include "platform/SdlPlatform.h"
#include "replay/ReplayFile.h"
#include "app/SceneFactory.h"
#include "screens/ReplayVerdict.h"
#include "web/PlayerStorage.h"

// The page's own hooks: the count of steps its tests watch, the line it
// shows when the game has ended, and a replay's verdict for its tests.
EM_JS(void, showStepCount, (double steps), { Module.steps = steps; });
EM_JS(void, showGameEnded, (const char* line), {
    if (Module.onGameEnded) Module.onGameEnded(UTF8ToString(line));
});
EM_JS(void, showReplayVerdict, (const char* line), {
    Module.replayVerdict = UTF8ToString(line);
    console.log(Module.replayVerdict);
});

namespace {

constexpr const char* kPageHome = "/home/web_user";  // the home folder emscripten gives a page

// The page's files stand where an installed game's data would, so the
// player's files go to folders of their own, as an installed game's do.
morvane::FolderClues pageClues() {
    morvane::FolderClues clues;
    clues.installedData = "/";
    clues.home = kPageHome;
    return clues;
}

// The replay the address asks for, with `?replay=FILE`; empty for none.
std::string askedReplay() {
    return emscripten_run_script_string("new URLSearchParams(location.search).get('replay') || ''");
}

// Everything the page's loop works on once the game has started.
struct WebGame {
    WebGame(const morvane::GameStart& start, morvane::Game::SceneFactory factory, const morvane::GameFolders& folders)
        : platform(pageWindow(start.startSettings.window), start.startSettings.keys, start.startSettings.sound),
          game(platform, start.settings, morvane::Game::ImageLoading::LogoFirst, std::move(factory)),
          keyboard(game, platform),
          saves({folders.records, std::filesystem::path(folders.settings).parent_path().string()}) {}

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
    morvane::SavedFilesWatch saves;
    morvane::BrowserFramePacer pacer;
    double steps = 0;
};

// The page from its first animation frame: waiting for the player's
// storage, then the game.
struct WebPage {
    morvane::FolderClues clues = pageClues();
    std::unique_ptr<WebGame> web;
};

void endPage(const std::string& line) {
    emscripten_cancel_main_loop();
    showGameEnded(line.c_str());
}

std::shared_ptr<const morvane::Replay> loadAskedReplay(const morvane::GameFolders& folders, std::string& problem) {
    const std::string path = askedReplay();
    if (path.empty()) return nullptr;
    morvane::ReplayError error{};
    std::optional<morvane::Replay> loaded = morvane::loadReplay(path, folders.records, error);
    if (!loaded) {
        problem = path + ": " + error.what;
        return nullptr;
    }
    return std::make_shared<const morvane::Replay>(std::move(*loaded));
}

// With the player's files back from the browser's storage: the same checks
// and settings as the game in a window.
void startGame(WebPage& page) {
    std::string problem;
    const std::optional<morvane::GameFolders> folders = morvane::settleGameFolders(page.clues, problem);
    std::optional<morvane::GameStart> start;
    if (folders) start = morvane::prepareGameStart(*folders, problem);
    std::shared_ptr<const morvane::Replay> replay;
    if (start) replay = loadAskedReplay(*folders, problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "morvane: %s\n", problem.c_str());
        endPage("The game cannot start: " + problem);
        return;
    }
    page.web = std::make_unique<WebGame>(*start, morvane::sceneFactoryFor(replay, *folders), *folders);
    // The shipped tables and settings the first visit copied in are kept too.
    morvane::keepPlayerStorage();
}

// A page cannot close itself: the game stops and says so, after its last
// saves have gone to the browser's storage.
void endGame(WebGame& web) {
    if (web.saves.changed()) morvane::keepPlayerStorage();
    if (const std::optional<morvane::ReplayVerdict> verdict = morvane::replayVerdict(web.game.scene())) {
        showReplayVerdict(verdict->line.c_str());
        endPage(verdict->line);
        return;
    }
    endPage("The game has ended. Reload the page to play again.");
}

// Events are taken at every animation frame, steps only when due: a tap
// between two steps is latched by the input, never lost.
void animationFrame(void* state) {
    WebPage& page = *static_cast<WebPage*>(state);
    if (!page.web) {
        if (morvane::playerStorageLoaded()) startGame(page);
        return;
    }
    WebGame& web = *page.web;
    web.platform.pumpEvents(web.keyboard);
    if (web.platform.quitRequested()) {
        endGame(web);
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
    if (web.saves.changed()) morvane::keepPlayerStorage();
}

}  // namespace

int main() {
    // Owned by the page from here on: the loop below outlives main.
    auto* page = new WebPage;
    const std::optional<morvane::GameFolders> folders = morvane::findGameFolders(page->clues).folders;
    if (!folders) {
        showGameEnded("The game cannot start: the page's data package holds no game.");
        return 1;
    }
    const std::string settingsFolder = std::filesystem::path(folders->settings).parent_path().string();
    std::error_code ignored;  // a folder that cannot be made is reported when the game starts
    std::filesystem::create_directories(folders->records, ignored);
    std::filesystem::create_directories(settingsFolder, ignored);
    morvane::loadPlayerStorage(folders->records, settingsFolder);
    emscripten_set_main_loop_arg(animationFrame, page, 0, false);
    return 0;
}

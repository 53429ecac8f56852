// The game's entry: reads the window and key settings, opens the window and
// runs one game step per frame while the window has the focus. Escape (on
// release, or twice in a running game) or closing the window ends it.
// `morvane --replay FILE` plays that replay instead and ends with it;
// `--data DIR` plays from that run folder instead of the one found;
// `--server HOST:PORT` meets online players there instead of at the server
// setting.ini names ([Online] Server).
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/FramePacer.h"
#include "app/Game.h"
#include "app/GameStart.h"
#include "app/KeyboardFeed.h"
#include "app/RunReport.h"
#include "app/SceneFactory.h"
#include "core/GameFolders.h"
#include "core/PlayerKey.h"
#include "core/Settings.h"
#include "platform/EnetTransport.h"
#include "platform/ErrorBox.h"
#include "platform/NetTransport.h"
#include "platform/SdlPlatform.h"
#include "replay/ReplayFile.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr std::int64_t kUnfocusedPoll = 10'000'000;  // nanoseconds between looks at an inactive window

// The full-screen pictures (512 KB each, and their files' 384 KB on the way)
// come and go as scenes change. glibc would start keeping blocks of that
// size in its heap once the first is freed, where freed ones stay in memory;
// a fixed threshold gives every such block back when it goes.
void returnLargeBlocksWhenFreed() {
#ifdef __GLIBC__
    constexpr int kLargeBlock = 128 * 1024;  // bytes: glibc's own starting threshold
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

// What stops the game before its window opens is said on stderr and in a
// message box, since a game started from the desktop has no terminal.
int cannotStart(const std::string& problem) {
    std::fprintf(stderr, "morvane: %s\n", problem.c_str());
    morvane::showErrorBox(problem);
    return 1;
}

struct CommandLine {
    std::string replayFile;
    std::string dataFolder;
    std::string server;
};

std::optional<CommandLine> parseCommandLine(int argc, char** argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        std::string* value = name == "--replay"   ? &line.replayFile
                             : name == "--data"   ? &line.dataFolder
                             : name == "--server" ? &line.server
                                                  : nullptr;
        if (value == nullptr || i + 1 >= argc) return std::nullopt;
        *value = argv[++i];
    }
    return line;
}

// Online play meets at the command line's server, else setting.ini's, else
// one on this machine; the address is checked when the player goes online.
// The player's key is made beside setting.ini when first asked for, and the
// name the others see is kept in it.
morvane::OnlineAccess onlineAccess(const CommandLine& line, const morvane::Settings& settings,
                                   const morvane::GameFolders& folders) {
    morvane::OnlineAccess access;
    access.version = MORVANE_VERSION;
    access.name = settings.read("Online", "Name", static_cast<int>(morvane::kMaxPlayerNameLength) + 1);
    access.keepName = [path = folders.settings](const std::string& name, std::string& error) {
        if (morvane::writeSetting("Online", "Name", name, path)) return true;
        error = "setting.ini could not be written";
        return false;
    };
    access.playerKey = [folder = morvane::playerKeyFolder(folders)](std::string& error) {
        return morvane::loadOrMakePlayerId(folder, error);
    };
    const std::string setting = settings.read("Online", "Server", 256);
    if (!line.server.empty())
        access.server = line.server;
    else if (!setting.empty())
        access.server = setting;
    access.openTransport = [](std::string& error) -> std::unique_ptr<morvane::NetTransport> {
        return morvane::EnetTransport::client(morvane::kClientConnections, error);
    };
    return access;
}

int run(const std::shared_ptr<const morvane::Replay>& replay, const morvane::GameFolders& folders,
        const morvane::GameStart& start, const morvane::OnlineAccess& online) {
    const morvane::StartSettings& chosen = start.startSettings;
    morvane::SdlPlatform platform(chosen.window, chosen.keys, chosen.sound);
    morvane::Game game(platform, start.settings, morvane::Game::ImageLoading::LogoFirst,
                       morvane::sceneFactoryFor(replay, folders, online));
    morvane::KeyboardFeed keyboard(game, platform);
    morvane::SteadyPacingClock clock;
    morvane::FramePacer pacer(clock, platform.vsyncPaces());
    const bool reporting = morvane::RunReport::requested();
    morvane::RunReport report;
    while (!platform.quitRequested()) {
        pacer.waitForNextFrame(platform.lastFrameShown());
        platform.pumpEvents(keyboard);
        if (platform.quitRequested()) break;
        if (platform.hasFocus() || game.scene().cannotStandStill()) {
            game.step();
            if (reporting) report.stepDone(clock.nowNanos(), platform.lastFrameShown());
        } else {
            // Without the focus the game stands still, in a window and on the
            // full screen alike; a running game shows its pause.
            game.pauseForFocusLoss();
            platform.repaintIfDue();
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
// played is reported without one. Its path is taken where the player was,
// before the game moves into its own folder.
int main(int argc, char** argv) {
    returnLargeBlocksWhenFreed();
    const std::optional<CommandLine> line = parseCommandLine(argc, argv);
    if (!line) {
        std::fprintf(stderr, "usage: morvane [--replay FILE] [--data DIR] [--server HOST:PORT]\n");
        return 2;
    }
    // Said at once, not when the player first goes online.
    if (!line->server.empty() && !morvane::parseNetAddress(line->server, morvane::kDefaultServerPort)) {
        std::fprintf(stderr, "morvane: --server %s is not HOST:PORT (a port is 1 to 65535)\n", line->server.c_str());
        return 2;
    }
    std::error_code pathError;
    const std::string replayPath =
        line->replayFile.empty() ? "" : std::filesystem::absolute(line->replayFile, pathError).string();
    std::string problem;
    const std::optional<morvane::GameFolders> folders =
        morvane::settleGameFolders(morvane::cluesOfThisProcess(line->dataFolder, MORVANE_DATA_FROM_PROGRAM), problem);
    if (!folders) return cannotStart(problem);
    std::shared_ptr<const morvane::Replay> replay;
    if (!replayPath.empty()) {
        morvane::ReplayError error{};
        std::optional<morvane::Replay> loaded = morvane::loadReplay(replayPath, folders->records, error);
        if (!loaded) {
            std::fprintf(stderr, "morvane: %s: %s\n", line->replayFile.c_str(), error.what.c_str());
            return 1;
        }
        replay = std::make_shared<const morvane::Replay>(std::move(*loaded));
    }
    const std::optional<morvane::GameStart> start = morvane::prepareGameStart(*folders, problem);
    if (!start) return cannotStart(problem);
    try {
        return run(replay, *folders, *start, onlineAccess(*line, start->settings, *folders));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "morvane: %s\n", error.what());
        return 1;
    }
}

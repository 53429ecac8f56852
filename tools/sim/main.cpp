// morvane-sim: runs the real game without a window, from the current folder,
// for a number of frames; replays a key script, writes screenshots of chosen
// frames and traces the scene's phase machine. Same inputs, same run. With
// --bot a computer player plays a single-player game and the result is printed.
#include <cstdio>

#include "BmpWriter.h"
#include "HeadlessRun.h"
#include "OnlineRun.h"
#include "SimOptions.h"
#include "SingleBotDriver.h"
#include "WatchRun.h"
#include "app/SceneFactory.h"
#include "board/RuleTables.h"
#include "core/GameFolders.h"
#include "core/Settings.h"
#include "core/TextFile.h"
#include "playback/ReplayedGame.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "screens/ReplayVerdict.h"

namespace morvane {

namespace {

bool writeShot(const HeadlessPlatform& platform, const std::string& path) {
    Image frame(kFrameWidth, kFrameHeight);
    if (!platform.lastFrame().empty()) frame.pixels = platform.lastFrame();
    if (writeBmp(path, frame)) return true;
    std::fprintf(stderr, "morvane-sim: cannot write %s\n", path.c_str());
    return false;
}

// The replay's own result against its header; 0 when they agree.
int verifyReplay(Game& game) {
    const std::optional<ReplayVerdict> verdict = replayVerdict(game.scene());
    if (!verdict) {
        std::fprintf(stderr, "morvane-sim: the replay did not reach its end\n");
        return 3;
    }
    std::printf("%s\n", verdict->line.c_str());
    return verdict->same ? 0 : 3;
}

// Lines of their own, `frame=F sound=NAME` and `frame=F music=NAME fade=N`,
// so that trace readers that look for the phase line are not disturbed.
class SoundPrinter {
public:
    void printFrame(const HeadlessPlatform& platform, int frame) {
        const std::vector<SoundRequest>& sounds = platform.sounds();
        for (; nextSound_ < sounds.size() && sounds[nextSound_].frame <= frame; ++nextSound_)
            std::printf("frame=%d sound=%s\n", sounds[nextSound_].frame, cueName(sounds[nextSound_].cue).c_str());
        const std::vector<MusicRequest>& music = platform.musicChanges();
        for (; nextMusic_ < music.size() && music[nextMusic_].frame <= frame; ++nextMusic_)
            std::printf("frame=%d music=%s fade=%d\n", music[nextMusic_].frame, musicName(music[nextMusic_].track),
                        music[nextMusic_].fadeFrames);
    }

private:
    std::size_t nextSound_ = 0;
    std::size_t nextMusic_ = 0;
};

// The replay's frames through the simulation alone: nothing drawn, nothing
// heard. What --verify runs unless frames are to be shown or traced.
int verifyBySimulation(std::shared_ptr<const Replay> replay, const GameFolders& folders, int frameLimit) {
    ReplayedGame game(std::move(replay), folders.records);
    for (int frame = 0; frame < frameLimit && !game.ended(); ++frame) game.step();
    const std::optional<ReplayVerdict> verdict = replayVerdict(game);
    if (!verdict) {
        std::fprintf(stderr, "morvane-sim: the replay did not reach its end\n");
        return 3;
    }
    std::printf("%s\n", verdict->line.c_str());
    return verdict->same ? 0 : 3;
}

bool onlyVerifies(const SimOptions& options) {
    return options.verify && !options.trace && !options.sounds && options.shots.empty() && options.keysFile.empty();
}

int run(const SimOptions& options, const GameFolders& folders, KeyScript script, std::optional<SingleBotDriver> bot,
        std::shared_ptr<const Replay> replay) {
    HeadlessRun run({options.pads, options.ticks, std::move(script), sceneFactoryFor(std::move(replay), folders),
                     folders.settings});
    SoundPrinter soundPrinter;
    bool filesWritten = true;
    bool playing = true;
    while (playing && run.frame() < options.frames && run.stepFrame()) {
        Scene& scene = run.game().scene();
        if (options.trace)
            std::printf("frame=%d scene=%d phase=%d timer=%d\n", run.frame(),
                        static_cast<int>(run.game().currentScene()), scene.phase, scene.timer);
        if (options.sounds) soundPrinter.printFrame(run.platform(), run.frame());
        if (const auto shot = options.shots.find(run.frame()); shot != options.shots.end())
            filesWritten = writeShot(run.platform(), shot->second) && filesWritten;
        if (bot) playing = bot->afterStep(run.game());
    }
    if (bot) std::printf("%s\n", bot->summary(run.game(), run.frame()).c_str());
    // An image that exists but cannot be loaded ends the run as it ends the
    // game, and fails it the same way.
    if (!filesWritten || run.game().renderer().loadFailed()) return 1;
    return options.verify ? verifyReplay(run.game()) : 0;
}

}  // namespace

}  // namespace morvane

int main(int argc, char** argv) {
    std::string error;
    const std::optional<morvane::SimOptions> options = morvane::parseSimOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "morvane-sim: %s\n%s\n", error.c_str(), morvane::kSimUsage);
        return 2;
    }
    if (options->help) {
        std::printf("%s\n", morvane::kSimUsage);
        return 0;
    }
    std::optional<morvane::KeyScript> script =
        options->keysFile.empty() ? morvane::KeyScript{} : morvane::loadKeyScript(options->keysFile);
    if (!script) return 2;
    // Files named on the command line are where the caller was; the game's
    // own files are found (and moved to) only after them.
    morvane::SimOptions settled = morvane::withAbsolutePaths(*options);
    std::string problem;
    const std::optional<morvane::GameFolders> folders =
        morvane::settleGameFolders(morvane::cluesOfThisProcess(settled.dataFolder, MORVANE_DATA_FROM_PROGRAM), problem);
    if (!folders) {
        std::fprintf(stderr, "morvane-sim: %s\n", problem.c_str());
        return 2;
    }
    morvane::RuleTables rules;
    if (const std::optional<morvane::RuleError> ruleError = rules.load(folders->records)) {
        std::fprintf(stderr, "morvane-sim: %s\n", ruleError->text().c_str());
        return 2;
    }
    // As the game does at its start.
    morvane::removeStaleTemporaries(folders->settings);
    morvane::removeReplayLeftovers(folders->records);
    if (settled.top) return morvane::printTopPlayers(settled, *folders);
    if (!settled.online.empty() && !settled.watch.empty()) return morvane::runWatch(settled, *folders);
    if (!settled.online.empty()) return morvane::runOnline(settled, *folders);
    std::optional<morvane::SingleBotDriver> bot;
    if (!options->bot.empty()) {
        const std::optional<morvane::BotRequest> request = morvane::parseBotRequest(options->bot);
        if (!request) {
            std::fprintf(stderr, "morvane-sim: bad value for --bot: %s\n%s\n", options->bot.c_str(),
                         morvane::kSimUsage);
            return 2;
        }
        bot.emplace(*request);
    }
    std::shared_ptr<const morvane::Replay> replay;
    if (!settled.replayFile.empty()) {
        morvane::ReplayError error{};
        std::optional<morvane::Replay> loaded = morvane::loadReplay(settled.replayFile, folders->records, error);
        if (!loaded) {
            std::fprintf(stderr, "morvane-sim: %s: %s\n", options->replayFile.c_str(), error.what.c_str());
            return 2;
        }
        replay = std::make_shared<const morvane::Replay>(std::move(*loaded));
    }
    if (replay && morvane::onlyVerifies(settled))
        return morvane::verifyBySimulation(std::move(replay), *folders, settled.frames);
    return morvane::run(settled, *folders, std::move(*script), std::move(bot), std::move(replay));
}

// morvane-savetest: the saving half of a crash test. kill-saves.sh starts it,
// kills it with SIGKILL at a random moment, and has it check what the disk
// holds afterwards. Runs in the current folder, like the game.
//   morvane-savetest scores N     N score saves, each a new best (prints "saved S")
//   morvane-savetest settings N   N settings writes of a counter (prints "saved C")
//   morvane-savetest replays N    N score saves as a game saves them, each with its replay
//   morvane-savetest start        what the game does with the files at its start
//   morvane-savetest check KIND LAST   the file is whole and holds save LAST or
//                                      the one after it (and, for replays, every
//                                      record has its own); prints the one it holds
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "core/TextFile.h"
#include "records/HighScoreTable.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"

namespace morvane {

namespace {

constexpr const char* kCounterSection = "Count";
constexpr const char* kCounterKey = "Saves";
constexpr std::size_t kMaxBytes = 1 << 20;

// Lines around the counter that a cut or half-written file would lose.
std::string settingsAround(const std::string& counter) {
    std::string text =
        "[Window]\nFullScreen=0\nZoom=2\n[" + std::string(kCounterSection) + "]\n" + kCounterKey + "=" + counter + "\n";
    for (int pad = 1; pad <= 4; ++pad)
        text += "[JoyPad" + std::to_string(pad) + "]\nPlayer=" + std::to_string(pad - 1) +
                "\nButton1=0\nButton2=1\nButton3=2\nButton4=3\n";
    return text;
}

int saveScores(int count) {
    HighScoreTable table;
    for (int i = 0; i < count; ++i) {
        const int score = table.entries[0][0].score + 1;
        if (!table.insert(0, GameMode::Easy, score, 1, 1, "KIL")) return 1;
        std::printf("saved %d\n", score);
        std::fflush(stdout);
    }
    return 0;
}

Replay replayOf(int score) {
    Replay replay;
    replay.kind = ReplayKind::Easy;
    replay.outcome = {score, 1, 1, {}};
    replay.frames.resize(static_cast<std::size_t>(score % 500), ReplayFrame{});
    return replay;
}

int saveReplays(int count) {
    HighScoreTable table;
    for (int i = 0; i < count; ++i) {
        const int score = table.entries[0][0].score + 1;
        const HighScoreEntry record{score, 1, 1, {'K', 'I', 'L', '\0'}};
        if (!storeRecordWithReplay(table, 0, GameMode::Easy, record, replayOf(score))) return 1;
        std::printf("saved %d\n", score);
        std::fflush(stdout);
    }
    return 0;
}

// Every record a save made has its replay, whole and its own.
bool replaysWhole() {
    const HighScoreTable table;
    for (const HighScoreEntry& entry : table.entries[0]) {
        if (entry == fillerEntry()) continue;
        ReplayError error{};
        const std::optional<Replay> replay =
            loadReplay(recordReplayPath(kScoreFolder, GameMode::Easy, entry), kScoreFolder, error);
        if (!replay || !replayBelongsTo(*replay, GameMode::Easy, entry) ||
            replay->frames.size() != entry.score % 500u) {
            std::fprintf(stderr, "the record of %d lost its replay\n", entry.score);
            return false;
        }
    }
    return true;
}

int writeSettings(int count) {
    int counter = std::atoi(readSetting(kCounterSection, kCounterKey, 100).c_str());
    if (counter == 0 && !replaceTextFile(kSettingsPath, settingsAround("0"), "settings file")) return 1;
    for (int i = 0; i < count; ++i) {
        if (!writeSetting(kCounterSection, kCounterKey, std::to_string(++counter))) return 1;
        std::printf("saved %d\n", counter);
        std::fflush(stdout);
    }
    return 0;
}

// The ten newest saves, in order: every save was a new best.
bool scoresWhole(int last, int& found) {
    int error = 0;
    const std::optional<std::string> text = readTextFile(HighScoreTable().filePath(GameMode::Easy), kMaxBytes, error);
    if (!text) return false;
    std::vector<ScoreFileProblem> problems;
    const ScoreBlock block = parseScoreFile(*text, "easyscore.dat", problems);
    const int top = found = block[0].score;
    if (top != last && top != last + 1) return false;
    for (int place = 0; place < kPlaces && top - place > 0; ++place)
        if (block[place].score != top - place) return false;
    return problems.empty();
}

bool settingsWhole(int last, int& found) {
    int error = 0;
    const std::optional<std::string> text = readTextFile(kSettingsPath, kMaxBytes, error);
    if (!text) return false;
    found = std::atoi(settingInText(*text, kCounterSection, kCounterKey, 100).c_str());
    return (found == last || found == last + 1) && *text == settingsAround(std::to_string(found));
}

}  // namespace

}  // namespace morvane

int main(int argc, char** argv) {
    using namespace morvane;
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "scores" && argc == 3) return saveScores(std::atoi(argv[2]));
    if (mode == "settings" && argc == 3) return writeSettings(std::atoi(argv[2]));
    if (mode == "replays" && argc == 3) return saveReplays(std::atoi(argv[2]));
    if (mode == "start") {
        removeStaleTemporaries(kSettingsPath);
        removeReplayLeftovers(kScoreFolder);
        HighScoreTable table;
        return 0;
    }
    if (mode == "check" && argc == 4) {
        const std::string kind = argv[2];
        const int last = std::atoi(argv[3]);
        int found = 0;
        const bool whole = kind == "settings" ? settingsWhole(last, found)
                                              : scoresWhole(last, found) && (kind == "scores" || replaysWhole());
        std::printf("%d\n", found);
        return whole ? 0 : 1;
    }
    std::fprintf(
        stderr,
        "usage: morvane-savetest scores N | settings N | replays N | start | check scores|settings|replays LAST\n");
    return 2;
}

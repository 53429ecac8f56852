/*
 * Compares the outcome a finished replay scene played back against the outcome recorded in the
 * file, and formats the result as one line. Any other scene, or a replay scene whose playback has
 * not ended, gives no verdict.
 */
#include "replay/ReplayVerdict.h"

#include <cstdio>

#include "replay/ReplayScene.h"

namespace morvane {

std::optional<ReplayVerdict> replayVerdict(const Scene& scene) {
    const auto* replayScene = dynamic_cast<const ReplayScene*>(&scene);
    if (replayScene == nullptr || !replayScene->viewer() || !replayScene->viewer()->player().ended())
        return std::nullopt;
    const ReplayPlayer& player = replayScene->viewer()->player();
    const ReplayOutcome& recorded = player.replay().outcome;
    const ReplayOutcome played = player.outcome();
    ReplayVerdict verdict;
    // Verified only when score, level and time all match and the game played was of the recorded
    // kind.
    verdict.same = played == recorded && player.playedKind() == player.replay().kind;
    char line[160];
    std::snprintf(line, sizeof line, "replay %s: score %d level %d time %d (recorded: score %d level %d time %d)",
                  verdict.same ? "verified" : "DIFFERS", played.score, played.level, played.time, recorded.score,
                  recorded.level, recorded.time);
    verdict.line = line;
    return verdict;
}

}  // namespace morvane

#include "screens/ReplayVerdict.h"

#include <cstdio>

#include "screens/ReplayScene.h"

namespace morvane {

std::optional<ReplayVerdict> replayVerdict(const Scene& scene) {
    const auto* replayScene = dynamic_cast<const ReplayScene*>(&scene);
    if (replayScene == nullptr || !replayScene->viewer()) return std::nullopt;
    return replayVerdict(replayScene->viewer()->player().game());
}

std::optional<ReplayVerdict> replayVerdict(const ReplayedGame& game) {
    if (!game.ended()) return std::nullopt;
    const ReplayOutcome& recorded = game.replay().outcome;
    const ReplayOutcome played = game.outcome();
    // A replay that knows its final state must arrive at exactly that
    // state: an outcome can come out the same from a different game.
    const std::optional<std::uint64_t>& recordedState = game.replay().finalChecksum;
    const bool sameState = !recordedState || game.finalChecksum() == recordedState;
    ReplayVerdict verdict;
    verdict.same = played == recorded && game.playedKind() == game.replay().kind && sameState;
    char line[200];
    std::snprintf(line, sizeof line, "replay %s: score %d level %d time %d (recorded: score %d level %d time %d)%s",
                  verdict.same ? "verified" : "DIFFERS", played.score, played.level, played.time, recorded.score,
                  recorded.level, recorded.time, sameState ? "" : "; the final state differs");
    verdict.line = line;
    return verdict;
}

}  // namespace morvane

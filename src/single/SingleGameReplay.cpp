// The single-player scene's part in replays: every game is recorded from the
// frame that seeds its generator until its result has shown, and a game that
// enters the table keeps its replay beside its record.
#include <algorithm>

#include "input/InputState.h"
#include "replay/ReplayStore.h"
#include "screens/ScoreName.h"
#include "single/SingleGameScene.h"

namespace morvane {

void SingleGameScene::recordFrame() {
    if (!recorder.recording()) return;
    recorder.capture(input_->lastRaw());
    const SinglePhase now = singlePhase();
    if (now == SinglePhase::NameEntry || now == SinglePhase::ContinuePrompt)
        recorder.finish(static_cast<ReplayKind>(mode), {score, level, playTime, {}});
}

// The replay is named after the record as the table stores it, and the
// replays of records this one pushed out of the table go.
void SingleGameScene::keepReplayWithRecord() {
    if (const std::optional<Replay>& replay = recorder.finished()) {
        const HighScoreEntry record{std::max(score, 0), std::clamp(playTime, 0, kMaxTimeFrames),
                                    std::clamp(level, 0, kMaxLevel), enterableName(name.data())};
        keepRecordReplay(dataFolder_, gameMode(), record, *replay);
    }
    dropOrphanReplays(dataFolder_, gameMode(), scores.entries[mode]);
}

}  // namespace morvane

// The single-player scene's part in replays: every game is recorded from the
// frame that seeds its generator until its result has shown, and a game that
// enters the table keeps its replay beside its record.
#include "input/InputState.h"
#include "records/ScoreName.h"
#include "replay/ReplayStore.h"
#include "screens/SingleGameScene.h"

namespace morvane {

void SingleGameScene::recordFrame() {
    if (!recorder.recording()) return;
    recorder.capture(input_->lastRaw());
    const SinglePhase now = singlePhase();
    if (now == SinglePhase::NameEntry || now == SinglePhase::ContinuePrompt)
        recorder.finish(static_cast<ReplayKind>(game.mode), {game.score, game.level, game.playTime, {}},
                        game.checksum());
}

// The one way a single game's record reaches the disk: the replay is
// written first, then the table, and the replays of records this one pushed
// out of the table go only once that table is on the disk (see
// storeRecordWithReplay). A record whose replay could not be written is kept
// without one.
bool SingleGameScene::saveRecordWithReplay() {
    const HighScoreEntry record{game.score, game.playTime, game.level, enterableName(game.name.data())};
    return storeRecordWithReplay(scores, scores.findRank(game.score, game.gameMode()), game.gameMode(), record,
                                 recorder.finished());
}

}  // namespace morvane

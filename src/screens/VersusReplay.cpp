// The versus scene's part in replays: the whole match is recorded, from the
// setup frame until the fade-out has ended (or the player quits it), and the
// last match in which a round was played is kept.
#include "input/InputState.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"
#include "screens/VersusScene.h"

namespace morvane {

void VersusScene::recordFrame() {
    if (!recorder.recording()) return;
    recorder.capture(input_->lastRaw());
    if (currentPhase() == VersusPhase::Play) roundPlayed_ = true;
    if (currentPhase() == VersusPhase::Leave) finishRecording();
}

void VersusScene::keepProgress() {
    if (recorder.recording()) finishRecording();
}

void VersusScene::finishRecording() {
    ReplayOutcome outcome;
    outcome.time = static_cast<std::int32_t>(recorder.framesRecorded());
    for (int slot = 0; slot < kVersusSlots; ++slot)
        outcome.wins[slot] = static_cast<std::uint8_t>(match_.players[slot].wins);
    recorder.finish(ReplayKind::Versus, outcome, match_.checksum());
    if (!roundPlayed_) return;
    Replay replay = *recorder.finished();
    stampReplay(replay, dataFolder_);
    saveReplay(versusReplayPath(dataFolder_), replay);
}

}  // namespace morvane

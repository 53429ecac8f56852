// What the single-player scene tells the quit prompt and the Escape key: a
// game is guarded from its count-down until the continue count has run, the
// screens before the count-down go back to the title, and a top-out that
// ranks is stored (record and replay) before the player leaves. A stored
// record is noted for the ranking screen.
#include "input/InputState.h"
#include "scene/SceneId.h"
#include "screens/SingleGameScene.h"

namespace morvane {

bool SingleGameScene::guardsProgress() const {
    const SinglePhase now = singlePhase();
    return now >= SinglePhase::CountDown && now <= SinglePhase::ContinuePrompt;
}

bool SingleGameScene::escapeGoesBack() const { return singlePhase() <= SinglePhase::ModeSelect; }

// Escape reaches the scene only where it goes back.
bool SingleGameScene::goBackOnEscape() {
    if (!escapeGoesBack() || (input_->commands(InputQuery::Pressed) & CMD_QUIT) == 0) return false;
    playSound(SoundId::MenuBack);
    request(SceneId::Title);
    return true;
}

// Before the top-out nothing is earned yet, and from the continue count on
// the record is stored already (or did not rank). A name not yet begun is
// stored as blanks; the recording ends where the player left.
void SingleGameScene::keepProgress() {
    const SinglePhase now = singlePhase();
    if (now < SinglePhase::CurtainRise || now > SinglePhase::NameEntry) return;
    if (scores.findRank(game.score, game.gameMode()) == -1) return;
    // The replay ends on the state its last frame left, before the name
    // is filled in for the table.
    recorder.finish(static_cast<ReplayKind>(game.mode), {game.score, game.level, game.playTime, {}}, game.checksum());
    if (now != SinglePhase::NameEntry) game.name = kBlankName;
    saveRecordWithReplay();
}

// The ranking screen that follows marks the row.
void SingleGameScene::noteNewRecord(int place) {
    if (notes_ != nullptr) *notes_ = {game.mode, place};
}

}  // namespace morvane

#include "playback/ReplayPlayer.h"

#include <vector>

#include "single/SingleGameScene.h"
#include "versus/VersusScene.h"

namespace morvane {

namespace {

// A playback that does not end with its frames (a replay that disagrees with
// the rules, or one cut short) gives up after this many more: a game ends
// with its last recorded frame, so any grace is only for safety.
constexpr int kMaxFramesPastEnd = 60 * 5;

std::unique_ptr<Scene> makeScene(ReplayKind kind, const std::string& dataFolder, const BoardCarry& board) {
    if (kind == ReplayKind::Versus) {
        auto scene = std::make_unique<VersusScene>(dataFolder);
        scene->recorder.setEnabled(false);
        return scene;
    }
    auto scene = std::make_unique<SingleGameScene>(dataFolder);
    scene->recorder.setEnabled(false);
    scene->board.randomizer.slots = board.randomizer;
    scene->board.gravityTimer = board.gravityTimer;
    scene->board.lockTimer = board.lockTimer;
    return scene;
}

}  // namespace

ReplayPlayer::ReplayPlayer(std::shared_ptr<const Replay> replay, SpriteRenderer& renderer, const int* textures,
                           const std::string& dataFolder)
    : replay_(std::move(replay)),
      platform_(replay_->seedTicks),
      input_(platform_, ""),
      scene_(makeScene(replay_->kind, dataFolder, replay_->board)) {
    random_.seed(replay_->randomBefore);
    scene_->bind({&requested_, &renderer, textures, &input_, &platform_, &random_});
}

// A single game is recorded from the frame that seeds its generator; the
// scene's own start before it (setup, the panel fading in) reads no input. A
// versus match is recorded from its first frame.
bool ReplayPlayer::recordingStartsNow() const {
    if (replay_->kind == ReplayKind::Versus) return true;
    return scene_->phase == static_cast<int>(SinglePhase::NewGame);
}

bool ReplayPlayer::step() {
    if (ended_) return true;
    if (!started_ && recordingStartsNow()) {
        input_.resume(replay_->carry);
        started_ = true;
    }
    if (started_ && !playBackFrame()) return false;
    // As the game loop does before every scene update.
    input_.setConfirmKeysActive(!scene_->running());
    scene_->update();
    ++framesPlayed_;
    ended_ = gameOver() || platform_.quitRequested() || framesPastEnd_ > kMaxFramesPastEnd;
    return true;
}

// A frame the pause held passes through the input alone, as it did in the
// game, and takes a step of its own, as play does. Past the recorded frames
// nothing is held and the pads stay as they were. False for a held frame.
bool ReplayPlayer::playBackFrame() {
    const std::vector<ReplayFrame>& frames = replay_->frames;
    if (nextFrame_ < frames.size()) {
        const ReplayFrame& frame = frames[nextFrame_++];
        input_.playBack(frame.input);
        if (frame.sceneHeld) return false;
        ++sceneFramesPlayed_;
        return true;
    }
    RawButtons idle;
    idle.padsPresent = input_.lastRaw().padsPresent;
    input_.playBack(idle);
    ++framesPastEnd_;
    return true;
}

// The recording of a single game ends once its result has shown; a versus
// match's when the scene leaves.
bool ReplayPlayer::gameOver() const {
    if (replay_->kind == ReplayKind::Versus) return requested_ != kNoScene;
    const auto phase = static_cast<SinglePhase>(scene_->phase);
    return phase == SinglePhase::NameEntry || phase == SinglePhase::ContinuePrompt || phase == SinglePhase::ExitFade;
}

ReplayKind ReplayPlayer::playedKind() const {
    if (replay_->kind == ReplayKind::Versus) return ReplayKind::Versus;
    const auto& single = static_cast<const SingleGameScene&>(*scene_);
    return single.mode == kNoMode ? replay_->kind : static_cast<ReplayKind>(single.mode);
}

ReplayOutcome ReplayPlayer::outcome() const {
    ReplayOutcome outcome;
    if (replay_->kind == ReplayKind::Versus) {
        const auto& versus = static_cast<const VersusScene&>(*scene_);
        outcome.time = sceneFramesPlayed_;
        for (int slot = 0; slot < kVersusSlotCount; ++slot)
            outcome.wins[slot] = static_cast<std::uint8_t>(versus.players[slot].wins);
        return outcome;
    }
    const auto& single = static_cast<const SingleGameScene&>(*scene_);
    outcome.score = single.score;
    outcome.level = single.level;
    outcome.time = single.playTime;
    return outcome;
}

}  // namespace morvane

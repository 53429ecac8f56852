// The single-player screen's frame: the game steps on the merged buttons and
// the platform's tick count (a new game's seed), the frame's sounds play, the
// scene acts on what the game reports, records the frame and draws it.
#include "screens/SingleGameScene.h"

#include <cstdio>

#include "core/Random.h"
#include "input/InputState.h"
#include "platform/Platform.h"
#include "singleview/SingleGameView.h"

namespace morvane {

SingleGameScene::SingleGameScene(const std::string& dataFolder) : scores(dataFolder), dataFolder_(dataFolder) {
    ruleError_ = rules.load(dataFolder);
    if (ruleError_) std::fprintf(stderr, "morvane: %s\n", ruleError_->text().c_str());
    game = SingleGame(rules, tableScoresOf(scores));
}

// Without sound rules there is no game to play: the problem was reported when
// the scene was built, and the program ends instead of running on zeroed
// tables. The game's generator carries from one game to the next: the game
// takes it up for its step and hands it back.
void SingleGameScene::update() {
    goBackOnEscape();
    if (ruleError_ && singlePhase() == SinglePhase::Setup) platform_->requestQuit();
    FrameInput frame = input_->frameInput();
    frame.ticks = platform_->tickCount();
    game.random = *random_;
    playCues(game.step(frame));
    *random_ = game.random;
    actOnReport(frame.ticks);
    recordFrame();
    phase = game.phase;
    timer = game.timer;
    draw();
}

void SingleGameScene::playCues(const FrameCues& cues) {
    for (int i = 0; i < cues.soundCount(); ++i) platform_->playSound(cues.soundAt(i));
    for (int i = 0; i < cues.musicCount(); ++i) platform_->playMusic(cues.musicAt(i).track, cues.musicAt(i).fadeFrames);
}

void SingleGameScene::actOnReport(std::uint32_t ticks) {
    const SingleReport& report = game.report;
    if (report.gameSeeded) {
        const BoardStart& start = game.boardStart;
        recorder.start(start.random, ticks, input_->carriedIn(),
                       {start.randomizer.slots, start.gravityTimer, start.lockTimer});
    }
    if (report.nameEntered) {
        noteNewRecord(game.rank());
        saveRecordWithReplay();
        game.table = tableScoresOf(scores);
    }
    if (report.leaves) {
        if (notes_ != nullptr) notes_->playedMode = game.mode;
        request(SceneId::Ranking);
    }
}

void SingleGameScene::draw() {
    SingleGameView(
        game, *renderer_, textures_, [this](int button) { return buttonName(button); }, platform_->keyName(Key::Pause))
        .draw();
}

}  // namespace morvane

// The single-player screen: it owns a SingleGame, hands it each frame's
// buttons and tick count, plays the sounds it reports, draws it, and does what
// lies outside the game: the rule and score files, the replay recording, the
// stored records and the next screen.
#pragma once

#include <optional>
#include <string>

#include "board/RuleTables.h"
#include "records/HighScoreTable.h"
#include "replay/ReplayRecorder.h"
#include "scene/Scene.h"
#include "single/SingleGame.h"

namespace morvane {

class SingleGameScene : public Scene {
public:
    // Reads the score tables and the rule tables from the data folder.
    explicit SingleGameScene(const std::string& dataFolder = kScoreFolder);

    void update() override;
    bool running() const override {
        return singlePhase() == SinglePhase::CountDown || singlePhase() == SinglePhase::Play;
    }
    void heldByPause() override { recorder.captureHeld(input_->lastRaw()); }
    bool guardsProgress() const override;
    void keepProgress() override;
    bool escapeGoesBack() const override;

    // Stores this game's score under the name entered so far, with the
    // game's replay when it has one; false when the table was not saved.
    bool saveRecordWithReplay();

    SinglePhase singlePhase() const { return game.singlePhase(); }

    HighScoreTable scores;
    RuleTables rules;
    SingleGame game;          // holds a pointer to `rules`
    ReplayRecorder recorder;  // the game being played, from its seeding to its result

private:
    void playCues(const FrameCues& cues);
    void actOnReport(std::uint32_t ticks);
    void draw();
    void recordFrame();
    bool goBackOnEscape();
    void noteNewRecord(int place);

    std::optional<RuleError> ruleError_;  // the rule files could not be used: the game quits
    std::string dataFolder_;
};

// The scores of each mode's table, as a game needs them.
TableScores tableScoresOf(const HighScoreTable& table);

}  // namespace morvane

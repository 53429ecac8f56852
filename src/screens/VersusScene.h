// The versus game on screen: the scene owns the match (versus/VersusMatch.h),
// feeds it each frame's merged buttons and tick count, plays the sounds it
// reports, records the match and draws it. When the match is over it goes
// back to the title. Where the game can go online, B in the join, before
// anyone has confirmed, leads to the online page instead.
#pragma once

#include <optional>
#include <string>

#include "board/RuleTables.h"
#include "bot/BotWorkspace.h"
#include "replay/ReplayRecorder.h"
#include "scene/Scene.h"
#include "versus/VersusMatch.h"

namespace morvane {

class VersusScene : public Scene {
public:
    // Loads the rule tables from the data folder; a failure is reported on
    // stderr and the scene then goes straight back to the title.
    explicit VersusScene(const std::string& dataFolder = "./Data", bool onlineOffered = false);

    void update() override;
    bool running() const override {
        return currentPhase() == VersusPhase::Countdown || currentPhase() == VersusPhase::Play;
    }
    void heldByPause() override;
    // From the first confirm of the match until it has been recorded.
    bool guardsProgress() const override { return matchUnderway_ && recorder.recording(); }
    // Ends the recording where the match stands, kept if a round was played.
    void keepProgress() override;

    VersusPhase currentPhase() const { return match_.currentPhase(); }
    VersusMatch& match() { return match_; }
    const VersusMatch& match() const { return match_; }

    ReplayRecorder recorder;  // the match, from its first frame to the leave

private:
    void startMatch(std::uint32_t ticks);
    bool goesOnline(const FrameInput& input) const;
    void play(const FrameCues& cues);
    void draw();
    void recordFrame();
    void finishRecording();

    std::optional<RuleError> rulesError_;
    VersusMatch match_;
    BotWorkspace workspace_;
    std::string dataFolder_;
    bool roundPlayed_ = false;    // a match where nobody played is not worth keeping
    bool matchUnderway_ = false;  // somebody has confirmed
    bool onlineOffered_ = false;
};

}  // namespace morvane

// The versus game: up to four players in 80-pixel columns play rounds against
// each other. A join count-down gathers the players, a round lasts until one
// of them is left, and cleared rows become garbage in an opponent's well.
// When fewer than two players join, the scene fades out to the title.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/RuleTables.h"
#include "bot/BotPlayer.h"
#include "graphics/BackgroundFader.h"
#include "replay/ReplayRecorder.h"
#include "scene/Scene.h"
#include "versus/GarbageTable.h"
#include "versus/VersusPlayer.h"

namespace morvane {

enum class VersusPhase : std::int32_t {
    Setup = 0,      // 1 frame
    FadeIn = 1,     // 33 frames
    Join = 2,       // up to 900 frames
    Countdown = 3,  // 120 frames
    Play = 4,       // until one player is left
    RoundOver = 5,  // 241 frames
    FadeOut = 16,   // 33 frames
    Leave = 17,     // 1 frame
};

// The join's line under the columns: the keys that seat a computer and
// change the strength, and the strength the next computer gets.
std::string computerJoinHint(std::string_view seatKey, std::string_view strengthKey, BotStrength next);

class VersusScene : public Scene {
public:
    // Loads the rule tables from the data folder; a failure is reported on
    // stderr and the scene then goes straight back to the title.
    explicit VersusScene(const std::string& dataFolder = "./Data");

    void update() override;
    bool running() const override {
        return currentPhase() == VersusPhase::Countdown || currentPhase() == VersusPhase::Play;
    }
    void heldByPause() override { recorder.captureHeld(input_->lastRaw()); }
    // From the first confirm of the match until it has been recorded.
    bool guardsProgress() const override { return matchUnderway_ && recorder.recording(); }
    // Ends the recording where the match stands, kept if a round was played,
    // and lets go of the computers' buttons, since the input outlives the scene.
    void keepProgress() override;

    // The background and the four columns, each stepping its own slot.
    void drawPanels();

    // The first slot after `start` (cyclically) that is playing and is not
    // `self`; `start` itself when there is none.
    int nextOpponent(int self, int start) const;

    VersusPhase currentPhase() const { return static_cast<VersusPhase>(phase); }

    // For the players: their wells' sounds go out through the scene.
    Platform& platform() { return *platform_; }
    void cue(SoundId id) { playSound(id); }
    // The match's generator, shared by every well.
    Random& generator() { return *random_; }

    // The computer player of each slot that has one.
    const std::optional<BotPlayer>& computer(int slot) const { return computers_[slot]; }
    // The strength the next computer seated gets.
    BotStrength nextComputerStrength() const { return nextStrength_; }

    int speedRow = 0;
    BackgroundFader background;
    RuleTables rules;
    std::array<VersusPlayer, kVersusSlots> players{};
    ReplayRecorder recorder;  // the match, from its first frame to the leave

private:
    void setupPhase();
    void fadeInPhase();
    void joinPhase();
    void countdownPhase();
    void playPhase();
    void roundOverPhase();
    void fadeOutPhase();
    void leavePhase();

    void enterPhase(VersusPhase next);
    int countSlots(PanelState state) const;
    void applySpeedRow();
    void resetBoards();
    void startRound();
    void finishRound();
    void stepSpeed();
    void drawBlank(int alpha);
    void drawStartWord();
    void drawStartSign();
    void playCountdownSounds();
    void recordFrame();
    void finishRecording();

    // Computer players: given a strength and seated in the join, pressing
    // their slot's buttons through the input every frame.
    void takeComputerRequests();
    void addComputer();
    bool personConfirmed() const;
    void driveComputers();
    void stopComputers();
    void drawComputerLabels(int slot);
    void drawComputerHint();

    std::optional<RuleError> rulesError_;
    std::array<std::optional<BotPlayer>, kVersusSlots> computers_;
    BotStrength nextStrength_ = BotStrength::Easy;
    std::string dataFolder_;
    bool roundPlayed_ = false;    // a match where nobody played is not worth keeping
    bool matchUnderway_ = false;  // somebody has confirmed
};

}  // namespace morvane

// A recorded game played again by the simulation alone: the single game or
// the versus match as a value, fed frame by frame with the recorded input,
// with nothing drawn and nothing heard. What `morvane-sim --verify` runs, and
// what the replay viewer draws from. A match played online is stepped from
// its seats' own input records, as its rollback session stepped it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "bot/BotWorkspace.h"
#include "core/FrameCues.h"
#include "input/InputState.h"
#include "input/WireInput.h"
#include "playback/PlaybackPlatform.h"
#include "replay/Replay.h"
#include "single/SingleGame.h"
#include "versus/VersusMatch.h"

namespace morvane {

class ReplayedGame {
public:
    // The replay is shared, never copied: a long one is large. The rule
    // tables and, for a single game, the score tables come from the folder.
    ReplayedGame(std::shared_ptr<const Replay> replay, const std::string& dataFolder);
    ReplayedGame(const ReplayedGame&) = delete;
    ReplayedGame& operator=(const ReplayedGame&) = delete;

    // One recorded frame; nothing once the game has ended. False when the
    // pause held the game in that frame: it stood still.
    bool step();
    // The sounds of the last frame stepped.
    const FrameCues& cues() const { return cues_; }

    // The recorded frames have run and the game has shown its end.
    bool ended() const { return ended_; }
    // What the playback came to, in the same terms as the recording's header.
    ReplayKind playedKind() const;
    ReplayOutcome outcome() const;
    // The game's checksum once its last recorded frame has run (the grace
    // frames after it do not count), to compare with the replay's own.
    std::optional<std::uint64_t> finalChecksum() const { return finalChecksum_; }

    const Replay& replay() const { return *replay_; }
    const SingleGame* single() const { return std::get_if<SingleGame>(&game_); }
    const VersusMatch* versus() const { return std::get_if<VersusMatch>(&game_); }
    // The input the recorded frames came through, for the names of buttons.
    const InputState& input() const { return input_; }
    const Platform& platform() const { return platform_; }
    int framesPlayed() const { return framesPlayed_; }

private:
    bool recordingStartsNow() const;
    bool playBackFrame();
    void stepOnlineFrame();
    void stepGame();
    bool gameOver() const;
    std::uint64_t checksum() const;
    void noteLastRecordedFrame();

    std::shared_ptr<const Replay> replay_;
    std::shared_ptr<const RuleTables> rules_;  // the single game points at them
    PlaybackPlatform platform_;
    InputState input_;
    Random random_;
    std::variant<SingleGame, VersusMatch> game_;
    BotWorkspace workspace_;
    SeatButtons seatButtons_{};  // an online match's players, as its session keeps them
    bool rulesMissing_ = false;
    FrameCues cues_;
    std::size_t nextFrame_ = 0;
    bool started_ = false;
    bool ended_ = false;
    int framesPlayed_ = 0;
    std::int32_t gameFramesPlayed_ = 0;  // recorded frames the game stepped in
    int framesPastEnd_ = 0;
    std::optional<std::uint64_t> finalChecksum_;
};

}  // namespace morvane

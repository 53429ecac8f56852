#include "playback/ReplayedGame.h"

#include <algorithm>

#include "online/OnlineVersus.h"
#include "records/HighScoreTable.h"

namespace morvane {

namespace {

// The table as the recorded game met it: a record keeps its replay, and by
// then the table holds the record itself, which the game did not yet rank
// against. Its own entry is taken out, so the game ranks where it did.
TableScores tableAsPlayed(HighScoreTable table, const Replay& replay) {
    const int mode = static_cast<int>(replay.kind);
    if (mode < 0 || mode >= kGameModeCount) return tableScoresOf(table);
    auto& entries = table.entries[mode];
    const auto own = std::find_if(entries.begin(), entries.end(), [&](const HighScoreEntry& entry) {
        return entry.score == replay.outcome.score && entry.level == replay.outcome.level &&
               entry.time == replay.outcome.time;
    });
    if (own != entries.end()) {
        std::move(own + 1, entries.end(), own);
        entries.back() = HighScoreEntry{};
    }
    return tableScoresOf(table);
}

}  // namespace

namespace {

// A playback that does not end with its frames (a replay that disagrees with
// the rules, or one cut short) gives up after this many more: a game ends
// with its last recorded frame, so any grace is only for safety.
constexpr int kMaxFramesPastEnd = 60 * 5;

std::shared_ptr<const RuleTables> loadRules(const std::string& dataFolder, bool& missing) {
    auto rules = std::make_shared<RuleTables>();
    missing = rules->load(dataFolder).has_value();
    return rules;
}

}  // namespace

ReplayedGame::ReplayedGame(std::shared_ptr<const Replay> replay, const std::string& dataFolder)
    : replay_(std::move(replay)), platform_(replay_->seedTicks), input_(platform_, "") {
    random_.seed(replay_->randomBefore);
    rules_ = loadRules(dataFolder, rulesMissing_);
    if (replay_->online && !rulesMissing_) {
        game_ = OnlineVersus::start(rules_, replay_->online->seats).match;
        return;
    }
    if (replay_->kind == ReplayKind::Versus) {
        game_ = VersusMatch(rulesMissing_ ? nullptr : rules_);
        return;
    }
    SingleGame single(*rules_, tableAsPlayed(HighScoreTable(dataFolder), *replay_));
    single.board.randomizer.slots = replay_->board.randomizer;
    single.board.gravityTimer = replay_->board.gravityTimer;
    single.board.lockTimer = replay_->board.lockTimer;
    game_ = single;
}

// A single game is recorded from the frame that seeds its generator; its
// own start before it (setup, the panel fading in) reads no input. A versus
// match is recorded from its first frame.
bool ReplayedGame::recordingStartsNow() const {
    if (const SingleGame* game = single()) return game->phase == static_cast<int>(SinglePhase::NewGame);
    return true;
}

bool ReplayedGame::step() {
    if (ended_) return true;
    if (rulesMissing_) {
        ended_ = true;
        return true;
    }
    if (replay_->online) {
        stepOnlineFrame();
        return true;
    }
    if (!started_ && recordingStartsNow()) {
        input_.resume(replay_->carry);
        started_ = true;
    }
    if (started_ && !playBackFrame()) {
        // As the game does in a frame the pause holds.
        if (VersusMatch* match = std::get_if<VersusMatch>(&game_)) match->holdFrame();
        cues_ = FrameCues{};
        noteLastRecordedFrame();
        return false;
    }
    stepGame();
    ++framesPlayed_;
    if (started_) noteLastRecordedFrame();
    ended_ = gameOver() || framesPastEnd_ > kMaxFramesPastEnd;
    return true;
}

std::uint64_t ReplayedGame::checksum() const {
    if (const VersusMatch* match = versus()) return match->checksum();
    return single()->checksum();
}

// The recording ended on the state after its last frame; frames played past
// it (a game left through the prompt runs on to its end) are not part of it.
void ReplayedGame::noteLastRecordedFrame() {
    const std::size_t recorded = replay_->online ? replay_->online->frames.size() : replay_->frames.size();
    if (!finalChecksum_ && nextFrame_ == recorded) finalChecksum_ = checksum();
}

// As the scenes do: the frame's merged buttons and the recorded tick count;
// the game's generator carries through the game.
void ReplayedGame::stepGame() {
    FrameInput frame = input_.frameInput();
    frame.ticks = platform_.tickCount();
    if (SingleGame* game = std::get_if<SingleGame>(&game_)) {
        game->random = random_;
        cues_ = game->step(frame);
        random_ = game->random;
        return;
    }
    VersusMatch& match = std::get<VersusMatch>(game_);
    if (match.currentPhase() == VersusPhase::Setup) match.begin(random_, input_.carriedIn().frameCount);
    cues_ = match.step(frame, workspace_);
    random_ = match.generator();
}

// An online recording ends with the last frame every seat's input was known
// for, wherever the match stood: nothing is guessed past it.
void ReplayedGame::stepOnlineFrame() {
    const SeatStreams& streams = *replay_->online;
    if (nextFrame_ < streams.frames.size()) {
        const int frame = static_cast<int>(nextFrame_);
        VersusMatch& match = std::get<VersusMatch>(game_);
        handOverSeats(match, streams.computerTurns, streams.seats, frame);
        const std::span<const WireInput> inputs(streams.frames[nextFrame_].data(), streams.seats);
        cues_ = match.step(seatFrameInput(inputs, seatButtons_, frame, replay_->seedTicks), workspace_);
        ++nextFrame_;
        ++framesPlayed_;
        ++gameFramesPlayed_;
    }
    noteLastRecordedFrame();
    ended_ = nextFrame_ >= streams.frames.size();
}

// A frame the pause held passes through the input alone, as it did in the
// game. Past the recorded frames nothing is held and the pads stay as they
// were. False for a held frame.
bool ReplayedGame::playBackFrame() {
    // As the game loop does before every frame: Enter and Space confirm only
    // outside a running game.
    if (const SingleGame* game = single()) {
        const auto phase = static_cast<SinglePhase>(game->phase);
        input_.setConfirmKeysActive(phase != SinglePhase::CountDown && phase != SinglePhase::Play);
    } else {
        const VersusPhase phase = versus()->currentPhase();
        input_.setConfirmKeysActive(phase != VersusPhase::Countdown && phase != VersusPhase::Play);
    }
    const std::vector<ReplayFrame>& frames = replay_->frames;
    if (nextFrame_ < frames.size()) {
        const ReplayFrame& frame = frames[nextFrame_++];
        input_.playBack(frame.input);
        if (frame.sceneHeld) return false;
        ++gameFramesPlayed_;
        return true;
    }
    RawButtons idle;
    idle.padsPresent = input_.lastRaw().padsPresent;
    input_.playBack(idle);
    ++framesPastEnd_;
    return true;
}

// The recording of a single game ends once its result has shown; a versus
// match's when the match has run its last frame.
bool ReplayedGame::gameOver() const {
    if (const VersusMatch* match = versus()) return match->over();
    const auto phase = static_cast<SinglePhase>(single()->phase);
    return phase == SinglePhase::NameEntry || phase == SinglePhase::ContinuePrompt || phase == SinglePhase::ExitFade;
}

ReplayKind ReplayedGame::playedKind() const {
    if (versus() != nullptr) return ReplayKind::Versus;
    const SingleGame& game = *single();
    return game.mode == kNoMode ? replay_->kind : static_cast<ReplayKind>(game.mode);
}

ReplayOutcome ReplayedGame::outcome() const {
    ReplayOutcome outcome;
    if (const VersusMatch* match = versus()) {
        outcome.time = gameFramesPlayed_;
        for (int slot = 0; slot < kVersusSlotCount; ++slot)
            outcome.wins[slot] = static_cast<std::uint8_t>(match->players[slot].wins);
        return outcome;
    }
    const SingleGame& game = *single();
    outcome.score = game.score;
    outcome.level = game.level;
    outcome.time = game.playTime;
    return outcome;
}

}  // namespace morvane

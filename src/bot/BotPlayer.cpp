// The computer player's frame-by-frame driving.
#include "bot/BotPlayer.h"

namespace morvane {

namespace {

constexpr int kPercent = 100;

bool isSteered(BoardPhase phase) { return phase == BoardPhase::Falling || phase == BoardPhase::Landed; }

}  // namespace

BotPlayer::BotPlayer(BotStrength strength, std::uint32_t seed)
    : strength_(strength),
      profile_(&profileOf(strength)),
      planner_({profile_->framesPerMove, profile_->weights, profile_->lookaheadCandidates}) {
    lapseRandom_.seed(seed);
}

int BotPlayer::nextButtons(const Board& board) {
    if (!isSteered(board.phase)) {
        stage_ = Stage::WaitingForPiece;
        return 0;
    }
    switch (stage_) {
        case Stage::WaitingForPiece:
            stage_ = Stage::Reacting;
            countdown_ = profile_->reactionFrames;
            target_.reset();
            [[fallthrough]];
        case Stage::Reacting:
            // The first press goes to the step after the reaction time is over.
            if (--countdown_ > 0) return 0;
            startPlan(board);
            stage_ = Stage::Moving;
            [[fallthrough]];
        case Stage::Moving:
            if (nextFrame_ < frames_.size()) return frames_[nextFrame_++];
            stage_ = Stage::Locking;
            [[fallthrough]];
        case Stage::Locking: return BTN_DOWN;
    }
    return 0;
}

// The moves become taps: the button down on the move's first frame and up
// on the others, exactly as the search stepped them.
void BotPlayer::startPlan(const Board& board) {
    frames_.clear();
    nextFrame_ = 0;
    std::optional<Plan> plan = planner_.plan(board);
    if (!plan) return;
    if (lapses() && planner_.placements().size() > 1) {
        const auto& all = planner_.placements();
        plan = planner_.planFor(all[static_cast<std::size_t>(lapseRandom_.next()) % all.size()]);
    }
    target_ = plan->placement.state;
    for (BotMove move : plan->moves) {
        frames_.push_back(buttonsOf(move));
        frames_.insert(frames_.end(), static_cast<std::size_t>(profile_->framesPerMove - 1), 0);
    }
}

bool BotPlayer::lapses() { return lapseRandom_.next() % kPercent < profile_->lapsePercent; }

}  // namespace morvane

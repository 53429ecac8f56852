// The computer player's frame-by-frame driving.
#include "bot/BotPilot.h"

namespace morvane {

namespace {

// A lapse draw is reduced modulo this to 0..99 before it is compared with lapsePercent.
constexpr int kPercent = 100;

// Any other phase puts the pilot back to WaitingForPiece, so each new piece starts with a fresh
// reaction delay.
bool isSteered(BoardPhase phase) { return phase == BoardPhase::Falling || phase == BoardPhase::Landed; }

}  // namespace

PlannerSettings plannerSettingsOf(BotStrength strength) {
    const StrengthProfile& profile = profileOf(strength);
    return {profile.framesPerMove, profile.weights, profile.lookaheadCandidates};
}

BotPilot::BotPilot(BotStrength strength, std::uint32_t seed) : strength_(strength) { lapseRandom_.seed(seed); }

int BotPilot::framesPerMove() const { return profileOf(strength_).framesPerMove; }

int BotPilot::nextButtons(const Board& board, BotPlanner& planner) {
    if (!isSteered(board.phase)) {
        stage_ = Stage::WaitingForPiece;
        return 0;
    }
    switch (stage_) {
        // With reactionFrames 3, the first two calls return 0 and the third plans and presses in
        // the same call; a value of 0 or 1 plans at once.
        case Stage::WaitingForPiece:
            stage_ = Stage::Reacting;
            countdown_ = profileOf(strength_).reactionFrames;
            target_.reset();
            [[fallthrough]];
        case Stage::Reacting:
            // The first press goes to the step after the reaction time is over.
            if (--countdown_ > 0) return 0;
            startPlan(board, planner);
            stage_ = Stage::Moving;
            [[fallthrough]];
        case Stage::Moving:
            // The moves become taps: the button down on the move's first
            // frame and up on the others, exactly as the search stepped them.
            if (nextFrame_ < moveCount_ * framesPerMove()) {
                // With framesPerMove 4 and the moves Left then Right, frames 0..7 return Left, 0,
                // 0, 0, Right, 0, 0, 0.
                const int frame = nextFrame_++;
                return frame % framesPerMove() == 0 ? buttonsOf(moves_[frame / framesPerMove()]) : 0;
            }
            // Also reached when no plan was taken (moveCount_ 0), so the pilot then holds Down
            // until the phase leaves Falling and Landed.
            stage_ = Stage::Locking;
            [[fallthrough]];
        case Stage::Locking: return BTN_DOWN;
    }
    return 0;
}

void BotPilot::startPlan(const Board& board, BotPlanner& planner) {
    // The move list is reset before planning, so a failed or over-long plan leaves no moves and
    // the pilot goes straight to Locking.
    moves_.fill(BotMove::Left);
    moveCount_ = 0;
    nextFrame_ = 0;
    std::optional<Plan> plan = planner.plan(board);
    if (!plan) return;
    // lapses() is checked first, so the lapse generator advances on every plan even when only one
    // placement exists. The replacement is picked by a draw taken modulo the placement count,
    // which can land on the best placement again.
    if (lapses() && planner.placements().size() > 1) {
        const auto& all = planner.placements();
        plan = planner.planFor(all[static_cast<std::size_t>(lapseRandom_.next()) % all.size()]);
    }
    if (plan->moves.size() > static_cast<std::size_t>(kMaxPlanMoves)) return;
    target_ = plan->placement.state;
    for (BotMove move : plan->moves) moves_[moveCount_++] = move;
}

// With lapsePercent 10, draws whose remainder is 0..9 are lapses.
bool BotPilot::lapses() { return lapseRandom_.next() % kPercent < profileOf(strength_).lapsePercent; }

}  // namespace morvane

// The match's frame and its flow: setting up the four wells, fading in, and
// fading out once too few players join. The join, the round, the columns and
// the computers have files of their own.
#include "versus/VersusMatch.h"

#include <algorithm>

#include "bot/BotWorkspace.h"

namespace morvane {

namespace {

constexpr int kFadeFrames = 32;             // the fades end after this many frames
constexpr int kBackgroundFramesKept = 255;  // enough for a fade of one alpha step per frame

}  // namespace

void VersusMatch::begin(const Random& gameGenerator, int inputFrameCount) {
    random = gameGenerator;
    repeatFrame = inputFrameCount % 2 == 0;
}

FrameCues VersusMatch::step(const FrameInput& input) {
    BotWorkspace workspace;
    return step(input, workspace);
}

// The timer is counted at the end of the frame, so a phase sees 1 in its
// first frame.
FrameCues VersusMatch::step(const FrameInput& input, BotWorkspace& workspace) {
    FrameCues cues;
    endedRound_ = {};
    sampleComputers();
    shownPhase_ = phase;
    shownTimer_ = timer;
    switch (phase) {
        case VersusPhase::Setup: setupPhase(input); break;
        case VersusPhase::FadeIn: fadeInPhase(input, cues); break;
        case VersusPhase::Join: joinPhase(input, cues); break;
        case VersusPhase::Countdown: countdownPhase(input, cues); break;
        case VersusPhase::Play: playPhase(input, cues); break;
        case VersusPhase::RoundOver: roundOverPhase(input, cues); break;
        case VersusPhase::FadeOut: fadeOutPhase(cues); break;
        case VersusPhase::Leave: computers.fill(std::nullopt); break;
    }
    driveComputers(workspace);
    ++timer;
    return cues;
}

void VersusMatch::holdFrame() { sampleComputers(); }

void VersusMatch::enterPhase(VersusPhase next) {
    phase = next;
    timer = 0;
}

// Without usable rule tables the wells cannot work: the match is over at once.
void VersusMatch::setupPhase(const FrameInput& input) {
    if (rules_ == nullptr) {
        enterPhase(VersusPhase::Leave);
        return;
    }
    random.seed(input.ticks);
    for (int slot = 0; slot < kVersusSlots; ++slot)
        seatRandom[slot].seed(input.ticks * 2654435761u + static_cast<std::uint32_t>(slot) * 40503u + 1u);
    for (int slot = onlineSeats > 0 ? onlineSeats : kVersusSlots; slot < kVersusSlots; ++slot)
        players[slot].panelState = PanelState::Enter;
    speedRow = 0;
    resetBoards();
    applySpeedRow();
    backgroundFrames_ = 0;
    enterPhase(VersusPhase::FadeIn);
}

void VersusMatch::fadeInPhase(const FrameInput& input, FrameCues& cues) {
    cues.music(MusicTrack::Versus, kFadeFrames);
    stepColumns(input, cues);
    if (timer > kFadeFrames) enterPhase(VersusPhase::Join);
}

void VersusMatch::fadeOutPhase(FrameCues& cues) {
    cues.music(MusicTrack::None, kFadeFrames);
    showBackground();
    if (timer > kFadeFrames) enterPhase(VersusPhase::Leave);
}

void VersusMatch::showBackground() { backgroundFrames_ = std::min(backgroundFrames_ + 1, kBackgroundFramesKept); }

int VersusMatch::countSlots(PanelState state) const {
    return static_cast<int>(std::count_if(players.begin(), players.end(),
                                          [state](const VersusPlayer& player) { return player.panelState == state; }));
}

int VersusMatch::nextOpponent(int self, int start) const {
    for (int step = 1; step < kVersusSlots; ++step) {
        const int slot = (start + step) % kVersusSlots;
        if (slot != self && players[slot].panelState == PanelState::Playing) return slot;
    }
    return start;
}

void VersusMatch::resetBoards() {
    for (int slot = 0; slot < kVersusSlots; ++slot) players[slot].board.reset(*rules_, wellRandom(slot));
}

void VersusMatch::playOnline(int seats) { onlineSeats = std::clamp(seats, 2, kVersusSlots); }

void VersusMatch::applySpeedRow() {
    for (VersusPlayer& player : players) player.board.setSpeed(rules_->speedRow(GameMode::Normal, speedRow));
}

}  // namespace morvane

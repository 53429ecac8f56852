// A round: it ends when at most one player is still playing (that one wins;
// when the last players top out in the same frame, nobody does), the wells
// speed up late in a long round, and after the round-end pause the players
// are asked to join again.
#include "versus/VersusMatch.h"

#include <algorithm>

namespace morvane {

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kCalmSeconds = 180;         // the speed first steps up 190 s into a round
constexpr int kFramesPerSpeedStep = 600;  // 10 s
constexpr int kLastSpeedRow = kSpeedRows - 1;
constexpr int kRoundOverFrames = 240;  // the round-end pause ends after this many frames

}  // namespace

void VersusMatch::playPhase(const FrameInput& input, FrameCues& cues) {
    stepColumns(input, cues);
    if (countSlots(PanelState::Playing) <= 1) {
        finishRound(cues);
        return;
    }
    stepSpeed();
}

// The player left standing wins. Players who topped out in the same frame as
// the last opponent have all lost, so such a round has no winner.
void VersusMatch::finishRound(FrameCues& cues) {
    bool anyWinner = false;
    for (VersusPlayer& player : players) {
        if (player.panelState != PanelState::Playing) continue;
        player.panelState = PanelState::Won;
        anyWinner = true;
    }
    cues.sound(anyWinner ? SoundId::VersusWin : SoundId::VersusLose);
    enterPhase(VersusPhase::RoundOver);
}

void VersusMatch::stepSpeed() {
    if (timer / kFramesPerSecond <= kCalmSeconds || timer % kFramesPerSpeedStep != 0) return;
    speedRow = std::min(speedRow + 1, kLastSpeedRow);
    applySpeedRow();
}

void VersusMatch::roundOverPhase(const FrameInput& input, FrameCues& cues) {
    stepColumns(input, cues);
    if (timer > kRoundOverFrames) endRoundPause();
}

// The frame still shows the round that ended: its wells are kept for it.
void VersusMatch::endRoundPause() {
    auto ended = std::make_shared<std::array<Board, kVersusSlots>>();
    for (int slot = 0; slot < kVersusSlots; ++slot) (*ended)[slot] = players[slot].board;
    endedRound_.wells = std::move(ended);
    speedRow = 0;
    applySpeedRow();
    resetBoards();
    for (VersusPlayer& player : players) {
        if (player.panelState == PanelState::Won) player.wins += 1;
        if (player.panelState == PanelState::Won || player.panelState == PanelState::Lost)
            player.panelState = PanelState::Ready;
    }
    enterPhase(VersusPhase::Join);
}

}  // namespace morvane

// A round: it ends when at most one player is still playing (that one wins;
// when the last players top out in the same frame, nobody does), the wells
// speed up late in a long round, and after the round-end pause the players
// are asked to join again.
#include "versus/VersusScene.h"

#include <algorithm>

namespace morvane {

namespace {

constexpr int kFramesPerSecond = 60;
constexpr int kCalmSeconds = 180;         // the speed first steps up 190 s into a round
constexpr int kFramesPerSpeedStep = 600;  // 10 s
constexpr int kLastSpeedRow = kSpeedRows - 1;
constexpr int kRoundOverFrames = 240;  // the round-end pause ends after this many frames

}  // namespace

void VersusScene::playPhase() {
    drawPanels();
    if (countSlots(PanelState::Playing) <= 1) {
        finishRound();
        return;
    }
    stepSpeed();
}

// The player left standing wins. Players who topped out in the same frame as
// the last opponent have all lost, so such a round has no winner.
void VersusScene::finishRound() {
    bool anyWinner = false;
    for (VersusPlayer& player : players) {
        if (player.panelState != PanelState::Playing) continue;
        player.panelState = PanelState::Won;
        anyWinner = true;
    }
    playSound(anyWinner ? SoundId::VersusWin : SoundId::VersusLose);
    enterPhase(VersusPhase::RoundOver);
}

void VersusScene::stepSpeed() {
    if (timer / kFramesPerSecond <= kCalmSeconds || timer % kFramesPerSpeedStep != 0) return;
    speedRow = std::min(speedRow + 1, kLastSpeedRow);
    applySpeedRow();
}

void VersusScene::applySpeedRow() {
    for (VersusPlayer& player : players) player.board.setSpeed(rules.speedRow(GameMode::Normal, speedRow));
}

void VersusScene::roundOverPhase() {
    drawPanels();
    if (timer <= kRoundOverFrames) return;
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

void VersusScene::resetBoards() {
    for (VersusPlayer& player : players) player.board.reset(rules, *random_);
}

}  // namespace morvane

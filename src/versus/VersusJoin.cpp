// Gathering the players: the join count-down from 9 to 0, which ends early
// once no slot is still asking "READY?" (online it waits for that, with no
// count), and the count-down before a round, during which a late player can
// still press A and play.
#include "versus/VersusMatch.h"

namespace morvane {

namespace {

constexpr int kMinPlayers = 2;
constexpr int kCountdownFrames = 120;
constexpr int kFramesPerCount = 30;  // 3, 2, 1 ...
constexpr int kCountFrom = 3;
constexpr int kCountDigitsEnd = kCountdownDigitsEnd;

}  // namespace

int joinDigit(int timer) { return kFirstJoinDigit - timer / kFramesPerJoinDigit; }

// Online the join has no count: the people in the room came to play, so it
// waits until every seat has confirmed, a leaver's seat by its computer.
void VersusMatch::joinPhase(const FrameInput& input, FrameCues& cues) {
    takeComputerRequests(input);
    stepColumns(input, cues);
    const bool waiting = countSlots(PanelState::Ready) > 0;
    if (waiting && (onlineSeats > 0 || joinDigit(timer) != kJoinOver)) return;
    const bool enoughPlayers = countSlots(PanelState::Ok) >= kMinPlayers;
    if (enoughPlayers) cues.sound(SoundId::VersusReady);
    enterPhase(enoughPlayers ? VersusPhase::Countdown : VersusPhase::FadeOut);
}

void VersusMatch::countdownPhase(const FrameInput& input, FrameCues& cues) {
    stepColumns(input, cues);
    playCountdownSounds(cues);
    if (timer == kCountdownFrames) startRound();
}

// The count-down's first frame shows 3; 2, 1 and the start sign follow every
// 30 frames.
void VersusMatch::playCountdownSounds(FrameCues& cues) const {
    if (timer == kCountDigitsEnd)
        cues.sound(SoundId::CountGo);
    else if (timer < kCountDigitsEnd && (timer == 1 || timer % kFramesPerCount == 0))
        cues.sound(SoundId::CountDigit, kCountFrom - timer / kFramesPerCount);
}

// Confirmed slots play; slots that never confirmed sit the round out.
void VersusMatch::startRound() {
    for (VersusPlayer& player : players) {
        if (player.panelState == PanelState::Ready)
            player.panelState = PanelState::Enter;
        else if (player.panelState == PanelState::Ok)
            player.panelState = PanelState::Playing;
    }
    for (int slot = 0; slot < kVersusSlots; ++slot) players[slot].target = nextOpponent(slot, slot);
    enterPhase(VersusPhase::Play);
}

}  // namespace morvane

// Computer players in the versus game. In the join a player who has
// confirmed presses D to choose the strength the next computer gets (EASY up
// to HARD, round again) and C to seat one in the first slot still asking
// "READY?". A computer then plays its slot through that slot's buttons: it
// presses A to confirm while its slot asks and a person has confirmed, and
// steers its well while it plays, so the join, the round and the garbage
// treat it like anyone else. Computers never confirm on their own: once the
// people stop confirming, the join runs out and the match ends.
#include <algorithm>

#include "graphics/Text.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "platform/Platform.h"
#include "versus/VersusScene.h"

namespace morvane {

namespace {

constexpr int kConfirmPeriod = 2;          // a computer taps A on every second frame
constexpr int kLabelX = 30, kLabelY = 26;  // strength, beside the wins count
constexpr int kSeatX = 8, kSeatY = 112;    // "COMPUTER", under the panel's state text
constexpr int kHintY = 230;
constexpr int kTextAdvance = 6;  // pixels per character of drawText

bool asksToJoin(PanelState state) { return state == PanelState::Ready || state == PanelState::Enter; }

// The panel shows a state text and no well in play or at the end of a round.
bool isJoining(PanelState state) {
    return state != PanelState::Playing && state != PanelState::Lost && state != PanelState::Won;
}

}  // namespace

std::string computerJoinHint(std::string_view seatKey, std::string_view strengthKey, BotStrength next) {
    std::string hint;
    hint.append(seatKey).append(":ADD COMPUTER ").append(strengthKey).append(":STRENGTH ");
    return hint.append(profileOf(next).name);
}

void VersusScene::takeComputerRequests() {
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        if (computers_[slot] || players[slot].panelState != PanelState::Ok) continue;
        const int pressed = input_->query(slot, InputQuery::Pressed);
        if (pressed & BTN_D) nextStrength_ = nextStrength(nextStrength_);
        if (pressed & BTN_C) addComputer();
    }
}

void VersusScene::addComputer() {
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        if (computers_[slot] || players[slot].panelState != PanelState::Ready) continue;
        computers_[slot].emplace(nextStrength_, static_cast<std::uint32_t>(slot + 1));
        return;
    }
}

bool VersusScene::personConfirmed() const {
    for (int slot = 0; slot < kVersusSlots; ++slot)
        if (!computers_[slot] && players[slot].panelState == PanelState::Ok) return true;
    return false;
}

// After the frame's update: the bits each computer holds in the next frame.
void VersusScene::driveComputers() {
    const bool confirming = personConfirmed() && timer % kConfirmPeriod == 0;
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        if (!computers_[slot]) continue;
        const VersusPlayer& player = players[slot];
        int buttons = 0;
        if (player.panelState == PanelState::Playing)
            buttons = computers_[slot]->nextButtons(player.board);
        else if (asksToJoin(player.panelState) && confirming)
            buttons = BTN_A;
        input_->setComputerButtons(slot, buttons);
    }
}

// The input outlives the scene: no computer may go on pressing in the title.
void VersusScene::stopComputers() {
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        if (computers_[slot]) input_->stopComputer(slot);
        computers_[slot].reset();
    }
}

void VersusScene::drawComputerLabels(int slot) {
    if (!computers_[slot]) return;
    drawText(kLabelX, kLabelY, renderer_, texture(IMG_FONT), "%s", profileOf(computers_[slot]->strength()).name);
    if (isJoining(players[slot].panelState)) drawText(kSeatX, kSeatY, renderer_, texture(IMG_FONT), "COMPUTER");
}

// Centred under the columns, whatever the length of the key names: the keys
// (or pad buttons) the first player presses for C and D.
void VersusScene::drawComputerHint() {
    const std::string hint = computerJoinHint(buttonName(BTN_C), buttonName(BTN_D), nextStrength_);
    const int x = std::max(0, (kFrameWidth - kTextAdvance * static_cast<int>(hint.size())) / 2);
    drawText(x, kHintY, renderer_, texture(IMG_FONT), "%s", hint.c_str());
}

}  // namespace morvane

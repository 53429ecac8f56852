// Computer players in the versus game. In the join a player who has
// confirmed presses C to seat a computer in the first slot still asking
// "READY?", and D to change the strength of the computer seated last (EASY,
// MEDIUM, HARD, round again). A computer then plays its slot through that
// slot's buttons: it presses A to confirm while its slot asks, and steers its
// well while it plays, so the join, the round and the garbage treat it like
// anyone else.
#include "app/TextureIds.h"
#include "graphics/Text.h"
#include "input/InputState.h"
#include "versus/VersusScene.h"

namespace morvane {

namespace {

constexpr int kConfirmPeriod = 2;          // a computer taps A on every second frame
constexpr int kLabelX = 30, kLabelY = 26;  // strength, beside the wins count
constexpr int kSeatX = 8, kSeatY = 112;    // "COMPUTER", under the panel's state text
constexpr int kHintX = 56, kHintY = 230;
constexpr const char* kHint = "C:ADD COMPUTER D:STRENGTH";

bool asksToJoin(PanelState state) { return state == PanelState::Ready || state == PanelState::Enter; }

// The panel shows a state text and no well in play or at the end of a round.
bool isJoining(PanelState state) {
    return state != PanelState::Playing && state != PanelState::Lost && state != PanelState::Won;
}

}  // namespace

void VersusScene::takeComputerRequests() {
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        if (computers_[slot] || players[slot].panelState != PanelState::Ok) continue;
        const int pressed = input_->query(slot, InputQuery::Pressed);
        if (pressed & BTN_C) addComputer();
        if (pressed & BTN_D) raiseComputerStrength();
    }
}

void VersusScene::addComputer() {
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        if (computers_[slot] || players[slot].panelState != PanelState::Ready) continue;
        computers_[slot].emplace(BotStrength::Easy, static_cast<std::uint32_t>(slot + 1));
        lastComputer_ = slot;
        return;
    }
}

void VersusScene::raiseComputerStrength() {
    if (lastComputer_ < 0 || !computers_[lastComputer_]) return;
    const int next = (static_cast<int>(computers_[lastComputer_]->strength()) + 1) % kBotStrengths;
    computers_[lastComputer_].emplace(static_cast<BotStrength>(next), static_cast<std::uint32_t>(lastComputer_ + 1));
}

// After the frame's update: the bits each computer holds in the next frame.
void VersusScene::driveComputers() {
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        if (!computers_[slot]) continue;
        const VersusPlayer& player = players[slot];
        int buttons = 0;
        if (player.panelState == PanelState::Playing)
            buttons = computers_[slot]->nextButtons(player.board);
        else if (asksToJoin(player.panelState) && timer % kConfirmPeriod == 0)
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
    lastComputer_ = -1;
}

void VersusScene::drawComputerLabels(int slot) {
    if (!computers_[slot]) return;
    drawText(kLabelX, kLabelY, renderer_, texture(IMG_FONT), "%s", profileOf(computers_[slot]->strength()).name);
    if (isJoining(players[slot].panelState)) drawText(kSeatX, kSeatY, renderer_, texture(IMG_FONT), "COMPUTER");
}

void VersusScene::drawComputerHint() { drawText(kHintX, kHintY, renderer_, texture(IMG_FONT), "%s", kHint); }

}  // namespace morvane

// Computer players in the versus game. In the join a player who has
// confirmed presses D to choose the strength the next computer gets (EASY up
// to HARD, round again) and C to seat one in the first slot still asking
// "READY?". A computer then plays its slot through that slot's buttons: it
// presses A to confirm while its slot asks and a person has confirmed, and
// steers its well while it plays, so the join, the round and the garbage
// treat it like anyone else. Computers never confirm on their own: once the
// people stop confirming, the join runs out and the match ends.
//
// A computer's bits are decided after a frame and sampled at the start of the
// next, with the auto-repeat of a pad, and they join whatever the slot's own
// devices press.
#include "bot/BotWorkspace.h"
#include "versus/VersusMatch.h"

namespace morvane {

namespace {

constexpr int kConfirmPeriod = 2;  // a computer taps A on every second frame

bool asksToJoin(PanelState state) { return state == PanelState::Ready || state == PanelState::Enter; }

}  // namespace

void VersusMatch::sampleComputers() {
    for (std::optional<ComputerSeat>& seat : computers)
        if (seat) seat->buttons.take(seat->nextBits, repeatFrame);
    repeatFrame = !repeatFrame;
}

PlayerInput VersusMatch::playerInput(const FrameInput& input, int slot) const {
    PlayerInput merged = input.players[slot];
    if (const std::optional<ComputerSeat>& seat = computers[slot]) {
        merged.held |= seat->buttons.held;
        merged.pressed |= seat->buttons.pressed;
        merged.repeat |= seat->buttons.repeat;
        merged.longHeld |= seat->buttons.history[kHistoryStages - 1];
    }
    return merged;
}

void VersusMatch::takeComputerRequests(const FrameInput& input) {
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        if (computers[slot] || players[slot].panelState != PanelState::Ok) continue;
        const int pressed = input.players[slot].pressed;
        if (pressed & BTN_D) nextStrength = morvane::nextStrength(nextStrength);
        if (pressed & BTN_C) addComputer();
    }
}

// Online, the seats of the players who are there are theirs: a computer
// takes one of the seats nobody plays, which then joins like any other.
void VersusMatch::addComputer() {
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        const bool free = onlineSeats > 0 ? slot >= onlineSeats && players[slot].panelState == PanelState::Enter
                                          : players[slot].panelState == PanelState::Ready;
        if (computers[slot] || !free) continue;
        computers[slot] = ComputerSeat{BotPilot(nextStrength, static_cast<std::uint32_t>(slot + 1)), {}, 0};
        if (onlineSeats > 0) players[slot].panelState = PanelState::Ready;
        return;
    }
}

void VersusMatch::seatToComputer(int slot) {
    if (slot < 0 || slot >= kVersusSlots || computers[slot]) return;
    computers[slot] = ComputerSeat{BotPilot(BotStrength::Medium, static_cast<std::uint32_t>(slot + 1)), {}, 0};
}

void VersusMatch::seatToPlayer(int slot) {
    if (slot < 0 || slot >= kVersusSlots) return;
    computers[slot].reset();
}

bool VersusMatch::personConfirmed() const {
    for (int slot = 0; slot < kVersusSlots; ++slot)
        if (!computers[slot] && players[slot].panelState == PanelState::Ok) return true;
    return false;
}

// After the frame: the bits each computer holds in the next frame.
void VersusMatch::driveComputers(BotWorkspace& workspace) {
    const bool confirming = personConfirmed() && timer % kConfirmPeriod == 0;
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        std::optional<ComputerSeat>& seat = computers[slot];
        if (!seat) continue;
        const VersusPlayer& player = players[slot];
        int buttons = 0;
        if (player.panelState == PanelState::Playing)
            buttons = seat->pilot.nextButtons(player.board, workspace.plannerFor(seat->pilot.strength()));
        else if (asksToJoin(player.panelState) && confirming)
            buttons = BTN_A;
        seat->nextBits = buttons;
    }
}

}  // namespace morvane

/*
 * Handles one frame of the online page's menu. `update` sends each frame either to the row menu
 * or, while a letter entry is open, to `updateLetters`. `updateLetters` edits the room code or the
 * name in place, through a span chosen by the kind of entry. Up and down move the row cursor with
 * wrap-around, left and right change the seat counts on the host and players rows, and A either
 * returns a choice for the scene to act on or opens a letter entry. An entry ends with a Join,
 * Watch or Name choice when A is pressed on its last letter, or is dropped by backing out past its
 * first letter.
 */
#include "screens/OnlineMenu.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "core/Buttons.h"
#include "input/FrameInput.h"

namespace morvane {

namespace {

// A room can hold every seat but one of this machine's players: someone
// has to come from elsewhere.
constexpr int kMostPlayersHere = kMaxPlayers - 1;

// Casts through unsigned char because std::toupper is undefined for negative char values other
// than EOF.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Gives +1 for right and -1 for left; with both or neither held it gives 0.
int sideways(int buttons) { return ((buttons & BTN_RIGHT) ? 1 : 0) - ((buttons & BTN_LEFT) ? 1 : 0); }

// Steps a letter through the alphabet with wrap-around, and a letter not found counts as the first
// one. Example: with 37 letters, index 0 and step -1 give (0 - 1 + 37) % 37 = 36, the last letter.
// Adding the size keeps the sum non-negative for the steps of ±1 that callers pass.
char turnLetter(std::string_view alphabet, char letter, int step) {
    const auto letters = static_cast<int>(alphabet.size());
    const std::size_t at = alphabet.find(letter);
    const int index = at == std::string_view::npos ? 0 : static_cast<int>(at);
    return alphabet[static_cast<std::size_t>((index + step + letters) % letters)];
}

}  // namespace

OnlineMenu::Answer OnlineMenu::update(int buttons, std::string_view typed) {
    // While an entry is open, every button and typed letter goes to it and the row cursor stays
    // put.
    if (entry != Entry::None) return updateLetters(buttons, typed);
    // Typing a code starts its entry wherever the cursor is.
    if (!typed.empty() && kRoomCodeLetters.find(upper(typed.front())) != std::string_view::npos) {
        cursor = kJoinRow;
        enter(Entry::JoinCode);
        // Passes no buttons, so this frame's presses cannot also turn or confirm a letter. Because
        // `enter` reset the letter cursor, the first typed letter lands in the first slot.
        return updateLetters(0, typed);
    }
    const int step = ((buttons & BTN_DOWN) ? 1 : 0) - ((buttons & BTN_UP) ? 1 : 0);
    if (step != 0) {
        // Wraps at both ends: up from the host row gives (0 - 1 + 9) % 9 = 8, the back row.
        cursor = (cursor + step + kRows) % kRows;
        return {Choice::None, SoundId::SettingsRow};
    }
    if (buttons & BTN_B) return {Choice::Back, SoundId::MenuBack};
    // Left and right are checked before A, so a frame with both only changes a count.
    if (sideways(buttons) != 0) return changeSideways(buttons);
    if (!(buttons & BTN_A)) return {};
    switch (cursor) {
        case kHostRow: return {Choice::Host, SoundId::MenuConfirm};
        case kJoinRow: return enter(Entry::JoinCode);
        // The players row changes only with left and right, so A does nothing here.
        case kPlayersRow: return {};
        case kQuickRow: return {Choice::Quick, SoundId::MenuConfirm};
        case kWatchRoomRow: return enter(Entry::WatchCode);
        case kWatchLiveRow: return {Choice::WatchLive, SoundId::MenuConfirm};
        case kRatingsRow: return {Choice::Ratings, SoundId::MenuConfirm};
        case kNameRow: return enter(Entry::Name);
        case kBackRow: return {Choice::Back, SoundId::MenuBack};
    }
    return {};
}

OnlineMenu::Answer OnlineMenu::enter(Entry what) {
    entry = what;
    letterCursor = 0;
    return {Choice::None, SoundId::MenuConfirm};
}

// The span points into the member arrays, so writes through it change `code` or `name` directly.
// Join and watch entries share the one `code` array.
std::span<char> OnlineMenu::letters() { return entry == Entry::Name ? std::span<char>(name) : std::span<char>(code); }

std::string_view OnlineMenu::alphabet() const { return entry == Entry::Name ? kOnlineNameLetters : kRoomCodeLetters; }

OnlineMenu::Answer OnlineMenu::changeSideways(int buttons) {
    const int step = sideways(buttons);
    if (cursor == kHostRow) {
        // Keeps seats between kMinSeats and kMaxPlayers, and shrinks playersHere so at least one
        // seat is left for someone elsewhere. Example: with 3 seats and 2 here, left gives 2 seats
        // and min(2, 1) = 1 player here.
        seats = std::clamp(seats + step, kMinSeats, kMaxPlayers);
        playersHere = std::min(playersHere, seats - 1);
    } else if (cursor == kPlayersRow) {
        playersHere = std::clamp(playersHere + step, 1, kMostPlayersHere);
    } else {
        return {};
    }
    return {Choice::None, SoundId::MenuCursor};
}

OnlineMenu::Answer OnlineMenu::updateLetters(int buttons, std::string_view typed) {
    const std::span<char> entered = letters();
    const std::string_view allowed = alphabet();
    // The index of the last slot: 4 for the five-letter code, 2 for the three-letter name.
    const int last = static_cast<int>(entered.size()) - 1;
    for (char c : typed) {
        const char letter = upper(c);
        // Backspace only moves the cursor back; the letter under it stays until overwritten.
        if (letter == '\b') {
            letterCursor = std::max(0, letterCursor - 1);
        } else if (allowed.find(letter) != std::string_view::npos) {
            entered[static_cast<std::size_t>(letterCursor)] = letter;
            // The cursor stops on the last slot, so further letters overwrite it.
            letterCursor = std::min(last, letterCursor + 1);
        }
    }
    // In a frame with typed text, all buttons are ignored, so typing alone never confirms an
    // entry.
    if (!typed.empty()) return {Choice::None, SoundId::WheelEnter};
    // Up counts +1 here, the opposite sign from the row menu's step.
    const int turn = ((buttons & BTN_UP) ? 1 : 0) - ((buttons & BTN_DOWN) ? 1 : 0);
    char& current = entered[static_cast<std::size_t>(letterCursor)];
    if (turn != 0) {
        current = turnLetter(allowed, current, turn);
        return {Choice::None, SoundId::WheelTurn};
    }
    // A on the last slot confirms; std::exchange closes the entry and keeps what it was for, which
    // picks the choice.
    if ((buttons & BTN_A) && letterCursor == last) {
        const Entry done = std::exchange(entry, Entry::None);
        const Choice choice = done == Entry::Name        ? Choice::Name
                              : done == Entry::WatchCode ? Choice::Watch
                                                         : Choice::Join;
        return {choice, SoundId::MenuConfirm};
    }
    if (buttons & (BTN_A | BTN_RIGHT)) {
        letterCursor = std::min(last, letterCursor + 1);
        return {Choice::None, SoundId::WheelEnter};
    }
    // Backing out from the first slot closes the entry, and the letters entered so far stay in
    // `code` or `name`.
    if (buttons & (BTN_B | BTN_LEFT)) {
        if (letterCursor == 0) {
            entry = Entry::None;
            return {Choice::None, SoundId::MenuBack};
        }
        --letterCursor;
        return {Choice::None, SoundId::WheelErase};
    }
    return {};
}

}  // namespace morvane

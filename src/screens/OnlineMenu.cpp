#include "screens/OnlineMenu.h"

#include <algorithm>
#include <cctype>

#include "core/Buttons.h"
#include "input/FrameInput.h"

namespace morvane {

namespace {

// A room can hold every seat but one of this machine's players: someone
// has to come from elsewhere.
constexpr int kMostPlayersHere = kMaxPlayers - 1;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

int sideways(int buttons) { return ((buttons & BTN_RIGHT) ? 1 : 0) - ((buttons & BTN_LEFT) ? 1 : 0); }

char turnLetter(char letter, int step) {
    const auto letters = static_cast<int>(kRoomCodeLetters.size());
    const std::size_t at = kRoomCodeLetters.find(letter);
    const int index = at == std::string_view::npos ? 0 : static_cast<int>(at);
    return kRoomCodeLetters[static_cast<std::size_t>((index + step + letters) % letters)];
}

}  // namespace

OnlineMenu::Answer OnlineMenu::update(int buttons, std::string_view typed) {
    if (enteringCode) return updateCode(buttons, typed);
    // Typing a code starts its entry wherever the cursor is.
    if (!typed.empty() && kRoomCodeLetters.find(upper(typed.front())) != std::string_view::npos) {
        cursor = kJoinRow;
        enteringCode = true;
        codeCursor = 0;
        return updateCode(0, typed);
    }
    const int step = ((buttons & BTN_DOWN) ? 1 : 0) - ((buttons & BTN_UP) ? 1 : 0);
    if (step != 0) {
        cursor = (cursor + step + kRows) % kRows;
        return {Choice::None, SoundId::SettingsRow};
    }
    if (buttons & BTN_B) return {Choice::Back, SoundId::MenuBack};
    if (sideways(buttons) != 0) return changeSideways(buttons);
    if (!(buttons & BTN_A)) return {};
    switch (cursor) {
        case kHostRow: return {Choice::Host, SoundId::MenuConfirm};
        case kJoinRow:
            enteringCode = true;
            codeCursor = 0;
            return {Choice::None, SoundId::MenuConfirm};
        case kPlayersRow: return {};
        case kBackRow: return {Choice::Back, SoundId::MenuBack};
    }
    return {};
}

OnlineMenu::Answer OnlineMenu::changeSideways(int buttons) {
    const int step = sideways(buttons);
    if (cursor == kHostRow) {
        seats = std::clamp(seats + step, kMinSeats, kMaxPlayers);
        playersHere = std::min(playersHere, seats - 1);
    } else if (cursor == kPlayersRow) {
        playersHere = std::clamp(playersHere + step, 1, kMostPlayersHere);
    } else {
        return {};
    }
    return {Choice::None, SoundId::MenuCursor};
}

OnlineMenu::Answer OnlineMenu::updateCode(int buttons, std::string_view typed) {
    const int last = static_cast<int>(kRoomCodeLength) - 1;
    for (char c : typed) {
        const char letter = upper(c);
        if (letter == '\b') {
            codeCursor = std::max(0, codeCursor - 1);
        } else if (kRoomCodeLetters.find(letter) != std::string_view::npos) {
            code[static_cast<std::size_t>(codeCursor)] = letter;
            codeCursor = std::min(last, codeCursor + 1);
        }
    }
    if (!typed.empty()) return {Choice::None, SoundId::WheelEnter};
    const int turn = ((buttons & BTN_UP) ? 1 : 0) - ((buttons & BTN_DOWN) ? 1 : 0);
    if (turn != 0) {
        code[static_cast<std::size_t>(codeCursor)] = turnLetter(code[static_cast<std::size_t>(codeCursor)], turn);
        return {Choice::None, SoundId::WheelTurn};
    }
    if ((buttons & BTN_A) && codeCursor == last) {
        enteringCode = false;
        return {Choice::Join, SoundId::MenuConfirm};
    }
    if (buttons & (BTN_A | BTN_RIGHT)) {
        codeCursor = std::min(last, codeCursor + 1);
        return {Choice::None, SoundId::WheelEnter};
    }
    if (buttons & (BTN_B | BTN_LEFT)) {
        if (codeCursor == 0) {
            enteringCode = false;
            return {Choice::None, SoundId::MenuBack};
        }
        --codeCursor;
        return {Choice::None, SoundId::WheelErase};
    }
    return {};
}

}  // namespace morvane

// The online page's menu as a value: host a room for two to four seats, or
// join one by its code, entered a letter at a time as a name is (up and down
// turn the letter, right or A moves on, left or B back; letters typed on
// keys that play no part go in as well),
// with how many of this machine's players take part.
#pragma once

#include <optional>
#include <string_view>

#include "core/SoundCue.h"
#include "net/Messages.h"

namespace morvane {

class OnlineMenu {
public:
    enum Row { kHostRow, kJoinRow, kPlayersRow, kBackRow };
    static constexpr int kRows = kBackRow + 1;
    static constexpr int kMinSeats = 2;

    enum class Choice { None, Host, Join, Back };

    struct Answer {
        Choice choice = Choice::None;
        std::optional<SoundId> sound;
    };

    // One frame of player 0's buttons (pressed, with auto-repeat) and what
    // was typed.
    Answer update(int buttons, std::string_view typed);

    int cursor = kHostRow;
    int seats = kMinSeats;  // of a room hosted here
    int playersHere = 1;    // this machine's players, from player 0 on
    bool enteringCode = false;
    int codeCursor = 0;  // the letter being entered
    RoomCode code{'A', 'A', 'A', 'A', 'A'};

private:
    Answer updateCode(int buttons, std::string_view typed);
    Answer changeSideways(int buttons);
};

}  // namespace morvane

// The online page's menu as a value: host a room for two to four seats, or
// join one by its code, entered a letter at a time as a name is (up and down
// turn the letter, right or A moves on, left or B back; letters typed on
// keys that play no part go in as well), with how many of this machine's
// players take part; or a quick match against a stranger of one's strength,
// a match to watch, the best players' table, and the name the others see.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "core/SoundCue.h"
#include "net/Messages.h"

namespace morvane {

inline constexpr std::size_t kOnlineNameLength = 3;
using OnlineName = std::array<char, kOnlineNameLength>;
// What a name online may hold: what reads the same on every screen.
inline constexpr std::string_view kOnlineNameLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";

class OnlineMenu {
public:
    enum Row {
        kHostRow,
        kJoinRow,
        kPlayersRow,
        kQuickRow,
        kWatchRoomRow,
        kWatchLiveRow,
        kRatingsRow,
        kNameRow,
        kBackRow
    };
    static constexpr int kRows = kBackRow + 1;
    static constexpr int kMinSeats = 2;

    enum class Choice { None, Host, Join, Quick, Watch, WatchLive, Ratings, Name, Back };

    struct Answer {
        Choice choice = Choice::None;
        std::optional<SoundId> sound;
    };

    // One frame of player 0's buttons (pressed, with auto-repeat) and what
    // was typed.
    Answer update(int buttons, std::string_view typed);

    // What the letters being entered are for.
    enum class Entry { None, JoinCode, WatchCode, Name };
    bool enteringCode() const { return entry == Entry::JoinCode || entry == Entry::WatchCode; }

    int cursor = kHostRow;
    int seats = kMinSeats;  // of a room hosted here
    int playersHere = 1;    // this machine's players, from player 0 on
    Entry entry = Entry::None;
    int letterCursor = 0;  // the letter being entered
    RoomCode code{'A', 'A', 'A', 'A', 'A'};
    OnlineName name{'A', 'A', 'A'};

private:
    Answer updateLetters(int buttons, std::string_view typed);
    Answer changeSideways(int buttons);
    Answer enter(Entry what);
    std::span<char> letters();
    std::string_view alphabet() const;
};

}  // namespace morvane

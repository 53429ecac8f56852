// The online page's menu: the room's seats and this machine's players stay
// within what a room can hold, and a code is entered letter by letter like a
// name, by the arrows or by typing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Buttons.h"
#include "screens/OnlineMenu.h"

namespace morvane {
namespace {

// One update's input: a button mask and the text typed that frame. The single-int constructor is
// implicit, so a row such as {BTN_LEFT} stands for a press with nothing typed.
struct Press {
    Press(int pressed) : buttons(pressed) {}  // NOLINT: a table of presses reads best without the type's name
    Press(int pressed, std::string letters) : buttons(pressed), typed(std::move(letters)) {}
    int buttons = 0;
    std::string typed;
};

// Feeds the presses to update in order, one call each, and keeps only the last call's choice. A
// case's expected choice is therefore what its final press produced, and an empty list gives None.
OnlineMenu::Choice pressAll(OnlineMenu& menu, const std::vector<Press>& presses) {
    OnlineMenu::Choice last = OnlineMenu::Choice::None;
    for (const Press& press : presses) last = menu.update(press.buttons, press.typed).choice;
    return last;
}

// Each case starts from a fresh menu. In the last case two RIGHTs raise the seats and two DOWNs
// reach the players row. Two RIGHTs raise the players there, two UPs return to the seats, and one
// LEFT ends at 3 seats, with the players here expected at 2.
TEST(OnlineMenu, SeatsAndPlayersStayWithinWhatARoomHolds) {
    const struct {
        const char* what;
        std::vector<Press> presses;
        int seats;
        int playersHere;
    } cases[] = {
        {"seats run from two", {{BTN_LEFT}}, 2, 1},
        {"to four", {{BTN_RIGHT}, {BTN_RIGHT}, {BTN_RIGHT}}, 4, 1},
        {"three players here at most", {{BTN_DOWN}, {BTN_DOWN}, {BTN_RIGHT}, {BTN_RIGHT}, {BTN_RIGHT}}, 2, 3},
        {"fewer seats leave room for someone else",
         {{BTN_RIGHT}, {BTN_RIGHT}, {BTN_DOWN}, {BTN_DOWN}, {BTN_RIGHT}, {BTN_RIGHT}, {BTN_UP}, {BTN_UP}, {BTN_LEFT}},
         3,
         2},
    };
    for (const auto& c : cases) {
        OnlineMenu menu;
        // No change of seats or players is expected to leave the menu, so the last choice stays
        // None.
        EXPECT_EQ(pressAll(menu, c.presses), OnlineMenu::Choice::None) << c.what;
        EXPECT_EQ(menu.seats, c.seats) << c.what;
        EXPECT_EQ(menu.playersHere, c.playersHere) << c.what;
    }
}

// In the arrow case, the first DOWN and A open the code entry. DOWN turns the first letter from A
// to Z and A moves on. DOWN then UP leave the second letter at A, and UP makes the third B, giving
// ZABAA. Typed letters are upper-cased and each advances one place. Backspace steps back one place
// without leaving the entry, so the next letter overwrites the one erased.
TEST(OnlineMenu, ACodeIsEnteredByTheArrowsOrByTyping) {
    const struct {
        const char* what;
        std::vector<Press> presses;
        const char* code;
        OnlineMenu::Choice choice;
    } cases[] = {
        {"typed from anywhere, then A", {{0, "kq"}, {0, "ZX"}, {0, "m"}, {BTN_A}}, "KQZXM", OnlineMenu::Choice::Join},
        {"letters outside the code's are not taken", {{0, "IO1A"}}, "AAAAA", OnlineMenu::Choice::None},
        {"down from A wraps to Z, up turns back, A moves on",
         {{BTN_DOWN}, {BTN_A}, {BTN_DOWN}, {BTN_A}, {BTN_DOWN}, {BTN_UP}, {BTN_A}, {BTN_UP}},
         "ZABAA",
         OnlineMenu::Choice::None},
        {"B goes back a letter, and from the first leaves the entry",
         {{BTN_DOWN}, {BTN_A}, {BTN_UP}, {BTN_RIGHT}, {BTN_B}, {BTN_UP}, {BTN_B}, {BTN_B}},
         "CAAAA",
         OnlineMenu::Choice::Back},
        {"backspace erases back a letter", {{0, "BCD"}, {0, "\b"}, {0, "E"}}, "BCEAA", OnlineMenu::Choice::None},
        {"backspace on the first letter stays on it", {{0, "K\b\b"}, {0, "L"}}, "LAAAA", OnlineMenu::Choice::None},
    };
    for (const auto& c : cases) {
        OnlineMenu menu;
        const OnlineMenu::Choice choice = pressAll(menu, c.presses);
        EXPECT_EQ(std::string(menu.code.begin(), menu.code.end()), c.code) << c.what;
        EXPECT_EQ(choice, c.choice) << c.what;
        // Nothing beside the code is written to.
        EXPECT_EQ(menu.seats, OnlineMenu{}.seats) << c.what;
        // Comparing with a default-built menu instead of a number keeps these checks right
        // whatever the defaults are.
        EXPECT_EQ(menu.playersHere, OnlineMenu{}.playersHere) << c.what;
    }
}

// Three DOWNs reach quick match. From the start, five UPs reach the watch row, four the live match
// and three the table. A on the watch row opens a code entry, and a typed code then A gives Watch.
// Typing on that row without A ends on None.
TEST(OnlineMenu, EachRowLeadsWhereItSays) {
    const struct {
        const char* what;
        std::vector<Press> presses;
        OnlineMenu::Choice choice;
    } cases[] = {
        {"quick match at once", {{BTN_DOWN}, {BTN_DOWN}, {BTN_DOWN}, {BTN_A}}, OnlineMenu::Choice::Quick},
        {"a room watched by its code",
         {{BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_A}, {0, "RSTUV"}, {BTN_A}},
         OnlineMenu::Choice::Watch},
        {"the live match the server picks",
         {{BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_A}},
         OnlineMenu::Choice::WatchLive},
        {"the table", {{BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_A}}, OnlineMenu::Choice::Ratings},
        {"typing a code on the watch row still joins",
         {{BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_UP}, {0, "K"}},
         OnlineMenu::Choice::None},
    };
    for (const auto& c : cases) {
        OnlineMenu menu;
        EXPECT_EQ(pressAll(menu, c.presses), c.choice) << c.what;
    }
    // The watched room's code lands in the same code field the join uses.
    OnlineMenu typed;
    pressAll(typed, {{BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_UP}, {BTN_A}, {0, "RSTUV"}});
    EXPECT_EQ(std::string(typed.code.begin(), typed.code.end()), "RSTUV") << "the watched room's code";
}

// UP twice and A open the name entry. The typed "i9" fills two places upper-cased, and DOWN turns
// the third from A to the blank. A on that last place confirms with Choice::Name and closes the
// entry.
TEST(OnlineMenu, ANameTakesLettersDigitsAndBlanksButNoCodeLetterRules) {
    OnlineMenu menu;
    EXPECT_EQ(pressAll(menu, {{BTN_UP}, {BTN_UP}, {BTN_A}, {0, "i9"}, {BTN_DOWN}, {BTN_A}}), OnlineMenu::Choice::Name);
    EXPECT_EQ(std::string(menu.name.begin(), menu.name.end()), "I9 ") << "I is no code letter but a name letter; "
                                                                         "down from A wraps to the blank";
    EXPECT_EQ(menu.entry, OnlineMenu::Entry::None);
}

}  // namespace
}  // namespace morvane

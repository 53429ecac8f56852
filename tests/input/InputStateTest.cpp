// Tests of InputState: edge detection, the auto-repeat timing of long holds,
// which player a key or pad plays for, and how pads are read and configured.
#include "input/InputState.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/HeadlessPlatform.h"

namespace morvane {
namespace {

namespace fs = std::filesystem;

// The four directions and four action buttons; the keyboard reports all of them for player 0
// alone.
constexpr int kAllButtons = BTN_UP | BTN_DOWN | BTN_LEFT | BTN_RIGHT | BTN_A | BTN_B | BTN_C | BTN_D;

// Only the raw button bits are set; the axes, hats and controller fields keep PadReading's
// defaults.
PadReading buttonsDown(std::uint32_t mask) {
    PadReading reading;
    reading.buttons = mask;
    return reading;
}

// Each test gets its own temporary folder for setting.ini, and TearDown deletes it, so settings
// written by one test never reach another. Write settings and set the pad count before makeInput,
// because pads are detected and configured when the InputState is built.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "morvane-input-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the string's own buffer. Null means no folder was
        // made, and the ASSERT stops the test before any path is used.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Only the path is fixed here; the file exists only once writeSettings runs, so other
        // tests run with no settings file at all.
        settingsPath_ = (dir_ / "setting.ini").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream truncates the file, so each call replaces the whole file rather than
    // appending to it.
    void writeSettings(const std::string& content) const { std::ofstream(settingsPath_) << content; }

    // Destroys any earlier InputState, so each case in a loop starts fresh from the current
    // settings and pad count. A reference from an earlier call dangles after this.
    InputState& makeInput() {
        input_ = std::make_unique<InputState>(platform_, settingsPath_);
        return *input_;
    }

    // Updates until the next update runs at an odd frame count.
    void skipToOddCount() {
        while (input_->frameCount() % 2 == 0) input_->update();
    }

    HeadlessPlatform platform_;
    // Owned by the fixture so skipToOddCount can advance the same object the test holds a
    // reference to.
    std::unique_ptr<InputState> input_;
    fs::path dir_;
    std::string settingsPath_;
};

// The setKey(bool, mask) form presses the given buttons on player 0's keys. Pressed and Repeat
// hold only on the first update after the press; Held lasts until the update after release.
TEST_F(InputFixture, KeyPressShowsAsPressedAndRepeatForOneUpdateAndHeldUntilRelease) {
    InputState& input = makeInput();
    input.setKey(true, BTN_A);
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Pressed), BTN_A);
    EXPECT_EQ(input.query(0, InputQuery::Repeat), BTN_A);
    EXPECT_EQ(input.query(0, InputQuery::Held), BTN_A);
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Pressed), 0);
    EXPECT_EQ(input.query(0, InputQuery::Repeat), 0);
    EXPECT_EQ(input.query(0, InputQuery::Held), BTN_A);
    input.setKey(false, BTN_A);
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Held), 0);
    EXPECT_EQ(input.query(0, InputQuery::Pressed), 0);
}

// Key events only latch: Pressed changes at update, and a release after it leaves that update's
// answer alone. frameCount counts the updates, so one update gives 1.
TEST_F(InputFixture, AnswersChangeOnlyAtUpdate) {
    InputState& input = makeInput();
    input.setKey(true, BTN_LEFT | BTN_B);
    EXPECT_EQ(input.query(0, InputQuery::Pressed), 0);
    input.update();
    input.setKey(false, BTN_LEFT);
    EXPECT_EQ(input.query(0, InputQuery::Pressed), BTN_LEFT | BTN_B);
    EXPECT_EQ(input.frameCount(), 1);
}

enum class Source { Keyboard, Pad };

// oddStart makes the hold begin at an odd frame count. repeatUpdates lists the 1-based updates on
// which Repeat reports A.
struct HoldCase {
    const char* what;
    Source source;
    bool oddStart;
    std::vector<int> repeatUpdates;
};

// A button held for updates 1..heldFor and found up from then until update 41.
std::vector<int> repeatUpdatesOfHold(InputState& input, HeadlessPlatform& platform, Source source, int heldFor) {
    // The pad is fed every update even for a keyboard case; those cases set the pad count to 0, so
    // the pad is ignored. Raw bit 0 is A under the default button numbers.
    std::vector<int> fired;
    for (int update = 1; update <= 41; ++update) {
        const bool down = update <= heldFor;
        if (source == Source::Keyboard) input.setKey(down, BTN_A);
        platform.setPad(0, buttonsDown(down ? 1u : 0u));
        input.update();
        if (input.query(0, InputQuery::Repeat) & BTN_A) fired.push_back(update);
    }
    return fired;
}

// After the first press, repeats fall on every second update from the 15th, on those run at an
// even frame count; an odd start moves them to 16, 18 and so on. The even-start list still ends
// with update 41, the first update with the button up.
TEST_F(InputFixture, LongHoldRepeatsEverySecondFrameFromFifteenthOnEvenCounts) {
    const std::vector<int> evenStart{1, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39, 41};
    const std::vector<int> oddStart{1, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40};
    const HoldCase cases[] = {
        {"keyboard, even start", Source::Keyboard, false, evenStart},
        {"keyboard, odd start", Source::Keyboard, true, oddStart},
        {"pad, even start", Source::Pad, false, evenStart},
        {"pad, odd start", Source::Pad, true, oddStart},
    };
    for (const HoldCase& c : cases) {
        platform_.setPadCount(c.source == Source::Pad ? 1 : 0);
        InputState& input = makeInput();
        if (c.oddStart) skipToOddCount();
        EXPECT_EQ(repeatUpdatesOfHold(input, platform_, c.source, 40), c.repeatUpdates) << c.what;
    }
}

// Only an unbroken hold repeats: a tap, however it falls against the history,
// fires once, or every tap would move a piece twice.
TEST_F(InputFixture, ShortTapsFireOnceAndNeverRepeatLater) {
    // Taps of 1, 2, 5 and 13 updates all stay short of the 15th update, where repeating starts, so
    // only update 1 may fire.
    for (const Source source : {Source::Keyboard, Source::Pad})
        for (const bool oddStart : {false, true})
            for (const int heldFor : {1, 2, 5, 13}) {
                platform_.setPadCount(source == Source::Pad ? 1 : 0);
                InputState& input = makeInput();
                if (oddStart) skipToOddCount();
                EXPECT_EQ(repeatUpdatesOfHold(input, platform_, source, heldFor), std::vector<int>{1})
                    << (source == Source::Pad ? "pad" : "keyboard") << (oddStart ? ", odd start" : ", even start")
                    << ", held for " << heldFor;
            }
}

// The keyboard's LongHeld counts the current sample, a pad's does not.
TEST_F(InputFixture, LongHeldAnswersFromFourteenthKeyUpdateAndFifteenthPadUpdate) {
    // Pad 0 (section JoyPad1) plays for player 1. The keyboard's timing answers for player 0 and
    // the pad's for player 1, from the same updates.
    writeSettings("[JoyPad1]\nPlayer=1\n");
    platform_.setPadCount(1);
    platform_.setPad(0, buttonsDown(1u));
    InputState& input = makeInput();
    input.setKey(true, BTN_A);
    for (int update = 1; update <= 15; ++update) {
        input.update();
        EXPECT_EQ(input.query(0, InputQuery::LongHeld), update >= 14 ? BTN_A : 0) << "keyboard, update " << update;
        EXPECT_EQ(input.query(1, InputQuery::LongHeld), update >= 15 ? BTN_A : 0) << "pad, update " << update;
    }
}

TEST_F(InputFixture, KeyboardPlaysOnlyForPlayerZero) {
    InputState& input = makeInput();
    input.setKey(true, kAllButtons);
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Held), kAllButtons);
    // Players 1 to 3 get nothing from the keyboard, neither held nor newly pressed.
    for (int player = 1; player <= 3; ++player) {
        EXPECT_EQ(input.query(player, InputQuery::Held), 0) << player;
        EXPECT_EQ(input.query(player, InputQuery::Pressed), 0) << player;
    }
}

TEST_F(InputFixture, PadsOfOnePlayerAreOredWithEachOtherAndWithTheKeyboard) {
    // Pads 0 and 3 play for player 0: raw bit 0 gives A, and pad 3's x of 0 gives LEFT. Pads 1 and
    // 2 play for player 2 with bits 1 and 2, giving B and C. Nobody plays for players 1 and 3.
    writeSettings("[JoyPad1]\nPlayer=0\n[JoyPad2]\nPlayer=2\n[JoyPad3]\nPlayer=2\n[JoyPad4]\nPlayer=0\n");
    platform_.setPadCount(4);
    platform_.setPad(0, buttonsDown(1u << 0));
    platform_.setPad(1, buttonsDown(1u << 1));
    platform_.setPad(2, buttonsDown(1u << 2));
    platform_.setPad(3, PadReading{0, 32767, 0});
    InputState& input = makeInput();
    input.setKey(true, BTN_D);
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Held), BTN_A | BTN_LEFT | BTN_D);
    // All of player 0's bits first appear on this update, so each one also counts as pressed.
    EXPECT_EQ(input.query(0, InputQuery::Pressed), BTN_A | BTN_LEFT | BTN_D);
    EXPECT_EQ(input.query(2, InputQuery::Held), BTN_B | BTN_C);
    EXPECT_EQ(input.query(1, InputQuery::Held), 0);
    EXPECT_EQ(input.query(3, InputQuery::Held), 0);
}

TEST_F(InputFixture, ConfiguredButtonNumbersSelectTheMaskBits) {
    // ButtonN=k makes raw bit k the Nth action button: bit 2 is A, bit 0 B, bit 31 C and bit 1 D.
    // An unnamed bit such as 3 gives nothing.
    writeSettings("[JoyPad1]\nPlayer=0\nButton1=2\nButton2=0\nButton3=31\nButton4=1\n");
    platform_.setPadCount(1);
    InputState& input = makeInput();
    const struct {
        std::uint32_t mask;
        int expected;
    } cases[] = {
        {1u << 2, BTN_A}, {1u << 0, BTN_B}, {1u << 31, BTN_C}, {1u << 1, BTN_D}, {1u << 3, 0}, {0xFFFFFFFFu, 0xF0},
    };
    for (const auto& c : cases) {
        platform_.setPad(0, buttonsDown(c.mask));
        input.update();
        EXPECT_EQ(input.query(0, InputQuery::Held), c.expected) << "mask " << c.mask;
    }
}

// PadReading{x, y, buttons}: below 0x4000 is left or up, 0xC000 and above is right or down, and
// values between (32767 among them) give no direction. The axes are independent, so corners give
// two directions.
TEST_F(InputFixture, AxisThresholdsGiveDirections) {
    platform_.setPadCount(1);
    InputState& input = makeInput();
    const struct {
        int x;
        int y;
        int expected;
    } cases[] = {
        {32767, 32767, 0},
        {0x3FFF, 32767, BTN_LEFT},
        {0x4000, 32767, 0},
        {0xBFFF, 32767, 0},
        {0xC000, 32767, BTN_RIGHT},
        {32767, 0x3FFF, BTN_UP},
        {32767, 0x4000, 0},
        {32767, 0xBFFF, 0},
        {32767, 0xC000, BTN_DOWN},
        {0, 65535, BTN_LEFT | BTN_DOWN},
        {65535, 0, BTN_RIGHT | BTN_UP},
    };
    for (const auto& c : cases) {
        platform_.setPad(0, PadReading{c.x, c.y, 0});
        input.update();
        EXPECT_EQ(input.query(0, InputQuery::Held), c.expected) << c.x << "," << c.y;
    }
}

// While reads fail, the last bits stay held and the pad stays present, but no new press or repeat
// fires. The first good read, with nothing down, releases A without pressing anything.
TEST_F(InputFixture, FailedPadReadKeepsHeldBitsWithoutPressingThemAgain) {
    platform_.setPadCount(1);
    platform_.setPad(0, buttonsDown(1u));
    InputState& input = makeInput();
    input.update();
    platform_.setPadReadFails(0, true);
    platform_.setPad(0, buttonsDown(0u));
    for (int update = 0; update < 3; ++update) {
        input.update();
        EXPECT_EQ(input.query(0, InputQuery::Held), BTN_A);
        EXPECT_EQ(input.query(0, InputQuery::Pressed), 0);
        EXPECT_EQ(input.query(0, InputQuery::Repeat), 0);
        EXPECT_TRUE(input.pad(0).present);
    }
    platform_.setPadReadFails(0, false);
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Held), 0);
    EXPECT_EQ(input.query(0, InputQuery::Pressed), 0);
}

// The history keeps shifting with the kept bits, so a long failure still
// counts as a long hold.
TEST_F(InputFixture, FailedPadReadsShiftHistoryWithKeptBits) {
    // One good update plus 14 failed ones makes 15 samples of A, which is when a pad's LongHeld
    // answers.
    platform_.setPadCount(1);
    platform_.setPad(0, buttonsDown(1u));
    InputState& input = makeInput();
    input.update();
    platform_.setPadReadFails(0, true);
    for (int update = 0; update < 14; ++update) input.update();
    EXPECT_EQ(input.query(0, InputQuery::LongHeld), BTN_A);
}

// With no settings, pad i plays for player i with button numbers 0 to 3, so raw bit i gives the
// ith action button.
TEST_F(InputFixture, PadWithoutSettingsPlaysForItsOwnIndexWithButtonsZeroToThree) {
    platform_.setPadCount(4);
    for (int id = 0; id < kMaxPads; ++id) platform_.setPad(id, buttonsDown(1u << id));
    InputState& input = makeInput();
    input.update();
    const int expected[] = {BTN_A, BTN_B, BTN_C, BTN_D};
    for (int id = 0; id < kMaxPads; ++id) {
        EXPECT_EQ(input.pad(id).player, id);
        EXPECT_EQ(input.pad(id).buttons, (std::array<int, 4>{0, 1, 2, 3}));
        EXPECT_EQ(input.query(id, InputQuery::Held), expected[id]) << "pad " << id;
    }
}

TEST_F(InputFixture, MissingOrEmptyKeysKeepTheirDefaults) {
    // Pad 0 plays for player 3, and its empty Button2 keeps 1. Pad 1 has no Player key, so it
    // keeps its own index 1, and takes Button1=7. Pad 2's "player = 0" is still read as player 0.
    // Pad 3 has no section and keeps 3.
    writeSettings("[JoyPad1]\nPlayer=3\nButton2=\n[JoyPad2]\nButton1=7\n[JoyPad3]\nplayer = 0\n");
    InputState& input = makeInput();
    EXPECT_EQ(input.pad(0).player, 3);
    EXPECT_EQ(input.pad(0).buttons, (std::array<int, 4>{0, 1, 2, 3}));
    EXPECT_EQ(input.pad(1).player, 1);
    EXPECT_EQ(input.pad(1).buttons, (std::array<int, 4>{7, 1, 2, 3}));
    EXPECT_EQ(input.pad(2).player, 0);
    EXPECT_EQ(input.pad(3).player, 3);
}

TEST_F(InputFixture, ButtonNumberOutsideTheMaskSelectsNoButton) {
    // Numbers of 32 or more, negative ones, and ones past the range of int in either direction
    // each select no bit, so even an all-ones mask holds nothing.
    writeSettings("[JoyPad1]\nPlayer=0\nButton1=32\nButton2=-1\nButton3=99999999999\nButton4=-99999999999\n");
    platform_.setPadCount(1);
    platform_.setPad(0, buttonsDown(0xFFFFFFFFu));
    InputState& input = makeInput();
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Held), 0);
}

TEST_F(InputFixture, PadsAreDetectedOnlyAtConstruction) {
    writeSettings("[JoyPad1]\nPlayer=0\n[JoyPad2]\nPlayer=0\n");
    platform_.setPadCount(1);
    platform_.setPad(0, buttonsDown(1u << 0));
    platform_.setPad(1, buttonsDown(1u << 1));
    InputState& input = makeInput();
    // Raising the pad count on a running InputState goes unseen; pad 1 stays absent and its B
    // never arrives. Only plugPads, tested further down, is picked up while running.
    platform_.setPadCount(2);
    input.update();
    EXPECT_TRUE(input.pad(0).present);
    EXPECT_FALSE(input.pad(1).present);
    EXPECT_EQ(input.query(0, InputQuery::Held), BTN_A);
}

TEST_F(InputFixture, UnknownQueryKindAnswersNothing) {
    platform_.setPadCount(1);
    platform_.setPad(0, buttonsDown(1u));
    InputState& input = makeInput();
    input.setKey(true, BTN_B);
    input.update();
    // Four kinds are defined (0 to 3); 4 answers 0 even with A and B held.
    EXPECT_EQ(input.query(0, static_cast<InputQuery>(4)), 0);
}

// Taps shorter than a frame: latched from the events, one frame's press each,
// even on consecutive frames; holds across frames keep their timing.
TEST_F(InputFixture, TapWithinOneFrameCountsAsThatFramesPress) {
    // Down and up before one update still gives that update a press and a repeat, and each of
    // three taps on three updates in a row is its own press. Nothing is held afterwards.
    InputState& input = makeInput();
    for (int frame = 0; frame < 3; ++frame) {
        input.setKey(true, BTN_LEFT);
        input.setKey(false, BTN_LEFT);
        input.update();
        EXPECT_EQ(input.query(0, InputQuery::Pressed), BTN_LEFT) << "tap " << frame;
        EXPECT_EQ(input.query(0, InputQuery::Repeat), BTN_LEFT) << "tap " << frame;
    }
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Pressed), 0);
    EXPECT_EQ(input.query(0, InputQuery::Held), 0);
}

// A second down with no up between, as at 533, is no new press. Up then down between two updates
// is one.
TEST_F(InputFixture, KeyLetGoAndPressedAgainBetweenUpdatesIsANewPress) {
    InputState& input = makeInput();
    input.setKey(true, BTN_A);
    input.update();
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Pressed), 0);
    input.setKey(true, BTN_A);  // the system's own repeat of a held key
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Pressed), 0);
    input.setKey(false, BTN_A);
    input.setKey(true, BTN_A);
    input.update();
    EXPECT_EQ(input.query(0, InputQuery::Pressed), BTN_A);
}

TEST_F(InputFixture, SecondKeySetPlaysForPlayerOneWhileNoPadDoes) {
    // Left2 and A2 give LEFT and A to player 1 while no present pad plays for player 1. Two pads
    // with no settings put pad 1 on player 1 and silence the set; moving pad 1 to player 0 brings
    // the set back. The set never reaches player 0.
    const struct {
        const char* what;
        int pads;
        const char* settings;
        int expected;
    } cases[] = {
        {"no pads", 0, "", BTN_LEFT | BTN_A},
        {"pad 1 plays for player 1", 2, "", 0},
        {"pad 1 plays for player 0", 2, "[JoyPad2]\nPlayer=0\n", BTN_LEFT | BTN_A},
    };
    for (const auto& c : cases) {
        writeSettings(c.settings);
        platform_.setPadCount(c.pads);
        InputState& input = makeInput();
        input.setKey(Key::Left2, true);
        input.setKey(Key::A2, true);
        input.update();
        EXPECT_EQ(input.query(1, InputQuery::Pressed), c.expected) << c.what;
        EXPECT_EQ(input.query(0, InputQuery::Held) & (BTN_LEFT | BTN_A), 0) << c.what;
    }
}

TEST_F(InputFixture, CommandsStayOutOfButtonQueriesAndConfirmKeysActAsAOutsidePlay) {
    // Enter raises both pause and confirm, and while confirm keys are active it also gives player
    // 0 A. Turning them off removes A at once, with no update. Escape and Pause raise commands
    // only, never buttons.
    InputState& input = makeInput();
    input.setKey(Key::Enter, true);
    input.update();
    EXPECT_EQ(input.commands(InputQuery::Pressed), CMD_PAUSE | CMD_CONFIRM);
    EXPECT_EQ(input.query(0, InputQuery::Pressed), BTN_A);
    input.setConfirmKeysActive(false);
    EXPECT_EQ(input.query(0, InputQuery::Pressed), 0);
    input.setKey(Key::Enter, false);
    input.setKey(Key::Escape, true);
    input.setKey(Key::Pause, true);
    input.update();
    EXPECT_EQ(input.commands(InputQuery::Pressed), CMD_QUIT | CMD_PAUSE);
    EXPECT_EQ(input.query(0, InputQuery::Held), 0);
}

TEST_F(InputFixture, HatsGiveDirectionsLikeTheAxes) {
    platform_.setPadCount(1);
    InputState& input = makeInput();
    // Hat bits come through as the same direction bits; 0 releases them.
    for (int hat : {BTN_UP, BTN_DOWN | BTN_LEFT, BTN_RIGHT, 0}) {
        PadReading reading;
        reading.hatDirections = hat;
        platform_.setPad(0, reading);
        input.update();
        EXPECT_EQ(input.query(0, InputQuery::Held), hat);
    }
}

// A controller's named buttons: D-pad, A B X Y as A B C D, Start as pause.
// A JoyPad section that names buttons takes the raw button numbers instead.
TEST_F(InputFixture, GameControllerMapsNamedButtonsUnlessTheSettingsNameButtons) {
    PadReading reading;
    reading.controller = true;
    // controllerBits already hold buttons and commands: DOWN and C stay buttons, and CMD_PAUSE
    // shows up only among commands. Raw bit 5 counts only once a section names buttons; then
    // Button2=5 gives B and the controller's C is no longer held. Player=0 alone changes nothing.
    reading.controllerBits = BTN_DOWN | BTN_C | CMD_PAUSE;
    reading.buttons = 1u << 5;
    const struct {
        const char* settings;
        int held;
    } cases[] = {
        {"", BTN_DOWN | BTN_C},
        {"[JoyPad1]\nPlayer=0\n", BTN_DOWN | BTN_C},
        {"[JoyPad1]\nButton2=5\n", BTN_DOWN | BTN_B},
    };
    for (const auto& c : cases) {
        writeSettings(c.settings);
        platform_.setPadCount(1);
        platform_.setPad(0, reading);
        InputState& input = makeInput();
        input.update();
        EXPECT_EQ(input.query(0, InputQuery::Held), c.held) << c.settings;
        EXPECT_EQ(input.commands(InputQuery::Pressed), CMD_PAUSE) << c.settings;
    }
}

TEST_F(InputFixture, PadPluggedInWhileRunningIsPickedUpAndUnpluggedOneLetsGo) {
    // No pad is present when the InputState is built. After plugPads(1) the next update finds it,
    // and its held A is a fresh press; after plugPads(0) it goes, and its buttons with it.
    platform_.setPad(0, buttonsDown(1u));
    InputState& input = makeInput();
    input.update();
    EXPECT_FALSE(input.pad(0).present);
    platform_.plugPads(1);
    input.update();
    EXPECT_TRUE(input.pad(0).present);
    EXPECT_EQ(input.query(0, InputQuery::Pressed), BTN_A);
    platform_.plugPads(0);
    input.update();
    EXPECT_FALSE(input.pad(0).present);
    EXPECT_EQ(input.query(0, InputQuery::Held), 0);
}

// Arrows give directions, and Z, X, C and V give A, B, C and D; Escape is a command, so it gives
// no button.
TEST(ButtonForKey, MapsArrowsAndZXCVAndEscapeToNoButton) {
    const struct {
        Key key;
        int bit;
    } cases[] = {
        {Key::Up, BTN_UP}, {Key::Down, BTN_DOWN}, {Key::Left, BTN_LEFT}, {Key::Right, BTN_RIGHT}, {Key::Z, BTN_A},
        {Key::X, BTN_B},   {Key::C, BTN_C},       {Key::V, BTN_D},       {Key::Escape, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(buttonForKey(c.key), c.bit) << static_cast<int>(c.key);
}

}  // namespace
}  // namespace morvane

// Turns the keyboard and up to four joysticks into eight button bits per
// player, with edge detection and auto-repeat. The keyboard always plays for
// player 0; each joystick plays for the player that setting.ini gives it; a
// second set of keys plays for player 1 while no joystick does. Commands
// (pause, quit, confirm) ride in the same samples above the eight bits.
// A computer player presses the same bits through a pad of its own that no
// device backs, so the game answers it exactly as it answers a person.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/Buttons.h"
#include "core/Settings.h"
#include "input/FrameInput.h"
#include "input/PlayerButtons.h"
#include "platform/Platform.h"

namespace morvane {

struct PadState {
    int held = 0;
    int repeat = 0;
    int pressed = 0;
    ButtonHistory history{};
    int player = 0;
    std::array<int, 4> buttons{0, 1, 2, 3};  // joystick button numbers for A, B, C, D
    bool present = false;
    bool buttonsConfigured = false;  // setting.ini names its buttons: a controller's own mapping steps aside
    bool controller = false;         // the last read came from a game controller (named buttons)
};

// One set of keys. `downs` latches every key that went down since the last
// update, so a key pressed and let go between two updates still counts.
struct KeyboardState {
    int held = 0;
    int downs = 0;
    int pressed = 0;
    int repeat = 0;
    ButtonHistory history{};
};

inline constexpr int kKeyboards = 2;  // player 0's keys and the second player's

// Everything one update takes from the keyboards and pads, before edges and
// repeats are worked out: with the carry below it reproduces every answer of
// query() and commands(). A replay is the sequence of these.
struct RawButtons {
    std::array<std::uint16_t, kKeyboards> keysHeld{};
    std::array<std::uint16_t, kKeyboards> keysDown{};  // went down since the update before (taps)
    std::array<std::uint16_t, kMaxPads> padHeld{};
    std::uint8_t padsPresent = 0;  // bit per joystick; a pad that comes or goes starts from nothing held

    bool operator==(const RawButtons&) const = default;
};

// One joystick as the next update finds it: its last held bits, its history
// and the player it plays for.
struct SourceCarry {
    int held = 0;
    ButtonHistory history{};
    int player = 0;
    bool present = false;

    bool operator==(const SourceCarry&) const = default;
};

// Everything an update's answers depend on besides the raw bits it takes: a
// replay restores it where the recorded game began.
struct InputCarry {
    int frameCount = 0;
    std::array<ButtonHistory, kKeyboards> keyHistory{};
    std::array<SourceCarry, kMaxPads> pads{};

    bool operator==(const InputCarry&) const = default;
};

// Which set of keys a key belongs to and the bits it stands for.
struct KeyAction {
    int keyboard = 0;
    int bits = 0;
};

inline constexpr int kComputerPlayers = 4;

// A computer player's buttons: `next` is set between steps and sampled by
// update() like a pad's reading.
struct ComputerPad {
    int next = 0;
    int held = 0;
    int repeat = 0;
    int pressed = 0;
    ButtonHistory history{};
    bool active = false;
};

class InputState {
public:
    // Takes the JoyPad sections of the settings and detects the pads.
    InputState(Platform& platform, const Settings& settings);
    // The same with the settings file read here.
    explicit InputState(Platform& platform, const std::string& settingsPath = kSettingsPath);
    // No keyboard settings and no pads: only computer buttons reach it. The
    // bot's planning steps copies of a board with one.
    InputState() = default;

    // Sets (down) or clears the keyboard's bits; called between steps.
    void setKey(bool down, int bits);
    void setKeyboardKey(int keyboard, bool down, int bits);
    void setKey(Key key, bool down);

    // Enter and Space confirm (as BTN_A for player 0) everywhere but in a
    // running game, where Enter pauses and Space does nothing.
    void setConfirmKeysActive(bool active) { confirmKeysActive_ = active; }

    // The bits a computer player holds from the next update on; the first
    // call makes it one of the player's inputs, stopComputer removes it.
    void setComputerButtons(int player, int bits);
    void stopComputer(int player) { computers_[player] = ComputerPad{}; }

    // A pad's joystick buttons for A, B, C and D from the next update on, as
    // the options screen sets them; nothing goes back to buttons 0..3 and a
    // controller's own mapping, as for a pad without settings.
    void setPadButtons(int id, const std::optional<std::array<int, 4>>& buttons);

    // Samples keyboard, pads and computer players once per frame.
    void update();

    // Takes the frame's bits from a replay instead of the keyboards and pads.
    void playBack(const RawButtons& raw) { apply(raw); }
    // Continues from a recorded carry: histories, frame count and pads.
    void resume(const InputCarry& carry);

    // The bits the last update took, and the carry it started from.
    const RawButtons& lastRaw() const { return lastRaw_; }
    const InputCarry& carriedIn() const { return carriedIn_; }

    // Letters and digits typed since the update before this one (upper case,
    // '\b' for Backspace), oldest first. Only names are typed; a replay
    // never carries them.
    void type(char character) { typedPending_ += character; }
    const std::string& typed() const { return typed_; }

    // Whether a pad, rather than a key, was the last thing the player
    // pressed: hints then name the pad's buttons.
    bool padPressedLast(int player) const { return player >= 0 && player < kMaxPads && padPressedLast_[player]; }

    int query(int player, InputQuery kind) const;
    // Every player's buttons as the last update merged them, and what was typed.
    FrameInput frameInput() const;
    // What a well reads of the player this frame.
    BoardControls controls(int player) const {
        return {query(player, InputQuery::Held), query(player, InputQuery::Repeat), query(player, InputQuery::Pressed)};
    }
    // The command bits of the keyboard and of every pad, of the given kind.
    int commands(InputQuery kind) const;

    const PadState& pad(int id) const { return pads_[id]; }
    const KeyboardState& keyboard(int index) const { return keyboards_[index]; }
    int frameCount() const { return frameCount_; }

private:
    void loadPadSettings(const Settings& settings);
    void detectPads();
    RawButtons sample();
    void apply(const RawButtons& raw);
    InputCarry carry() const;
    void updatePad(int id, int held);
    void updateKeyboard(KeyboardState& keys);
    bool padPlaysFor(int player) const;
    static void updateComputer(ComputerPad& computer, bool repeatFrame);
    void notePressingDevices();

    Platform* platform_ = nullptr;
    std::array<PadState, kMaxPads> pads_{};
    std::array<ComputerPad, kComputerPlayers> computers_{};
    int frameCount_ = 0;
    std::array<KeyboardState, kKeyboards> keyboards_{};
    int padGeneration_ = 0;
    bool confirmKeysActive_ = true;
    RawButtons lastRaw_{};
    InputCarry carriedIn_{};
    std::string typedPending_;
    std::string typed_;
    std::array<bool, kMaxPads> padPressedLast_{};
};

// The button bit one of player 0's eight keys stands for; 0 for the others.
int buttonForKey(Key key);
KeyAction keyAction(Key key);

}  // namespace morvane

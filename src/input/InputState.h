// Turns the keyboard and up to four joysticks into eight button bits per
// player, with edge detection and auto-repeat. The keyboard always plays for
// player 0; each joystick plays for the player that setting.ini gives it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "input/Buttons.h"
#include "platform/Platform.h"

namespace morvane {

inline constexpr int kHistoryStages = 15;

// Held bits of earlier samples: stage 0 is the newest sample, stage k the bits
// held through the k newest (stage 1 equals stage 0), so stage 14 answers
// "held for fourteen samples".
using ButtonHistory = std::array<int, kHistoryStages>;

// The sources InputState reads: the keyboard, then joysticks 0..3.
inline constexpr int kInputSources = 1 + kMaxPads;
inline constexpr int kKeyboardSource = 0;

// The button bits each source held in one frame, before edges and repeats are
// worked out from them. A replay is the sequence of these.
using RawButtons = std::array<std::uint8_t, kInputSources>;

// One source as the next update finds it: its last held bits, its history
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
    std::array<SourceCarry, kInputSources> sources{};

    bool operator==(const InputCarry&) const = default;
};

struct PadState {
    int held = 0;
    int repeat = 0;
    int pressed = 0;
    ButtonHistory history{};
    int player = 0;
    std::array<int, 4> buttons{0, 1, 2, 3};  // joystick button numbers for A, B, C, D
    bool present = false;
};

class InputState {
public:
    // Reads the JoyPad sections of the settings file and detects the pads.
    explicit InputState(Platform& platform, const std::string& settingsPath = "./setting.ini");

    // Sets (down) or clears the keyboard's bits; called between steps.
    void setKey(bool down, int bits);

    // Samples keyboard and pads once per frame.
    void update();

    // Takes the frame's bits from a replay instead of the keyboard and pads.
    void playBack(const RawButtons& raw) { apply(raw); }
    // Continues from a recorded carry: history, frame count and pad players.
    void resume(const InputCarry& carry);

    // The bits the last update took, and the carry it started from.
    const RawButtons& lastRaw() const { return lastRaw_; }
    const InputCarry& carriedIn() const { return carriedIn_; }

    int query(int player, InputQuery kind) const;

    const PadState& pad(int id) const { return pads_[id]; }
    int frameCount() const { return frameCount_; }

private:
    void loadPadSettings(const std::string& settingsPath);
    void detectPads();
    RawButtons sample();
    void apply(const RawButtons& raw);
    InputCarry carry() const;
    void updatePad(int id, int held);

    Platform* platform_;
    std::array<PadState, kMaxPads> pads_{};
    int frameCount_ = 0;
    int keyHeld_ = 0;
    int keyPressed_ = 0;
    int keyRepeat_ = 0;
    ButtonHistory keyHistory_{};
    RawButtons lastRaw_{};
    InputCarry carriedIn_{};
};

// The button bit a key stands for; 0 for Escape.
int buttonForKey(Key key);

}  // namespace morvane

// Turns the keyboard and up to four joysticks into eight button bits per
// player, with edge detection and auto-repeat. The keyboard always plays for
// player 0; each joystick plays for the player that setting.ini gives it.
#pragma once

#include <array>
#include <string>

#include "app/Settings.h"
#include "input/Buttons.h"
#include "platform/Platform.h"

namespace morvane {

inline constexpr int kHistoryStages = 15;

// Held bits of earlier samples: stage 0 is the newest sample, stage k the bits
// held through the k newest (stage 1 equals stage 0), so stage 14 answers
// "held for fourteen samples".
using ButtonHistory = std::array<int, kHistoryStages>;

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
    // Takes the JoyPad sections of the settings and detects the pads.
    InputState(Platform& platform, const Settings& settings);
    // The same with the settings file read here.
    explicit InputState(Platform& platform, const std::string& settingsPath = kSettingsPath);

    // Sets (down) or clears the keyboard's bits; called between steps.
    void setKey(bool down, int bits);

    // Samples keyboard and pads once per frame.
    void update();

    int query(int player, InputQuery kind) const;

    const PadState& pad(int id) const { return pads_[id]; }
    int frameCount() const { return frameCount_; }

private:
    void loadPadSettings(const Settings& settings);
    void detectPads();
    void updatePad(int id);

    Platform* platform_;
    std::array<PadState, kMaxPads> pads_{};
    int frameCount_ = 0;
    int keyHeld_ = 0;
    int keyPressed_ = 0;
    int keyRepeat_ = 0;
    ButtonHistory keyHistory_{};
};

// The button bit a key stands for; 0 for Escape.
int buttonForKey(Key key);

}  // namespace morvane

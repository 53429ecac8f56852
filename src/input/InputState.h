// Turns the keyboard and up to four joysticks into eight button bits per
// player, with edge detection and auto-repeat. The keyboard always plays for
// player 0; each joystick plays for the player that setting.ini gives it. A
// computer player presses the same bits through a pad of its own that no
// device backs, so the game answers it exactly as it answers a person.
#pragma once

#include <array>
#include <string>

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
    // Reads the JoyPad sections of the settings file and detects the pads.
    explicit InputState(Platform& platform, const std::string& settingsPath = "./setting.ini");
    // No keyboard settings and no pads: only computer buttons reach it. The
    // bot's planning steps copies of a board with one.
    InputState() = default;

    // Sets (down) or clears the keyboard's bits; called between steps.
    void setKey(bool down, int bits);

    // The bits a computer player holds from the next update on; the first
    // call makes it one of the player's inputs, stopComputer removes it.
    void setComputerButtons(int player, int bits);
    void stopComputer(int player) { computers_[player] = ComputerPad{}; }

    // Samples keyboard, pads and computer players once per frame.
    void update();

    int query(int player, InputQuery kind) const;

    const PadState& pad(int id) const { return pads_[id]; }
    int frameCount() const { return frameCount_; }

private:
    void loadPadSettings(const std::string& settingsPath);
    void detectPads();
    void updatePad(int id);
    static void updateComputer(ComputerPad& computer, bool repeatFrame);

    Platform* platform_ = nullptr;
    std::array<PadState, kMaxPads> pads_{};
    std::array<ComputerPad, kComputerPlayers> computers_{};
    int frameCount_ = 0;
    int keyHeld_ = 0;
    int keyPressed_ = 0;
    int keyRepeat_ = 0;
    ButtonHistory keyHistory_{};
};

// The button bit a key stands for; 0 for Escape.
int buttonForKey(Key key);

}  // namespace morvane

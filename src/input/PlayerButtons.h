// One player's buttons as the game reads them: what is held, what went down
// this frame, and what auto-repeats. Built from the held bits alone, one
// sample per frame, so it is a plain value a copied match carries along.
//
// Auto-repeat comes from a history of held bits rather than from timers:
// stage 0 is the sample before this one and stage k the bits held through the
// k samples before it, so a bit still down at stage 14 has been held for
// fourteen samples and repeats on every frame whose parity says so.
#pragma once

#include <array>

namespace morvane {

inline constexpr int kHistoryStages = 15;
using ButtonHistory = std::array<int, kHistoryStages>;

// Each shift writes stage 0 first and then stage k = stage k-1 & held from the
// top down, so stage 1 equals stage 0.
inline void shiftHistory(ButtonHistory& history, int held) {
    history[0] = held;
    for (int k = kHistoryStages - 1; k >= 1; --k) history[k] = history[k - 1] & held;
}

// What a board reads of a player in one step.
struct BoardControls {
    int held = 0;
    int repeat = 0;
    int pressed = 0;
};

struct PlayerButtons {
    int held = 0;
    int pressed = 0;
    int repeat = 0;
    ButtonHistory history{};

    // The next sample; `repeatFrame` is the input's frame parity. `taps` are
    // bits that went down again within the frame: pressed even if held before.
    void take(int sample, bool repeatFrame, int taps = 0) {
        shiftHistory(history, held);
        held = sample | taps;
        pressed = (held & ~history[0]) | taps;
        repeat = pressed | (repeatFrame ? history[kHistoryStages - 1] : 0);
    }

    BoardControls controls() const { return {held, repeat, pressed}; }
    bool operator==(const PlayerButtons&) const = default;
};

}  // namespace morvane

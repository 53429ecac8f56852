// The name wheel's circle of codes, shared by the game that turns it and the
// picture that shows its neighbours.
#pragma once

#include "single/SingleGame.h"

namespace morvane {

inline constexpr int kWheelCodes = kWheelEnd - kWheelFirst + 1;

// Brings a code back onto the circle 32..124.
constexpr int wrapWheel(int code) {
    if (code < kWheelFirst) return code + kWheelCodes;
    if (code > kWheelEnd) return code - kWheelCodes;
    return code;
}

}  // namespace morvane

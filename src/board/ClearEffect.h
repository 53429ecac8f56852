// The particle burst of one removed row: thirteen particles, one per column,
// that drift, then fall away ever faster while the board draws them.
#pragma once

#include <array>

#include "board/HexGeometry.h"

namespace morvane {

inline constexpr int kEffectFrames = 120;      // frames an effect is drawn
inline constexpr float kEffectGrowth = 1.05f;  // per-frame growth of the acceleration

struct ClearEffect {
    int duration = kEffectFrames;
    int timer = 0;  // frames left to draw; 0 = idle
    std::array<int, kWellColumns> colour{};
    std::array<float, kWellColumns> x{};  // pixels from the board origin
    std::array<float, kWellColumns> y{};
    std::array<float, kWellColumns> vx{};  // pixels per frame
    std::array<float, kWellColumns> vy{};
    std::array<float, kWellColumns> ay{};     // pixels per frame per frame, downward
    std::array<int, kWellColumns> animDiv{};  // frames per animation picture, 1..8
    float growth = kEffectGrowth;

    bool operator==(const ClearEffect&) const = default;
};

}  // namespace morvane

// The longest play time the game counts, shared by the clock a game keeps,
// its display and the score files that store it.
#pragma once

#include <cstdint>

namespace morvane {

// A larger count would overflow the time display's arithmetic, so counts stop here.
inline constexpr std::int32_t kMaxTimeFrames = 21474836;  // frames at 60 Hz, about 99 hours

}  // namespace morvane

// The screens of the game, as numbers a scene writes to ask for another one.
#pragma once

#include <cstdint>

namespace morvane {

enum class SceneId : std::int32_t {
    Logo = 0,
    Title = 1,
    WindowSettings = 2,
    Ranking = 3,
    SingleGame = 4,
    Versus = 5,
    Options = 6,
    Online = 7,
};

// Unlike every SceneId, so the very first step always switches.
inline constexpr SceneId kNoScene = static_cast<SceneId>(-1);

}  // namespace morvane

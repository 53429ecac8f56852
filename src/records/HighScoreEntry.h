// One place of a high-score table: the result of one single-player game.
#pragma once

#include <array>
#include <cstdint>

namespace morvane {

inline constexpr int kNameLength = 3;  // characters a player enters

struct HighScoreEntry {
    std::int32_t score = 0;
    std::int32_t time = 0;                     // play time, frames at 60 Hz
    std::int32_t level = 0;                    // 0..1000
    std::array<char, kNameLength + 1> name{};  // zero-terminated

    bool operator==(const HighScoreEntry&) const = default;
};

}  // namespace morvane

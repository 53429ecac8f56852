// The ratings of quick-match players, wherever the server keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

using PlayerId = std::array<std::uint8_t, 32>;
struct Rating {
    double rating = 1500;
    double deviation = 350;
    double volatility = 0.06;
};
struct LadderEntry {
    PlayerId player{};
    std::string name;
    Rating rating;
    int matches = 0;
};
struct MatchOutcome {
    std::uint64_t matchId = 0;
    PlayerId winner{};
    PlayerId loser{};
    std::string winnerName, loserName;
    std::int64_t playedAt = 0;
};
struct RatedMatch {
    Rating winner;
    Rating loser;
};

class Ladder {
public:
    virtual ~Ladder() = default;
    [[nodiscard]] virtual std::optional<LadderEntry> player(const PlayerId& player) = 0;
    [[nodiscard]] virtual std::optional<RatedMatch> record(const MatchOutcome& outcome) = 0;
    [[nodiscard]] virtual std::vector<LadderEntry> top(int count) = 0;
};

}  // namespace morvane

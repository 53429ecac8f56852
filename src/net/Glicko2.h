// Glicko-2 ratings, after Glickman's "Example of the Glicko-2 system": a
// rating, its deviation (how unsure it is) and its volatility (how much the
// player's strength moves), updated once per rating period from the games of
// that period. The server makes every quick match a rating period of its own.
#pragma once

#include <vector>

namespace morvane {

// The system's constants, in one place. kTau bounds how fast volatility may
// change (Glickman suggests 0.3 to 1.2; his example uses 0.5).
inline constexpr double kGlickoTau = 0.5;
inline constexpr double kStartRating = 1500;
inline constexpr double kStartDeviation = 350;
inline constexpr double kStartVolatility = 0.06;
inline constexpr double kVolatilityTolerance = 0.000001;  // the Illinois iteration stops within it

struct Rating {
    double rating = kStartRating;
    double deviation = kStartDeviation;
    double volatility = kStartVolatility;

    bool operator==(const Rating&) const = default;
};

// One game of the period against one opponent, as they were rated before it.
struct GlickoGame {
    double opponentRating = kStartRating;
    double opponentDeviation = kStartDeviation;
    double score = 0;  // 1 win, 0.5 draw, 0 loss
};

// The player's rating after a period with these games. Without games only the
// deviation grows, by the volatility.
Rating ratePeriod(const Rating& player, const std::vector<GlickoGame>& games, double tau = kGlickoTau);

struct RatedMatch {
    Rating winner;
    Rating loser;

    bool operator==(const RatedMatch&) const = default;
};

// One match as a rating period for both players, each against the other's
// rating from before it.
RatedMatch rateMatch(const Rating& winner, const Rating& loser);

}  // namespace morvane

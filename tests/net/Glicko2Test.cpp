// Glicko-2 against the worked example of Glickman's paper, and the one match
// a quick match rates.
#include "net/Glicko2.h"

#include <gtest/gtest.h>

#include <cmath>

namespace morvane {
namespace {

// The paper works on the Glicko-2 scale to four decimals (mu' = -0.2069,
// phi' = 0.8722) and converts those back, which prints 1464.06 and 151.52;
// its new volatility is printed cut to five decimals. Unrounded, the rating
// is 1464.0507.
TEST(Glicko2, ReproducesThePapersExample) {
    constexpr double kScale = 173.7178;
    const Rating player{1500, 200, 0.06};
    const Rating after = ratePeriod(player, {{1400, 30, 1}, {1550, 100, 0}, {1700, 300, 0}}, 0.5);
    const double mu = std::round((after.rating - 1500) / kScale * 1e4) / 1e4;
    const double phi = std::round(after.deviation / kScale * 1e4) / 1e4;
    EXPECT_DOUBLE_EQ(mu, -0.2069);
    EXPECT_DOUBLE_EQ(phi, 0.8722);
    EXPECT_DOUBLE_EQ(std::round((kScale * mu + 1500) * 100) / 100, 1464.06);
    EXPECT_DOUBLE_EQ(std::round(kScale * phi * 100) / 100, 151.52);
    EXPECT_DOUBLE_EQ(std::floor(after.volatility * 1e5) / 1e5, 0.05999);
    EXPECT_NEAR(after.rating, 1464.06, 0.01);
    EXPECT_NEAR(after.deviation, 151.52, 0.005);
    EXPECT_NEAR(after.volatility, 0.05999, 0.00001);
}

TEST(Glicko2, StartValuesAreTheRatingOfANewPlayer) { EXPECT_EQ(Rating{}, (Rating{1500, 350, 0.06})); }

TEST(Glicko2, AMatchRaisesTheWinnerAndLowersTheLoser) {
    struct Case {
        Rating winner, loser;
    };
    for (const Case& c : {Case{{}, {}}, Case{{1800, 60, 0.06}, {1300, 80, 0.06}},
                          Case{{1300, 80, 0.06}, {1800, 60, 0.06}}, Case{{1500, 350, 0.06}, {2100, 40, 0.05}}}) {
        const RatedMatch rated = rateMatch(c.winner, c.loser);
        EXPECT_GT(rated.winner.rating, c.winner.rating);
        EXPECT_LT(rated.loser.rating, c.loser.rating);
        EXPECT_GT(rated.winner.volatility, 0);
        EXPECT_GT(rated.loser.volatility, 0);
    }
}

TEST(Glicko2, BeatingAStrongerPlayerGainsMoreThanBeatingAWeakerOne) {
    const Rating me{1500, 100, 0.06};
    const double overStronger = rateMatch(me, {1800, 100, 0.06}).winner.rating;
    const double overWeaker = rateMatch(me, {1200, 100, 0.06}).winner.rating;
    EXPECT_GT(overStronger - me.rating, 2 * (overWeaker - me.rating));
}

TEST(Glicko2, TwoNewPlayersMoveByTheSameAmountEachWayAndBecomeSurer) {
    const RatedMatch rated = rateMatch({}, {});
    EXPECT_NEAR(rated.winner.rating - 1500, 1500 - rated.loser.rating, 1e-9);
    EXPECT_DOUBLE_EQ(rated.winner.deviation, rated.loser.deviation);
    EXPECT_LT(rated.winner.deviation, kStartDeviation);
}

}  // namespace
}  // namespace morvane

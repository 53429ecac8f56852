// The steps of Glickman's paper, on the Glicko-2 scale (mu = (r - 1500) /
// 173.7178, phi = RD / 173.7178). The new volatility is the root of f below,
// found by the Illinois variant of regula falsi between a bracket [A, B].
#include "net/Glicko2.h"

#include <cmath>
#include <numbers>

namespace morvane {

namespace {

constexpr double kScale = 173.7178;    // Glicko-1 points per Glicko-2 unit
constexpr double kScaleCentre = 1500;  // the Glicko-1 rating at 0 on the Glicko-2 scale, whatever players start at
// The root is bracketed within a handful of steps; the bound only keeps a
// corrupt input (a NaN) from looping for ever.
constexpr int kMaxIterations = 100;

double g(double phi) { return 1.0 / std::sqrt(1.0 + 3.0 * phi * phi / (std::numbers::pi * std::numbers::pi)); }

double expectedScore(double mu, double opponentMu, double opponentPhi) {
    return 1.0 / (1.0 + std::exp(-g(opponentPhi) * (mu - opponentMu)));
}

struct Volatility {
    double delta2;  // the squared estimated improvement
    double phi2;
    double v;
    double a;  // ln(sigma^2)
    double tau;

    double f(double x) const {
        const double ex = std::exp(x);
        const double d = phi2 + v + ex;
        return ex * (delta2 - phi2 - v - ex) / (2.0 * d * d) - (x - a) / (tau * tau);
    }
};

// A, B and C are the paper's names for the bracket and the new guess.
double newVolatility(const Volatility& vol) {
    double A = vol.a;
    double B = 0;
    if (vol.delta2 > vol.phi2 + vol.v) {
        B = std::log(vol.delta2 - vol.phi2 - vol.v);
    } else {
        int k = 1;
        while (vol.f(vol.a - k * vol.tau) < 0 && k < kMaxIterations) ++k;
        B = vol.a - k * vol.tau;
    }
    double fA = vol.f(A);
    double fB = vol.f(B);
    for (int i = 0; std::abs(B - A) > kVolatilityTolerance && i < kMaxIterations; ++i) {
        const double C = A + (A - B) * fA / (fB - fA);
        const double fC = vol.f(C);
        if (fC * fB <= 0) {
            A = B;
            fA = fB;
        } else {
            fA /= 2.0;
        }
        B = C;
        fB = fC;
    }
    return std::exp(A / 2.0);
}

}  // namespace

Rating ratePeriod(const Rating& player, const std::vector<GlickoGame>& games, double tau) {
    const double mu = (player.rating - kScaleCentre) / kScale;
    const double phi = player.deviation / kScale;
    if (games.empty())
        return {player.rating, kScale * std::sqrt(phi * phi + player.volatility * player.volatility),
                player.volatility};

    double inverseV = 0;
    double improvement = 0;  // the sum of g * (score - E), delta / v
    for (const GlickoGame& game : games) {
        const double opponentMu = (game.opponentRating - kScaleCentre) / kScale;
        const double opponentPhi = game.opponentDeviation / kScale;
        const double e = expectedScore(mu, opponentMu, opponentPhi);
        const double gj = g(opponentPhi);
        inverseV += gj * gj * e * (1.0 - e);
        improvement += gj * (game.score - e);
    }
    const double v = 1.0 / inverseV;
    const double delta = v * improvement;
    const double sigma =
        newVolatility({delta * delta, phi * phi, v, std::log(player.volatility * player.volatility), tau});
    const double phiStar2 = phi * phi + sigma * sigma;
    const double newPhi = 1.0 / std::sqrt(1.0 / phiStar2 + 1.0 / v);
    const double newMu = mu + newPhi * newPhi * improvement;
    return {kScale * newMu + kScaleCentre, kScale * newPhi, sigma};
}

RatedMatch rateMatch(const Rating& winner, const Rating& loser) {
    return {ratePeriod(winner, {{loser.rating, loser.deviation, 1.0}}),
            ratePeriod(loser, {{winner.rating, winner.deviation, 0.0}})};
}

}  // namespace morvane

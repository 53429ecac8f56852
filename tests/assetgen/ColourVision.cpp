// Colour difference and colour-vision simulation for the palette tests.
//
// CIEDE2000 follows G. Sharma, W. Wu, E. N. Dalal, "The CIEDE2000
// Color-Difference Formula: Implementation Notes, Supplementary Test Data, and
// Mathematical Observations", Color Research & Application 30(1), 2005.
// Dichromacy follows G. M. Machado, M. M. Oliveira, L. A. F. Fernandes, "A
// Physiologically-based Model for Simulation of Color Vision Deficiency",
// IEEE TVCG 15(6), 2009: their severity-1.0 matrices applied in linear RGB.
#include "ColourVision.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace morvane::colourtest {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Each row yields one linear output channel (r, g, b) as a weighted sum of the input's linear r, g
// and b, which seenAs applies in that row order.
constexpr Matrix kProtanopia{
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};

// Undoes the sRGB transfer curve, turning an 8-bit channel into linear light in 0..1; for example
// 10 gives 10 / 255 / 12.92 ≈ 0.0030, on the straight segment below 0.04045.
double toLinear(double channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The clamp matters because the dichromacy matrices have negative weights and can push a channel
// below 0 or above 1; the result stays an unrounded value in 0..255.
double fromLinear(double linear) {
    const double v = std::clamp(linear, 0.0, 1.0);
    return 255.0 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055);
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Hue angle in degrees, 0..360; 0 for a neutral colour.
double hueAngle(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = degrees(std::atan2(b, a));
    // atan2 answers in -180..180, so negative angles are shifted into 0..360, e.g. -90 becomes
    // 270.
    return h < 0 ? h + 360 : h;
}

double labF(double t) {
    constexpr double kEpsilon = 216.0 / 24389.0;
    constexpr double kKappa = 24389.0 / 27.0;
    // Below the epsilon the cube root gives way to the straight segment CIE Lab uses for very dark
    // values.
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
}

// Returns sqrt(c^7 / (c^7 + 25^7)), which is 0 at chroma 0, about 0.707 at chroma 25 and
// approaches 1 for large chroma.
double pow7Ratio(double c) {
    const double c7 = std::pow(c, 7);
    return std::sqrt(c7 / (c7 + std::pow(25.0, 7)));
}

}  // namespace

// With normal vision the colour comes back unchanged, so perceivedDifference is then plain
// CIEDE2000 of the given colours.
Srgb seenAs(Srgb colour, Vision vision) {
    if (vision == Vision::Normal) return colour;
    const Matrix& m = vision == Vision::Protanopia ? kProtanopia : kDeuteranopia;
    const std::array<double, 3> in{toLinear(colour.r), toLinear(colour.g), toLinear(colour.b)};
    std::array<double, 3> out{};
    for (std::size_t row = 0; row < 3; ++row) {
        out[row] = m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2];
    }
    return {fromLinear(out[0]), fromLinear(out[1]), fromLinear(out[2])};
}

Lab toLab(Srgb colour) {
    const double r = toLinear(colour.r);
    const double g = toLinear(colour.g);
    const double b = toLinear(colour.b);
    // Each row of the XYZ matrix sums to its divisor (0.95047, 1, 1.08883), so white 255,255,255
    // gives x = y = z = 1, labF(1) = 1 and Lab (100, 0, 0).
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    return {116 * labF(y) - 16, 500 * (labF(x) - labF(y)), 200 * (labF(y) - labF(z))};
}

double ciede2000(Lab first, Lab second) {
    const double meanChroma = (std::hypot(first.a, first.b) + std::hypot(second.a, second.b)) / 2;
    // At mean chroma 0, g is 0.5 and both a values are scaled by 1.5; g falls toward 0 as chroma
    // grows.
    const double g = 0.5 * (1 - pow7Ratio(meanChroma));
    const double a1 = (1 + g) * first.a;
    const double a2 = (1 + g) * second.a;
    const double c1 = std::hypot(a1, first.b);
    const double c2 = std::hypot(a2, second.b);
    const double h1 = hueAngle(first.b, a1);
    const double h2 = hueAngle(second.b, a2);
    // When either adjusted chroma is zero the hue step stays 0 and meanH is left as the plain sum
    // h1 + h2.
    const bool neutral = c1 * c2 == 0;

    double hueStep = neutral ? 0 : h2 - h1;
    // Wraps the step into -180..180, so going from hue 350 to 10 counts as +20 rather than -340.
    if (hueStep > 180) hueStep -= 360;
    if (hueStep < -180) hueStep += 360;
    const double deltaL = second.l - first.l;
    const double deltaC = c2 - c1;
    const double deltaH = 2 * std::sqrt(c1 * c2) * std::sin(radians(hueStep / 2));

    const double meanL = (first.l + second.l) / 2;
    const double meanC = (c1 + c2) / 2;
    double meanH = h1 + h2;
    if (!neutral) {
        if (std::fabs(h1 - h2) <= 180) {
            meanH /= 2;
        } else {
            // Hues more than 180 apart are averaged across 0: 300 and 20 sum to 320, below 360,
            // giving 340; 350 and 10 sum to 360, giving 0.
            meanH = meanH < 360 ? (meanH + 360) / 2 : (meanH - 360) / 2;
        }
    }
    const double t = 1 - 0.17 * std::cos(radians(meanH - 30)) + 0.24 * std::cos(radians(2 * meanH)) +
                     0.32 * std::cos(radians(3 * meanH + 6)) - 0.20 * std::cos(radians(4 * meanH - 63));
    // The rotation term peaks at 30 degrees when meanH is 275 and fades with a width of 25
    // degrees; rt then couples the chroma and hue differences below.
    const double rotation = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double rt = -std::sin(radians(2 * rotation)) * 2 * pow7Ratio(meanC);
    const double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sc = 1 + 0.045 * meanC;
    const double sh = 1 + 0.015 * meanC * t;
    const double l = deltaL / sl;
    const double c = deltaC / sc;
    const double h = deltaH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

// Both colours pass through the same vision simulation before conversion, so the result is the
// difference as that viewer would see it.
double perceivedDifference(Srgb first, Srgb second, Vision vision) {
    return ciede2000(toLab(seenAs(first, vision)), toLab(seenAs(second, vision)));
}

}  // namespace morvane::colourtest

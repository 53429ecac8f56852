// How far apart two colours look: CIEDE2000 differences between sRGB colours,
// for normal colour vision and as simulated for protanopia and deuteranopia.
#pragma once

namespace morvane::colourtest {

struct Srgb {
    double r = 0;  // 0..255 per channel
    double g = 0;
    double b = 0;
};

struct Lab {
    double l = 0;
    double a = 0;
    double b = 0;
};

enum class Vision { Normal, Protanopia, Deuteranopia };

// The colour a viewer with the given vision sees, as an sRGB colour.
Srgb seenAs(Srgb colour, Vision vision);

// CIELAB under D65.
Lab toLab(Srgb colour);

double ciede2000(Lab first, Lab second);

// CIEDE2000 between the two colours as the viewer sees them.
double perceivedDifference(Srgb first, Srgb second, Vision vision);

}  // namespace morvane::colourtest

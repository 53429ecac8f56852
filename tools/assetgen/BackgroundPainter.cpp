// Procedural layers for the screen pictures. The hexagon grid finds, for each
// pixel, the grid cell it lies in (axial coordinates, rounded in cube space)
// and how far it is from that cell's edge.
#include "BackgroundPainter.h"

#include <algorithm>
#include <cmath>

#include "CanvasEmboss.h"
#include "CanvasRandom.h"

namespace morvane::assetgen {

namespace {

constexpr float kSqrt3 = 1.7320508f;

// Axial coordinates of a grid cell and its centre in pixels; q and r also feed the lit-cell hash
// in paintHexGrid.
struct HexCellHit {
    int q = 0;
    int r = 0;
    Vec2 centre;
};

// The flat-topped grid cell of the given corner radius that holds p.
HexCellHit hexCellAt(Vec2 p, float radius) {
    // Pixel to fractional axial coordinates for flat-topped hexagons; s completes the cube
    // coordinates, whose three values sum to zero.
    const float q = (2.0f / 3.0f * p.x) / radius;
    const float r = (-1.0f / 3.0f * p.x + kSqrt3 / 3.0f * p.y) / radius;
    const float s = -q - r;
    float rq = std::round(q);
    float rr = std::round(r);
    const float rs = std::round(s);
    const float dq = std::fabs(rq - q);
    const float dr = std::fabs(rr - r);
    const float ds = std::fabs(rs - s);
    // Rounding each coordinate on its own can break q + r + s = 0, so the one that moved furthest
    // is rebuilt from the other two. For q = 0.4, r = 0.4, s = -0.8 rounding gives 0, 0, -1 with
    // errors 0.4, 0.4, 0.2; dq is not above dr, dr is above ds, so rr becomes 1 and the cell is
    // (0, 1).
    if (dq > dr && dq > ds) {
        rq = -rr - rs;
    } else if (dr > ds) {
        rr = -rq - rs;
    }
    // Back from axial to pixels; with radius 20 the cell (0, 1) has its centre at (0, 34.64).
    const Vec2 centre{radius * 1.5f * rq, radius * kSqrt3 * (rr + rq / 2)};
    return {static_cast<int>(rq), static_cast<int>(rr), centre};
}

void addLight(Canvas& canvas, int x, int y, Rgb light) { canvas.put(x, y, added(canvas.at(x, y), light)); }

}  // namespace

void paintVerticalGradient(Canvas& canvas, Rgb top, Rgb bottom) {
    for (int y = 0; y < canvas.height(); ++y) {
        // The blend reaches 1 at row 239, the last shown row, and min holds rows 240 to 255 of the
        // texture at the bottom colour; row 120 is 120 / 239, about halfway.
        const Rgb row = mix(top, bottom, std::min(1.0f, y / (kShownHeight - 1.0f)));
        for (int x = 0; x < canvas.width(); ++x) {
            canvas.put(x, y, row);
        }
    }
}

void paintHexGrid(Canvas& canvas, const HexGridLook& look) {
    // Distance from a cell centre to its side; radius 20 gives 17.32.
    const float apothem = look.radius * kSqrt3 / 2;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            const HexCellHit cell = hexCellAt(p, look.radius);
            // Sign flipped so toEdge is positive inside the cell: 0 at its side and the apothem at
            // its centre.
            const float toEdge = -flatHexDistance(p, cell.centre, apothem);
            // A hash of the cell and seed, so the same cells light up on every run with the same
            // look.
            const float lit = hashUnit(cell.q, cell.r, look.seed);
            float tint = 0;
            // Lit cells range from 0.45 to 1 of litOpacity by their hash value, then halve from
            // rim to centre: with litOpacity 0.2 and a hash at half of litShare, the rim gets 0.2
            // * 0.725 = 0.145 and the centre 0.0725.
            if (lit < look.litShare) {
                // Lit cells brighten toward their rim, like backlit glass.
                tint = look.litOpacity * (0.45f + 0.55f * lit / look.litShare) * (1 - 0.5f * toEdge / apothem);
            }
            // Both cells beside a shared edge draw the line: full strength within half a pixel of
            // the edge, fading to nothing 1.5 pixels in.
            const float edge = std::clamp(1.5f - toEdge, 0.0f, 1.0f) * look.lineOpacity;
            // The sum is capped at 1 so the mix never goes past the line colour.
            canvas.put(x, y, mix(canvas.at(x, y), look.line, std::min(1.0f, tint + edge)));
        }
    }
}

void addGlow(Canvas& canvas, Vec2 centre, float radius, Rgb colour) {
    // Only the square around the glow, clipped to the canvas, is visited; the + 1 makes up for the
    // cast dropping the fraction.
    const int left = std::max(0, static_cast<int>(centre.x - radius));
    const int right = std::min(canvas.width(), static_cast<int>(centre.x + radius) + 1);
    const int top = std::max(0, static_cast<int>(centre.y - radius));
    const int bottom = std::min(canvas.height(), static_cast<int>(centre.y + radius) + 1);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // t falls from 1 at the centre to 0 at the radius and is squared for a soft edge:
            // halfway out adds a quarter of the colour.
            const float t = 1 - std::hypot(x + 0.5f - centre.x, y + 0.5f - centre.y) / radius;
            if (t > 0) {
                addLight(canvas, x, y, scaled(colour, t * t));
            }
        }
    }
}

void addRays(Canvas& canvas, Vec2 source, int count, Rgb colour, float strength) {
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const float angle = std::atan2(y + 0.5f - source.y, x + 0.5f - source.x);
            // The cosine peaks count times around the source, and cubing narrows each peak into a
            // beam; with 14 beams they are about 25.7 degrees apart.
            const float beam = 0.5f + 0.5f * std::cos(angle * count);
            // Beams fade with distance: at 260 pixels they are down to about 0.37 of their
            // strength.
            const float fade = std::exp(-std::hypot(x - source.x, y - source.y) / 260.0f);
            addLight(canvas, x, y, scaled(colour, strength * beam * beam * beam * fade));
        }
    }
}

void addSparkles(Canvas& canvas, int count, Rgb colour, std::uint32_t seed) {
    // The draws from random come in a fixed order per sparkle, so a seed always gives the same
    // sparkles; adding or reordering a draw moves all that follow.
    ArtRandom random(seed);
    for (int i = 0; i < count; ++i) {
        const int x = random.below(kShownWidth);
        const int y = random.below(kShownHeight);
        const float size = random.range(1.0f, 3.5f);
        const float brightness = random.range(0.35f, 1.0f);
        addLight(canvas, x, y, scaled(colour, brightness));
        // Arms fade along their length: size 3 gives arms of 3 pixels at 0.75, 0.5 and 0.25 of the
        // centre's brightness. Arms past the canvas edge are dropped by Canvas::put.
        for (int arm = 1; arm <= static_cast<int>(size); ++arm) {
            const Rgb fading = scaled(colour, brightness * (1 - arm / (size + 1)));
            addLight(canvas, x - arm, y, fading);
            addLight(canvas, x + arm, y, fading);
            addLight(canvas, x, y - arm, fading);
            addLight(canvas, x, y + arm, fading);
        }
    }
}

void applyVignette(Canvas& canvas, float strength) {
    const Vec2 centre{kShownWidth / 2.0f, kShownHeight / 2.0f};
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            // dx and dy run from -1 to 1 across the shown area, so the darkening is centred on
            // what is shown, not on the whole texture.
            const float dx = (x + 0.5f - centre.x) / centre.x;
            const float dy = (y + 0.5f - centre.y) / centre.y;
            // No darkening while dx² + dy² stays under 0.35; it grows linearly to full at 1.75. A
            // shown corner, at about 2, is darkened by the whole strength.
            const float fall = std::clamp((dx * dx + dy * dy - 0.35f) / 1.4f, 0.0f, 1.0f);
            canvas.put(x, y, scaled(canvas.at(x, y), 1 - strength * fall));
        }
    }
}

void paintPlate(Canvas& canvas, PixelBox box, float shade, Rgb edge) {
    constexpr float kCornerCut = 4;  // pixels
    const Vec2 centre{(box.left + box.right) / 2.0f, (box.top + box.bottom) / 2.0f};
    const Vec2 half{(box.right - box.left) / 2.0f, (box.bottom - box.top) / 2.0f};
    // The plate is the box cut by a 45-degree line across each corner; 0.7071 turns ax + ay into a
    // true distance from that line, which crosses each side 4 pixels from the corner.
    const DistanceFn plate = [centre, half](Vec2 p) {
        const float ax = std::fabs(p.x - centre.x);
        const float ay = std::fabs(p.y - centre.y);
        const float cut = (ax + ay - (half.x + half.y - kCornerCut)) * 0.7071068f;
        return std::max(boxDistance(p, centre, half), cut);
    };
    // Pixels within a pixel of the outline are mixed 70% toward the edge colour and deeper ones
    // are darkened by shade; either way the result starts from the pixel already there.
    fillShape(canvas, box, plate, [&canvas, &edge, shade](Vec2 p, float d) {
        const Rgb under = canvas.at(static_cast<int>(p.x), static_cast<int>(p.y));
        return d > -1 ? mix(under, edge, 0.7f) : scaled(under, 1 - shade);
    });
}

void paintGemHex(Canvas& canvas, Vec2 centre, float apothem, Rgb colour, float opacity) {
    const DistanceFn hex = [centre, apothem](Vec2 p) { return flatHexDistance(p, centre, apothem); };
    // Enough to hold the corners, which reach 1.1547 times the apothem, plus a margin: apothem 10
    // gives reach 15, a 30-pixel box.
    const int reach = static_cast<int>(apothem * 1.2f) + 3;
    const PixelBox box{static_cast<int>(centre.x) - reach, static_cast<int>(centre.y) - reach,
                       static_cast<int>(centre.x) + reach, static_cast<int>(centre.y) + reach};
    // The top is lightened and the bottom darkened by 35%; the outline is a tenth of the apothem
    // but never under 1 pixel, and the bevel is apothem / 3.5, 2.71 pixels at apothem 9.5.
    paintEmbossed(canvas, box, hex,
                  {.top = mix(colour, Rgb{255, 255, 255}, 0.35f),
                   .bottom = mix(colour, rgbHex(0x10081C), 0.35f),
                   .gradientTop = centre.y - apothem,
                   .gradientBottom = centre.y + apothem,
                   .outlineWidth = std::max(1.0f, apothem / 10),
                   .bevelWidth = apothem / 3.5f,
                   .bevelStrength = 0.75f,
                   .opacity = opacity});
}

}  // namespace morvane::assetgen

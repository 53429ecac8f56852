// rank.bmp: the grade medals F to SS, each a hexagonal badge with its letter,
// growing in splendour from a dull iron plate to a winged, crowned prism; and
// the white flare drawn over a medal when the grade rises.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "ArtDrawers.h"
#include "CanvasEmboss.h"
#include "CanvasLetters.h"

namespace morvane::assetgen {

namespace {

// The sheet is one row of 32-pixel slots: slot 0 holds the flare and slots 1 to 8 the grades F to
// SS, so only the first 288 columns are drawn and the rest stays as the canvas starts.
constexpr int kSheetWidth = 512;
constexpr int kIconPixels = 32;
// Must equal the number of entries in kMedals; drawRankImage walks grades 0 to kGrades - 1 and
// drawMedal indexes the table with each.
constexpr int kGrades = 8;
constexpr float kPi = 3.14159265f;

// One grade's colours, as 0xRRGGBB values turned into Rgb by rgbHex, and its splendour, which
// drawMedal and its helpers compare against thresholds: 2 and up deepens the face and outlines it,
// 4 adds gems, 5 adds rays, 6 adds wings and shrinks the badge, 7 switches rays and gems to cool
// colours and adds the crown.
struct MedalLook {
    const char* letters;
    std::uint32_t metalLight;
    std::uint32_t metalDark;
    std::uint32_t faceTop;
    std::uint32_t faceBottom;
    int splendour;  // 0 plain .. 7 everything
};

// Entries run in grade order, and an entry's index plus one is its slot on the sheet.
constexpr std::array<MedalLook, kGrades> kMedals{{
    {"F", 0x9098A8, 0x3C4050, 0x3A3E4A, 0x22242C, 0},   // iron
    {"E", 0xD89068, 0x6A3418, 0x4A2C24, 0x2A1814, 1},   // copper
    {"D", 0xE8B878, 0x7A4E1C, 0x4E3A22, 0x2C2012, 2},   // bronze
    {"C", 0x8CE8D8, 0x1E6A64, 0x1C4A4A, 0x0E2A2C, 3},   // jade steel
    {"B", 0xF0F4FF, 0x6A7490, 0x38405C, 0x1C2038, 4},   // silver
    {"A", 0xFFE890, 0x9A6410, 0x5A3410, 0x301A08, 5},   // gold
    {"S", 0xFFF0B0, 0xB07818, 0x6A1830, 0x380A18, 6},   // gold on crimson
    {"SS", 0xFFFFFF, 0x8070C0, 0x3A2070, 0x180C38, 7},  // prism
}};

// Winged medals make their badge smaller to leave room for the wings.
float badgeApothem(const MedalLook& look) { return look.splendour >= 6 ? 10.5f : 12.5f; }

// Centre of a slot's square; slot 3, for example, centres at (112, 16).
Vec2 iconCentre(int slot) { return {slot * kIconPixels + kIconPixels / 2.0f, kIconPixels / 2.0f}; }

PixelBox iconBox(int slot) { return {slot * kIconPixels, 0, (slot + 1) * kIconPixels, kIconPixels}; }

// Six rays from behind the badge, for the gold grades and up.
void drawRays(Canvas& canvas, int slot, Rgb colour) {
    const Vec2 c = iconCentre(slot);
    const DistanceFn rays = [c](Vec2 p) {
        const float angle = std::atan2(p.y - c.y, p.x - c.x);
        const float radius = std::hypot(p.x - c.x, p.y - c.y);
        // Spokes point between the badge's corners, where they can show.
        const float spoke = std::fabs(std::remainder(angle + kPi / 6, kPi / 3)) * radius;
        // Each spoke is 0.6 + 0.09 * radius wide on either side of its centre line and ends at
        // radius 16. A point at 30 degrees and radius 10 gives max(0 - 0.6 - 0.9, 10 - 16) = -1.5,
        // inside.
        return std::max(spoke - 0.6f - radius * 0.09f, radius - 16.0f);
    };
    // Drawn first by drawMedal so the badge covers the rays' inner ends; drawFlash uses the same
    // rays in slot 0.
    fillShape(canvas, iconBox(slot), rays, colour);
}

// Swept wings on both sides, for S and SS.
void drawWings(Canvas& canvas, int slot, Rgb light, Rgb dark) {
    const Vec2 c = iconCentre(slot);
    // Multiplying x by side mirrors the one set of feathers onto the left and the right.
    for (const float side : {-1.0f, 1.0f}) {
        const DistanceFn wing = [c, side](Vec2 p) {
            const float x = (p.x - c.x) * side;
            const float y = p.y - c.y;
            float d = 1e9f;
            // Three feathers joined by taking the smallest distance; each starts 8 pixels out and
            // runs up and outward, feather 0 from (8, -4) to (15, -10), feather 2 from (8, 3) to
            // (13, -2).
            for (int feather = 0; feather < 3; ++feather) {
                const Vec2 a{8.0f, -4.0f + feather * 3.5f};
                const Vec2 b{15.0f - feather * 1.0f, -10.0f + feather * 4.0f};
                d = std::min(d, chamferedStrokeDistance({x, y}, a, b, 1.3f));
            }
            return d;
        };
        paintEmbossed(canvas, iconBox(slot), wing,
                      {.top = light,
                       .bottom = dark,
                       .gradientTop = c.y - 10,
                       .gradientBottom = c.y + 6,
                       .bevelWidth = 1,
                       .bevelStrength = 0.5f});
    }
}

// The badge is two embossed hexagons: the full-size rim, then a smaller face painted over it,
// leaving a metal ring as wide as the inset.
void drawBadge(Canvas& canvas, int slot, const MedalLook& look) {
    const Vec2 c = iconCentre(slot);
    const float apothem = badgeApothem(look);
    const DistanceFn rim = [c, apothem](Vec2 p) { return flatHexDistance(p, c, apothem); };
    paintEmbossed(canvas, iconBox(slot), rim,
                  {.top = rgbHex(look.metalLight),
                   .bottom = rgbHex(look.metalDark),
                   .gradientTop = c.y - apothem,
                   .gradientBottom = c.y + apothem,
                   .bevelStrength = 0.7f});
    // With apothem 12.5 and inset 3 the gold face has apothem 9.5; the SS face has 10.5 - 3 = 7.5;
    // iron and copper keep a 2.5-pixel ring.
    const float inset = look.splendour >= 2 ? 3.0f : 2.5f;
    const DistanceFn face = [c, apothem, inset](Vec2 p) { return flatHexDistance(p, c, apothem - inset); };
    // The face is sunk into the rim: its bevel is lit from below.
    paintEmbossed(canvas, iconBox(slot), face,
                  {.top = rgbHex(look.faceTop),
                   .bottom = rgbHex(look.faceBottom),
                   .gradientTop = c.y - apothem,
                   .gradientBottom = c.y + apothem,
                   .outline = rgbHex(look.metalDark),
                   .outlineWidth = look.splendour >= 2 ? 0.8f : 0.0f,
                   .bevelWidth = 1.5f,
                   .bevelStrength = -0.5f});
}

// Small gems on the badge's six corners, for B and up.
void drawGems(Canvas& canvas, int slot, const MedalLook& look, Rgb gem) {
    const Vec2 c = iconCentre(slot);
    // 1.1547 is 2 / sqrt(3), turning the apothem into the corner radius; pulling in by 1.5 keeps
    // the gem on the badge. For B, 12.5 * 1.1547 - 1.5 is about 12.93.
    const float reach = badgeApothem(look) * 1.1547f - 1.5f;  // corner of the hexagon
    for (int corner = 0; corner < 6; ++corner) {
        // Corners at 0, 60, ... 300 degrees, the directions the ray spokes in drawRays fall
        // between.
        const float angle = corner * kPi / 3;
        const Vec2 at{c.x + reach * std::cos(angle), c.y + reach * std::sin(angle)};
        const DistanceFn shape = [at](Vec2 p) { return circleDistance(p, at, 1.4f); };
        paintEmbossed(canvas, iconBox(slot), shape,
                      {.top = mix(gem, Rgb{255, 255, 255}, 0.6f),
                       .bottom = gem,
                       .gradientTop = at.y - 1.5f,
                       .gradientBottom = at.y + 1.5f,
                       .outlineWidth = 0.6f,
                       .bevelWidth = 1.2f,
                       .bevelStrength = 0.8f});
    }
}

void drawLetters(Canvas& canvas, int slot, const MedalLook& look) {
    const std::string letters = look.letters;
    // SS gets the smaller layout so two letters fit the face; a single letter uses the larger one.
    const LetterLayout layout = letters.size() > 1 ? LetterLayout{1.55f, 1.35f, 1.0f} : LetterLayout{2.0f, 1.7f, 0};
    const float width = textWidth(letters, layout);
    const float height = 6 * layout.unit + 2 * layout.halfStroke;
    const Vec2 c = iconCentre(slot);
    // Centred on the slot, with the top-left corner rounded to whole pixels so every slot places
    // its letters at the same pixel offsets.
    const DistanceFn shape = textShape(letters, {std::round(c.x - width / 2), std::round(c.y - height / 2)}, layout);
    paintEmbossed(canvas, iconBox(slot), shape,
                  {.top = mix(rgbHex(look.metalLight), Rgb{255, 255, 255}, 0.5f),
                   .bottom = rgbHex(look.metalLight),
                   .gradientTop = c.y - height / 2,
                   .gradientBottom = c.y + height / 2,
                   .bevelWidth = 1,
                   .bevelStrength = 0.5f,
                   .shadowOffset = {1, 1},
                   .shadowOpacity = 0.5f});
}

// A small crown above the SS medal.
void drawCrown(Canvas& canvas, int slot) {
    const Vec2 c = iconCentre(slot);
    const DistanceFn crown = [c](Vec2 p) {
        // Crown coordinates are relative to a point 13 pixels above the medal centre, just above
        // the SS badge, whose apothem is 10.5.
        const Vec2 q{p.x - c.x, p.y - (c.y - 13)};
        // A band 9 wide and 2.4 high centred 1 below that point, joined with three spikes that
        // lean slightly outward from x -3.6, 0, 3.6 at the bottom to -4, 0, 4 at the top.
        const float band = boxDistance(q, {0, 1.0f}, {4.5f, 1.2f});
        float spikes = 1e9f;
        for (const float x : {-4.0f, 0.0f, 4.0f}) {
            spikes = std::min(spikes, chamferedStrokeDistance(q, {x * 0.9f, 0.5f}, {x, -2.5f}, 0.9f));
        }
        return std::min(band, spikes);
    };
    paintEmbossed(canvas, iconBox(slot), crown,
                  {.top = rgbHex(0xFFF4B0),
                   .bottom = rgbHex(0xC88A20),
                   .gradientTop = c.y - 17,
                   .gradientBottom = c.y - 10,
                   .bevelWidth = 1});
}

void drawMedal(Canvas& canvas, int grade) {
    const MedalLook& look = kMedals[grade];
    // Slot 0 belongs to the flare, so grade 0 (F) lands in slot 1.
    const int slot = grade + 1;
    // Layers go back to front: rays, wings, badge, gems, letters, crown, each painted over the
    // last. Rays come for A, S and SS, and SS takes the pale blue ones.
    if (look.splendour >= 5) {
        drawRays(canvas, slot, look.splendour >= 7 ? rgbHex(0xB8F0FF) : rgbHex(0xF8D060));
    }
    if (look.splendour >= 6) {
        drawWings(canvas, slot, rgbHex(look.metalLight), rgbHex(look.metalDark));
    }
    drawBadge(canvas, slot, look);
    if (look.splendour >= 4) {
        drawGems(canvas, slot, look, look.splendour >= 7 ? rgbHex(0x60E0FF) : rgbHex(0xE83050));
    }
    drawLetters(canvas, slot, look);
    if (look.splendour >= 7) {
        drawCrown(canvas, slot);
    }
}

// The flare: a white-hot badge with short rays, covering any medal's shape.
void drawFlash(Canvas& canvas) {
    // The flare's rays are drawn before the hexagon, which then covers their inner parts.
    drawRays(canvas, 0, rgbHex(0xC8ECFF));
    const Vec2 c = iconCentre(0);
    // Apothem 13.5 exceeds the largest badge's 12.5, so the flare hides any medal's badge when
    // laid over it.
    const DistanceFn hex = [c](Vec2 p) { return flatHexDistance(p, c, 13.5f); };
    fillShape(canvas, iconBox(0), hex, [](Vec2, float d) {
        // The colour follows depth inside the hexagon: at the edge it is the pale blue, 3 pixels
        // in it is halfway to white, and from 6 pixels in it is pure white.
        return mix(rgbHex(0x9CD8FF), Rgb{255, 255, 255}, std::clamp(-d / 6.0f, 0.0f, 1.0f));  // white-hot core
    });
}

}  // namespace

Image drawRankImage() {
    // The canvas starts all transparent; take moves the image out, so the canvas is not used after
    // it.
    Canvas canvas(kSheetWidth, kIconPixels);
    drawFlash(canvas);
    for (int grade = 0; grade < kGrades; ++grade) {
        drawMedal(canvas, grade);
    }
    return canvas.take();
}

}  // namespace morvane::assetgen

// bg00.bmp .. bg11.bmp: the pictures behind the well. bg00 (the mode menu) is
// calm; from bg01 each section's picture runs hotter than the last: the hue
// moves from night blue through teal, green, amber and red to violet, the hex
// grid gets finer and more of its cells light up, glows, rays and sparkles
// grow, and bg11 (level 1000) is all gold. Contrast stays moderate so the
// light HUD text reads over every one.
#include <array>

#include "ArtDrawers.h"
#include "BackgroundPainter.h"
#include "CanvasRandom.h"

namespace morvane::assetgen {

namespace {

constexpr int kSections = 12;

struct SectionLook {
    std::uint32_t top;     // sky at the top of the screen
    std::uint32_t bottom;  // and at the bottom
    std::uint32_t accent;  // grid lines, lit cells, glows
    float hexRadius;       // pixels; smaller is denser
    float lineOpacity;
    float litShare;
    float litOpacity;
    int glows;
    float glowStrength;  // 0..1 of the accent
    float rays;          // 0 for none
    int sparkles;
};

constexpr std::array<SectionLook, kSections> kSections_{{
    {0x161C30, 0x0C0E1A, 0x3C4C78, 34, 0.16f, 0.00f, 0.00f, 1, 0.12f, 0.00f, 0},
    {0x14204A, 0x0A0E24, 0x3C64C8, 30, 0.20f, 0.05f, 0.14f, 2, 0.18f, 0.00f, 4},
    {0x10284C, 0x081426, 0x2C8CC8, 28, 0.22f, 0.07f, 0.16f, 2, 0.22f, 0.00f, 8},
    {0x0C3044, 0x061820, 0x20B4B0, 26, 0.24f, 0.09f, 0.18f, 3, 0.24f, 0.00f, 12},
    {0x0E3430, 0x081A16, 0x30C878, 24, 0.26f, 0.11f, 0.20f, 3, 0.26f, 0.04f, 16},
    {0x243414, 0x10180A, 0x9CD040, 22, 0.26f, 0.13f, 0.22f, 4, 0.28f, 0.06f, 20},
    {0x3A2A10, 0x1C1208, 0xF0A830, 20, 0.28f, 0.15f, 0.22f, 4, 0.30f, 0.08f, 26},
    {0x401A10, 0x200A08, 0xF86A30, 18, 0.28f, 0.17f, 0.24f, 5, 0.32f, 0.10f, 32},
    {0x40101E, 0x20060E, 0xF03C5C, 16, 0.30f, 0.19f, 0.24f, 5, 0.34f, 0.12f, 40},
    {0x38104A, 0x1A0624, 0xE048D8, 15, 0.30f, 0.21f, 0.26f, 6, 0.36f, 0.14f, 48},
    {0x28145A, 0x12082C, 0x9C6CFF, 13, 0.32f, 0.24f, 0.28f, 7, 0.38f, 0.16f, 60},
    {0x3E2C0E, 0x1E1406, 0xF8D060, 12, 0.28f, 0.26f, 0.26f, 8, 0.36f, 0.20f, 80},
}};

void addSectionGlows(Canvas& canvas, const SectionLook& look, std::uint32_t seed) {
    ArtRandom random(seed);
    const Rgb accent = rgbHex(look.accent);
    for (int i = 0; i < look.glows; ++i) {
        const Vec2 centre{random.range(0, kShownWidth), random.range(0, kShownHeight)};
        addGlow(canvas, centre, random.range(50, 110), scaled(accent, look.glowStrength * random.range(0.5f, 1.0f)));
    }
}

}  // namespace

Image drawSectionBackground(int section) {
    const SectionLook& look = kSections_[section];
    const Rgb accent = rgbHex(look.accent);
    const std::uint32_t seed = 0x5EC70000u + static_cast<std::uint32_t>(section);
    Canvas canvas(kScreenPictureWidth, kScreenPictureHeight);
    paintVerticalGradient(canvas, rgbHex(look.top), rgbHex(look.bottom));
    addSectionGlows(canvas, look, seed);
    if (look.rays > 0) {
        addRays(canvas, {kShownWidth / 2.0f, -40}, 9, accent, look.rays);
    }
    paintHexGrid(canvas, {.radius = look.hexRadius,
                          .line = accent,
                          .lineOpacity = look.lineOpacity,
                          .litShare = look.litShare,
                          .litOpacity = look.litOpacity,
                          .seed = seed});
    addSparkles(canvas, look.sparkles, mix(accent, Rgb{255, 255, 255}, 0.6f), seed);
    applyVignette(canvas, 0.45f);
    return canvas.take();
}

}  // namespace morvane::assetgen

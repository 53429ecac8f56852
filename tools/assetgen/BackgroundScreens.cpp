// The pictures behind the ranking tables (scorebg.bmp) and the window
// settings (logobg.bmp): quiet skies with dark plates where the text goes.
// The ranking's title sits at y 10, its column heads at y 60 and its five
// rows of 16-pixel text at y 85, 105, ..., 165; the settings' grey text at
// y 50..78 and 195..218.
#include <cmath>

#include "ArtDrawers.h"
#include "BackgroundPainter.h"
#include "TilePalette.h"

namespace morvane::assetgen {

namespace {

constexpr int kRankRows = 5;
constexpr int kFirstRowTop = 83;  // pixels; each row's plate is 20 high
constexpr int kRowPitch = 20;

// A cluster of cells in the corner, like the bottom of a well.
void paintCornerCells(Canvas& canvas, Vec2 start, int direction, float opacity) {
    constexpr float kApothem = 8;
    constexpr float kColumnStep = kApothem * 1.7320508f;
    constexpr int kHeights[] = {3, 2, 2, 1};
    for (int column = 0; column < 4; ++column) {
        for (int level = 0; level < kHeights[column]; ++level) {
            const Vec2 centre{start.x + direction * column * kColumnStep,
                              start.y - column % 2 * kApothem - level * 2 * kApothem};
            const int colour = 1 + (column * 5 + level * 3 + (direction > 0 ? 0 : 4)) % kCellColours;
            paintGemHex(canvas, centre, kApothem - 0.5f, cellColour(colour), opacity);
        }
    }
}

}  // namespace

Image drawScoreBackground() {
    Canvas canvas(kScreenPictureWidth, kScreenPictureHeight);
    paintVerticalGradient(canvas, rgbHex(0x201448), rgbHex(0x0A0818));
    addGlow(canvas, {160, 20}, 150, rgbHex(0x30246C));
    paintHexGrid(canvas, {.radius = 26,
                          .line = rgbHex(0x7058C8),
                          .lineOpacity = 0.14f,
                          .litShare = 0.04f,
                          .litOpacity = 0.12f,
                          .seed = 0x5C0BE5u});
    addSparkles(canvas, 24, rgbHex(0xB8B0F0), 0x5C0BE6u);
    applyVignette(canvas, 0.45f);
    paintPlate(canvas, {40, 4, 280, 32}, 0.55f, rgbHex(0xD8B060));
    paintPlate(canvas, {96, 36, 224, 58}, 0.4f, rgbHex(0x6C5CB0));
    paintPlate(canvas, {4, 58, 316, 80}, 0.35f, rgbHex(0x6C5CB0));
    for (int row = 0; row < kRankRows; ++row) {
        const int top = kFirstRowTop + row * kRowPitch;
        paintPlate(canvas, {4, top, 316, top + kRowPitch - 2}, row % 2 ? 0.38f : 0.5f, rgbHex(0x40367C));
    }
    paintCornerCells(canvas, {10, 236}, 1, 0.85f);
    paintCornerCells(canvas, {310, 236}, -1, 0.85f);
    return canvas.take();
}

Image drawLogoBackground() {
    Canvas canvas(kScreenPictureWidth, kScreenPictureHeight);
    paintVerticalGradient(canvas, rgbHex(0x0E2038), rgbHex(0x060A14));
    addGlow(canvas, {160, 130}, 120, rgbHex(0x143450));
    paintHexGrid(canvas, {.radius = 32,
                          .line = rgbHex(0x3C7CA8),
                          .lineOpacity = 0.14f,
                          .litShare = 0.03f,
                          .litOpacity = 0.10f,
                          .seed = 0x1060B6u});
    // The game's emblem, large and faint, between the two groups of text.
    const Rgb tints[] = {cellColour(1), cellColour(3), cellColour(5), cellColour(6)};
    const Vec2 cells[] = {{-1, -1}, {0, -2}, {1, -1}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        const Vec2 centre{160 + cells[i].x * 26, 152 + cells[i].y * 15};
        paintGemHex(canvas, centre, 14.5f, tints[i], 0.35f);
    }
    applyVignette(canvas, 0.5f);
    paintPlate(canvas, {12, 42, 308, 84}, 0.5f, rgbHex(0x3C6C90));
    paintPlate(canvas, {136, 188, 212, 224}, 0.5f, rgbHex(0x3C6C90));
    return canvas.take();
}

}  // namespace morvane::assetgen

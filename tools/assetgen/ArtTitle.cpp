// title.bmp: the name in large bevelled letters with a halo, over a night sky
// with a hex grid; hex cells tumble down the left into a pile at the bottom.
// The menu is drawn over the right-hand middle (x 184..280, y 128..208), so
// that part holds only a dark, quiet plate.
#include <array>
#include <cmath>

#include "ArtDrawers.h"
#include "BackgroundPainter.h"
#include "CanvasEmboss.h"
#include "CanvasLetters.h"
#include "TilePalette.h"

namespace morvane::assetgen {

namespace {

constexpr const char* kName = "MORVANE";
constexpr LetterLayout kNameLayout{5.2f, 3.3f, 5.0f};
constexpr float kNameTop = 34;
constexpr PixelBox kMenuPlate{176, 120, 288, 216};

void paintSky(Canvas& canvas) {
    paintVerticalGradient(canvas, rgbHex(0x1E1650), rgbHex(0x080A1E));
    addGlow(canvas, {160, 58}, 190, rgbHex(0x3A2C8C));
    addRays(canvas, {160, 58}, 14, rgbHex(0x6C5CE0), 0.10f);
    paintHexGrid(canvas, {.radius = 20,
                          .line = rgbHex(0x6878E8),
                          .lineOpacity = 0.12f,
                          .litShare = 0.05f,
                          .litOpacity = 0.16f,
                          .seed = 0x7171E0u});
    addSparkles(canvas, 40, rgbHex(0xC8D0FF), 0x57A125u);
    applyVignette(canvas, 0.5f);
}

struct FallingCell {
    float x;
    float y;
    float apothem;
    int colour;
    float opacity;
};

// Cells in flight on the left, plus two far-off ones on the right edge.
constexpr std::array<FallingCell, 9> kFallingCells{{
    {34, 112, 9, 4, 0.9f},
    {78, 98, 7, 7, 0.55f},
    {130, 124, 10, 1, 0.95f},
    {56, 146, 8, 6, 0.8f},
    {150, 92, 5, 9, 0.4f},
    {18, 84, 5, 3, 0.35f},
    {300, 112, 6, 8, 0.35f},
    {306, 214, 9, 5, 0.7f},
    {284, 226, 7, 2, 0.6f},
}};

// A heap of cells on a flat-topped hex grid, higher toward the left.
void paintPile(Canvas& canvas) {
    constexpr float kApothem = 10;
    constexpr float kColumnStep = kApothem * 1.7320508f;               // 3/2 of the corner radius
    constexpr std::array<int, 9> kHeights{4, 4, 3, 3, 2, 2, 2, 1, 1};  // cells per column
    for (int column = 0; column < static_cast<int>(kHeights.size()); ++column) {
        for (int level = 0; level < kHeights[column]; ++level) {
            const Vec2 centre{8 + column * kColumnStep, 236 - column % 2 * kApothem - level * 2 * kApothem};
            const int colour = 1 + (column * 3 + level * 7) % kCellColours;
            paintGemHex(canvas, centre, kApothem - 0.5f, cellColour(colour), 1);
        }
    }
}

// A streak of the cell's colour above it, fading upward: the cell is falling.
void addTrail(Canvas& canvas, const FallingCell& cell) {
    const float length = cell.apothem * 4;
    const Rgb colour = scaled(cellColour(cell.colour), 0.35f * cell.opacity);
    for (int y = static_cast<int>(cell.y - length); y < static_cast<int>(cell.y); ++y) {
        const float along = (cell.y - y) / length;  // 0 at the cell, 1 at the tail
        for (int x = static_cast<int>(cell.x - cell.apothem); x <= static_cast<int>(cell.x + cell.apothem); ++x) {
            const float across = 1 - std::fabs(x + 0.5f - cell.x) / cell.apothem;
            canvas.put(x, y, added(canvas.at(x, y), scaled(colour, (1 - along) * across)));
        }
    }
}

void paintCells(Canvas& canvas) {
    for (const FallingCell& cell : kFallingCells) {
        addTrail(canvas, cell);
        paintGemHex(canvas, {cell.x, cell.y}, cell.apothem, cellColour(cell.colour), cell.opacity);
    }
    paintPile(canvas);
}

// Light spilling around the letters, strongest at their edge.
void addHalo(Canvas& canvas, const DistanceFn& name, PixelBox box) {
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const float d = name({x + 0.5f, y + 0.5f});
            if (d > 0 && d < 14) {
                const float t = 1 - d / 14;
                canvas.put(x, y, added(canvas.at(x, y), scaled(rgbHex(0x7C5CFF), 0.55f * t * t)));
            }
        }
    }
}

void paintName(Canvas& canvas) {
    const float width = textWidth(kName, kNameLayout);
    const float height = 6 * kNameLayout.unit + 2 * kNameLayout.halfStroke;
    const Vec2 origin{std::round((kShownWidth - width) / 2), kNameTop};
    const DistanceFn name = textShape(kName, origin, kNameLayout);
    const PixelBox box{0, 0, kShownWidth, 110};
    addHalo(canvas, name, box);
    paintEmbossed(canvas, box, name,
                  {.top = rgbHex(0xF4FCFF),
                   .bottom = rgbHex(0x9A5CF0),
                   .gradientTop = kNameTop,
                   .gradientBottom = kNameTop + height,
                   .outline = rgbHex(0x140C34),
                   .outlineWidth = 2,
                   .bevelWidth = 3,
                   .bevelStrength = 0.75f,
                   .shadowOffset = {4, 4},
                   .shadowOpacity = 0.6f});
    // A rule under the name with a hex at each end and one in the middle.
    const float ruleY = kNameTop + height + 12;
    fillShape(
        canvas, box,
        [&](Vec2 p) {
            return boxDistance(p, {160, ruleY}, {width / 2 - 8, 0.6f});
        },
        rgbHex(0x8C7CF0), 0.8f);
    for (const float x : {160 - width / 2 + 4, 160.0f, 160 + width / 2 - 4}) {
        paintGemHex(canvas, {x, ruleY}, 3.5f, rgbHex(0xB8A8FF), 1);
    }
}

}  // namespace

Image drawTitleImage() {
    Canvas canvas(kScreenPictureWidth, kScreenPictureHeight);
    paintSky(canvas);
    paintCells(canvas);
    paintPlate(canvas, kMenuPlate, 0.55f, rgbHex(0x4A4C90));
    paintName(canvas);
    return canvas.take();
}

}  // namespace morvane::assetgen

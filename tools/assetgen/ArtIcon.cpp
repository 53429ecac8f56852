// icon.bmp: the window's icon, the logo's emblem at icon size: four gem cells
// in the players' colours, packed like a compact piece on a black (clear)
// ground. The desktop's icons are the same drawing at larger sizes.
#include <array>

#include "ArtDrawers.h"
#include "BackgroundPainter.h"
#include "TilePalette.h"

namespace morvane::assetgen {

namespace {

constexpr int kWindowIconPixels = 32;
constexpr float kApothemPerPixel = 5.4f / kWindowIconPixels;
constexpr float kColumnsPerApothem = 1.7320508f;  // flat-topped cells side by side

}  // namespace

Image drawIconImage() { return drawIconImage(kWindowIconPixels); }

Image drawIconImage(int pixels) {
    const float apothem = kApothemPerPixel * pixels;
    const float columnStep = apothem * kColumnsPerApothem;
    Canvas canvas(pixels, pixels);
    // (column, half-row) of each player's cell: a flower of four around the middle.
    constexpr std::array<std::array<int, 2>, kPlayers> kCells{{{-1, -1}, {0, -2}, {1, -1}, {0, 0}}};
    const Vec2 centre{pixels / 2.0f, pixels / 2.0f + 1.5f * apothem};
    for (int player = 0; player < kPlayers; ++player) {
        const auto [column, halfRow] = kCells[player];
        paintGemHex(canvas, {centre.x + column * columnStep, centre.y + halfRow * apothem},
                    apothem - 0.4f * pixels / kWindowIconPixels, playerColour(player), 1);
    }
    return canvas.take();
}

}  // namespace morvane::assetgen

// icon.bmp: the window's icon, the logo's emblem at icon size: four gem cells
// in the players' colours, packed like a compact piece on a black (clear)
// ground.
#include <array>

#include "ArtDrawers.h"
#include "BackgroundPainter.h"
#include "TilePalette.h"

namespace morvane::assetgen {

namespace {

constexpr int kIconPixels = 32;
constexpr float kApothem = 5.4f;
constexpr float kColumnStep = kApothem * 1.7320508f;  // flat-topped cells side by side

}  // namespace

Image drawIconImage() {
    Canvas canvas(kIconPixels, kIconPixels);
    // (column, half-row) of each player's cell: a flower of four around the middle.
    constexpr std::array<std::array<int, 2>, kPlayers> kCells{{{-1, -1}, {0, -2}, {1, -1}, {0, 0}}};
    const Vec2 centre{kIconPixels / 2.0f, kIconPixels / 2.0f + 1.5f * kApothem};
    for (int player = 0; player < kPlayers; ++player) {
        const auto [column, halfRow] = kCells[player];
        paintGemHex(canvas, {centre.x + column * kColumnStep, centre.y + halfRow * kApothem}, kApothem - 0.4f,
                    playerColour(player), 1);
    }
    return canvas.take();
}

}  // namespace morvane::assetgen

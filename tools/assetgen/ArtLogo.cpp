// logo.bmp: the name "Morvane" in hand-placed pixels (it is shown at 1x, so
// every stem is two pixels wide to stay legible) under an emblem of four hex
// cells in the four players' colours.
#include <array>
#include <string_view>

#include "ArtDrawers.h"
#include "Canvas.h"
#include "TileCells.h"
#include "TilePalette.h"

namespace morvane::assetgen {

namespace {

constexpr int kLogoWidth = 64;
constexpr int kLogoHeight = 32;
constexpr int kLetterRows = 9;
constexpr int kTextTop = 20;
constexpr int kLetterGap = 1;

struct PixelGlyph {
    int width;
    std::array<std::string_view, kLetterRows> rows;  // '#' drawn; lower case sits on the last row
};

constexpr std::array<PixelGlyph, 7> kName{{
    {8, {"##....##", "###..###", "########", "##.##.##", "##....##", "##....##", "##....##", "##....##", "##....##"}},
    {6, {"", "", "", ".####.", "##..##", "##..##", "##..##", "##..##", ".####."}},
    {6, {"", "", "", "##.###", "####..", "###...", "##....", "##....", "##...."}},
    {6, {"", "", "", "##..##", "##..##", "##..##", ".####.", ".####.", "..##.."}},
    {6, {"", "", "", ".####.", "....##", ".#####", "##..##", "##..##", ".#####"}},
    {6, {"", "", "", "#####.", "##..##", "##..##", "##..##", "##..##", "##..##"}},
    {6, {"", "", "", ".####.", "##..##", "######", "##....", "##...#", ".####."}},
}};

bool lit(const PixelGlyph& glyph, int x, int y) {
    return y >= 0 && y < kLetterRows && x >= 0 && x < static_cast<int>(glyph.rows[y].size()) && glyph.rows[y][x] == '#';
}

int nameWidth() {
    int width = 0;
    for (const PixelGlyph& glyph : kName) {
        width += glyph.width + kLetterGap;
    }
    return width - kLetterGap;
}

// Ice white at the top of the letters to violet at the baseline.
Rgb letterColour(int row) { return mix(rgbHex(0xF0FAFF), rgbHex(0x8C64F0), row / (kLetterRows - 1.0f)); }

void drawGlyph(Canvas& canvas, const PixelGlyph& glyph, int left) {
    for (int y = -1; y <= kLetterRows; ++y) {
        for (int x = -1; x <= glyph.width; ++x) {
            bool nearStroke = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    nearStroke = nearStroke || lit(glyph, x + dx, y + dy);
                }
            }
            if (lit(glyph, x, y)) {
                canvas.put(left + x, kTextTop + y, letterColour(y));
            } else if (nearStroke && !canvas.opaqueAt(left + x, kTextTop + y)) {
                canvas.put(left + x, kTextTop + y, rgbHex(0x1A1238));  // outline against any backdrop
            }
        }
    }
}

// Four cells in the arrangement of a compact piece, one per player colour.
void drawEmblem(Canvas& canvas) {
    constexpr std::array<std::array<int, 2>, 4> kCells{{{-1, -1}, {0, -2}, {1, -1}, {0, 0}}};
    const int centreX = kLogoWidth / 2 - 4;
    const int bottomY = 10;
    for (int player = 0; player < kPlayers; ++player) {
        const auto [dx, dy] = kCells[player];
        drawCellTile(canvas, centreX + 6 * dx, bottomY + 4 * dy, playerColour(player), 0);
    }
}

}  // namespace

Image drawLogoImage() {
    Canvas canvas(kLogoWidth, kLogoHeight);
    drawEmblem(canvas);
    int left = (kLogoWidth - nameWidth()) / 2;
    for (const PixelGlyph& glyph : kName) {
        drawGlyph(canvas, glyph, left);
        left += glyph.width + kLetterGap;
    }
    return canvas.take();
}

}  // namespace morvane::assetgen

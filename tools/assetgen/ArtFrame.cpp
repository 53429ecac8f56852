// frame.bmp: the well's frame, whose inner edge follows the hexagons of the
// outer cells so the well looks cut from a hex grid, and the curtain that
// rises over the well when a game ends (its top rows lead the way up).
#include <algorithm>
#include <cmath>
#include <vector>

#include "ArtDrawers.h"
#include "Canvas.h"
#include "CanvasShapes.h"
#include "TileGeometry.h"
#include "graphics/Atlas.h"

namespace morvane::assetgen {

namespace {

constexpr int kSheetPixels = 256;
constexpr int kFrameWidth = atlas::kWellFrame.width;
constexpr int kFrameHeight = atlas::kWellFrame.height;
constexpr int kWellLeft = 8;  // frame-relative position of column 0, half-row 0
constexpr int kWellTop = 4;
constexpr int kColumns = 13;
constexpr int kFirstRow = -1;  // the hidden row's lower half shows below the top border
constexpr int kLastRow = 19;
constexpr int kCurtainLeft = atlas::kCurtain.x;

using Mask = std::vector<bool>;

// The pixels that belong to a cell of the well (the frame leaves them clear).
Mask wellMask() {
    Mask inside(kFrameWidth * kFrameHeight, false);
    for (int column = 0; column < kColumns; ++column) {
        for (int row = kFirstRow; row <= kLastRow; ++row) {
            const int left = kWellLeft + kColumnStepPixels * column;
            const int top = kWellTop + kHalfRowPixels * (2 * row + column % 2);
            for (int y = std::max(top, kWellTop); y < top + kTilePixels; ++y) {
                for (int x = left; x < left + kTilePixels; ++x) {
                    if (inCell(x - left, y - top)) {
                        inside[y * kFrameWidth + x] = true;
                    }
                }
            }
        }
    }
    return inside;
}

// Steps from (x, y) to the nearest well pixel, counting diagonal steps as one; 0 inside.
int stepsToWell(const Mask& inside, int x, int y, int limit) {
    for (int steps = 0; steps <= limit; ++steps) {
        for (int dy = -steps; dy <= steps; ++dy) {
            for (int dx = -steps; dx <= steps; ++dx) {
                const int px = x + dx;
                const int py = y + dy;
                if (px >= 0 && py >= 0 && px < kFrameWidth && py < kFrameHeight && inside[py * kFrameWidth + px]) {
                    return steps;
                }
            }
        }
    }
    return limit + 1;
}

Rgb framePixel(int x, int y, int toWell) {
    const int toEdge = std::min({x, y, kFrameWidth - 1 - x, kFrameHeight - 1 - y});
    if (toEdge == 0) {
        return rgbHex(kNearBlackHex);
    }
    if (toWell == 1) {
        return rgbHex(0x161A2C);  // the lip where the frame meets the cells
    }
    if (toWell == 2) {
        return rgbHex(0x52C8F0);  // a thin neon trim tracing the hexagons
    }
    if (toEdge == 1) {
        const bool lit = x == 1 || y == 1;
        return rgbHex(lit ? 0x8A94B8 : 0x262A40);
    }
    // Brushed metal: a vertical sheen with a faint grain.
    const float sheen = 0.5f + 0.5f * std::cos((y * 0.045f) + (x * 0.02f));
    const float grain = ((x * 37 + y * 11) % 7) / 7.0f;
    return mix(rgbHex(0x343A58), rgbHex(0x50587C), 0.7f * sheen + 0.15f * grain);
}

// Small hexagonal rivets along the sides and the floor plate.
void drawRivets(Canvas& canvas) {
    const auto rivet = [&canvas](float cx, float cy) {
        const DistanceFn shape = [cx, cy](Vec2 p) { return flatHexDistance(p, {cx, cy}, 1.6f); };
        const PixelBox box{static_cast<int>(cx) - 3, static_cast<int>(cy) - 3, static_cast<int>(cx) + 4,
                           static_cast<int>(cy) + 4};
        fillShape(canvas, box, shape, [shape](Vec2 p, float) {
            const Vec2 n = surfaceNormal(shape, p);
            return mix(rgbHex(0x7C86AC), rgbHex(0x1C2034), std::clamp(0.5f + 0.5f * (n.x + n.y), 0.0f, 1.0f));
        });
    };
    for (int y = 24; y < 160; y += 32) {
        rivet(4.0f, static_cast<float>(y));
        rivet(kFrameWidth - 4.0f, static_cast<float>(y));
    }
    for (int x = 16; x < kFrameWidth; x += 32) {
        rivet(static_cast<float>(x), kFrameHeight - 4.5f);
    }
}

void drawWellFrame(Canvas& canvas) {
    const Mask inside = wellMask();
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            const int toWell = stepsToWell(inside, x, y, 2);
            if (toWell > 0) {
                canvas.put(x, y, framePixel(x, y, toWell));
            }
        }
    }
    drawRivets(canvas);
}

// Velvet folds in deep indigo; the top rows are a brass rail, since the top
// edge is what moves when the curtain rises or sinks.
Rgb curtainPixel(int x, int y) {
    constexpr int kRailRows = 6;
    if (y < kRailRows) {
        const float rail[kRailRows] = {0.35f, 0.95f, 0.8f, 0.6f, 0.4f, 0.15f};
        return mix(rgbHex(0x3A2410), rgbHex(0xF8D878), rail[y]);
    }
    const float fold = 0.5f + 0.5f * std::cos(x * 2.0f * 3.14159265f / 12.0f);
    const float depth = std::min(1.0f, (y - kRailRows) / 12.0f);  // shade under the rail
    const Rgb velvet = mix(rgbHex(0x1C1040), rgbHex(0x5A34A0), fold * fold);
    return mix(rgbHex(0x120A24), velvet, 0.55f + 0.45f * depth);
}

void drawCurtain(Canvas& canvas) {
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            canvas.put(kCurtainLeft + x, y, curtainPixel(x, y));
        }
    }
    const DistanceFn emblem = [](Vec2 p) {
        // Low on the curtain, clear of the result texts shown across its middle.
        const Vec2 centre{kCurtainLeft + kFrameWidth / 2.0f, 134.0f};
        return std::fabs(flatHexDistance(p, centre, 14.0f)) - 1.2f;
    };
    fillShape(canvas, {kCurtainLeft, 0, kCurtainLeft + kFrameWidth, kFrameHeight}, emblem,
              [](Vec2, float) { return rgbHex(0xC8A050); });
}

}  // namespace

Image drawFrameImage() {
    Canvas canvas(kSheetPixels, kSheetPixels);
    drawWellFrame(canvas);
    drawCurtain(canvas);
    return canvas.take();
}

}  // namespace morvane::assetgen

// The title menu's selection frame: ten animation frames of a 96x16 box that
// the game draws over the highlighted 80-pixel item (8 pixels to spare on
// either side), advancing one frame every 3 game frames.
//
// The box is a one-pixel line around the edge, so that it never covers the
// item's letters (rows 2..13); the 8-pixel ends are thick brackets with
// chevrons pointing at the item. Two bright comets with fading tails run
// clockwise around the line, half a lap apart, each a full lap per 10
// frames; the chevrons pulse.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "Words.h"

namespace morvane::assetgen::lettering {

namespace {

constexpr int kFrameCount = 10;
constexpr int kBracketWidth = 8;       // the ends outside the item
constexpr double kTailLength = 56.0;   // pixels of path behind the comet's head
constexpr Rgb kLineColour = 0x4680E0;  // the line where the comet is not
constexpr Rgb kBracketColour = 0x70ACFF;
constexpr Rgb kCometColour = 0xFFFFFF;
constexpr Rgb kDarkColour = 0x0C1230;

using Point = std::pair<int, int>;

// The line's pixels clockwise from the top-left, corners cut by one pixel.
std::vector<Point> outlinePath(int w, int h) {
    std::vector<Point> path;
    for (int x = 2; x <= w - 3; ++x) path.emplace_back(x, 0);
    path.emplace_back(w - 2, 1);
    for (int y = 2; y <= h - 3; ++y) path.emplace_back(w - 1, y);
    path.emplace_back(w - 2, h - 2);
    for (int x = w - 3; x >= 2; --x) path.emplace_back(x, h - 1);
    path.emplace_back(1, h - 2);
    for (int y = h - 3; y >= 2; --y) path.emplace_back(0, y);
    path.emplace_back(1, 1);
    return path;
}

bool inBracket(int x, int w) { return x < kBracketWidth || x >= w - kBracketWidth; }

// Brightness 0..1 that a comet with its head at head gives path index i.
double cometGlow(int i, double head, int length) {
    const double behind = std::fmod(head - i + 2.0 * length, static_cast<double>(length));
    if (behind > kTailLength) return 0.0;
    return std::pow(1.0 - behind / kTailLength, 1.6);
}

// Colour of the path pixel at index i when the first comet's head is at head.
Rgb pathColour(int i, double head, int length, int x, int w) {
    const Rgb base = inBracket(x, w) ? kBracketColour : kLineColour;
    const double glow = std::max(cometGlow(i, head, length), cometGlow(i, head + length / 2.0, length));
    return mixRgb(base, kCometColour, glow);
}

// Inward-pointing chevron of the left bracket (mirrored on the right).
constexpr const char* kChevron[] = {
    "#..", "##.", ".##", ".##", "##.", "#..",
};

// Dark backing just inside the line, so that it reads over any picture: in
// the item's columns only on rows 1 and h - 2, where the item has its own
// dark ring; in the brackets three columns deep.
void drawBacking(Image& image, const Rect& region) {
    const int w = region.w;
    const int h = region.h;
    for (int x = 1; x < w - 1; ++x) {
        putPixel(image, region, region.x + x, region.y + 1, kDarkColour);
        putPixel(image, region, region.x + x, region.y + h - 2, kDarkColour);
    }
    for (int y = 2; y < h - 2; ++y) {
        for (int x : {1, 2, 3, w - 4, w - 3, w - 2}) putPixel(image, region, region.x + x, region.y + y, kDarkColour);
    }
}

void drawChevrons(Image& image, const Rect& region, int frame) {
    const double pulse = 0.5 + 0.5 * std::cos(2.0 * std::numbers::pi * frame / kFrameCount);
    GlyphMask left = maskFromRows(kChevron, 6);
    GlyphMask right(left.width, left.height);
    for (int y = 0; y < left.height; ++y) {
        for (int x = 0; x < left.width; ++x) right.set(left.width - 1 - x, y, left.at(x, y));
    }
    LetterStyle style;
    const Rgb lit = mixRgb(kBracketColour, 0xFFFFFF, 0.25 + 0.75 * pulse);
    style.fill = verticalRamp({lit, mixRgb(lit, kBracketColour, 0.5)});
    style.bandBottom = left.height - 1;
    style.edge = Edge::Ring;
    style.edgeColour = kDarkColour;
    const int y = region.y + (region.h - left.height) / 2;
    paintLetters(image, region, region.x + 3, y, left, style);
    paintLetters(image, region, region.x + region.w - 3 - right.width, y, right, style);
}

}  // namespace

void drawSelectionFrame(Image& image, const Rect& region, int frame) {
    const int w = region.w;
    const int h = region.h;
    drawBacking(image, region);
    const std::vector<Point> path = outlinePath(w, h);
    const int length = static_cast<int>(path.size());
    const double head = static_cast<double>(frame) * length / kFrameCount;
    for (int i = 0; i < length; ++i) {
        const auto [x, y] = path[static_cast<std::size_t>(i)];
        const Rgb colour = pathColour(i, head, length, x, w);
        putPixel(image, region, region.x + x, region.y + y, colour);
        // The brackets are two pixels thick: a darker second line just
        // inside the edge (the cut corners have none).
        const bool onEdge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
        if (!onEdge || !inBracket(x, w)) continue;
        const int inX = x == 0 ? 1 : (x == w - 1 ? w - 2 : x);
        const int inY = y == 0 ? 1 : (y == h - 1 ? h - 2 : y);
        putPixel(image, region, region.x + inX, region.y + inY, scaleRgb(colour, 0.78));
    }
    drawChevrons(image, region, frame);
}

}  // namespace morvane::assetgen::lettering

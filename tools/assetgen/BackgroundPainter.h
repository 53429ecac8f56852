// The layers the full-screen pictures are built from: gradients, a hexagon
// grid with lit cells, soft glows, light rays, sparkles and a vignette. Each
// layer works on an opaque canvas and is deterministic.
#pragma once

#include <cstdint>

#include "Canvas.h"
#include "CanvasShapes.h"

namespace morvane::assetgen {

inline constexpr int kScreenPictureWidth = 512;  // the texture; 320 x 240 of it is shown
inline constexpr int kScreenPictureHeight = 256;
inline constexpr int kShownWidth = 320;
inline constexpr int kShownHeight = 240;

// Top colour to bottom colour over the shown height; the rest continues the last row.
void paintVerticalGradient(Canvas& canvas, Rgb top, Rgb bottom);

struct HexGridLook {
    float radius = 24;         // centre to corner of a grid cell, pixels
    Rgb line;                  // colour of the cell edges
    float lineOpacity = 0.2f;  // strength of the edges
    float litShare = 0.1f;     // share of cells filled with a tint
    float litOpacity = 0.2f;   // strongest tint of a lit cell
    std::uint32_t seed = 1;    // which cells are lit
};

void paintHexGrid(Canvas& canvas, const HexGridLook& look);

// Adds light around a point, fading to nothing at `radius`.
void addGlow(Canvas& canvas, Vec2 centre, float radius, Rgb colour);

// Beams fanning out from `source`: `count` of them, light added up to `strength`.
void addRays(Canvas& canvas, Vec2 source, int count, Rgb colour, float strength);

// Small four-pointed twinkles at places chosen by the seed.
void addSparkles(Canvas& canvas, int count, Rgb colour, std::uint32_t seed);

// Darkens towards the shown picture's corners by up to `strength` (0..1).
void applyVignette(Canvas& canvas, float strength);

// A calm plate for text to sit on: the box darkened by `shade` (0..1), its
// corners cut, edged with a thin line of `edge`.
void paintPlate(Canvas& canvas, PixelBox box, float shade, Rgb edge);

// A large bevelled hex cell, like the well's cells but at any size; opacity
// below 1 lets it sink into the distance.
void paintGemHex(Canvas& canvas, Vec2 centre, float apothem, Rgb colour, float opacity);

}  // namespace morvane::assetgen

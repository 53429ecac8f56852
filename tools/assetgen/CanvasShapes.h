// Shapes as signed distance functions (negative inside, in pixels) and the
// painter that fills them: smooth edges, bevels and outlines all come from the
// same distance, at any size.
#pragma once

#include <functional>

#include "Canvas.h"

namespace morvane::assetgen {

struct Vec2 {
    float x = 0;
    float y = 0;
};

using DistanceFn = std::function<float(Vec2)>;
// Colour of a covered point p whose distance to the shape's edge is d (< 0).
using ShadeFn = std::function<Rgb(Vec2 p, float d)>;

// Pixels of a canvas region, left, top, right and bottom exclusive.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A hexagon with flat top and bottom edges, like the game's cells: apothem is
// the distance from the centre to the top edge.
float flatHexDistance(Vec2 p, Vec2 centre, float apothem);
float circleDistance(Vec2 p, Vec2 centre, float radius);
float boxDistance(Vec2 p, Vec2 centre, Vec2 halfSize);
// A stroke along a segment whose ends and corners are cut at 45 degrees.
float chamferedStrokeDistance(Vec2 p, Vec2 a, Vec2 b, float halfWidth);

// The outward direction of the shape's edge nearest to p (unit length).
Vec2 surfaceNormal(const DistanceFn& shape, Vec2 p);

// Fills the shape within box: each pixel is sampled at its centre and mixed
// over the canvas by how much of it lies inside, times opacity.
void fillShape(Canvas& canvas, PixelBox box, const DistanceFn& shape, const ShadeFn& shade, float opacity = 1);
void fillShape(Canvas& canvas, PixelBox box, const DistanceFn& shape, Rgb colour, float opacity = 1);

}  // namespace morvane::assetgen

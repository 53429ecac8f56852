// Paints a shape as a raised, lit object: drop shadow, outline, a gradient
// body and a bevel whose edges catch the light from the top left. Used for
// the title lettering, the medals and the versus icons.
#pragma once

#include "CanvasShapes.h"

namespace morvane::assetgen {

struct EmbossStyle {
    Rgb top;                // body colour at gradientTop
    Rgb bottom;             // body colour at gradientBottom
    float gradientTop = 0;  // canvas rows of the body gradient
    float gradientBottom = 1;
    Rgb outline{14, 10, 24};  // near-black ink
    float outlineWidth = 1;   // pixels around the shape; 0 for none
    float bevelWidth = 2;     // pixels inside the edge that are lit or shaded
    float bevelStrength = 0.6f;
    Vec2 shadowOffset{2, 2};
    float shadowOpacity = 0;  // 0 for no drop shadow
    float opacity = 1;        // below 1 the whole object is see-through
};

void paintEmbossed(Canvas& canvas, PixelBox box, const DistanceFn& shape, const EmbossStyle& style);

}  // namespace morvane::assetgen

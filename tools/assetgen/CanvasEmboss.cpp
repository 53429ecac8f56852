// Layered painting of a raised shape, back to front.
#include "CanvasEmboss.h"

#include <algorithm>

namespace morvane::assetgen {

namespace {

constexpr Vec2 kLightFrom{-0.6f, -0.8f};  // unit vector toward the light: up and left
const Rgb kHighlight{255, 255, 255};
const Rgb kShade = rgbHex(0x0C0818);

Rgb bodyColour(const EmbossStyle& style, const DistanceFn& shape, Vec2 p, float d) {
    // This is the row's place within the gradient band, clamped to 0..1, so rows outside the band
    // take the end colours. For example, with gradientTop 10 and gradientBottom 30, row 20 gives t
    // = 0.5.
    const float t = std::clamp((p.y - style.gradientTop) / (style.gradientBottom - style.gradientTop), 0.0f, 1.0f);
    const Rgb body = mix(style.top, style.bottom, t);
    // d is negative inside the shape. Pixels deeper than bevelWidth from the edge keep the plain
    // gradient.
    if (style.bevelWidth <= 0 || d < -style.bevelWidth) {
        return body;
    }
    const Vec2 n = surfaceNormal(shape, p);
    const float facing = n.x * kLightFrom.x + n.y * kLightFrom.y;
    // The weight rises from 0 at depth bevelWidth to bevelStrength at the edge. With width 2 and
    // strength 0.6, d = -1 gives 0.3.
    const float weight = style.bevelStrength * (1 + d / style.bevelWidth);
    // A normal pointing toward the light blends toward white and one pointing away blends toward
    // kShade, both in proportion to how directly it faces.
    return facing > 0 ? mix(body, kHighlight, facing * weight) : mix(body, kShade, -facing * weight);
}

}  // namespace

// Layers go back to front: shadow, then outline, then body, each blended over the last. The body
// then covers the inner part of the outline, leaving an outlineWidth ring.
void paintEmbossed(Canvas& canvas, PixelBox box, const DistanceFn& shape, const EmbossStyle& style) {
    const float grow = style.outlineWidth;
    if (style.shadowOpacity > 0) {
        const Vec2 offset = style.shadowOffset;
        // Sampling the shape at p minus the offset moves it by the offset. The shadow is grown by
        // the outline width so it matches the outlined silhouette.
        const DistanceFn shadow = [&shape, offset, grow](Vec2 p) {
            return shape({p.x - offset.x, p.y - offset.y}) - grow;
        };
        fillShape(canvas, box, shadow, kShade, style.shadowOpacity * style.opacity);
    }
    if (grow > 0) {
        fillShape(
            canvas, box, [&shape, grow](Vec2 p) { return shape(p) - grow; }, style.outline, style.opacity);
    }
    fillShape(
        canvas, box, shape, [&](Vec2 p, float d) { return bodyColour(style, shape, p, d); }, style.opacity);
}

}  // namespace morvane::assetgen

// Distance functions of the art's basic shapes and the anti-aliased filler.
#include "CanvasShapes.h"

#include <algorithm>
#include <cmath>

namespace morvane::assetgen {

namespace {

constexpr float kCos30 = 0.8660254f;
constexpr float kTan30 = 0.5773503f;
constexpr float kInvSqrt2 = 0.7071068f;
// This is small enough to stay near one edge, yet large enough that the central differences are
// not just rounding noise.
constexpr float kNormalStep = 0.35f;  // pixels between the samples of a numerical gradient

float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Octagonal norm: measuring offsets this way turns round stroke ends into cut corners.
float octagonalLength(Vec2 v) {
    const float ax = std::fabs(v.x);
    const float ay = std::fabs(v.y);
    // Level sets of this norm are regular octagons. (3, 0) measures 3, (3, 1) measures 3 where the
    // Euclidean length is 3.16, and (3, 3) measures 4.24.
    return std::max({ax, ay, (ax + ay) * kInvSqrt2});
}

}  // namespace

float flatHexDistance(Vec2 p, Vec2 centre, float apothem) {
    Vec2 q{std::fabs(p.x - centre.x), std::fabs(p.y - centre.y)};
    // fold is nonzero only for points past the slanted edge's bisector. The next two lines mirror
    // those points across it, so only the flat top edge needs measuring.
    const float fold = std::min(-kCos30 * q.x + 0.5f * q.y, 0.0f);
    q.x -= 2 * fold * -kCos30;
    q.y -= 2 * fold * 0.5f;
    // The top edge runs from -apothem*tan30 to +apothem*tan30. For example, with apothem 10 and p
    // at offset (0, 12) from the centre, edge is (0, 2), giving distance 2.
    const Vec2 edge{q.x - std::clamp(q.x, -kTan30 * apothem, kTan30 * apothem), q.y - apothem};
    return edge.y < 0 ? -length(edge) : length(edge);
}

float circleDistance(Vec2 p, Vec2 centre, float radius) { return length({p.x - centre.x, p.y - centre.y}) - radius; }

float boxDistance(Vec2 p, Vec2 centre, Vec2 halfSize) {
    const float dx = std::fabs(p.x - centre.x) - halfSize.x;
    const float dy = std::fabs(p.y - centre.y) - halfSize.y;
    const float outside = length({std::max(dx, 0.0f), std::max(dy, 0.0f)});
    // Outside, this is the Euclidean distance to the nearest side or corner. Inside, it is the
    // larger of dx and dy. For halfSize (4, 2) and offset (1, 1), dx = -3 and dy = -1, giving -1.
    return outside + std::min(std::max(dx, dy), 0.0f);
}

float chamferedStrokeDistance(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 ab{b.x - a.x, b.y - a.y};
    const Vec2 ap{p.x - a.x, p.y - a.y};
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    // t is the projection of p onto the segment, clamped to its ends. A zero-length segment uses
    // a, which turns the stroke into an octagonal dot around a.
    const float t = lengthSquared > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    // Measuring the offset from the nearest point with the octagonal norm is what cuts the ends
    // and joints at 45 degrees.
    return octagonalLength({ap.x - ab.x * t, ap.y - ab.y * t}) - halfWidth;
}

Vec2 surfaceNormal(const DistanceFn& shape, Vec2 p) {
    // Central differences need four shape evaluations per call.
    const float dx = shape({p.x + kNormalStep, p.y}) - shape({p.x - kNormalStep, p.y});
    const float dy = shape({p.x, p.y + kNormalStep}) - shape({p.x, p.y - kNormalStep});
    const float len = length({dx, dy});
    // Where the gradient vanishes, such as the centre of a circle, the result is the zero vector,
    // so the bevel treats the point as facing neither way.
    return len > 0 ? Vec2{dx / len, dy / len} : Vec2{0, 0};
}

void fillShape(Canvas& canvas, PixelBox box, const DistanceFn& shape, const ShadeFn& shade, float opacity) {
    // The box is clipped to the canvas, so parts of it outside the canvas are skipped.
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, canvas.height()); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, canvas.width()); ++x) {
            const Vec2 p{x + 0.5f, y + 0.5f};
            const float d = shape(p);
            // This is a one-pixel-wide ramp over the distance at the pixel centre: d <= -0.5 gives
            // full coverage, d = 0 gives half, and d >= 0.5 gives none.
            const float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            // shade is called only for covered pixels, so it only ever sees distances below 0.5.
            if (coverage > 0) {
                canvas.blend(x, y, shade(p, d), coverage * opacity);
            }
        }
    }
}

void fillShape(Canvas& canvas, PixelBox box, const DistanceFn& shape, Rgb colour, float opacity) {
    fillShape(
        canvas, box, shape, [colour](Vec2, float) { return colour; }, opacity);
}

}  // namespace morvane::assetgen

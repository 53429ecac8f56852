// Each covered pixel centre is mapped back into the texture, filtered
// bilinearly and blended on its own; upright scaled draws work out their
// texture columns and rows once per draw, nothing more.
#include "ReferenceRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ReferenceBlend.h"
#include "graphics/TextureSampling.h"

namespace morvane::test {

namespace {

using Frame = std::vector<std::uint32_t>;

// Copies source texels one for one onto a whole-pixel position. The covered span is clipped to the
// screen on each side. Texture columns and rows are clamped to the last one, so a source rectangle
// running past the texture (right or bottom at 5000, say) repeats its edge texels. The caller has
// already made left and top non-negative and inside the texture.
void drawUnscaled(Frame& frame, const Image& texture, const SourceRect& r, int px, int py,
                  const ReferenceBlender& blender) {
    const int x0 = std::max(px, 0), x1 = std::min(px + (r.right - r.left), SpriteRenderer::kWidth);
    const int y0 = std::max(py, 0), y1 = std::min(py + (r.bottom - r.top), SpriteRenderer::kHeight);
    for (int sy = y0; sy < y1; ++sy) {
        const int v = std::min(r.top + (sy - py), texture.height - 1);
        const std::uint32_t* texels = &texture.pixels[static_cast<std::size_t>(v) * texture.width];
        std::uint32_t* out = &frame[static_cast<std::size_t>(sy) * SpriteRenderer::kWidth];
        for (int sx = x0; sx < x1; ++sx) {
            const int u = std::min(r.left + (sx - px), texture.width - 1);
            out[sx] = blender.blend(texels[u], out[sx]);
        }
    }
}

// Handles upright draws that are scaled, mirrored or at a fractional position. Each pixel centre
// is mapped back through the scale: at scale 2 and x 0, pixel 0 samples u = 0.25 and pixel 3
// samples u = 1.75. Column taps depend only on x, so they are worked out once into a row-wide
// table and reused for every row.
void drawScaled(Frame& frame, const Image& texture, const DrawRecord& d, const ReferenceBlender& blender) {
    const SourceRect& r = d.source;
    const QuadMapping quad(static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top), d.scaleX,
                           d.scaleY, 0, 0, 0, d.x, d.y);
    const PixelBounds bounds = quad.screenBounds(SpriteRenderer::kWidth, SpriteRenderer::kHeight);
    std::array<FilterTap, SpriteRenderer::kWidth> columns;
    std::array<bool, SpriteRenderer::kWidth> inside{};
    for (int sx = bounds.left; sx < bounds.right; ++sx) {
        const float u = static_cast<float>(r.left) + (static_cast<float>(sx) + 0.5f - d.x) / d.scaleX;
        // The bounds may take in pixels whose centre falls outside the source rectangle. These are
        // marked and skipped, so the draw covers [left, right) in texture space and nothing beyond
        // it.
        inside[sx] = u >= static_cast<float>(r.left) && u < static_cast<float>(r.right);
        if (inside[sx]) columns[sx] = filterTap(u, texture.width);
    }
    for (int sy = bounds.top; sy < bounds.bottom; ++sy) {
        const float v = static_cast<float>(r.top) + (static_cast<float>(sy) + 0.5f - d.y) / d.scaleY;
        // Rows are tested the same way, and a row outside is skipped before its taps are worked
        // out.
        if (v < static_cast<float>(r.top) || v >= static_cast<float>(r.bottom)) continue;
        const FilterTap row = filterTap(v, texture.height);
        const std::uint32_t* upper = &texture.pixels[static_cast<std::size_t>(row.first) * texture.width];
        const std::uint32_t* lower = &texture.pixels[static_cast<std::size_t>(row.second) * texture.width];
        std::uint32_t* out = &frame[static_cast<std::size_t>(sy) * SpriteRenderer::kWidth];
        for (int sx = bounds.left; sx < bounds.right; ++sx) {
            if (!inside[sx]) continue;
            const FilterTap& c = columns[sx];
            const std::uint32_t texel =
                bilinear(upper[c.first], upper[c.second], lower[c.first], lower[c.second], c.weight, row.weight);
            out[sx] = blender.blend(texel, out[sx]);
        }
    }
}

// Rotated draws get no shared table. toQuad inverts the full mapping for each pixel centre and
// turns down centres outside the quad, and the sample point is offset by the source rectangle's
// corner.
void drawRotated(Frame& frame, const Image& texture, const DrawRecord& d, const ReferenceBlender& blender) {
    const SourceRect& r = d.source;
    const QuadMapping quad(static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top), d.scaleX,
                           d.scaleY, d.centreX, d.centreY, d.rotation, d.x, d.y);
    const PixelBounds bounds = quad.screenBounds(SpriteRenderer::kWidth, SpriteRenderer::kHeight);
    for (int sy = bounds.top; sy < bounds.bottom; ++sy) {
        std::uint32_t* out = &frame[static_cast<std::size_t>(sy) * SpriteRenderer::kWidth];
        for (int sx = bounds.left; sx < bounds.right; ++sx) {
            float qx, qy;
            if (!quad.toQuad(static_cast<float>(sx) + 0.5f, static_cast<float>(sy) + 0.5f, qx, qy)) continue;
            const std::uint32_t texel =
                sampleBilinear(texture, static_cast<float>(r.left) + qx, static_cast<float>(r.top) + qy);
            out[sx] = blender.blend(texel, out[sx]);
        }
    }
}

}  // namespace

// A draw leaves the frame alone if its source rectangle starts outside the texture or is empty or
// inverted, or if either scale is zero. A right or bottom beyond the texture is allowed and is
// clamped later. Alpha 0 in modes 1 and 2 also returns early, since the blender would keep every
// pixel.
void ReferenceRasterizer::draw(const Image& texture, const DrawRecord& d) {
    const SourceRect& r = d.source;
    if (texture.width == 0 || r.left < 0 || r.top < 0 || r.left >= texture.width || r.top >= texture.height ||
        r.right <= r.left || r.bottom <= r.top || d.scaleX == 0 || d.scaleY == 0)
        return;
    const ReferenceBlender blender(d.blendMode, d.alpha, d.red, d.green, d.blue);
    if (blender.changesNothing()) return;
    // Only scale exactly 1 at whole-number x and y takes the copying path. An x of 10.5 at scale
    // 1, or a scale of -1, goes through filtering, and any rotation step wins over both.
    const bool integral = d.x == std::floor(d.x) && d.y == std::floor(d.y);
    if (d.rotation != 0) {
        drawRotated(frame_, texture, d, blender);
    } else if (d.scaleX == 1 && d.scaleY == 1 && integral) {
        drawUnscaled(frame_, texture, r, static_cast<int>(d.x), static_cast<int>(d.y), blender);
    } else {
        drawScaled(frame_, texture, d, blender);
    }
}

}  // namespace morvane::test

// A draw maps the source rectangle's texels to the screen through scale
// (about the sprite's top-left corner), rotation (about a centre in scaled
// pixels) and translation; each covered pixel centre is mapped back into the
// texture and filtered bilinearly, with texel centres at half-integers so an
// unscaled draw at integer coordinates is an exact copy. Addressing clamps at
// the texture's edges.
#include "graphics/SpriteRasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "graphics/Blend.h"

namespace morvane {

namespace {

TexelBlender blenderOf(const SpriteDraw::Key& k) {
    return TexelBlender(k.mode, k.alpha, static_cast<int>(k.colour >> 16), static_cast<int>((k.colour >> 8) & 0xFF),
                        static_cast<int>(k.colour & 0xFF));
}

bool isUnscaled(const SpriteDraw::Key& k) {
    return k.rotation == 0 && k.scaleX == 1 && k.scaleY == 1 && k.x == std::floor(k.x) && k.y == std::floor(k.y);
}

QuadMapping quadOf(const SpriteDraw::Key& k) {
    const float width = static_cast<float>(k.right - k.left), height = static_cast<float>(k.bottom - k.top);
    if (k.rotation == 0) return QuadMapping::upright(width, height, k.scaleX, k.scaleY, k.centreX, k.centreY, k.x, k.y);
    return QuadMapping(width, height, k.scaleX, k.scaleY, k.centreX, k.centreY, k.rotation, k.x, k.y);
}

bool insideSource(float coordinate, int first, int end) {
    return coordinate >= static_cast<float>(first) && coordinate < static_cast<float>(end);
}

void drawUnscaled(const SpriteDraw& d, std::uint32_t* frame, const PixelBounds& clip) {
    const SpriteDraw::Key& k = d.key;
    const Image& texture = *d.texture;
    const TexelBlender blender = blenderOf(k);
    const int px = static_cast<int>(k.x), py = static_cast<int>(k.y);
    // Columns past the texture's right edge repeat its last texel.
    const int lastColumn = texture.width - 1;
    const int copied = std::clamp(px + lastColumn - k.left + 1, clip.left, clip.right);
    for (int sy = clip.top; sy < clip.bottom; ++sy) {
        const int v = std::min(k.top + (sy - py), texture.height - 1);
        const std::uint32_t* texels = &texture.pixels[static_cast<std::size_t>(v) * texture.width];
        std::uint32_t* out = &frame[static_cast<std::size_t>(sy) * kFrameWidth];
        if (copied > clip.left)
            blender.blendRow(texels + k.left + (clip.left - px), out + clip.left, copied - clip.left);
        for (int sx = copied; sx < clip.right; ++sx) out[sx] = blender.blend(texels[lastColumn], out[sx]);
    }
}

// Scaled but upright: the filtered texels come from the store, or are
// worked out row by row when it is full. The draw's bounds hold only pixels
// whose centres fall inside the source rectangle.
void drawScaled(SpriteDraw& d, std::uint32_t* frame, const PixelBounds& clip, FilteredSprites& store) {
    const TexelBlender blender = blenderOf(d.key);
    const int width = clip.right - clip.left;
    const PixelBounds& b = d.bounds;
    if (d.filtered == nullptr) d.filtered = store.find(d);
    const std::uint32_t* filtered = d.filtered;
    std::array<std::uint32_t, kFrameWidth> row;
    for (int sy = clip.top; sy < clip.bottom; ++sy) {
        const std::uint32_t* texels;
        if (filtered != nullptr) {
            texels = filtered + static_cast<std::ptrdiff_t>(sy - b.top) * (b.right - b.left) + (clip.left - b.left);
        } else {
            filterSprite(d, {clip.left, sy, clip.right, sy + 1}, row.data());
            texels = row.data();
        }
        blender.blendRow(texels, &frame[static_cast<std::size_t>(sy) * kFrameWidth + clip.left], width);
    }
}

void drawRotated(const SpriteDraw& d, std::uint32_t* frame, const PixelBounds& clip) {
    const SpriteDraw::Key& k = d.key;
    const TexelBlender blender = blenderOf(k);
    const QuadMapping quad = quadOf(k);
    for (int sy = clip.top; sy < clip.bottom; ++sy) {
        std::uint32_t* out = &frame[static_cast<std::size_t>(sy) * kFrameWidth];
        for (int sx = clip.left; sx < clip.right; ++sx) {
            float qx, qy;
            if (!quad.toQuad(static_cast<float>(sx) + 0.5f, static_cast<float>(sy) + 0.5f, qx, qy)) continue;
            const std::uint32_t texel =
                sampleBilinear(*d.texture, static_cast<float>(k.left) + qx, static_cast<float>(k.top) + qy);
            out[sx] = blender.blend(texel, out[sx]);
        }
    }
}

// Trims a scaled draw's bounds to the columns and rows whose pixel centres
// fall inside the source rectangle.
void trimScaledBounds(const SpriteDraw::Key& k, PixelBounds& b) {
    auto column = [&](int sx) { return insideSource(textureCoordinate(sx, k.x, k.scaleX, k.left), k.left, k.right); };
    auto row = [&](int sy) { return insideSource(textureCoordinate(sy, k.y, k.scaleY, k.top), k.top, k.bottom); };
    while (b.left < b.right && !column(b.left)) ++b.left;
    while (b.left < b.right && !column(b.right - 1)) --b.right;
    while (b.top < b.bottom && !row(b.top)) ++b.top;
    while (b.top < b.bottom && !row(b.bottom - 1)) --b.bottom;
}

}  // namespace

bool prepareDraw(SpriteDraw& d) {
    const SpriteDraw::Key& k = d.key;
    const Image& texture = *d.texture;
    if (texture.width == 0 || k.left < 0 || k.top < 0 || k.left >= texture.width || k.top >= texture.height ||
        k.right <= k.left || k.bottom <= k.top || k.scaleX == 0 || k.scaleY == 0)
        return false;
    if (blenderOf(k).changesNothing()) return false;
    if (isUnscaled(k)) {
        const int px = static_cast<int>(k.x), py = static_cast<int>(k.y);
        d.bounds = {std::max(px, 0), std::max(py, 0), std::min(px + (k.right - k.left), kFrameWidth),
                    std::min(py + (k.bottom - k.top), kFrameHeight)};
    } else {
        d.bounds = quadOf(k).screenBounds(kFrameWidth, kFrameHeight);
        if (k.rotation == 0) trimScaledBounds(k, d.bounds);
    }
    return d.bounds.left < d.bounds.right && d.bounds.top < d.bounds.bottom;
}

void rasterizeDraw(SpriteDraw& d, std::uint32_t* frame, const PixelBounds& clip, FilteredSprites& store) {
    const SpriteDraw::Key& k = d.key;
    if (k.rotation != 0) {
        drawRotated(d, frame, clip);
    } else if (isUnscaled(k)) {
        drawUnscaled(d, frame, clip);
    } else {
        drawScaled(d, frame, clip, store);
    }
}

}  // namespace morvane

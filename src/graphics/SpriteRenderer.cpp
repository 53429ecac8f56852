// Software sprite rasterizer. A draw maps the source rectangle's texels to the
// screen through scale (about the sprite's top-left corner), rotation (about a
// centre in scaled pixels) and translation; each covered pixel centre is
// mapped back into the texture and filtered bilinearly, with texel centres at
// half-integers so an unscaled draw at integer coordinates is an exact copy.
// Addressing clamps at the texture's edges.
#include "graphics/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "graphics/Blend.h"
#include "graphics/TextureSampling.h"
#include "platform/ImageFile.h"
#include "platform/Platform.h"

namespace morvane {

namespace {

int nextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// Textures keep power-of-two sides; other sizes are stretched up to them.
Image toPowerOfTwo(Image image) {
    const int width = nextPowerOfTwo(image.width);
    const int height = nextPowerOfTwo(image.height);
    if (width == image.width && height == image.height) return image;
    Image scaled(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) scaled.at(x, y) = image.at(x * image.width / width, y * image.height / height);
    return scaled;
}

void applyColourKey(Image& image, std::uint32_t key) {
    for (std::uint32_t& texel : image.pixels)
        if ((texel & 0xFFFFFFu) == (key & 0xFFFFFFu)) texel = 0;
}

}  // namespace

bool SpriteRenderer::create(Platform* platform) {
    platform_ = platform;
    return true;
}

int SpriteRenderer::loadTexture(const std::string& path, int colourKey, int red, int green, int blue) {
    if (textureCount_ == kSlotCount || !fileExists(path)) return -1;
    std::string error;
    std::optional<Image> image = decodeBmpFile(path, error);
    if (!image) {
        std::fprintf(stderr, "morvane: cannot load image %s: %s\n", path.c_str(), error.c_str());
        slots_[textureCount_].used = true;
        slots_[textureCount_].blendMode = colourKey;
        loadFailed_ = true;
        if (platform_ != nullptr) platform_->requestQuit();
        return 0;
    }
    return addTexture(std::move(*image), colourKey, red, green, blue);
}

int SpriteRenderer::addTexture(Image image, int colourKey, int red, int green, int blue) {
    if (textureCount_ == kSlotCount) return -1;
    const int slot = textureCount_++;
    TextureSlot& entry = slots_[slot];
    entry.used = true;
    entry.blendMode = colourKey;
    entry.texture = toPowerOfTwo(std::move(image));
    if (colourKey != 0) {
        const std::uint32_t key = (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu);
        applyColourKey(entry.texture, key);
    }
    return slot;
}

void SpriteRenderer::setBlendMode(int index, bool useTextureMode) {
    const int mode = useTextureMode ? slots_[index].blendMode : index;
    if (mode >= 0 && mode <= 3) blendMode_ = mode;
}

void SpriteRenderer::beginFrame(bool clear) {
    if (clear) std::fill(frame_.begin(), frame_.end(), 0xFF000000u);
    blendMode_ = 1;
}

void SpriteRenderer::endFrame() {
    if (platform_ != nullptr) platform_->present(frame_.data());
}

void SpriteRenderer::setSourceRect(int x, int y, int width, int height) { sourceRect_ = {x, y, x + width, y + height}; }

void SpriteRenderer::setTransform(float scaleX, float scaleY, int rotationStep, float centreX, float centreY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    centreX_ = centreX;
    centreY_ = centreY;
    rotation_ = static_cast<float>(rotationStep & 0xFF) / 255.0f * 2.0f * std::numbers::pi_v<float>;
}

void SpriteRenderer::setOffset(int x, int y) {
    offsetX_ = static_cast<float>(x);
    offsetY_ = static_cast<float>(y);
}

void SpriteRenderer::setScaling(bool on) { scalingEnabled_ = on; }

DrawState SpriteRenderer::drawState() const {
    DrawState state;
    state.sourceRect = sourceRect_;
    state.scaleX = scaleX_;
    state.scaleY = scaleY_;
    state.offsetX = offsetX_;
    state.offsetY = offsetY_;
    state.centreX = centreX_;
    state.centreY = centreY_;
    state.rotation = rotation_;
    state.blendMode = blendMode_;
    state.scaling = scalingEnabled_;
    return state;
}

void SpriteRenderer::setDrawState(const DrawState& state) {
    sourceRect_ = state.sourceRect;
    scaleX_ = state.scaleX;
    scaleY_ = state.scaleY;
    offsetX_ = state.offsetX;
    offsetY_ = state.offsetY;
    centreX_ = state.centreX;
    centreY_ = state.centreY;
    rotation_ = state.rotation;
    blendMode_ = state.blendMode;
    scalingEnabled_ = state.scaling;
}

void SpriteRenderer::release() {
    for (TextureSlot& slot : slots_) slot.texture = Image();
    platform_ = nullptr;
}

void SpriteRenderer::draw(int slot, float x, float y, bool applyTextureBlend, int alpha, int red, int green, int blue) {
    if (slot == -1) return;
    alpha = std::clamp(alpha, 0, kMaxAlpha);
    positionX_ = scalingEnabled_ ? x * scaleX_ : x;
    positionY_ = scalingEnabled_ ? y * scaleY_ : y;
    positionX_ += offsetX_;
    positionY_ += offsetY_;
    if (applyTextureBlend) setBlendMode(slot, true);
    if (drawLog_ != nullptr)
        drawLog_->push_back({slot, sourceRect_, positionX_, positionY_, scaleX_, scaleY_, alpha, red & 0xFF,
                             green & 0xFF, blue & 0xFF, blendMode_});
    if (rasterizing_) rasterize(slots_[slot].texture, alpha, red & 0xFF, green & 0xFF, blue & 0xFF);
}

void SpriteRenderer::rasterize(const Image& texture, int alpha, int red, int green, int blue) {
    const SourceRect& r = sourceRect_;
    if (texture.width == 0 || r.left < 0 || r.top < 0 || r.left >= texture.width || r.top >= texture.height ||
        r.right <= r.left || r.bottom <= r.top || scaleX_ == 0 || scaleY_ == 0)
        return;
    const TexelBlender blender(blendMode_, alpha, red, green, blue);
    if (blender.changesNothing()) return;
    const bool integral = positionX_ == std::floor(positionX_) && positionY_ == std::floor(positionY_);
    if (rotation_ != 0) {
        drawRotated(texture, blender);
    } else if (scaleX_ == 1 && scaleY_ == 1 && integral) {
        drawUnscaled(texture, static_cast<int>(positionX_), static_cast<int>(positionY_), blender);
    } else {
        drawScaled(texture, blender);
    }
}

void SpriteRenderer::drawUnscaled(const Image& texture, int px, int py, const TexelBlender& blender) {
    const SourceRect& r = sourceRect_;
    const int x0 = std::max(px, 0), x1 = std::min(px + (r.right - r.left), kWidth);
    const int y0 = std::max(py, 0), y1 = std::min(py + (r.bottom - r.top), kHeight);
    for (int sy = y0; sy < y1; ++sy) {
        const int v = std::min(r.top + (sy - py), texture.height - 1);
        const std::uint32_t* texels = &texture.pixels[static_cast<std::size_t>(v) * texture.width];
        std::uint32_t* out = &frame_[static_cast<std::size_t>(sy) * kWidth];
        for (int sx = x0; sx < x1; ++sx) {
            const int u = std::min(r.left + (sx - px), texture.width - 1);
            out[sx] = blender.blend(texels[u], out[sx]);
        }
    }
}

// Scaled but upright: a pixel's texture column depends only on its screen
// column and its texture row only on its screen row, so both are worked out
// once per draw, leaving the inner loop to fetch and mix.
void SpriteRenderer::drawScaled(const Image& texture, const TexelBlender& blender) {
    const SourceRect& r = sourceRect_;
    const QuadMapping quad(static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top), scaleX_, scaleY_,
                           0, 0, 0, positionX_, positionY_);
    const PixelBounds bounds = quad.screenBounds(kWidth, kHeight);
    std::array<FilterTap, kWidth> columns;
    std::array<bool, kWidth> inside{};
    for (int sx = bounds.left; sx < bounds.right; ++sx) {
        const float u = static_cast<float>(r.left) + (static_cast<float>(sx) + 0.5f - positionX_) / scaleX_;
        inside[sx] = u >= static_cast<float>(r.left) && u < static_cast<float>(r.right);
        if (inside[sx]) columns[sx] = filterTap(u, texture.width);
    }
    for (int sy = bounds.top; sy < bounds.bottom; ++sy) {
        const float v = static_cast<float>(r.top) + (static_cast<float>(sy) + 0.5f - positionY_) / scaleY_;
        if (v < static_cast<float>(r.top) || v >= static_cast<float>(r.bottom)) continue;
        const FilterTap row = filterTap(v, texture.height);
        const std::uint32_t* upper = &texture.pixels[static_cast<std::size_t>(row.first) * texture.width];
        const std::uint32_t* lower = &texture.pixels[static_cast<std::size_t>(row.second) * texture.width];
        std::uint32_t* out = &frame_[static_cast<std::size_t>(sy) * kWidth];
        for (int sx = bounds.left; sx < bounds.right; ++sx) {
            if (!inside[sx]) continue;
            const FilterTap& c = columns[sx];
            const std::uint32_t texel =
                bilinear(upper[c.first], upper[c.second], lower[c.first], lower[c.second], c.weight, row.weight);
            out[sx] = blender.blend(texel, out[sx]);
        }
    }
}

void SpriteRenderer::drawRotated(const Image& texture, const TexelBlender& blender) {
    const SourceRect& r = sourceRect_;
    const QuadMapping quad(static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top), scaleX_, scaleY_,
                           centreX_, centreY_, rotation_, positionX_, positionY_);
    const PixelBounds bounds = quad.screenBounds(kWidth, kHeight);
    for (int sy = bounds.top; sy < bounds.bottom; ++sy) {
        std::uint32_t* out = &frame_[static_cast<std::size_t>(sy) * kWidth];
        for (int sx = bounds.left; sx < bounds.right; ++sx) {
            float qx, qy;
            if (!quad.toQuad(static_cast<float>(sx) + 0.5f, static_cast<float>(sy) + 0.5f, qx, qy)) continue;
            const std::uint32_t texel =
                sampleBilinear(texture, static_cast<float>(r.left) + qx, static_cast<float>(r.top) + qy);
            out[sx] = blender.blend(texel, out[sx]);
        }
    }
}

}  // namespace morvane

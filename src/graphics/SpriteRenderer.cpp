// The renderer's state and texture slots. Draws are turned into queued
// records here and drawn by the tiled frame when the picture is needed.
#include "graphics/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/ImageFile.h"
#include "platform/Platform.h"

namespace morvane {

namespace {

// Smallest power of two not below n, found by doubling from 1: 100 gives 128, 128 stays 128, and
// anything up to 1 gives 1.
int nextPowerOfTwo(int n) {
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

// Textures keep power-of-two sides; other sizes are stretched up to them.
Image toPowerOfTwo(Image image) {
    const int width = nextPowerOfTwo(image.width);
    const int height = nextPowerOfTwo(image.height);
    // Images whose sides are already powers of two are returned as they came.
    if (width == image.width && height == image.height) return image;
    Image scaled(width, height);
    // Nearest-texel stretch: target x reads source x * width / newWidth, so in a 100-wide row
    // stretched to 128, target 127 reads 127 * 100 / 128 = 99, never past the edge.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) scaled.at(x, y) = image.at(x * image.width / width, y * image.height / height);
    return scaled;
}

// Only the low 24 colour bits are compared, so alpha is ignored, and every match becomes 0, fully
// transparent black.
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
    // Both checks come before decoding, so a missing file or a full table costs no read.
    if (textureCount_ == kSlotCount || !fileExists(path)) return -1;
    std::string error;
    std::optional<Image> image = decodeBmpFile(path, error);
    if (!image) {
        std::fprintf(stderr, "morvane: cannot load image %s: %s\n", path.c_str(), error.c_str());
        // The slot at textureCount_ is marked used with the requested mode, but the count is not
        // advanced, so the next load takes the same slot; 0 is returned.
        slots_[textureCount_].used = true;
        slots_[textureCount_].blendMode = colourKey;
        loadFailed_ = true;
        if (platform_ != nullptr) platform_->requestQuit();
        return 0;
    }
    return addTexture(std::move(*image), colourKey, red, green, blue);
}

int SpriteRenderer::loadTextureOnDemand(const std::string& path, int colourKey, int red, int green, int blue) {
    const int slot = loadTexture(path, colourKey, red, green, blue);
    // Results of 0 or below, and slots left without pixels, are returned as loadTexture gave them.
    if (slot <= 0 || slots_[slot].texture.pixels.empty()) return slot;
    TextureSlot& entry = slots_[slot];
    entry.path = path;
    // Kept so bringBack can key the pixels again when they are read back.
    entry.colourKey = (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu);
    // Dropped at once; draw reads them back through bringBack the next time this slot is drawn.
    entry.texture = Image();
    return slot;
}

// The file was read whole once already; one that has gone since draws
// nothing rather than stopping the game.
void SpriteRenderer::bringBack(TextureSlot& slot) {
    std::string error;
    std::optional<Image> image = decodeBmpFile(slot.path, error);
    if (!image) {
        std::fprintf(stderr, "morvane: cannot load image %s again: %s\n", slot.path.c_str(), error.c_str());
        // With path cleared, draw no longer tries to read the file and releaseIdleTextures skips
        // the slot, whose texture stays empty.
        slot.path.clear();
        return;
    }
    // Repeats addTexture's stretch and key, using blendMode as the key flag because loadTexture
    // stored the caller's colourKey there.
    slot.texture = toPowerOfTwo(std::move(*image));
    if (slot.blendMode != 0) applyColourKey(slot.texture, slot.colourKey);
}

// Called as a frame begins, when no queued draw reads a texture any more.
void SpriteRenderer::releaseIdleTextures() {
    // Releases slots drawn more than 120 frames ago. Since this runs every 120th frame, a slot
    // drawn at frame 100 is checked at 240 (140 > 120) and released, while one drawn at 120
    // survives until 360.
    for (TextureSlot& slot : slots_)
        if (!slot.path.empty() && !slot.texture.pixels.empty() &&
            frameCount_ - slot.lastDrawnFrame > kIdleFramesBeforeRelease)
            slot.texture = Image();
}

int SpriteRenderer::addTexture(Image image, int colourKey, int red, int green, int blue) {
    if (textureCount_ == kSlotCount) return -1;
    // Slots are handed out in order and never given back.
    const int slot = textureCount_++;
    TextureSlot& entry = slots_[slot];
    entry.used = true;
    entry.blendMode = colourKey;
    // Stretched before keying, so the key clears texels of the stretched image.
    entry.texture = toPowerOfTwo(std::move(image));
    if (colourKey != 0) {
        const std::uint32_t key = (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu);
        applyColourKey(entry.texture, key);
    }
    return slot;
}

void SpriteRenderer::setBlendMode(int index, bool useTextureMode) {
    // With useTextureMode the slot's stored mode is used, otherwise index itself is the mode;
    // values outside 0..3 leave the current mode in force.
    const int mode = useTextureMode ? slots_[index].blendMode : index;
    if (mode >= 0 && mode <= 3) state_.blendMode = mode;
}

void SpriteRenderer::beginFrame(bool clear) {
    frame_.begin(clear);
    state_.blendMode = 1;
    // Idle textures are checked only every kIdleFramesBeforeRelease-th frame.
    if (++frameCount_ % kIdleFramesBeforeRelease == 0) releaseIdleTextures();
}

void SpriteRenderer::endFrame() {
    if (platform_ == nullptr) return;
    // Tiles touched since the last frame are narrowed by presented_ to those whose pixels really
    // differ, and only those go to the platform.
    const FrameChanges touched = frame_.takeTouched();
    const std::uint32_t* picture = frame_.pixels();
    platform_->present(picture, presented_.update(picture, touched));
}

void SpriteRenderer::setSourceRect(int x, int y, int width, int height) {
    // Width and height become exclusive edges: (16, 8, 8, 8) gives left 16, top 8, right 24,
    // bottom 16.
    state_.sourceRect = {x, y, x + width, y + height};
}

void SpriteRenderer::setTransform(float scaleX, float scaleY, int rotationStep, float centreX, float centreY) {
    state_.scaleX = scaleX;
    state_.scaleY = scaleY;
    state_.centreX = centreX;
    state_.centreY = centreY;
    // Only the low 8 bits count, spread over a full turn: step 64 gives 64 / 255 * 2π ≈ 1.577
    // radians, and 256 wraps to 0.
    state_.rotation = static_cast<float>(rotationStep & 0xFF) / 255.0f * 2.0f * std::numbers::pi_v<float>;
}

void SpriteRenderer::setOffset(int x, int y) {
    state_.offsetX = static_cast<float>(x);
    state_.offsetY = static_cast<float>(y);
}

void SpriteRenderer::setScaling(bool on) { state_.scaling = on; }

void SpriteRenderer::setDrawState(const DrawState& state) { state_ = state; }

void SpriteRenderer::release() {
    frame_.forget();  // first: queued draws still read their textures
    presented_.forget();
    for (TextureSlot& slot : slots_) slot.texture = Image();
    platform_ = nullptr;
}

void SpriteRenderer::draw(int slot, float x, float y, bool applyTextureBlend, int alpha, int red, int green, int blue) {
    if (slot == -1) return;
    alpha = std::clamp(alpha, 0, kMaxAlpha);
    // The position scales with the sprite, then the offset is added unscaled: x 10 at scale 2 with
    // offset 5 lands at 25.
    positionX_ = state_.scaling ? x * state_.scaleX : x;
    positionY_ = state_.scaling ? y * state_.scaleY : y;
    positionX_ += state_.offsetX;
    positionY_ += state_.offsetY;
    // This writes state_, so the slot's mode stays in force for later draws.
    if (applyTextureBlend) setBlendMode(slot, true);
    // Logged even with rasterizing off, before any texture is read back.
    if (drawLog_ != nullptr)
        drawLog_->push_back({slot, state_.sourceRect, positionX_, positionY_, state_.scaleX, state_.scaleY, alpha,
                             red & 0xFF, green & 0xFF, blue & 0xFF, state_.blendMode, state_.rotation, state_.centreX,
                             state_.centreY});
    if (!rasterizing_) return;
    TextureSlot& texture = slots_[slot];
    // On-demand slots are read back on first use and stamped with this frame, which keeps
    // releaseIdleTextures from letting them go.
    if (!texture.path.empty()) {
        if (texture.texture.pixels.empty()) bringBack(texture);
        texture.lastDrawnFrame = frameCount_;
    }
    queue(slot, alpha, red & 0xFF, green & 0xFF, blue & 0xFF);
}

void SpriteRenderer::queue(int slot, int alpha, int red, int green, int blue) {
    // Value-initialised, so fields not set here, such as bounds, start at zero.
    SpriteDraw draw{};
    draw.key = {slot,
                state_.sourceRect.left,
                state_.sourceRect.top,
                state_.sourceRect.right,
                state_.sourceRect.bottom,
                positionX_,
                positionY_,
                state_.scaleX,
                state_.scaleY,
                state_.centreX,
                state_.centreY,
                state_.rotation,
                state_.blendMode,
                alpha,
                static_cast<std::uint32_t>(red << 16 | green << 8 | blue)};
    // The draw keeps a pointer into slots_, not its own pixels.
    draw.texture = &slots_[slot].texture;
    frame_.add(draw);
}

}  // namespace morvane

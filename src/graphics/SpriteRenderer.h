// The game's only drawing service: a software sprite rasterizer into a
// 320x240 frame of its own. Callers set a source rectangle, a scale, an offset
// and a blend mode, then draw; that state stays until set again, across frames.
// Every frame starts cleared to opaque black in blend mode 1.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Image.h"
#include "graphics/PresentedFrame.h"
#include "graphics/TiledFrame.h"

namespace morvane {

class Platform;

// A rectangle of texels: left, top, right, bottom (right and bottom exclusive).
struct SourceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const SourceRect&) const = default;
};

struct TextureSlot {
    bool used = false;
    Image texture;      // empty when no texture was created, or while one kept on disk is not in use
    int blendMode = 0;  // 1 for colour-keyed images, 0 for the others
    // A picture kept on disk until drawn (see loadTextureOnDemand).
    std::string path;
    std::uint32_t colourKey = 0;
    std::int64_t lastDrawnFrame = 0;
};

// What one draw did, for tests that follow a scene through its sprites.
struct DrawRecord {
    int slot = -1;
    SourceRect source;
    float x = 0;  // top-left corner on screen, after scale and offset
    float y = 0;
    float scaleX = 1;
    float scaleY = 1;
    int alpha = 0;  // as limited to 0..254
    int red = 255;
    int green = 255;
    int blue = 255;
    int blendMode = 1;   // the mode in force for this draw
    float rotation = 0;  // radians, about the centre below
    float centreX = 0;
    float centreY = 0;
};

// Everything a draw call takes from earlier set-calls: a layer that draws
// over a scene's frame keeps it and puts it back, so the scene finds its own.
struct DrawState {
    SourceRect sourceRect;
    float scaleX = 1, scaleY = 1;
    float offsetX = 0, offsetY = 0;
    float centreX = 0, centreY = 0;
    float rotation = 0;  // radians
    int blendMode = 1;
    bool scaling = true;
};

class SpriteRenderer {
public:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    static constexpr int kSlotCount = 64;
    static constexpr int kMaxAlpha = 254;

    SpriteRenderer() = default;

    // Binds the renderer to the platform that shows its frames.
    bool create(Platform* platform);

    // Returns the slot number; -1 when the file is missing or every slot is
    // taken; 0 after a file that exists but cannot be decoded (the failure is
    // reported on stderr and the program is asked to quit).
    int loadTexture(const std::string& path, int colourKey, int red, int green, int blue);
    // The same, but the pixels are let go at once and read again from the
    // file when the slot is next drawn, and let go again once it has not
    // been drawn for a while: the many full-screen pictures that one scene
    // at a time shows then do not all stay in memory.
    int loadTextureOnDemand(const std::string& path, int colourKey, int red, int green, int blue);
    static constexpr std::int64_t kIdleFramesBeforeRelease = 120;  // frames at 60 Hz

    void setBlendMode(int index, bool useTextureMode);
    void beginFrame(bool clear);
    void endFrame();
    void setSourceRect(int x, int y, int width, int height);
    void draw(int slot, float x, float y, bool applyTextureBlend, int alpha, int red, int green, int blue);
    void setTransform(float scaleX, float scaleY, int rotationStep, float centreX, float centreY);
    void setOffset(int x, int y);
    void setScaling(bool on);
    void release();

    // The picture as it stands, with every draw so far in it.
    const std::uint32_t* frame() const { return frame_.pixels(); }
    std::uint32_t pixel(int x, int y) const { return frame()[static_cast<std::size_t>(y) * kWidth + x]; }
    std::vector<std::uint32_t> framePixels() const { return {frame(), frame() + kWidth * kHeight}; }
    // Puts back a frame kept with framePixels (same size).
    void setFramePixels(const std::vector<std::uint32_t>& pixels) { frame_.replace(pixels); }
    const DrawState& drawState() const { return state_; }
    void setDrawState(const DrawState& state);
    int blendModeOf(int slot) const { return slots_[slot].blendMode; }
    const Image& texture(int slot) const { return slots_[slot].texture; }
    // True once an image file existed but could not be decoded.
    bool loadFailed() const { return loadFailed_; }

    // Every later draw is appended to log (nullptr stops logging).
    void setDrawLog(std::vector<DrawRecord>* log) { drawLog_ = log; }
    // With rasterizing off, draws are only logged: scene tests that follow
    // the draw log run many frames without paying for pixels.
    void setRasterizing(bool on) { rasterizing_ = on; }

    // Puts a decoded image into the next slot as loadTexture would.
    int addTexture(Image image, int colourKey, int red, int green, int blue);

private:
    void queue(int slot, int alpha, int red, int green, int blue);
    void bringBack(TextureSlot& slot);
    void releaseIdleTextures();

    std::array<TextureSlot, kSlotCount> slots_{};
    int textureCount_ = 0;
    Platform* platform_ = nullptr;
    DrawState state_;
    float positionX_ = 0, positionY_ = 0;
    // Drawn late, when the picture is looked at: a lazily finished value.
    mutable TiledFrame frame_;
    PresentedFrame presented_;
    std::vector<DrawRecord>* drawLog_ = nullptr;
    bool loadFailed_ = false;
    std::int64_t frameCount_ = 0;
    bool rasterizing_ = true;
};

}  // namespace morvane

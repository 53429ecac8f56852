// The game's renderer against the reference rasterizer on random draw lists:
// every blend mode, alpha past both limits, scale and offset, fractional
// positions, clamped addressing, rotation and overlapping draws, over frames
// that change a little from one to the next as the game's do, so the tiles
// kept from the last frame are put to the test as well. Each frame handed to
// the platform must name exactly the tiles that changed, so that a screen fed
// only those holds the reference's picture and a still frame is not shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ReferenceRasterizer.h"
#include "graphics/SpriteRenderer.h"
#include "platform/HeadlessPlatform.h"

namespace morvane {
namespace {

// One call sequence: the renderer's state before a draw, and the draw.
struct RandomDraw {
    int slot;
    SourceRect source;
    float scaleX, scaleY;
    int rotationStep;
    float centreX, centreY;
    int offsetX, offsetY;
    int mode;
    bool textureMode;
    float x, y;
    int alpha, red, green, blue;
};

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer.create(&platform);
        // Opaque, colour-keyed with holes, and with alpha of every value; one
        // not a power of two, which is stretched.
        addTexture(
            16, 16, [&](int, int) { return next(0, 0xFFFFFF) | 0xFF000000u; }, 0);
        addTexture(
            8, 8, [&](int x, int y) { return (x + y) % 3 == 0 ? 0u : next(1, 0xFFFFFF) | 0xFF000000u; }, 1);
        addTexture(
            32, 8, [&](int, int) { return static_cast<std::uint32_t>(next(0, 0xFFFFFFFF)); }, 0);
        addTexture(
            5, 3, [&](int x, int) { return x == 2 ? 0u : next(1, 0xFFFFFF) | 0xFF000000u; }, 1);
        addTexture(
            64, 64, [&](int x, int y) { return (x / 8 + y / 8) % 2 ? 0u : next(1, 0xFFFFFF) | 0xFF000000u; }, 1);
    }

    template <typename Texel>
    void addTexture(int width, int height, Texel texel, int colourKey) {
        Image image(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.at(x, y) = texel(x, y);
        renderer.addTexture(std::move(image), colourKey, 0, 0, 0);
        ++textureCount;
    }

    std::uint32_t next(std::uint32_t low, std::uint32_t high) {
        return std::uniform_int_distribution<std::uint32_t>(low, high)(random);
    }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    float position() {
        // Whole pixels half the time, quarters and arbitrary fractions otherwise.
        const int kind = between(0, 3);
        if (kind <= 1) return static_cast<float>(between(-40, 330));
        if (kind == 2) return static_cast<float>(between(-160, 1320)) / 4.0f;
        return std::uniform_real_distribution<float>(-40, 330)(random);
    }
    float scale() {
        const float scales[] = {1, 1, 0.85f, 0.85f, 2, 0.5f, 1.5f, 3.25f, -1};
        const int pick = between(0, 9);
        return pick < 9 ? scales[pick] : std::uniform_real_distribution<float>(0.2f, 4)(random);
    }

    RandomDraw randomDraw() {
        RandomDraw d{};
        d.slot = between(0, textureCount - 1);
        const Image& texture = renderer.texture(d.slot);
        d.source.left = between(-1, texture.width);
        d.source.top = between(-1, texture.height);
        d.source.right = between(0, 5) == 0 ? 5000 : d.source.left + between(-1, texture.width + 4);
        d.source.bottom = between(0, 5) == 0 ? 5000 : d.source.top + between(-1, texture.height + 4);
        d.scaleX = scale();
        d.scaleY = between(0, 3) == 0 ? scale() : d.scaleX;
        d.rotationStep = between(0, 9) == 0 ? between(0, 255) : 0;
        d.centreX = static_cast<float>(between(0, 16));
        d.centreY = static_cast<float>(between(0, 16));
        d.offsetX = between(0, 2) == 0 ? between(0, 3) * 80 : 0;
        d.offsetY = d.offsetX != 0 ? 16 : 0;
        d.mode = between(0, 3);
        d.textureMode = between(0, 4) == 0;
        d.x = position();
        d.y = position();
        d.alpha = between(0, 3) == 0 ? between(-20, 300) : between(200, 255);
        d.red = between(0, 2) == 0 ? between(0, 300) : 255;
        d.green = between(0, 2) == 0 ? between(0, 255) : 255;
        d.blue = between(0, 2) == 0 ? between(-5, 255) : 255;
        return d;
    }

    void issue(const RandomDraw& d) {
        renderer.setSourceRect(d.source.left, d.source.top, d.source.right - d.source.left,
                               d.source.bottom - d.source.top);
        renderer.setTransform(d.scaleX, d.scaleY, d.rotationStep, d.centreX, d.centreY);
        renderer.setOffset(d.offsetX, d.offsetY);
        renderer.setBlendMode(d.mode, false);
        renderer.draw(d.slot, d.x, d.y, d.textureMode, d.alpha, d.red, d.green, d.blue);
    }

    // Replays what the renderer logged since the last call on the reference.
    void replayLog() {
        for (const DrawRecord& record : log) reference.draw(renderer.texture(record.slot), record);
        log.clear();
    }

    void expectSamePicture(const char* when, int round) {
        const std::uint32_t* fast = renderer.frame();
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < SpriteRenderer::kHeight; ++y)
            for (int x = 0; x < SpriteRenderer::kWidth; ++x)
                if (fast[y * SpriteRenderer::kWidth + x] != reference.pixel(x, y) && differing++ == 0)
                    firstX = x, firstY = y;
        EXPECT_EQ(differing, 0) << when << " in round " << round << ", first at (" << firstX << ", " << firstY
                                << "): " << std::hex << fast[firstY * SpriteRenderer::kWidth + firstX] << " instead of "
                                << reference.pixel(firstX, firstY);
    }

    // The frame just handed over must name exactly the tiles whose pixels
    // differ from the one before, and the screen must hold the reference.
    void expectShownExactly(const char* when, int round) {
        const std::vector<std::uint32_t>& now = reference.frame();
        FrameChanges differing;
        for (int tile = 0; tile < TiledFrame::kTileCount; ++tile) {
            const int left = tile % TiledFrame::kTilesAcross * TiledFrame::kTileSize;
            const int top = tile / TiledFrame::kTilesAcross * TiledFrame::kTileSize;
            for (int y = top; y < top + TiledFrame::kTileSize; ++y)
                if (shownBefore.empty() || !std::equal(&now[y * SpriteRenderer::kWidth + left],
                                                       &now[y * SpriteRenderer::kWidth + left + TiledFrame::kTileSize],
                                                       &shownBefore[y * SpriteRenderer::kWidth + left])) {
                    differing.mark(tile);
                    break;
                }
        }
        EXPECT_TRUE(platform.lastChanges() == differing) << when << " in round " << round;
        EXPECT_TRUE(platform.shownPicture() == now) << when << " in round " << round << ": the screen went astray";
        if (!differing.any()) ++stillFrames;
        shownBefore = now;
    }

    HeadlessPlatform platform;
    std::vector<std::uint32_t> shownBefore;
    int stillFrames = 0;
    std::mt19937 random{20261216};
    SpriteRenderer renderer;
    test::ReferenceRasterizer reference;
    std::vector<DrawRecord> log;
    int textureCount = 0;
};

TEST_F(DrawListTest, FramesThatChangeALittleEachTimeMatchTheReference) {
    renderer.setDrawLog(&log);
    std::vector<RandomDraw> draws;
    for (int i = 0; i < 120; ++i) draws.push_back(randomDraw());
    for (int round = 0; round < 150; ++round) {
        // Change, add or drop a few draws, or move one to the end.
        for (int change = between(0, 4); change > 0; --change) {
            const std::size_t at = static_cast<std::size_t>(between(0, static_cast<int>(draws.size()) - 1));
            switch (between(0, 3)) {
                case 0: draws[at] = randomDraw(); break;
                case 1: draws.insert(draws.begin() + static_cast<long>(at), randomDraw()); break;
                case 2: draws.erase(draws.begin() + static_cast<long>(at)); break;
                default: draws.push_back(draws[at]); break;
            }
        }
        renderer.beginFrame(true);
        reference.clear();
        for (const RandomDraw& d : draws) issue(d);
        renderer.endFrame();
        replayLog();
        expectSamePicture("after a cleared frame", round);
        expectShownExactly("after a cleared frame", round);
        if (HasFailure()) return;
    }
}

TEST_F(DrawListTest, LookingMidFrameAndFramesNotClearedMatchTheReference) {
    renderer.setDrawLog(&log);
    for (int round = 0; round < 60; ++round) {
        const bool clear = between(0, 2) != 0;
        renderer.beginFrame(clear);
        if (clear) reference.clear();
        for (int i = between(0, 40); i > 0; --i) issue(randomDraw());
        replayLog();
        expectSamePicture("looked at mid-frame", round);
        for (int i = between(0, 40); i > 0; --i) issue(randomDraw());
        renderer.endFrame();
        replayLog();
        expectSamePicture("at the end of the frame", round);
        expectShownExactly("at the end of the frame", round);
        if (HasFailure()) return;
    }
}

// The pause's way of drawing: a picture kept from a game frame put back, and
// the same few draws over it, frame after frame, between frames of the game
// itself. Such frames are drawn as cleared ones are, on the kept picture
// instead of black; repeated unchanged, they must not reach the screen.
TEST_F(DrawListTest, FramesOnAKeptPictureMatchTheReferenceAndStillOnesAreNotShown) {
    renderer.setDrawLog(&log);
    std::vector<RandomDraw> scene, overlay;
    for (int i = 0; i < 60; ++i) scene.push_back(randomDraw());
    for (int i = 0; i < 12; ++i) overlay.push_back(randomDraw());
    std::vector<std::uint32_t> kept;
    for (int round = 0; round < 160; ++round) {
        const int kind = between(0, 7);
        if (kind == 0 || kept.empty()) {
            scene[static_cast<std::size_t>(between(0, 59))] = randomDraw();
            renderer.beginFrame(true);
            reference.clear();
            for (const RandomDraw& d : scene) issue(d);
            renderer.endFrame();
            replayLog();
            kept = renderer.framePixels();
        } else {
            if (kind == 1) overlay[static_cast<std::size_t>(between(0, 11))] = randomDraw();
            renderer.beginFrame(false);
            renderer.setFramePixels(kept);
            reference.setFrame(kept);
            for (const RandomDraw& d : overlay) issue(d);
            renderer.endFrame();
            replayLog();
        }
        expectSamePicture("on the kept picture", round);
        expectShownExactly("on the kept picture", round);
        if (HasFailure()) return;
    }
    EXPECT_GT(stillFrames, 40) << "repeated frames on the kept picture were shown again";
}

TEST_F(DrawListTest, SmallGameLikeSpritesAtTheVersusScaleMatchTheReference) {
    // Many small keyed tiles over a full-screen picture, at 0.85 on the four
    // panels, moving by fractions between frames: the versus screen's load.
    renderer.setDrawLog(&log);
    for (int round = 0; round < 40; ++round) {
        renderer.beginFrame(true);
        reference.clear();
        renderer.setTransform(1, 1, 0, 0, 0);
        renderer.setOffset(0, 0);
        renderer.setSourceRect(0, 0, 5000, 5000);
        renderer.draw(0, 0, 0, true, 254, 255, 255, 255);
        renderer.setTransform(0.85f, 0.85f, 0, 0, 0);
        for (int panel = 0; panel < 4; ++panel) {
            renderer.setOffset(80 * panel, 16);
            renderer.setSourceRect(0, 0, 8, 8);
            for (int cell = 0; cell < 130; ++cell)
                renderer.draw(1, static_cast<float>(8 + (cell % 10) * 8),
                              static_cast<float>(4 + (cell / 10) * 4 + round), true, cell % 7 == 0 ? 128 : 255, 255,
                              255, 255);
            renderer.setBlendMode(2, false);
            renderer.draw(4, static_cast<float>(round * 3 % 80), static_cast<float>(panel * 11), false, round * 6, 255,
                          200, 100);
        }
        renderer.endFrame();
        replayLog();
        expectSamePicture("on the versus screen", round);
        expectShownExactly("on the versus screen", round);
        if (HasFailure()) return;
    }
}

TEST_F(DrawListTest, PastTheCachesLimitsFramesStillMatchTheReference) {
    // More large scaled sprites than the filtered store keeps, and more draws
    // in a frame than the tile record holds, two frames running.
    renderer.setDrawLog(&log);
    for (int round = 0; round < 2; ++round) {
        renderer.beginFrame(true);
        reference.clear();
        renderer.setSourceRect(0, 0, 64, 64);
        for (int i = 0; i < 40; ++i) {
            renderer.setTransform(4.5f + static_cast<float>(i) / 64, 3.75f, 0, 0, 0);
            renderer.draw(4, static_cast<float>(i % 5) / 4 - 2, -1.5f, false, 40 + i, 255, 255, 255);
        }
        renderer.setTransform(1, 1, 0, 0, 0);
        renderer.setSourceRect(0, 0, 8, 8);
        const int draws = static_cast<int>(TiledFrame::kMaxDraws) + 100;
        for (int i = 0; i < draws; ++i)
            renderer.draw(1, static_cast<float>(i * 7 % 330 - 5), static_cast<float>(i * 13 % 250 - 5), false,
                          (i + round) % 255, 255, 255, 255);
        renderer.endFrame();
        replayLog();
        expectSamePicture("past the limits", round);
    }
}

}  // namespace
}  // namespace morvane

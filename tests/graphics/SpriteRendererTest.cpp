// The rasterizer's arithmetic, pixel by pixel: blend modes, alpha limits,
// scale and offset, clamped addressing, filtering, and texture slots.
#include <gtest/gtest.h>

#include <fstream>

#include "BmpWriter.h"
#include "graphics/SpriteRenderer.h"
#include "platform/HeadlessPlatform.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

// Packs an opaque colour as ARGB with alpha in the top byte, the layout the reference blend reads,
// so every texture built from it is fully opaque.
constexpr std::uint32_t rgb(int r, int g, int b) {
    return 0xFF000000u | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}

// Each test gets a fresh renderer with no platform attached, and each call to fillFrame adds one
// more one-texel texture.
class RendererFixture : public ::testing::Test {
protected:
    // Mode 3 at alpha 0 adds source and destination: over the cleared black
    // frame that paints the exact colour.
    void fillFrame(std::uint32_t colour) {
        renderer.beginFrame(true);
        renderer.setSourceRect(0, 0, 5000, 5000);
        renderer.setBlendMode(3, false);
        renderer.draw(addTexture(colour), 0, 0, false, 0, 255, 255, 255);
    }

    int addTexture(std::uint32_t colour, int width = 1, int height = 1) {
        return renderer.addTexture(Image(width, height, colour), 0, 0, 0, 0);
    }

    SpriteRenderer renderer;
};

struct BlendCase {
    int mode;
    int alpha;
    std::uint32_t expected;
};

TEST_F(RendererFixture, BlendModesCombineSourceAndDestinationWithLimitedAlpha) {
    // Source (200, 100, 0) over destination (100, 100, 100).
    const BlendCase cases[] = {
        {0, 255, rgb(255, 199, 100)}, {1, 255, rgb(200, 100, 0)},   {2, 255, rgb(255, 200, 100)},
        {3, 255, rgb(1, 1, 0)},       {0, 300, rgb(255, 199, 100)}, {1, 300, rgb(200, 100, 0)},
        {0, -5, rgb(0, 0, 0)},        {1, -5, rgb(100, 100, 100)},  {2, -5, rgb(100, 100, 100)},
        {3, -5, rgb(255, 200, 100)},  {1, 128, rgb(150, 100, 50)},
    };
    const int source = addTexture(rgb(200, 100, 0));
    for (const BlendCase& c : cases) {
        fillFrame(rgb(100, 100, 100));
        renderer.setSourceRect(0, 0, 1, 1);
        renderer.setBlendMode(c.mode, false);
        renderer.draw(source, 5, 5, false, c.alpha, 255, 255, 255);
        EXPECT_EQ(renderer.pixel(5, 5), c.expected) << "mode " << c.mode << " alpha " << c.alpha;
        EXPECT_EQ(renderer.pixel(6, 5), rgb(100, 100, 100)) << "only the sprite's pixel changes";
    }
}

// The draw colour scales each texel channel before blending: 200 at 128 rounds to 100, 100 at 255
// stays 100, and 50 at 0 is 0. In mode 1 at alpha 254, red then gives (100*254 + 127) / 255 = 100.
TEST_F(RendererFixture, DrawColourMultipliesIntoTexel) {
    const int source = addTexture(rgb(200, 100, 50));
    renderer.beginFrame(true);
    renderer.setSourceRect(0, 0, 1, 1);
    renderer.draw(source, 0, 0, false, 255, 128, 255, 0);
    EXPECT_EQ(renderer.pixel(0, 0), rgb(100, 100, 0));
}

// Blend mode 2 is set before beginFrame, yet the logged draw is mode 1, so beginFrame puts the
// mode back to 1. The draw at alpha 255 is logged already limited to 254.
TEST_F(RendererFixture, EveryFrameStartsBlackInOrdinaryBlending) {
    std::vector<DrawRecord> log;
    renderer.setDrawLog(&log);
    const int white = addTexture(rgb(255, 255, 255));
    renderer.setBlendMode(2, false);
    renderer.beginFrame(true);
    EXPECT_EQ(renderer.pixel(319, 239), rgb(0, 0, 0));
    renderer.setSourceRect(0, 0, 1, 1);
    renderer.draw(white, 0, 0, false, 255, 255, 255, 255);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].blendMode, 1);
    EXPECT_EQ(log[0].alpha, 254);
}

// Position is scaled and the offset added afterwards: 100 * 0.85 + 160 = 245 and 50 * 0.85 + 16 =
// 58.5.
TEST_F(RendererFixture, ScaleAppliesToPositionAndSizeButNotToOffset) {
    std::vector<DrawRecord> log;
    renderer.setDrawLog(&log);
    const int white = addTexture(rgb(255, 255, 255), 8, 8);
    renderer.beginFrame(true);
    renderer.setTransform(0.85f, 0.85f, 0, 0, 0);
    renderer.setOffset(160, 16);
    renderer.setSourceRect(0, 0, 8, 8);
    renderer.draw(white, 100, 50, false, 255, 255, 255, 255);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FLOAT_EQ(log[0].x, 245.0f);
    EXPECT_FLOAT_EQ(log[0].y, 58.5f);
    // 8 * 0.85 = 6.8 pixels: the covered pixel centres run 245.5..251.5 and 58.5..64.5.
    EXPECT_NE(renderer.pixel(245, 58), rgb(0, 0, 0));
    EXPECT_NE(renderer.pixel(251, 64), rgb(0, 0, 0));
    // Pixels 244 and 252 have centres at 244.5 and 252.5, outside 245..251.8. Pixels 57 and 65
    // have centres at 57.5 and 65.5, outside 58.5..65.3.
    EXPECT_EQ(renderer.pixel(244, 60), rgb(0, 0, 0));
    EXPECT_EQ(renderer.pixel(252, 60), rgb(0, 0, 0));
    EXPECT_EQ(renderer.pixel(248, 57), rgb(0, 0, 0));
    EXPECT_EQ(renderer.pixel(248, 65), rgb(0, 0, 0));
}

// A 2 by 2 texture drawn whole-pixel at scale 1 with a 5000-wide source rectangle takes the
// copying path, where columns and rows past 1 read the last texel. The screen's right edge
// therefore shows column 1 and its bottom row shows row 1.
TEST_F(RendererFixture, AddressingPastRightAndBottomEdgesRepeatsTheEdgeTexels) {
    Image texture(2, 2);
    texture.at(0, 0) = rgb(10, 0, 0);
    texture.at(1, 0) = rgb(20, 0, 0);
    texture.at(0, 1) = rgb(30, 0, 0);
    texture.at(1, 1) = rgb(40, 0, 0);
    const int slot = renderer.addTexture(texture, 0, 0, 0, 0);
    renderer.beginFrame(true);
    renderer.setSourceRect(0, 0, 5000, 5000);
    renderer.setBlendMode(3, false);  // alpha 0 in mode 3 copies the texel onto black
    renderer.draw(slot, 0, 0, false, 0, 255, 255, 255);
    EXPECT_EQ(renderer.pixel(0, 0), rgb(10, 0, 0));
    EXPECT_EQ(renderer.pixel(1, 0), rgb(20, 0, 0));
    EXPECT_EQ(renderer.pixel(319, 0), rgb(20, 0, 0));
    EXPECT_EQ(renderer.pixel(0, 239), rgb(30, 0, 0));
    EXPECT_EQ(renderer.pixel(319, 239), rgb(40, 0, 0));
}

// Each rectangle breaks one of the reference's rules: a negative left or top, a left or top at the
// texture's size of 4, or a right or bottom not past its left or top.
TEST_F(RendererFixture, SourceRectangleOutsideTheTextureDrawsNothing) {
    std::vector<DrawRecord> log;
    const int white = addTexture(rgb(255, 255, 255), 4, 4);
    const SourceRect rects[] = {{-1, 0, 2, 2}, {0, -1, 2, 2}, {4, 0, 6, 2}, {0, 4, 2, 6}, {2, 0, 1, 2}, {0, 2, 2, 1}};
    for (const SourceRect& r : rects) {
        renderer.beginFrame(true);
        renderer.setSourceRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        renderer.draw(white, 0, 0, false, 255, 255, 255, 255);
        EXPECT_EQ(renderer.pixel(0, 0), rgb(0, 0, 0)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }
}

// At scale 2 the pixel centres sample u = 0.25, 0.75, 1.25 and 1.75. Between the texel centres at
// 0.5 and 1.5 the white share is a quarter (63.75, rounded to 64) and three quarters (191).
// Outside those centres the nearer texel is taken whole. Pixel 4 samples u = 2.25, past the source
// rectangle, and stays black.
TEST_F(RendererFixture, MagnifiedDrawFiltersBetweenTexelCentres) {
    Image texture(2, 1);
    texture.at(0, 0) = rgb(0, 0, 0) | 0xFF000000u;
    texture.at(1, 0) = rgb(255, 255, 255);
    const int slot = renderer.addTexture(texture, 0, 0, 0, 0);
    renderer.beginFrame(true);
    renderer.setTransform(2, 2, 0, 0, 0);
    renderer.setSourceRect(0, 0, 2, 1);
    renderer.setBlendMode(3, false);
    renderer.draw(slot, 0, 0, false, 0, 255, 255, 255);
    const int expected[] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(renderer.pixel(x, 0) & 0xFF, static_cast<std::uint32_t>(expected[x])) << x;
    EXPECT_EQ(renderer.pixel(4, 0), rgb(0, 0, 0));
}

// Texel 0 matches the colour key. The sample's alpha of 191, limited by the draw's 254, becomes
// (191*254 + 127) / 255 = 190. Red then adds (200*190 + 127) / 255 = 149 onto 0, while blue keeps
// the filled 100.
TEST_F(RendererFixture, FilteringBesideAKeyedTexelKeepsTheColourAndThinsTheAlpha) {
    Image texture(2, 1, rgb(0, 0, 0));
    texture.at(1, 0) = rgb(200, 0, 0);
    const int slot = renderer.addTexture(texture, 1, 0, 0, 0);
    fillFrame(rgb(0, 0, 100));
    renderer.setTransform(2, 2, 0, 0, 0);
    renderer.setSourceRect(0, 0, 2, 1);
    renderer.setBlendMode(2, false);  // additive: what the sprite adds shows its own colour and alpha
    renderer.draw(slot, 0, 0, false, 255, 255, 255, 255);
    // Pixel 2 samples a quarter keyed, three quarters red: red at alpha 191,
    // not a red darkened towards black.
    EXPECT_EQ(renderer.pixel(2, 0), rgb(149, 0, 100));
    EXPECT_EQ(renderer.pixel(0, 0), rgb(0, 0, 100)) << "a fully keyed sample adds nothing";
}

// Texel (x, y) holds (60x, 60y, 7). setSourceRect takes left, top, width and height, so the
// rectangle is texels 1..3 each way. At x = -1 its first column is off screen, pixel 0 shows
// column 2 and pixel 1 shows column 3, and pixel 2 lies past the three-wide draw.
TEST_F(RendererFixture, UnscaledDrawAtWholePixelsCopiesTexels) {
    Image texture(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) texture.at(x, y) = rgb(x * 60, y * 60, 7);
    const int slot = renderer.addTexture(texture, 0, 0, 0, 0);
    renderer.beginFrame(true);
    renderer.setSourceRect(1, 1, 3, 3);
    renderer.setBlendMode(3, false);
    renderer.draw(slot, -1, 10, false, 0, 255, 255, 255);
    EXPECT_EQ(renderer.pixel(0, 10), rgb(120, 60, 7));
    EXPECT_EQ(renderer.pixel(1, 12), rgb(180, 180, 7));
    EXPECT_EQ(renderer.pixel(2, 12), rgb(0, 0, 0));
}

// A fractional position at scale 0.85 takes the filtered path, and the pixels it leaves must still
// be readable after release() drops the textures.
TEST_F(RendererFixture, ReleasingTheTexturesKeepsWhatWasDrawnWithThem) {
    const int source = addTexture(rgb(200, 100, 50), 4, 4);
    renderer.beginFrame(true);
    renderer.setSourceRect(0, 0, 4, 4);
    renderer.setTransform(0.85f, 0.85f, 0, 0, 0);
    renderer.draw(source, 10.5f, 10, false, 254, 255, 255, 255);
    renderer.release();
    EXPECT_NE(renderer.pixel(10, 10), rgb(0, 0, 0));
}

// A slot loaded with a colour key reports blend mode 1. The black texel matches the key and leaves
// the black frame as it was. The (0, 0, 1) texel differs by one in blue and is drawn as (1*254 +
// 127) / 255 = 1.
TEST(SpriteRendererSlots, ColourKeyMakesMatchingTexelsTransparent) {
    SpriteRenderer renderer;
    Image texture(2, 1, rgb(0, 0, 0));
    texture.at(1, 0) = rgb(0, 0, 1);
    const int slot = renderer.addTexture(texture, 1, 0, 0, 0);
    renderer.beginFrame(true);
    renderer.setSourceRect(0, 0, 2, 1);
    renderer.setBlendMode(0, false);  // mode 0 turns anything drawn at alpha 0 black; keyed texels have alpha 0
    renderer.draw(slot, 0, 0, true, 255, 255, 255, 255);
    EXPECT_EQ(renderer.blendModeOf(slot), 1);
    EXPECT_EQ(renderer.pixel(0, 0), rgb(0, 0, 0));
    EXPECT_EQ(renderer.pixel(1, 0), rgb(0, 0, 1));
}

// A missing file returns -1 and takes no slot, so the next load gets 1. Loads then fill every slot
// up to kSlotCount, and one more returns -1. Neither failure asks the platform to quit.
TEST(SpriteRendererSlots, SlotsFollowLoadOrderAndMissingFilesTakeNone) {
    test::TempDir dir;
    ASSERT_TRUE(writeBmp(dir.file("a.bmp"), Image(4, 4, rgb(1, 2, 3))));
    HeadlessPlatform platform;
    SpriteRenderer renderer;
    renderer.create(&platform);
    EXPECT_EQ(renderer.loadTexture(dir.file("a.bmp"), 1, 0, 0, 0), 0);
    EXPECT_EQ(renderer.loadTexture(dir.file("missing.bmp"), 1, 0, 0, 0), -1);
    EXPECT_EQ(renderer.loadTexture(dir.file("a.bmp"), 0, 0, 0, 0), 1);
    EXPECT_EQ(renderer.blendModeOf(0), 1);
    EXPECT_EQ(renderer.blendModeOf(1), 0);
    for (int slot = 2; slot < SpriteRenderer::kSlotCount; ++slot)
        ASSERT_EQ(renderer.loadTexture(dir.file("a.bmp"), 1, 0, 0, 0), slot);
    EXPECT_EQ(renderer.loadTexture(dir.file("a.bmp"), 1, 0, 0, 0), -1);
    EXPECT_FALSE(platform.quitRequested());
}

// A file that is present but cannot be decoded reports slot 0 rather than -1. It also names the
// file on stderr, asks the platform to quit and sets loadFailed.
TEST(SpriteRendererSlots, UndecodableFileAsksToQuitAndReportsSlotZero) {
    test::TempDir dir;
    std::ofstream(dir.file("broken.bmp")) << "not a picture";
    HeadlessPlatform platform;
    SpriteRenderer renderer;
    renderer.create(&platform);
    testing::internal::CaptureStderr();
    EXPECT_EQ(renderer.loadTexture(dir.file("broken.bmp"), 1, 0, 0, 0), 0);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("broken.bmp"), std::string::npos);
    EXPECT_TRUE(platform.quitRequested());
    EXPECT_TRUE(renderer.loadFailed());
}

// The 3-wide image is widened to 4 texels, and the added fourth texel reads as the red one. A
// source rectangle at left 3 is therefore inside the texture, and it copies red onto black in mode
// 3 at alpha 0.
TEST(SpriteRendererSlots, OddSizedImagesAreStretchedToPowersOfTwo) {
    SpriteRenderer renderer;
    Image texture(3, 1, rgb(9, 9, 9));
    texture.at(2, 0) = rgb(200, 0, 0);
    const int slot = renderer.addTexture(texture, 0, 0, 0, 0);
    renderer.beginFrame(true);
    renderer.setSourceRect(3, 0, 1, 1);  // the fourth texel exists only after stretching
    renderer.setBlendMode(3, false);
    renderer.draw(slot, 0, 0, false, 0, 255, 255, 255);
    EXPECT_EQ(renderer.pixel(0, 0), rgb(200, 0, 0));
}

// Slot -1, which a failed load returns, must add no record for the reference to replay.
TEST(SpriteRendererLog, DrawsOfAMissingImageAreNotDrawnOrLogged) {
    SpriteRenderer renderer;
    std::vector<DrawRecord> log;
    renderer.setDrawLog(&log);
    renderer.beginFrame(true);
    renderer.setSourceRect(0, 0, 8, 8);
    renderer.draw(-1, 0, 0, true, 255, 255, 255, 255);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace morvane

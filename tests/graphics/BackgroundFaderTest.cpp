// The cross-fade keeps the old image opaque under the new one until the new
// one is fully in.
#include <gtest/gtest.h>

#include "graphics/BackgroundFader.h"
#include "graphics/SpriteRenderer.h"

namespace morvane {
namespace {

struct Drawn {
    int slot;
    int alpha;
    bool operator==(const Drawn&) const = default;
};

class FaderFixture : public ::testing::Test {
protected:
    // Runs one frame: clears the log, begins the frame, draws the fader, and returns the slot and
    // alpha of each draw in order.
    std::vector<Drawn> frame() {
        log.clear();
        renderer.beginFrame(true);
        fader.draw(renderer);
        std::vector<Drawn> drawn;
        for (const DrawRecord& r : log) drawn.push_back({r.slot, r.alpha});
        return drawn;
    }
    void SetUp() override {
        // Three 4x4 grey textures fill slots 0, 1 and 2 for setImage to choose from.
        for (int i = 0; i < 3; ++i) renderer.addTexture(Image(4, 4, 0xFF808080u), 1, 0, 0, 0);
        renderer.setDrawLog(&log);
    }
    SpriteRenderer renderer;
    BackgroundFader fader;
    std::vector<DrawRecord> log;
};

TEST_F(FaderFixture, FirstImageFadesInAloneAtItsSpeed) {
    fader.setImage(0, 8);
    // Alpha rises by the speed each frame: 8, then 16.
    EXPECT_EQ(frame(), (std::vector<Drawn>{{0, 8}}));
    EXPECT_EQ(frame(), (std::vector<Drawn>{{0, 16}}));
}

TEST_F(FaderFixture, NewImageFadesOverTheOldForThirtyTwoFramesAtSpeedEight) {
    fader.setImage(0, 255);
    frame();
    fader.setImage(1, 8);
    // After 31 frames the new image is at 248. The 32nd frame would reach 256, past 254, so only
    // the new image is drawn, held at 254.
    for (int f = 1; f <= 31; ++f) ASSERT_EQ(frame(), (std::vector<Drawn>{{0, 254}, {1, 8 * f}})) << f;
    EXPECT_EQ(frame(), (std::vector<Drawn>{{1, 254}}));
    EXPECT_EQ(log[0].source, (SourceRect{0, 0, 5000, 5000}));
}

TEST_F(FaderFixture, SecondChangeInOneFrameDropsTheOlderImage) {
    fader.setImage(0, 255);
    frame();
    fader.setImage(1, 8);
    fader.setImage(2, 8);
    // The image that was fading in takes the old one's place at 254, and the newest starts again
    // from 8.
    EXPECT_EQ(frame(), (std::vector<Drawn>{{1, 254}, {2, 8}}));
}

TEST_F(FaderFixture, MissingNewImageLeavesTheOldUntilTheFadeWouldEnd) {
    fader.setImage(0, 255);
    frame();
    fader.setImage(-1, 128);
    // Slot -1 has no texture. The old image holds at 254 for the one frame that speed 128 needs
    // (128, then 256 is past the end), and after that nothing is drawn.
    EXPECT_EQ(frame(), (std::vector<Drawn>{{0, 254}}));
    EXPECT_TRUE(frame().empty());
}

}  // namespace
}  // namespace morvane

// Tests of the ranking screen: the rows' flight and slide-out, the page and
// table schedule, the fades, and every way back to the title, run through the
// real game without a window.
#include "screens/RankingScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include <vector>
#include "core/Random.h"

#include "app/SceneFactory.h"
#include "core/Buttons.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

constexpr int kCell = 16;
constexpr int kFirstShownFrame = 52;  // the frame whose counter is 0
constexpr const char* kFileNames[kGameModeCount] = {"easyscore.dat", "normalscore.dat", "masterscore.dat",
                                                    "deathscore.dat"};
constexpr const char* kModeLetters = "ENMD";

// Stands for every scene but the ranking screen.
class IdleScene : public Scene {
public:
    void update() override { ++timer; }
};

// The text drawn glyph by glyph from (x, y) onwards with the given advance.
std::string glyphRun(const std::vector<DrawRecord>& log, int slot, float x, float y, int advance) {
    std::string text;
    for (;;) {
        const float glyphX = x + static_cast<float>(advance * static_cast<int>(text.size()));
        const auto glyph = std::find_if(
            log.begin(), log.end(), [&](const DrawRecord& r) { return r.slot == slot && r.x == glyphX && r.y == y; });
        if (glyph == log.end()) return text;
        text += static_cast<char>(glyph->source.left / kCell + ' ');
    }
}

std::vector<int> overlayAlphas(const std::vector<DrawRecord>& log, int blankSlot) {
    std::vector<int> alphas;
    for (const DrawRecord& r : log)
        if (r.slot == blankSlot) alphas.push_back(r.alpha);
    return alphas;
}

// The ranking screen over the test's tables, bound to services of its own as
// the game would bind it. The renderer only logs its draws, filling no pixel:
// the tests run the screen's four thousand frames in moments.
class RankingScreen : public ::testing::Test {
protected:
    // Names tell the table and the place: "E0 " is EASY's best, "D9 " DEATH's tenth.
    void SetUp() override {
        for (int mode = 0; mode < kGameModeCount; ++mode) {
            std::ofstream file(dir_.file(kFileNames[mode]));
            for (int place = 0; place < kPlaces; ++place)
                file << 50000 - 1000 * place << " " << (place == kPlaces - 1 ? 0 : 3725) << " " << 900 - place << " "
                     << kModeLetters[mode] << place << "~\n";
        }
        textures_.fill(-1);
        textures_[IMG_BLANK] = renderer_.addTexture(Image(1, 1, 0xFF000000u), 0, 0, 0, 0);
        textures_[IMG_FONT16] = renderer_.addTexture(Image(1, 1, 0xFFFFFFFFu), 1, 0, 0, 0);
        textures_[IMG_SCOREBG] = renderer_.addTexture(Image(1, 1, 0xFF202020u), 1, 0, 0, 0);
        renderer_.setRasterizing(false);
        renderer_.setDrawLog(&log_);
        start();
    }

    void start() {
        scene_ = std::make_unique<RankingScene>(dir_.path().string());
        scene_->bind({&requested_, &renderer_, textures_.data(), &input_, &platform_, &random_});
        requested_ = SceneId::Ranking;
        frames_ = 0;
    }

    // Runs one frame of the screen, as a game step would, and returns what it drew.
    const std::vector<DrawRecord>& frame(int buttons = 0) {
        log_.clear();
        input_.setKey(true, buttons);
        input_.update();
        renderer_.beginFrame(false);
        scene_->update();
        input_.setKey(false, buttons);
        ++frames_;
        return log_;
    }

    // Runs the frames before the one with the given page counter.
    void runToCounter(int counter) {
        while (frames_ < kFirstShownFrame - 1 + counter) frame();
    }

    // Runs frames until the screen asks for the title; returns the last one's number.
    int runToTitleRequest() {
        while (requested_ == SceneId::Ranking && frames_ < 5000) frame();
        return frames_;
    }

    RankingScene& ranking() { return *scene_; }
    int slot(int imageIndex) const { return textures_[imageIndex]; }
    std::string textAt(int x, int y, int advance) { return glyphRun(log_, slot(IMG_FONT16), x, y, advance); }

    test::TempDir dir_;
    HeadlessPlatform platform_;
    Random random_;
    SpriteRenderer renderer_;
    InputState input_{platform_};
    TextureIds textures_{};
    SceneId requested_ = SceneId::Ranking;
    std::unique_ptr<RankingScene> scene_;
    std::vector<DrawRecord> log_;
    int frames_ = 0;
};

TEST(RankingSlide, ARowFromXMinus60TakesTheStepTableIncludingFivesFromMinus28) {
    const test::TempDir dir;
    RankingScene scene(dir.path().string());
    struct Case {
        int row;
        int startX;
        std::vector<int> path;
    };
    const Case cases[] = {
        {0, -60, {-56, -52, -48, -44, -40, -36, -32, -28, -23, -18, -15, -12, -10, -8, -6, -4, -2, -1, 0}},
        {1, 60, {56, 52, 48, 44, 40, 36, 32, 28, 25, 22, 19, 16, 13, 10, 8, 6, 4, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        scene.rowPos[c.row] = {c.startX, 0};
        std::vector<int> path;
        while (scene.rowPos[c.row].x != 0 && path.size() < 100) {
            EXPECT_EQ(scene.slideIn(c.row), c.row);
            path.push_back(scene.rowPos[c.row].x);
            EXPECT_EQ(scene.rowPos[c.row].y, std::abs(c.startX - path.back())) << "diagonal";
        }
        EXPECT_EQ(path, c.path) << "row " << c.row;
        EXPECT_EQ(scene.slideIn(c.row), c.row + 1) << "a row in place passes on";
    }
}

TEST(RankingSlide, RowsFlyInOneAtATimeLandExactlyOnTheirPlacesAndStay) {
    const test::TempDir dir;
    RankingScene scene(dir.path().string());
    for (int frame = 0; frame < 400; ++frame) {
        const auto before = scene.rowPos;
        const int row = scene.slideRow;
        scene.slideRow = scene.slideIn(scene.slideRow);
        for (int other = 0; other < kPageRows; ++other) {
            if (other != row) {
                EXPECT_EQ(scene.rowPos[other], before[other]) << "frame " << frame;
            }
            // x never changes sign: no row passes its place.
            EXPECT_GE(scene.rowPos[other].x * kRowStarts[other].x, 0) << "frame " << frame;
        }
        for (int earlier = 0; earlier < row && before[row] != scene.rowPos[row]; ++earlier)
            EXPECT_EQ(before[earlier].x, 0) << "row " << row << " moved before row " << earlier << " was in place";
    }
    for (int row = 0; row < kPageRows; ++row) EXPECT_EQ(scene.rowPos[row], (RowPosition{0, 60 + 20 * row}));
}

TEST_F(RankingScreen, PagesSlideOutRightTakingTwentyFramesForTheFirst64PixelsThenSixteenAFrame) {
    runToCounter(401);
    const auto placed = ranking().rowPos;
    ASSERT_EQ(placed[4], (RowPosition{0, 140}));
    std::vector<int> xs;
    for (int counter = 401; counter < 500; ++counter) {
        frame();
        xs.push_back(ranking().rowPos[0].x);
        for (int row = 0; row < kPageRows; ++row)
            EXPECT_EQ(ranking().rowPos[row], (RowPosition{xs.back(), placed[row].y}));
    }
    EXPECT_EQ(xs[19], 64);
    EXPECT_EQ(xs[20], 80);
    EXPECT_EQ(xs.back() - xs[20], 16 * 78);
    frame();  // counter 500: the next page starts from the top again
    EXPECT_EQ(ranking().rowPos[0], (RowPosition{-205, -145}));
}

// One uninterrupted run: the fade-in, the eight pages, the fade-out and the
// switch, 51 + 3900 + 51 frames in all.
TEST_F(RankingScreen, ShowsEachTableOnTwoPagesBetweenTheFadesThenReturnsToTheTitle) {
    std::vector<int> fadeIn;
    for (int counter = -51; counter < 0; ++counter) {
        frame();
        const auto overlay = std::find_if(log_.begin(), log_.end(), [&](auto& r) { return r.slot == slot(IMG_BLANK); });
        ASSERT_NE(overlay, log_.end()) << counter;
        EXPECT_EQ(overlay->blendMode, 0) << "blank.bmp's own mode keeps alpha / 255 of the picture";
        fadeIn.push_back(overlay->alpha);
        EXPECT_EQ(textAt(110, 40, 14), "") << "no table during the fade-in";
    }
    for (int i = 0; i < static_cast<int>(fadeIn.size()); ++i) EXPECT_EQ(fadeIn[i], 5 * i);

    const struct {
        int counter;
        const char* modeName;
        const char* firstPlace;
        const char* lastPlace;
        const char* firstName;
    } pages[] = {
        {400, "EASY", " 1", " 5", "E0 "},    {900, "EASY", " 6", "10", "E5 "},    {1400, "NORMAL", " 1", " 5", "N0 "},
        {1900, "NORMAL", " 6", "10", "N5 "}, {2400, "MASTER", " 1", " 5", "M0 "}, {2900, "MASTER", " 6", "10", "M5 "},
        {3400, "DEATH", " 1", " 5", "D0 "},  {3899, "DEATH", " 6", "10", "D5 "},
    };
    for (const auto& page : pages) {
        runToCounter(page.counter);
        frame();
        EXPECT_EQ(textAt(110, 40, 14), page.modeName) << page.counter;
        EXPECT_EQ(textAt(8, 85, 10), page.firstPlace) << page.counter;
        EXPECT_EQ(textAt(8, 165, 10), page.lastPlace) << page.counter;
        EXPECT_EQ(textAt(40, 85, 14), page.firstName) << page.counter;
        EXPECT_TRUE(overlayAlphas(log_, slot(IMG_BLANK)).empty()) << page.counter;
    }
    EXPECT_EQ(textAt(96, 165, 10), "41000");
    EXPECT_EQ(textAt(164, 165, 10), " 891");
    EXPECT_EQ(textAt(212, 165, 10), "00:00:00");
    EXPECT_EQ(textAt(212, 145, 10), "01:02:08");

    std::vector<int> fadeOut;
    while (requested_ == SceneId::Ranking && frames_ < 5000)
        fadeOut.push_back(overlayAlphas(frame(), slot(IMG_BLANK)).at(0));
    EXPECT_EQ(requested_, SceneId::Title);
    EXPECT_EQ(frames_, 51 + 3900 + 51) << "the title runs from the next frame";
    ASSERT_EQ(fadeOut.size(), 51u);
    EXPECT_EQ(fadeOut.front(), 254);
    EXPECT_EQ(fadeOut.back(), 4);
}

TEST_F(RankingScreen, AButtonStartsTheFadeOutAndTheTitleFollowsItsEnd) {
    const struct {
        int pressedAtCounter;
        int lastFrame;  // of the ranking screen
    } cases[] = {
        {-51, 1},  // the first frame: the fade-in draws alpha 0, the fade-out 5, and that is all
        {-30, 102}, {-1, 102}, {0, 102}, {100, 202},
    };
    for (const auto& c : cases) {
        start();
        runToCounter(c.pressedAtCounter);
        frame(BTN_A);
        EXPECT_EQ(runToTitleRequest(), c.lastFrame) << c.pressedAtCounter;
    }
}

// Through the real game: the switch follows in the very next frame.
// Through the real game: the switch follows in the very next frame.
TEST(RankingInGame, AButtonInTheFirstFrameDrawsTheOverlayTwiceAndTheTitleRunsNext) {
    const test::TempDir dir;
    test::HeadlessGame game([&](SceneId id) -> std::unique_ptr<Scene> {
        if (id == SceneId::Logo) return std::make_unique<RankingScene>(dir.path().string());
        return std::make_unique<IdleScene>();
    });
    game.press(BTN_A);
    game.step();
    EXPECT_EQ(overlayAlphas(game.log, game.slot(IMG_BLANK)), (std::vector<int>{0, 5}));
    EXPECT_EQ(game.log.front().slot, game.slot(IMG_SCOREBG));
    game.step();
    EXPECT_EQ(game.game.currentScene(), SceneId::Title);
}

TEST_F(RankingScreen, AButtonDuringTheFadeInHoldsTheDarknessItHad) {
    runToCounter(-30);
    frame(BTN_A);
    for (int counter = -29; counter < 0; ++counter)
        EXPECT_EQ(overlayAlphas(frame(), slot(IMG_BLANK)), (std::vector<int>{105, 110})) << counter;
    EXPECT_EQ(overlayAlphas(frame(), slot(IMG_BLANK)), (std::vector<int>{254}));
}

TEST(RankingWiring, TheSceneFactoryBuildsTheRankingScreen) {
    EXPECT_NE(dynamic_cast<RankingScene*>(makeScene(SceneId::Ranking).get()), nullptr);
}

// Right and left jump to the start of the next or previous page, which
// then runs its full time; nothing lies before the first page or after the
// last (DEATH, places 6 to 10).
TEST_F(RankingScreen, LeftAndRightTurnThePagesByHand) {
    const struct {
        int counter;  // when the key is pressed
        int button;
        int shownCounter;  // the page clock in that frame
        int mode;
        int firstEntry;
    } cases[] = {
        {100, BTN_RIGHT, 500, 0, 5}, {520, BTN_RIGHT, 1000, 1, 0}, {1010, BTN_LEFT, 500, 0, 5},
        {600, BTN_LEFT, 0, 0, 0},    {10, BTN_LEFT, 10, 0, 0},     {3600, BTN_RIGHT, 3600, 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        start();
        runToCounter(c.counter);
        frame(c.button);
        EXPECT_EQ(ranking().timer, c.shownCounter + 1);
        EXPECT_EQ(ranking().mode, c.mode);
        EXPECT_EQ(ranking().firstEntry, c.firstEntry);
        for (int later = 0; later < 300; ++later) frame();
        EXPECT_EQ(ranking().mode, c.mode) << "the page turned to runs its time";
        EXPECT_EQ(ranking().firstEntry, c.firstEntry);
    }
}

}  // namespace
}  // namespace morvane

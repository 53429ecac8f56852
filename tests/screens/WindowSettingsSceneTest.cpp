// Tests of the window settings screen: the size it starts on for each state
// of setting.ini, the wrapping rows, what Appry writes (and that it ends the
// program) and what Cancel leaves alone.
#include "screens/WindowSettingsScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/SceneFactory.h"
#include "core/Buttons.h"
#include "graphics/TextureIds.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

using Choice = WindowSettingsScene::SizeChoice;
using Row = WindowSettingsScene::Row;

// A second section that every write must keep byte for byte; when the file has no [Window]
// section, the window keys are appended after it.
constexpr const char* kJoyPadSection = "[JoyPad1]\nPlayer=1\nButton1=3\n";

// Stands for every scene but the settings screen.
class IdleScene : public Scene {
public:
    // Only needs to be some scene: the tests check which scene is current, not what it does.
    void update() override { ++timer; }
};

class SettingsScreen : public ::testing::Test {
protected:
    // Opens path_ anew and so replaces its contents; an empty string gives an empty file, which is
    // not the same case as no file at all.
    void writeSettings(const std::string& text) const { std::ofstream(path_) << text; }

    // Read in binary mode so the text is compared byte for byte, with no newline translation.
    std::string settingsText() const {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A game whose first scene is the settings screen over the test's file;
    // runs its first frame without input.
    void start() {
        // The factory reads path_ through this, so path_ must be set before start; Logo is the
        // first scene asked for, so the settings screen runs first.
        game_ = std::make_unique<test::HeadlessGame>([this](SceneId id) -> std::unique_ptr<Scene> {
            if (id == SceneId::Logo) return std::make_unique<WindowSettingsScene>(path_);
            return std::make_unique<IdleScene>();
        });
        // One frame with no input, so that the first press in a test is a new press and the screen
        // has drawn once.
        game_->step();
    }

    // A frame with the buttons pressed, then a quiet one, so that the next
    // press is a new one; the log holds the quiet frame.
    void press(int buttons) {
        game_->tap(buttons);
        game_->step();
    }

    // A reference dynamic_cast throws std::bad_cast if the current scene is no longer the settings
    // screen, for example after Cancel.
    WindowSettingsScene& screen() { return dynamic_cast<WindowSettingsScene&>(game_->scene()); }
    bool quitRequested() const { return game_->platform.quitRequested(); }
    SceneId currentScene() const { return game_->game.currentScene(); }

    // True when any draw of that image starts exactly at the label's origin; the floats are
    // compared with ==, so the label must be drawn at whole-pixel coordinates.
    bool drewTextAt(int imageIndex, int x, int y) const {
        const std::vector<DrawRecord> draws = game_->drawsOf(imageIndex);
        return std::any_of(draws.begin(), draws.end(), [&](const DrawRecord& r) {
            return r.x == static_cast<float>(x) && r.y == static_cast<float>(y);
        });
    }

    test::TempDir dir_;
    // dir_ is declared first, so it is constructed before this initializer asks it for a file
    // name.
    std::string path_ = dir_.file("setting.ini");
    std::unique_ptr<test::HeadlessGame> game_;
};

// A null text means no file at all; each case gives the size choice the constructor takes from the
// keys.
TEST_F(SettingsScreen, StartsOnTheSizeTheWindowKeysDescribe) {
    const struct {
        const char* settings;
        int choice;
    } cases[] = {
        {nullptr, Choice::kSmallWindow},
        {"[JoyPad1]\nPlayer=1\n", Choice::kSmallWindow},
        {"[Window]\nFullScreen=1\nZoom=2\n", Choice::kFullScreen},
        {"[Window]\nFullScreen=1\nZoom=0\n", Choice::kFullScreen},
        {"[Window]\nFullScreen=0\nZoom=1\n", Choice::kSmallWindow},
        {"[Window]\nFullScreen=0\nZoom=2\n", Choice::kLargeWindow},
        {"[Window]\nFullScreen=0\nZoom=3\n", Choice::kKeptZoom},
        {"[Window]\nFullScreen=0\nZoom=20\n", Choice::kKeptZoom},  // the whole number counts
        {"[Window]\nFullScreen=0\nZoom=0\n", Choice::kSmallWindow},
        {"[Window]\nFullScreen=10\nZoom=2\n", Choice::kFullScreen},    // "10" reads as 1
        {"[Window]\nFullScreen=2\nZoom=2\n", Choice::kSmallWindow},    // Zoom is then not looked at
        {"[Window]\nFullScreen=yes\nZoom=2\n", Choice::kLargeWindow},  // no number counts as 0
        {"[Window]\nZoom=2\n", Choice::kLargeWindow},
    };
    // The remove comes first, so the no-file case starts without a file left over from the case
    // before it.
    for (const auto& c : cases) {
        std::filesystem::remove(path_);
        if (c.settings != nullptr) writeSettings(c.settings);
        // Built directly, without a game: the choice comes from the constructor alone, before any
        // frame runs.
        const WindowSettingsScene scene(path_);
        EXPECT_EQ(scene.sizeChoice, c.choice) << (c.settings ? c.settings : "no file");
        EXPECT_EQ(scene.cursor, Row::kSizeRow);
    }
}

// Per these cases, right steps the size from 320*240 to 640*480 to full screen and back to
// 320*240, and up from the size row wraps to Cancel; with UP|LEFT, the move comes first, so LEFT
// lands on Cancel and changes nothing.
TEST_F(SettingsScreen, BothRowsWrapAroundAndOnlyTheSizeRowTakesLeftAndRight) {
    const struct {
        const char* what;
        const char* settings;
        std::vector<int> presses;
        int cursor;
        int choice;
    } cases[] = {
        {"left from 320*240", "", {BTN_LEFT}, Row::kSizeRow, Choice::kFullScreen},
        {"right from full screen", "[Window]\nFullScreen=1\n", {BTN_RIGHT}, Row::kSizeRow, Choice::kSmallWindow},
        {"right twice", "", {BTN_RIGHT, BTN_RIGHT}, Row::kSizeRow, Choice::kFullScreen},
        {"up from the size row", "", {BTN_UP}, Row::kCancelRow, Choice::kSmallWindow},
        {"down from Cancel", "", {BTN_UP, BTN_DOWN}, Row::kSizeRow, Choice::kSmallWindow},
        {"left and right elsewhere",
         "",
         {BTN_DOWN, BTN_LEFT, BTN_DOWN, BTN_RIGHT},
         Row::kCancelRow,
         Choice::kSmallWindow},
        {"a move and a change in one frame", "", {BTN_UP | BTN_LEFT}, Row::kCancelRow, Choice::kSmallWindow},
    };
    for (const auto& c : cases) {
        // The file is rewritten and the game rebuilt for each case, so no case sees the cursor or
        // file left by another.
        writeSettings(c.settings);
        start();
        for (int buttons : c.presses) press(buttons);
        EXPECT_EQ(screen().cursor, c.cursor) << c.what;
        EXPECT_EQ(screen().sizeChoice, c.choice) << c.what;
        EXPECT_FALSE(quitRequested()) << c.what;
    }
}

TEST_F(SettingsScreen, AppryWritesBothKeysKeepsTheOtherSectionsAndEndsTheProgram) {
    const struct {
        int rightPresses;
        const char* fullScreen;
        const char* zoom;
    } cases[] = {{0, "0", "1"}, {1, "0", "2"}, {2, "1", "0"}};
    // Zero, one or two presses of right from 320*240 give 320*240 (zoom 1), 640*480 (zoom 2) and
    // full screen, which is written with Zoom=0.
    for (const auto& c : cases) {
        writeSettings(std::string("[Window]\nFullScreen=0\nZoom=1\n") + kJoyPadSection);
        start();
        for (int i = 0; i < c.rightPresses; ++i) press(BTN_RIGHT);
        // Down moves from the size row to Appry; moving alone writes nothing and does not quit.
        press(BTN_DOWN);
        EXPECT_FALSE(quitRequested());
        press(BTN_A);
        EXPECT_TRUE(quitRequested()) << c.zoom;
        EXPECT_EQ(settingsText(),
                  std::string("[Window]\nFullScreen=") + c.fullScreen + "\nZoom=" + c.zoom + "\n" + kJoyPadSection);
        // The screen was built for the Logo id, and after Appry nothing else is asked for, so the
        // id stays Logo.
        game_->step();
        EXPECT_EQ(currentScene(), SceneId::Logo) << "no other screen is asked for";
    }
}

// Down is applied before A in the same frame, so A lands on Appry; the file had no [Window]
// section, so the default 320*240 keys are appended after the JoyPad section.
TEST_F(SettingsScreen, DownAndAInOneFrameOnTheSizeRowApplyAtOnce) {
    writeSettings(kJoyPadSection);
    start();
    press(BTN_DOWN | BTN_A);
    EXPECT_TRUE(quitRequested());
    EXPECT_EQ(settingsText(), std::string(kJoyPadSection) + "[Window]\nFullScreen=0\nZoom=1\n");
}

// Right changes the choice from full screen to 320*240, but Cancel must still leave the file
// exactly as it was written.
TEST_F(SettingsScreen, CancelReturnsToTheTitleAndWritesNothing) {
    writeSettings(std::string("[Window]\nFullScreen=1\n") + kJoyPadSection);
    start();
    press(BTN_RIGHT);
    press(BTN_A);  // on the size row, A does nothing
    EXPECT_EQ(currentScene(), SceneId::Logo);
    press(BTN_UP);
    press(BTN_A);
    // The switch to the title happens one frame after the frame with A.
    game_->step();
    EXPECT_EQ(currentScene(), SceneId::Title);
    EXPECT_FALSE(quitRequested());
    EXPECT_EQ(settingsText(), std::string("[Window]\nFullScreen=1\n") + kJoyPadSection);
}

// The chosen size stays bright off the size row too, so the player always
// sees what Appry would write.
TEST_F(SettingsScreen, TheRowUnderTheCursorAndTheChosenSizeAreDrawnAgainInTheBrightFont) {
    writeSettings("");
    start();
    // The presses run one after another on the same game: right chooses 640*480, then down moves
    // to Appry and down again to Cancel.
    const struct {
        int buttons;
        std::vector<const char*> bright;  // texts at their places
    } cases[] = {
        {BTN_RIGHT, {"WindowSize", "640*480"}},
        {BTN_DOWN, {"Appry", "640*480"}},
        {BTN_DOWN, {"Cancel", "640*480"}},
    };
    const struct {
        const char* text;
        int x;
        int y;
    } labels[] = {{"WindowSize", 20, 50},  {"320*240", 75, 70}, {"640*480", 150, 70},
                  {"FullScrean", 225, 70}, {"Appry", 150, 195}, {"Cancel", 150, 210}};
    // Every label is drawn in the gray font each frame; the bright font draws it a second time
    // only where it is expected to be bright.
    for (const auto& c : cases) {
        press(c.buttons);
        for (const auto& label : labels) {
            const bool bright = std::find_if(c.bright.begin(), c.bright.end(), [&](const char* text) {
                                    return std::string(text) == label.text;
                                }) != c.bright.end();
            EXPECT_TRUE(drewTextAt(IMG_FONT_GRAY, label.x, label.y)) << label.text;
            EXPECT_EQ(drewTextAt(IMG_FONT, label.x, label.y), bright) << label.text;
        }
    }
}

// A zoom above 2 (written by the options screen or by hand) is shown as
// itself and Appry keeps it; moving off it gives the usual sizes, and it is
// then not offered again.
TEST_F(SettingsScreen, ALargerZoomIsShownAndKeptUntilThePlayerChangesIt) {
    // With full screen off, a zoom of 3 gives the kept-zoom choice, drawn as its own label at
    // (150, 85).
    const std::string kept = std::string("[Window]\nFullScreen=0\nZoom=3\n") + kJoyPadSection;
    writeSettings(kept);
    start();
    EXPECT_EQ(screen().sizeChoice, Choice::kKeptZoom);
    EXPECT_TRUE(drewTextAt(IMG_FONT, 150, 85)) << "960*720, bright";
    press(BTN_DOWN);
    EXPECT_TRUE(drewTextAt(IMG_FONT, 150, 85)) << "still bright off the size row";
    EXPECT_FALSE(drewTextAt(IMG_FONT, 75, 70)) << "320*240 is not the choice";
    // One press of down has moved to Appry, so A writes the kept zoom back unchanged.
    press(BTN_A);
    EXPECT_TRUE(quitRequested());
    EXPECT_EQ(settingsText(), kept) << "Appry without a change never shrinks the window";

    const struct {
        int buttons;
        int choice;
    } moves[] = {{BTN_LEFT, Choice::kLargeWindow}, {BTN_RIGHT, Choice::kFullScreen}};
    // From the kept zoom, left gives 640*480 and right gives full screen.
    for (const auto& move : moves) {
        writeSettings(kept);
        start();
        press(move.buttons);
        EXPECT_EQ(screen().sizeChoice, move.choice);
        EXPECT_FALSE(drewTextAt(IMG_FONT_GRAY, 150, 85)) << "the kept size is gone";
        // Pressing the other way moves on through the usual sizes: the kept zoom is not among them
        // any more.
        press(move.buttons == BTN_LEFT ? BTN_RIGHT : BTN_LEFT);
        EXPECT_NE(screen().sizeChoice, Choice::kKeptZoom);
    }
}

// The real factory, given the settings id, must return this screen type.
TEST(WindowSettingsWiring, TheSceneFactoryBuildsTheSettingsScreen) {
    EXPECT_NE(dynamic_cast<WindowSettingsScene*>(makeScene(SceneId::WindowSettings).get()), nullptr);
}

}  // namespace
}  // namespace morvane

// The options screens: a key bound there works at once and is saved, a key
// already used is refused with a line; volumes and the window size reach the
// platform and the file; defaults come back; setting.ini's problems show.
#include "screens/OptionsScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/KeyboardFeed.h"
#include "app/SceneFactory.h"
#include "core/Buttons.h"
#include "core/Settings.h"
#include "graphics/TextureIds.h"
#include "platform/KeyBindings.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

// Stands for every scene but the options.
class IdleScene : public Scene {
public:
    // Does nothing, so once the options hand over, later steps change nothing the tests read.
    void update() override {}
};

// Each test builds its own headless game on a settings file in a temporary folder. The helpers
// press logical buttons, physical keys or pads, and read back the scene, the platform and the
// file.
class OptionsScreen : public ::testing::Test {
protected:
    // The settings text is written before the game is built, so the options scene reads it when
    // made. The factory answers Logo with the options, so after one step the current scene is the
    // page that options() casts to. Calling start again replaces the whole game, as the refusal
    // cases do for each key.
    void start(const std::string& settings = "") {
        std::ofstream(path_) << settings;
        game_ = std::make_unique<test::HeadlessGame>([this](SceneId id) -> std::unique_ptr<Scene> {
            if (id == SceneId::Logo) return std::make_unique<OptionsScene>(path_);
            return std::make_unique<IdleScene>();
        });
        game_->step();
    }

    // One tap then one step, so the scene sees the button on a single update.
    void press(int buttons) {
        game_->tap(buttons);
        game_->step();
    }
    void pressTimes(int buttons, int times) {
        for (int i = 0; i < times; ++i) press(buttons);
    }
    // A physical key as the keyboard delivers it, through the key bindings.
    void pressKey(const char* name) {
        // Unlike press, the key goes down and up as scancodes through KeyboardFeed, each pumped
        // and followed by a step, so a capturing page receives a physical key through the
        // bindings.
        KeyboardFeed feed(game_->game, game_->platform);
        game_->platform.pushScancode(scancodeNamed(name), true);
        game_->platform.pumpEvents(feed);
        game_->step();
        game_->platform.pushScancode(scancodeNamed(name), false);
        game_->platform.pumpEvents(feed);
        game_->step();
    }
    // Reads the file on disk each time, so a check sees what was saved rather than what the scene
    // holds.
    std::string setting(const char* section, const char* key) const { return readSetting(section, key, 100, path_); }

    // A reference cast throws std::bad_cast once the current scene is no longer the options, so
    // this is only called while the page is shown.
    OptionsScene& options() { return dynamic_cast<OptionsScene&>(game_->scene()); }
    HeadlessPlatform& platform() { return game_->platform; }

    // Declared before path_ so the folder is built when path_ is initialised from it; reversing
    // the two would read an unconstructed member.
    test::TempDir dir_;
    std::string path_ = dir_.file("setting.ini");
    std::unique_ptr<test::HeadlessGame> game_;
};

// KEYS 1P, then the LEFT row (third), A, and the new key.
TEST_F(OptionsScreen, AKeyBoundThereMovesThePieceAtOnceAndIsSaved) {
    start();
    // A on the first row opens the first set's keys page; the cursor starts on that row.
    press(BTN_A);
    ASSERT_EQ(options().page, OptionsPage::Keys1);
    pressTimes(BTN_DOWN, 2);
    press(BTN_A);
    ASSERT_TRUE(options().capturing);
    pressKey("Q");
    EXPECT_FALSE(options().capturing);
    EXPECT_EQ(options().message, "LEFT is now Q");
    EXPECT_EQ(setting("Keys", "Left"), "Q");
    EXPECT_EQ(scancodeName(platform().boundScancode(Key::Left)), "Q");

    // Q now moves left in the game, and the old Left key does nothing.
    KeyboardFeed feed(game_->game, platform());
    // Input is updated directly, without a step, so only the bindings are checked. Q held gives
    // player 0's LEFT, and the old Left key held alone gives nothing.
    platform().pushScancode(scancodeNamed("Q"), true);
    platform().pumpEvents(feed);
    game_->game.input().update();
    EXPECT_EQ(game_->game.input().query(0, InputQuery::Held), BTN_LEFT);
    platform().pushScancode(scancodeNamed("Q"), false);
    platform().pushScancode(scancodeNamed("Left"), true);
    platform().pumpEvents(feed);
    game_->game.input().update();
    EXPECT_EQ(game_->game.input().query(0, InputQuery::Held), 0);
}

// The page then waits on for another key, the reason shown meanwhile.
TEST_F(OptionsScreen, AKeyAlreadyUsedOrFixedIsRefusedWithALineAndNothingChanges) {
    // X and S already belong to other actions, S to the second set, and Space cannot be rebound.
    // Each refusal must leave the page capturing.
    const struct {
        const char* key;
        const char* message;
    } cases[] = {
        {"X", "Refused: X is already B's key. Press another key"},
        {"Space", "Refused: Space is not moved. Press another key"},
        {"S", "Refused: S is already Down2's key. Press another key"},
    };
    for (const auto& c : cases) {
        // The file names Up's key, so the unchanged binding can be read back after each refusal.
        start("[Keys]\nUp=Up\n");
        press(BTN_A);
        press(BTN_A);  // the UP row
        pressKey(c.key);
        EXPECT_TRUE(options().capturing) << c.key;
        EXPECT_EQ(options().message, c.message);
        EXPECT_EQ(platform().boundScancode(Key::Up), scancodeNamed("Up")) << c.key;
        EXPECT_EQ(setting("Keys", "Up"), "Up") << c.key;
        pressKey("I");
        EXPECT_FALSE(options().capturing) << c.key;
        EXPECT_EQ(setting("Keys", "Up"), "I") << c.key;
    }
}

TEST_F(OptionsScreen, TheSecondSetsPageBindsTheSecondSetsKeys) {
    start();
    // DOWN then A opens the second set's page. Binding Up2 must leave the first set's Up on its
    // own key.
    press(BTN_DOWN);
    press(BTN_A);
    ASSERT_EQ(options().page, OptionsPage::Keys2);
    press(BTN_A);  // UP of the second set
    pressKey("I");
    EXPECT_EQ(setting("Keys", "Up2"), "I");
    EXPECT_EQ(platform().boundScancode(Key::Up2), scancodeNamed("I"));
    EXPECT_EQ(platform().boundScancode(Key::Up), scancodeNamed("Up"));
}

// Each step is heard at its new level: the sound comes after the change.
TEST_F(OptionsScreen, VolumesReachThePlatformAndTheFileAndStopAtTheirEnds) {
    // Effects at 9 with three RIGHTs stop at 10 with one sound, as only the first step changed the
    // level. Music at 1 with two LEFTs stops at 0 and leaves effects alone.
    start("[Sound]\nEffectVolume=9\nMusicVolume=1\n");
    pressTimes(BTN_DOWN, OptionsScene::kEffectRow);
    const size_t soundsBefore = platform().sounds().size();
    pressTimes(BTN_RIGHT, 3);
    EXPECT_EQ(platform().volumes().effectVolume, 10);
    EXPECT_EQ(setting("Sound", "EffectVolume"), "10");
    EXPECT_EQ(platform().sounds().size(), soundsBefore + 1) << "one step was possible, one sound";
    press(BTN_DOWN);
    pressTimes(BTN_LEFT, 2);
    EXPECT_EQ(platform().volumes().musicVolume, 0);
    EXPECT_EQ(platform().volumes().effectVolume, 10);
    EXPECT_EQ(setting("Sound", "MusicVolume"), "0");
}

TEST_F(OptionsScreen, WindowSizesRunFromOneToWhatFitsThenTheFullScreen) {
    // Zoom goes from 2 to 3, the largest that fits, then to full screen keeping Zoom=3. Another
    // RIGHT stays full screen, and three LEFTs go from full screen to 3, 2, then 1.
    start("[Window]\nFullScreen=0\nZoom=2\n");
    platform().setLargestZoom(3);
    pressTimes(BTN_DOWN, OptionsScene::kWindowRow);
    press(BTN_RIGHT);
    EXPECT_EQ(platform().window().zoom, 3);
    EXPECT_EQ(setting("Window", "Zoom"), "3");
    press(BTN_RIGHT);
    EXPECT_TRUE(platform().window().fullScreen);
    EXPECT_EQ(setting("Window", "FullScreen"), "1");
    EXPECT_EQ(setting("Window", "Zoom"), "3") << "the window's zoom is kept for leaving the full screen";
    press(BTN_RIGHT);
    EXPECT_TRUE(platform().window().fullScreen) << "no wrap back to the smallest window";
    pressTimes(BTN_LEFT, 3);
    EXPECT_FALSE(platform().window().fullScreen);
    EXPECT_EQ(platform().window().zoom, 1);
    EXPECT_EQ(setting("Window", "FullScreen"), "0");
    EXPECT_EQ(setting("Window", "Zoom"), "1");
}

TEST_F(OptionsScreen, RestoringDefaultsBringsBackKeysAndPadButtons) {
    // The file and the platform are both moved off their defaults: key A on Q, and pads 1 and 4
    // (indices 0 and 3) with their own buttons. Restoring therefore has something to undo in each.
    start("[Keys]\nA=Q\n[JoyPad1]\nButton1=5\nButton4=8\n[JoyPad4]\nButton2=6\nButton4=9\n");
    ASSERT_EQ(platform().bindKey(Key::Z, scancodeNamed("Q")), std::nullopt);
    game_->game.input().setPadButtons(0, std::array<int, 4>{5, 1, 2, 8});
    game_->game.input().setPadButtons(3, std::array<int, 4>{0, 6, 2, 9});
    pressTimes(BTN_DOWN, OptionsScene::kRestoreRow);
    press(BTN_A);
    EXPECT_EQ(platform().boundScancode(Key::Z), scancodeNamed("Z"));
    EXPECT_EQ(setting("Keys", "A"), "Z");
    EXPECT_FALSE(game_->game.input().pad(0).buttonsConfigured);
    EXPECT_FALSE(game_->game.input().pad(3).buttonsConfigured);
    // Every button of every pad, the last of each included.
    for (int pad = 1; pad <= kMaxPads; ++pad)
        for (int button = 1; button <= 4; ++button)
            EXPECT_EQ(setting(("JoyPad" + std::to_string(pad)).c_str(), ("Button" + std::to_string(button)).c_str()),
                      "")
                << "JoyPad" << pad << " Button" << button;
    EXPECT_EQ(options().message, "Keys and pad buttons are back to their defaults");
    press(BTN_UP);
    EXPECT_EQ(options().message, "") << "the line belongs to the row it answered";
}

// Pad 1 answers; its button 6 becomes C, and a button already used is refused.
TEST_F(OptionsScreen, APadButtonPressedThereBindsThatPadsButton) {
    start();
    // The pad is plugged in and a step taken, so the game has seen a pad before the pads page is
    // opened.
    platform().plugPads(1);
    game_->step();
    pressTimes(BTN_DOWN, OptionsScene::kPadsRow);
    press(BTN_A);
    ASSERT_EQ(options().page, OptionsPage::Pads);
    pressTimes(BTN_DOWN, 3);  // C
    press(BTN_A);
    ASSERT_TRUE(options().capturing);
    PadReading reading;
    // Bit 6 of the reading appears as button 6 in the message and the file. It is held for one
    // step and released on the next.
    reading.buttons = 1u << 6;
    platform().setPad(0, reading);
    game_->step();
    platform().setPad(0, PadReading{});
    game_->step();
    EXPECT_EQ(options().message, "C is now button 6");
    // Only the third slot, C's, changes to 6.
    EXPECT_EQ(game_->game.input().pad(0).buttons, (std::array<int, 4>{0, 1, 6, 3}));
    EXPECT_EQ(setting("JoyPad1", "Button3"), "6");

    press(BTN_DOWN);  // D
    press(BTN_A);
    // Button 6 pressed again for D is refused, and D's saved button stays 3.
    platform().setPad(0, reading);
    game_->step();
    EXPECT_EQ(options().message, "Button 6 is already C's");
    EXPECT_EQ(setting("JoyPad1", "Button4"), "3");
}

TEST_F(OptionsScreen, SettingsProblemsFoundAtStartAreListed) {
    // Two bad lines, a fixed key and a volume that is not a number, are reported in file order,
    // and some gray text is drawn on the page.
    start("[Keys]\nA=Escape\n[Sound]\nMusicVolume=loud!\n");
    ASSERT_EQ(options().problems.size(), 2u);
    EXPECT_NE(options().problems[0].find("A=Escape"), std::string::npos);
    EXPECT_NE(options().problems[1].find("MusicVolume=loud!"), std::string::npos);
    const std::vector<DrawRecord> gray = game_->drawsOf(IMG_FONT_GRAY);
    EXPECT_GT(gray.size(), 0u);
}

TEST_F(OptionsScreen, BackLeadsToTheTitle) {
    start();
    // UP from the first row wraps to the Back row.
    press(BTN_UP);
    EXPECT_EQ(options().cursor, OptionsScene::kBackRow);
    game_->tap(BTN_A);
    game_->step();
    EXPECT_EQ(game_->game.currentScene(), SceneId::Title);
    // The real scene factory builds the options scene for SceneId::Options, unlike the fixture's
    // factory, which serves it under Logo.
    EXPECT_NE(dynamic_cast<OptionsScene*>(makeScene(SceneId::Options).get()), nullptr);
}

// Escape steps back one level at a time and never ends the program here:
// out of waiting for a key, out of the key page, out of the options.
TEST_F(OptionsScreen, EscapeStepsBackToTheTitle) {
    start();
    press(BTN_A);
    pressTimes(BTN_DOWN, 2);
    press(BTN_A);
    ASSERT_TRUE(options().capturing);
    // Escape while capturing cancels the capture and writes nothing, so Left stays unset in the
    // file that start left empty.
    pressKey("Escape");
    EXPECT_FALSE(options().capturing);
    EXPECT_EQ(setting("Keys", "Left"), "");
    ASSERT_EQ(options().page, OptionsPage::Keys1);
    pressKey("Escape");
    EXPECT_EQ(options().page, OptionsPage::Main);
    // The third Escape leaves for the title without asking the platform to quit.
    pressKey("Escape");
    EXPECT_FALSE(platform().quitRequested());
    EXPECT_EQ(game_->game.currentScene(), SceneId::Title);
}

}  // namespace
}  // namespace morvane

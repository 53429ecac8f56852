// The frame step and the scene switch: a request takes effect at the start of
// the next frame, only the last write of a frame counts, and the new scene's
// first update runs in the frame that builds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/Settings.h"
#include "graphics/TextureIds.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace morvane {
namespace {

struct Update {
    SceneId scene;
    int timer;
    int phase;
    bool operator==(const Update&) const = default;
};

// Scenes that record their updates and write the requests a test scripts.
struct Probe {
    std::vector<SceneId> built;
    std::vector<Update> updates;
    std::function<void(SceneId, int, SceneId*)> onUpdate;
};

class ProbeScene : public Scene {
public:
    ProbeScene(SceneId id, Probe& probe) : id_(id), probe_(&probe) {}
    void update() override {
        probe_->updates.push_back({id_, timer, phase});
        if (probe_->onUpdate) probe_->onUpdate(id_, timer, requestedScene_);
        ++timer;
    }
    // Stands in for the logo where the game asks for it.
    bool drawsOnlyTheLogo() const override { return id_ == SceneId::Logo; }

private:
    SceneId id_;
    Probe* probe_;
};

class GameSwitchFixture : public ::testing::Test {
protected:
    Probe probe;
    test::HeadlessGame game{[this](SceneId id) {
        probe.built.push_back(id);
        return std::make_unique<ProbeScene>(id, probe);
    }};
};

TEST_F(GameSwitchFixture, FirstStepBuildsTheLogoBeforeAnyUpdate) {
    game.step();
    EXPECT_EQ(probe.built, std::vector<SceneId>{SceneId::Logo});
    EXPECT_EQ(probe.updates, (std::vector<Update>{{SceneId::Logo, 0, 0}}));
    EXPECT_EQ(game.platform.presentedFrames(), 1);
}

TEST_F(GameSwitchFixture, RequestTakesEffectNextFrameWithAFreshScene) {
    probe.onUpdate = [](SceneId id, int timer, SceneId* request) {
        if (id == SceneId::Logo && timer == 2) *request = SceneId::Title;
    };
    game.steps(5);
    EXPECT_EQ(probe.updates, (std::vector<Update>{{SceneId::Logo, 0, 0},
                                                  {SceneId::Logo, 1, 0},
                                                  {SceneId::Logo, 2, 0},
                                                  {SceneId::Title, 0, 0},
                                                  {SceneId::Title, 1, 0}}));
}

TEST_F(GameSwitchFixture, OnlyTheLastWriteOfAFrameCounts) {
    probe.onUpdate = [](SceneId id, int timer, SceneId* request) {
        if (id == SceneId::Logo && timer == 0) {
            *request = SceneId::Ranking;
            *request = SceneId::Title;
        }
    };
    game.steps(2);
    EXPECT_EQ(probe.built, (std::vector<SceneId>{SceneId::Logo, SceneId::Title}));
}

TEST_F(GameSwitchFixture, WritingTheCurrentSceneChangesNothing) {
    probe.onUpdate = [](SceneId id, int timer, SceneId* request) {
        if (id != SceneId::Logo) return;
        if (timer == 0) *request = SceneId::Logo;
        if (timer == 1) {
            *request = SceneId::Versus;
            *request = SceneId::Logo;
        }
    };
    game.steps(4);
    EXPECT_EQ(probe.built, std::vector<SceneId>{SceneId::Logo});
    EXPECT_EQ(probe.updates.back(), (Update{SceneId::Logo, 3, 0}));
}

TEST(GameImages, BlankIsSlotOneWithDarkeningBlendAndOthersKeyed) {
    test::HeadlessGame game;
    const TextureIds& ids = game.game.textures();
    EXPECT_EQ(ids[IMG_BLANK], 1);
    EXPECT_EQ(game.game.renderer().blendModeOf(1), 0);
    const int keyed[] = {IMG_RANK, IMG_FONT, IMG_BLOCKS, IMG_TITLE, IMG_MULTI, IMG_BG00 + 11};
    for (int image : keyed) {
        ASSERT_NE(ids[image], -1) << image;
        EXPECT_EQ(game.game.renderer().blendModeOf(ids[image]), 1) << image;
    }
    EXPECT_EQ(ids[IMG_FONT_BIG], 9);
    EXPECT_EQ(ids[IMG_MULTI], 15);
    EXPECT_EQ(ids[IMG_BG00], 16);
}

// Runs a test with a copy of the run folder's images as the working folder.
class ImageFolderCopy {
public:
    ImageFolderCopy() : previous_(std::filesystem::current_path()) {
        std::filesystem::copy(previous_ / "image", dir_.path() / "image");
        std::filesystem::current_path(dir_.path());
    }
    ~ImageFolderCopy() { std::filesystem::current_path(previous_); }
    std::filesystem::path image(const char* name) const { return dir_.path() / "image" / name; }

private:
    test::TempDir dir_;
    std::filesystem::path previous_;
};

TEST(GameImages, MissingFontLeavesMinusOneAndLaterImagesMoveUp) {
    ImageFolderCopy folder;
    std::filesystem::remove(folder.image("font.bmp"));
    test::HeadlessGame game;
    const TextureIds& ids = game.game.textures();
    EXPECT_EQ(ids[IMG_FONT], -1);
    EXPECT_EQ(ids[IMG_FONT_EX], 2);
    EXPECT_EQ(ids[IMG_MULTI], 14);
    EXPECT_FALSE(game.platform.quitRequested());
    game.steps(3);
    EXPECT_EQ(game.platform.presentedFrames(), 3);
}

TEST(GameImages, UndecodableImageAsksToQuitWhileConstructionFinishes) {
    ImageFolderCopy folder;
    std::filesystem::resize_file(folder.image("logo.bmp"), 10);
    testing::internal::CaptureStderr();
    test::HeadlessGame game;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("logo.bmp"), std::string::npos);
    EXPECT_TRUE(game.platform.quitRequested());
    EXPECT_NE(game.game.textures()[IMG_BG00 + 11], -1) << "the remaining images still load";
}

// The game's start loads the logo's images first and the rest behind the
// first frames: same slots, same pictures as loading all at once.
TEST(GameImages, LogoFirstShowsTheSameFramesAndEndsWithTheSameSlots) {
    HeadlessPlatform eagerPlatform, stagedPlatform;
    const Settings settings = Settings::load();
    Game eager(eagerPlatform, settings, Game::ImageLoading::AllAtOnce);
    Game staged(stagedPlatform, settings, Game::ImageLoading::LogoFirst);
    EXPECT_EQ(staged.textures()[IMG_LOGO], eager.textures()[IMG_LOGO]);
    EXPECT_EQ(staged.textures()[IMG_TITLE], -1) << "the title waits until after the first frame";
    // Through the logo and into the title screen.
    for (int frame = 1; frame <= 260; ++frame) {
        eager.step();
        staged.step();
        ASSERT_EQ(stagedPlatform.lastFrame(), eagerPlatform.lastFrame()) << "frame " << frame;
    }
    EXPECT_EQ(staged.currentScene(), SceneId::Title);
    EXPECT_EQ(staged.textures(), eager.textures());
}

TEST(GameImages, LogoFirstLoadsEverythingBeforeAnotherSceneStarts) {
    HeadlessPlatform platform;
    Probe probe;
    probe.onUpdate = [](SceneId id, int, SceneId* request) {
        if (id == SceneId::Logo) *request = SceneId::Title;
    };
    Game staged(platform, Settings::load(), Game::ImageLoading::LogoFirst,
                [&probe](SceneId id) { return std::make_unique<ProbeScene>(id, probe); });
    staged.step();
    EXPECT_EQ(staged.textures()[IMG_BG00 + 11], -1);
    staged.step();
    EXPECT_EQ(staged.currentScene(), SceneId::Title);
    EXPECT_NE(staged.textures()[IMG_BG00 + 11], -1);
}

// `morvane --replay` puts the replay's scene where the logo would stand: it
// must find its backgrounds loaded, not pictures still to come.
TEST(GameImages, ASceneInTheLogosPlaceThatIsNoLogoStartsWithEveryImage) {
    HeadlessPlatform platform;
    Probe probe;
    Game staged(platform, Settings::load(), Game::ImageLoading::LogoFirst,
                [&probe](SceneId) { return std::make_unique<ProbeScene>(SceneId::Versus, probe); });
    staged.step();
    EXPECT_NE(staged.textures()[IMG_BG00 + 11], -1);
    EXPECT_NE(staged.textures()[IMG_MULTI], -1);
}

// M switches the sound in the platform; the game says so for a moment, in
// whatever scene, and then leaves the screen alone.
TEST(GameSoundNotice, ShowsSoundOffAndOnForAMomentAfterEachSwitch) {
    test::HeadlessGame run;
    run.steps(3);
    EXPECT_FALSE(run.game.soundNotice().shown());
    run.platform.setSoundMuted(true);
    run.step();
    EXPECT_TRUE(run.game.soundNotice().shown());
    EXPECT_FALSE(run.drawsOf(IMG_WHITEFONT).empty());
    run.steps(100);
    EXPECT_FALSE(run.game.soundNotice().shown());
    run.platform.setSoundMuted(false);
    run.step();
    EXPECT_TRUE(run.game.soundNotice().shown());
}

}  // namespace
}  // namespace morvane

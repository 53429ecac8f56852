// The ranking screen's replays: B plays the replay of a record on the shown
// page while the screen's clock stands still, A comes back without leaving
// the screen, a chosen row holds its page, and a row or page without a
// playable replay says so and plays nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Random.h"
#include "graphics/SpriteRenderer.h"
#include "graphics/TextureIds.h"
#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayFixture.h"
#include "replay/ReplayStore.h"
#include "screens/RankingScene.h"

namespace morvane {
namespace {

constexpr int kFirstShownFrame = 52;  // the frame whose page counter is 0
constexpr int kReplayPlace = 2;       // EASY's third record has a replay

class RankingReplay : public ::testing::Test {
protected:
    void SetUp() override {
        const HighScoreTable table(data_.path());
        replayPath_ = recordReplayPath(data_.path(), GameMode::Easy, table.entries[0][kReplayPlace]);
        Replay replay = test::sampleReplay();
        replay.kind = ReplayKind::Easy;
        const HighScoreEntry& record = table.entries[0][kReplayPlace];
        replay.outcome = {record.score, record.level, record.time, {}};
        stampReplay(replay, data_.path());
        ASSERT_TRUE(saveReplay(replayPath_, replay));
        textures_.fill(-1);
        for (const int image : {IMG_BLANK, IMG_FONT16, IMG_SCOREBG, IMG_FONT, IMG_WHITEFONT})
            textures_[image] = renderer_.addTexture(Image(1, 1, 0xFFFFFFFFu), 1, 0, 0, 0);
        renderer_.setRasterizing(false);
        renderer_.setDrawLog(&log_);
    }

    void start() {
        scene_ = std::make_unique<RankingScene>(data_.path());
        scene_->bind({&requested_, &renderer_, textures_.data(), &input_, &platform_, &random_});
    }

    void frame(int buttons = 0) {
        log_.clear();
        input_.setKey(true, buttons);
        input_.update();
        renderer_.beginFrame(true);
        scene_->update();
        input_.setKey(false, buttons);
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    bool drew(int imageIndex) const {
        for (const DrawRecord& record : log_)
            if (record.slot == textures_[imageIndex]) return true;
        return false;
    }

    test::DataFolder data_;
    std::string replayPath_;
    HeadlessPlatform platform_;
    Random random_;
    SpriteRenderer renderer_;
    InputState input_{platform_};
    TextureIds textures_{};
    SceneId requested_ = SceneId::Ranking;
    std::unique_ptr<RankingScene> scene_;
    std::vector<DrawRecord> log_;
};

TEST_F(RankingReplay, BPlaysTheRecordsReplayAndAComesBackToTheSameMoment) {
    start();
    EXPECT_TRUE(scene_->hasReplay[0][kReplayPlace]);
    EXPECT_FALSE(scene_->hasReplay[0][0]);
    runFrames(kFirstShownFrame + 100);
    frame(BTN_B);  // the screen's own frame; the replay starts with the next
    ASSERT_TRUE(scene_->watching());
    const int clock = scene_->timer;
    runFrames(200);
    EXPECT_EQ(scene_->timer, clock);
    EXPECT_TRUE(drew(IMG_WHITEFONT));  // the REPLAY label
    EXPECT_FALSE(drew(IMG_SCOREBG));   // the game covers the screen

    frame(BTN_A);
    EXPECT_FALSE(scene_->watching());
    frame();
    EXPECT_EQ(scene_->timer, clock + 1);
    EXPECT_FALSE(scene_->exitRequested);
    EXPECT_TRUE(drew(IMG_SCOREBG));
}

// A chosen row keeps its page up (the clock stops before the slide-out), the
// chosen row starts at the top of a page turned to, and B says why nothing
// plays.
TEST_F(RankingReplay, AChosenRowHoldsItsPageAndBWithoutAReplaySaysSo) {
    constexpr int kSlideOutAfter = 400;  // page frames
    constexpr int kPageFrames = 500;
    start();
    runFrames(kFirstShownFrame + 100);
    frame(BTN_DOWN);  // the first row: a shipped record
    frame(BTN_B);
    EXPECT_FALSE(scene_->watching());
    EXPECT_STREQ(scene_->notice, "NO REPLAY FOR THIS ROW");
    runFrames(1000);
    EXPECT_EQ(scene_->timer, kSlideOutAfter) << "held on the first page";
    EXPECT_EQ(scene_->firstEntry, 0);
    frame(BTN_DOWN);
    frame(BTN_DOWN);
    EXPECT_EQ(scene_->replayCursor, 2);
    frame(BTN_RIGHT);
    EXPECT_EQ(scene_->firstEntry, 5);
    EXPECT_EQ(scene_->replayCursor, 0) << "the top row of the new page";
    runFrames(kPageFrames);
    EXPECT_EQ(scene_->timer, kPageFrames + kSlideOutAfter);
    scene_->replayCursor = -1;  // nothing chosen: B looks for the page's best replay
    frame(BTN_B);
    EXPECT_FALSE(scene_->watching());
    EXPECT_STREQ(scene_->notice, "NO REPLAY ON THIS PAGE");
}

TEST_F(RankingReplay, ADamagedReplayIsRefusedWithANotice) {
    std::fstream file(replayPath_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(40);
    file.put('\x7f');
    file.close();
    start();
    runFrames(kFirstShownFrame + 100);
    frame(BTN_B);
    EXPECT_FALSE(scene_->watching());
    EXPECT_GT(scene_->noticeFrames, 0);
    EXPECT_STREQ(scene_->notice, "This replay cannot be played.");
}

// A file under the record's name that is another game's (here a versus
// match), or no file at all (a loop of links, a FIFO), never plays.
TEST_F(RankingReplay, OnlyTheRecordsOwnReplayPlays) {
    Replay versus = test::sampleReplay();
    versus.kind = ReplayKind::Versus;
    stampReplay(versus, data_.path());
    ASSERT_TRUE(saveReplay(replayPath_, versus));
    start();
    ASSERT_TRUE(scene_->hasReplay[0][kReplayPlace]);
    runFrames(kFirstShownFrame + 100);
    frame(BTN_B);
    EXPECT_FALSE(scene_->watching());
    EXPECT_GT(scene_->noticeFrames, 0);
    EXPECT_STREQ(scene_->notice, "This replay is of another record.");

    std::filesystem::remove(replayPath_);
    std::filesystem::create_symlink(std::filesystem::path(replayPath_).filename(), replayPath_);
    start();
    EXPECT_FALSE(scene_->hasReplay[0][kReplayPlace]);
    std::filesystem::remove(replayPath_);
    ASSERT_EQ(mkfifo(replayPath_.c_str(), 0644), 0);
    start();
    EXPECT_FALSE(scene_->hasReplay[0][kReplayPlace]);
    runFrames(kFirstShownFrame + 100);
    frame(BTN_DOWN);
    frame(BTN_DOWN);
    frame(BTN_DOWN);  // the third row
    frame(BTN_B);
    EXPECT_FALSE(scene_->watching());
    EXPECT_STREQ(scene_->notice, "NO REPLAY FOR THIS ROW");
}

}  // namespace
}  // namespace morvane

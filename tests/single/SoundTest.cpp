// The single-player game's sound requests land in the frames of the events
// they belong to, as the headless platform records them.
#include <string>
#include <utility>
#include <vector>

#include "single/SingleGameHarness.h"

namespace morvane {
namespace {

class SingleSound : public test::SingleGameHarness {
protected:
    // The cue names asked for in the frame just stepped, in order.
    std::vector<std::string> soundsOfLastFrame() const {
        std::vector<std::string> names;
        // The platform keeps requests from every frame; matching the request's frame against the
        // count of presented frames keeps only those of the last step.
        for (const SoundRequest& request : platform.sounds())
            if (request.frame == platform.presentedFrames()) names.push_back(cueName(request.cue));
        return names;
    }
    bool lastFrameHas(const std::string& name) const {
        const std::vector<std::string> names = soundsOfLastFrame();
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // The next step is a lock that removes `rows` full rows at the bottom.
    void prepareClearingLock(int rows) {
        Board& board = game().board;
        // This fills every column of the bottom `rows` rows; for example, rows 2 fills
        // kBottomRow-1 and kBottomRow. A Locked phase with a delay of 0 makes the next step
        // perform the lock.
        for (int row = kBottomRow - rows + 1; row <= kBottomRow; ++row)
            for (int x = 0; x < kWellColumns; ++x) board.cells[x + kGridColumnOffset][row + kGridRowOffset] = 1;
        board.phase = BoardPhase::Locked;
        board.delay = 0;
    }
};

TEST_F(SingleSound, CountDownSoundsEachDigitAndGoInTheFrameItAppears) {
    chooseMode(GameMode::Normal);
    // The confirming tap's frame carries only the confirm sound.
    EXPECT_EQ(soundsOfLastFrame(), std::vector<std::string>{"menu_confirm"});
    std::vector<std::pair<int, std::string>> heard;
    // Frames are counted from the first one after the confirm, so the digits sound at frames 1,
    // 30, 60 and 90.
    for (int frame = 1; frame <= test::kCountDownFrames; ++frame) {
        step();
        for (const std::string& name : soundsOfLastFrame()) heard.emplace_back(frame, name);
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "count3"}, {30, "count2"}, {60, "count1"}, {90, "count_go"}};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(platform.music(), MusicTrack::GameCalm);
}

class SingleClearSound : public SingleSound, public ::testing::WithParamInterface<int> {};

TEST_P(SingleClearSound, ClearingLockSoundsLockAndItsRowCountInTheLockingFrame) {
    const int rows = GetParam();
    startPlay(GameMode::Normal);
    prepareClearingLock(rows);
    step();
    // Without this check, a step that did not lock would make the sound checks below meaningless.
    ASSERT_EQ(game().erased, rows) << "the step was the lock";
    EXPECT_TRUE(lastFrameHas("lock"));
    EXPECT_TRUE(lastFrameHas("clear" + std::to_string(rows)));
    step();
    EXPECT_TRUE(soundsOfLastFrame().empty()) << "the clear sounds once";
}

INSTANTIATE_TEST_SUITE_P(Rows, SingleClearSound, ::testing::Values(1, 2, 3, 4));

// Four one-row clearing locks in a row; the first is no chain, so only three combo sounds follow.
TEST_F(SingleSound, ComboPitchRisesWithTheChain) {
    startPlay(GameMode::Normal);
    std::vector<std::string> combos;
    for (int lock = 1; lock <= 4; ++lock) {
        prepareClearingLock(1);
        step();
        for (const std::string& name : soundsOfLastFrame())
            if (name.rfind("combo", 0) == 0) combos.push_back(name);
    }
    EXPECT_EQ(combos, (std::vector<std::string>{"combo2", "combo3", "combo4"})) << "a chain starts at the second";
}

TEST_F(SingleSound, TopOutSoundsInItsFrameAndTheMusicDiesWithTheCurtain) {
    // Score 0 with a full well: the top-out and the curtain sound in the same frame, and the music
    // stops one step later.
    topOutWithScore(GameMode::Normal, 0);
    EXPECT_TRUE(lastFrameHas("top_out"));
    EXPECT_TRUE(lastFrameHas("curtain"));
    step();
    EXPECT_EQ(platform.music(), MusicTrack::None);
    endResult();
    step();
    EXPECT_EQ(platform.music(), MusicTrack::Result);
}

TEST_F(SingleSound, NameWheelSoundsTurnsEntriesErasesAndTheEnd) {
    // 5500 falls between 6000 and 5000 in the table, so the result leads into name entry, and
    // new_record sounds in that frame.
    writeScores(GameMode::Normal, {10000, 9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000});
    startPlay(GameMode::Normal);
    game().score = 5500;
    fillWell();
    step();
    endResult();
    ASSERT_EQ(phase(), SinglePhase::NameEntry);
    EXPECT_TRUE(lastFrameHas("new_record"));
    tap(BTN_RIGHT);
    EXPECT_EQ(soundsOfLastFrame(), std::vector<std::string>{"wheel_turn"});
    // The idle step makes the next A a fresh press.
    step();
    tap(BTN_A);
    EXPECT_EQ(soundsOfLastFrame(), std::vector<std::string>{"wheel_enter"});
    step();
    // Setting the wheel directly avoids a turning sound in the checked frame.
    game().wheelChar = kWheelErase;
    tap(BTN_A);
    EXPECT_EQ(soundsOfLastFrame(), std::vector<std::string>{"wheel_erase"});
    step();
    game().wheelChar = kWheelEnd;
    tap(BTN_A);
    EXPECT_EQ(soundsOfLastFrame(), std::vector<std::string>{"wheel_end"});
    EXPECT_EQ(phase(), SinglePhase::ContinuePrompt);
}

// The music follows the section (hundreds of levels) across each boundary.
TEST_F(SingleSound, GameMusicGrowsMoreIntenseSectionBySection) {
    // Levels 0 to 299 play calm, 300 to 699 driving, and 700 and above urgent, up to 999.
    const std::vector<std::pair<int, MusicTrack>> cases = {
        {0, MusicTrack::GameCalm},      {299, MusicTrack::GameCalm},   {300, MusicTrack::GameDriving},
        {699, MusicTrack::GameDriving}, {700, MusicTrack::GameUrgent}, {799, MusicTrack::GameUrgent},
        {999, MusicTrack::GameUrgent},
    };
    startPlay(GameMode::Normal);
    for (const auto& [level, track] : cases) {
        game().level = level;
        step();
        EXPECT_EQ(platform.music(), track) << "level " << level;
    }
}

// Each digit of the count ticks as it appears, the first (9) in the count's
// first frame: also in a count that follows one continued at its 9, where
// the digit last shown is the same.
TEST_F(SingleSound, ContinueCountTicksForEveryDigitFromItsFirstFrame) {
    startPlay(GameMode::Easy);
    game().score = 0;
    fillWell();
    step();
    endResult();
    // A timer of 1 restarts the count. With a last digit of 9, the first digit shown equals the
    // previous one and must still tick.
    for (const int digitShownBefore : {0, 9}) {
        SCOPED_TRACE(digitShownBefore);
        game().phase = static_cast<int>(SinglePhase::ContinuePrompt);
        game().timer = 1;
        game().continueDigit = digitShownBefore;
        int ticks = 0;
        // The loop runs until the count leaves the prompt; ten digits, 9 down to 0, give ten
        // ticks.
        for (int frame = 1; phase() == SinglePhase::ContinuePrompt; ++frame) {
            step();
            if (frame == 1) {
                EXPECT_TRUE(lastFrameHas("continue_tick")) << "the first digit is silent";
            }
            if (lastFrameHas("continue_tick")) ++ticks;
        }
        EXPECT_EQ(ticks, 10);
    }
}

// Stacking into the top rows switches to the tense track; it takes a clearly
// lower stack to switch back.
TEST_F(SingleSound, HighStackPlaysTheTenseMusicUntilItIsWellDown) {
    startPlay(GameMode::Normal);
    step();
    EXPECT_EQ(platform.music(), MusicTrack::GameCalm);
    Board& board = game().board;
    // Clears every visible non-wall cell, then fills only column 0 of the well from kFloorRow -
    // height down to the bottom, so no row is full.
    auto stackTo = [&](int height) {
        for (auto& column : board.cells)
            for (int row = kTopRow; row <= kBottomRow; ++row)
                if (column[row + kGridRowOffset] != kWallCell) column[row + kGridRowOffset] = kEmptyCell;
        for (int row = kFloorRow - height; row <= kBottomRow; ++row)
            board.cells[kGridColumnOffset][row + kGridRowOffset] = 1;
        step();
    };
    // 15 switches to the danger track, 13 keeps it, and only 12 returns to the calm track.
    stackTo(15);
    EXPECT_EQ(platform.music(), MusicTrack::GameDanger);
    stackTo(13);
    EXPECT_EQ(platform.music(), MusicTrack::GameDanger);
    stackTo(12);
    EXPECT_EQ(platform.music(), MusicTrack::GameCalm);
}

}  // namespace
}  // namespace morvane

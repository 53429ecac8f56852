// Each Game owns its random generator: two games in one process, stepped in
// turn, deal the same pieces from the same tick count as a game played alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "screens/SingleGameScene.h"

namespace morvane {
namespace {

constexpr int kFrames = 1600;  // title, mode menu, count-down and some twenty pieces

struct Deal {
    int colour;
    int next;
    bool operator==(const Deal&) const = default;
};

// The game keeps a reference to its platform, so a run never moves.
std::unique_ptr<HeadlessRun> recordedSingleGame() {
    std::optional<KeyScript> script =
        loadKeyScript(std::string(MORVANE_SOURCE_DIR) + "/tools/sim/scripts/single-normal-game.keys");
    EXPECT_TRUE(script.has_value());
    auto run = std::make_unique<HeadlessRun>(HeadlessRunOptions{0, 5000, script.value_or(KeyScript{})});
    run->game().renderer().setRasterizing(false);
    return run;
}

// The falling piece and the next one, once the game is in its single-player scene.
Deal dealOf(HeadlessRun& run) {
    auto* scene = dynamic_cast<SingleGameScene*>(&run.game().scene());
    if (scene == nullptr) return {-1, -1};
    return {scene->game.board.pieceColour, scene->game.board.nextKind};
}

TEST(TwoGames, SteppedInTurnTheyDealWhatOneGameAloneDeals) {
    std::vector<Deal> alone;
    {
        std::unique_ptr<HeadlessRun> run = recordedSingleGame();
        while (run->frame() < kFrames && run->stepFrame()) alone.push_back(dealOf(*run));
    }
    std::unique_ptr<HeadlessRun> first = recordedSingleGame();
    std::unique_ptr<HeadlessRun> second = recordedSingleGame();
    // The second game starts late, so the two draw at different moments.
    for (int i = 0; i < 400; ++i) first->stepFrame();
    std::vector<Deal> dealtFirst(alone.begin(), alone.begin() + 400), dealtSecond;
    while (second->frame() < kFrames && second->stepFrame()) {
        dealtSecond.push_back(dealOf(*second));
        if (first->frame() < kFrames && first->stepFrame()) dealtFirst.push_back(dealOf(*first));
    }
    EXPECT_EQ(dealtSecond, alone);
    EXPECT_EQ(dealtFirst, alone);
    EXPECT_NE(alone.back(), (Deal{-1, -1})) << "the game reached play";
}

}  // namespace
}  // namespace morvane

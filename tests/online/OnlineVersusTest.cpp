// The versus match played online: two and four machines over lines with the
// delay, jitter and loss of real ones, players joining, moving, turning and
// dropping, computers seated in the empty seats of a two-seat room. Every
// machine ends on one state, the state an offline run of the confirmed
// inputs reaches, without a checksum ever differing.
#include <gtest/gtest.h>

#include <random>

#include "OnlineHarness.h"
#include "online/OnlineVersus.h"

namespace morvane {
namespace {

using namespace test;
using Harness = OnlineHarness<OnlineVersus>;

std::shared_ptr<const RuleTables> shippedRules() {
    auto rules = std::make_shared<RuleTables>();
    if (auto error = rules->load(MORVANE_SOURCE_DIR "/data")) ADD_FAILURE() << error->text();
    return rules;
}

// A player: joins with A soon after the start, then taps moves, turns and
// drops and holds down now and then. The first machine seats computers in
// the seats nobody plays (C in the join).
std::vector<WireInput> versusInputs(unsigned seed, int frames) {
    std::mt19937 random(seed);
    constexpr std::uint8_t kTaps[] = {BTN_LEFT, BTN_RIGHT, BTN_A, BTN_B, BTN_UP, BTN_LEFT, BTN_RIGHT};
    std::vector<WireInput> inputs(frames);
    // The first machine joins first and seats its computers before the others join.
    const int join = seed == 100 ? 30 : 70 + static_cast<int>(random() % 60);
    for (int frame = 0; frame < frames; ++frame) {
        WireInput& input = inputs[frame];
        if (frame == join) input.held = BTN_A;
        if (seed == 100 && (frame == 40 || frame == 50)) input.held = BTN_C;
        if (frame > 200 && random() % 5 == 0) input.held = kTaps[random() % std::size(kTaps)];
        if (frame > 200 && random() % 40 == 0)
            for (int down = 0; down < 8 && frame + down < frames; ++down) inputs[frame + down].held |= BTN_DOWN;
    }
    return inputs;
}

struct Line {
    const char* name;
    int machines;
    NetImpairment impairment;  // each way, per machine
    int frames;
};

class OnlineVersusMatches : public ::testing::TestWithParam<Line> {};

TEST_P(OnlineVersusMatches, AgreeEveryFrameAndEndAsAnOfflineRun) {
    const Line& line = GetParam();
    const std::shared_ptr<const RuleTables> rules = shippedRules();
    const int machines = line.machines;
    Harness match(
        machines, line.impairment, line.frames,
        [&](const MatchStart& start) { return OnlineVersus::start(rules, start.seats); }, versusInputs);
    for (const auto& machine : match.machines_) ASSERT_EQ(machine.peer->stage(), OnlineStage::Playing);
    match.playToTheEnd();
    const OnlineVersus expected = match.offline(0);
    const int wins = expected.match.players[0].wins + expected.match.players[1].wins + expected.match.players[2].wins +
                     expected.match.players[3].wins;
    EXPECT_TRUE(wins > 0 || expected.match.phase == VersusPhase::Play) << "the players got to play";
    if (machines == 2) {
        EXPECT_TRUE(expected.match.computer(2).has_value()) << "a computer took an empty seat";
    }
    for (const auto& machine : match.machines_) {
        EXPECT_EQ(machine.peer->stage(), OnlineStage::Playing) << machine.peer->problem();
        EXPECT_FALSE(machine.peer->desyncFrame());
        EXPECT_GT(machine.peer->rollbacks(), 0);
        EXPECT_LE(machine.peer->longestRollback(), kMaxPrediction);
        EXPECT_TRUE(machine.peer->session()->shown().match == expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, OnlineVersusMatches,
                         ::testing::Values(Line{"two_at_80ms_5pc", 2, {40, 10, 5, 0}, 10000},
                                           Line{"two_at_200ms_15pc", 2, {100, 10, 15, 0}, 10000},
                                           Line{"four_at_80ms_5pc", 4, {40, 10, 5, 0}, 10000},
                                           Line{"four_at_200ms_15pc", 4, {100, 10, 15, 0}, 10000}),
                         [](const ::testing::TestParamInfo<Line>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvane

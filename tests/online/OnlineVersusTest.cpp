// The versus match played online: two and four machines over lines with the
// delay, jitter and loss of real ones, players joining, moving, turning and
// dropping, computers seated in the empty seats of a two-seat room. Every
// machine ends on one state, the state an offline run of the confirmed
// inputs reaches, without a checksum ever differing.
#include <gtest/gtest.h>

#include "VersusPlayers.h"

namespace morvane {
namespace {

using namespace test;

struct Line {
    const char* name;
    int machines;
    NetImpairment impairment;  // each way, per machine
    int frames;
};

class OnlineVersusMatches : public ::testing::TestWithParam<Line> {};

TEST_P(OnlineVersusMatches, AgreeEveryFrameAndEndAsAnOfflineRun) {
    const Line& line = GetParam();
    OnlineVersusMatch match(line.machines, line.impairment, line.frames);
    for (const auto& machine : match.machines_) ASSERT_EQ(machine.peer->stage(), OnlineStage::Playing);
    match.playToTheEnd();
    const OnlineVersus expected = match.offline(0);
    const int wins = expected.match.players[0].wins + expected.match.players[1].wins + expected.match.players[2].wins +
                     expected.match.players[3].wins;
    EXPECT_TRUE(wins > 0 || expected.match.phase == VersusPhase::Play) << "the players got to play";
    if (line.machines == 2) {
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
                         caseName<Line>);

}  // namespace
}  // namespace morvane

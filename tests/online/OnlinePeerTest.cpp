// Whole online matches in one process: the meeting server and two or four
// machines over the simulated network, with the delay, jitter and loss of
// real lines, playing random inputs for thousands of frames on a stand-in
// match. Every checksum agrees, and every machine ends on the state an
// offline run of the confirmed inputs reaches.
#include <gtest/gtest.h>

#include <random>

#include "OnlineHarness.h"

namespace morvane {
namespace {
using namespace test;

// Folds in every button it sees and notes which seats a computer took.
struct FoldingMatch {
    std::array<std::uint64_t, kMaxSeats> folded{};
    std::uint32_t seed = 0;
    int frames = 0;
    unsigned computers = 0;

    FrameCues step(const FrameInput& input) {
        FrameCues cues;
        for (int seat = 0; seat < kMaxSeats; ++seat) {
            const PlayerInput& p = input.players[seat];
            const std::uint64_t buttons = (computers & (1u << seat)) != 0
                                              ? static_cast<std::uint64_t>(frames % 7)
                                              : static_cast<std::uint64_t>(p.held * 7 + p.pressed * 13 + p.repeat * 17);
            folded[seat] = folded[seat] * 1000003u + buttons + seed + static_cast<std::uint64_t>(frames);
            if (p.pressed != 0) cues.sound(SoundId::Move, seat);
        }
        ++frames;
        return cues;
    }
    void seatToComputer(int seat) { computers |= 1u << seat; }
    void seatToPlayer(int seat) { computers &= ~(1u << seat); }
    std::uint64_t checksum() const {
        std::uint64_t sum = computers;
        for (std::uint64_t value : folded) sum = sum * 31 + value;
        return sum;
    }
    bool operator==(const FoldingMatch&) const = default;
};

using Harness = OnlineHarness<FoldingMatch>;
using Session = RollbackSession<FoldingMatch>;
using Machine = Harness::Machine;

FoldingMatch foldingMatch(const MatchStart& start) { return FoldingMatch{{}, start.seed, 0, 0}; }

std::vector<WireInput> playerInputs(unsigned seed, int frames) {
    std::mt19937 random(seed);
    std::vector<WireInput> inputs;
    WireInput current;
    for (int frame = 0; frame < frames; ++frame) {
        if (random() % 15 == 0) current.held = static_cast<std::uint8_t>(random() & 0xFF);
        current.taps = random() % 50 == 0 ? static_cast<std::uint8_t>(1u << (random() % 8)) : 0;
        inputs.push_back(current);
    }
    return inputs;
}

struct OnlineMatch : Harness {
    OnlineMatch(int machines, const NetImpairment& line, int frames)
        : Harness(machines, line, frames, foldingMatch, playerInputs) {}
};

struct Line {
    const char* name;
    int machines;
    NetImpairment impairment;  // each way, per machine
};

class OnlineMatches : public ::testing::TestWithParam<Line> {};

TEST_P(OnlineMatches, AgreeEveryFrameAndEndAsAnOfflineRun) {
    const Line& line = GetParam();
    OnlineMatch match(line.machines, line.impairment, 10000);
    for (const Machine& machine : match.machines_) ASSERT_EQ(machine.peer->stage(), OnlineStage::Playing);
    match.playToTheEnd();
    const FoldingMatch expected = match.offline(0);
    for (const Machine& machine : match.machines_) {
        EXPECT_EQ(machine.peer->stage(), OnlineStage::Playing) << machine.peer->problem();
        EXPECT_FALSE(machine.peer->desyncFrame());
        EXPECT_LE(machine.peer->longestRollback(), kMaxPrediction);
        EXPECT_GT(machine.peer->rollbacks(), 0) << "the late inputs were corrected";
        const int last = 10000 / kChecksumEvery * kChecksumEvery;
        EXPECT_TRUE(machine.peer->session()->checksumAfter(last));
        EXPECT_EQ(machine.peer->session()->checksumAfter(last),
                  match.machines_[0].peer->session()->checksumAfter(last));
    }
    for (const Machine& machine : match.machines_) EXPECT_EQ(machine.peer->session()->shown().match, expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, OnlineMatches,
                         ::testing::Values(Line{"two_at_80ms_5pc", 2, {40, 10, 5, 0}},
                                           Line{"two_at_200ms_15pc", 2, {100, 10, 15, 0}},
                                           Line{"four_at_80ms_5pc", 4, {40, 10, 5, 0}},
                                           Line{"four_at_200ms_15pc", 4, {100, 10, 15, 0}}),
                         caseName<Line>);

// A machine whose match runs differently (here: another seed) is found out
// at the first checksum, on both sides, and each can say what it knew.
TEST(OnlineDesync, IsFoundAtTheFirstChecksumOnBothSides) {
    OnlineMatch match(2, {20, 5, 0, 0}, 400);
    ASSERT_TRUE(match.allPlaying());
    // Both machines were dealt one seed; one of them now plays another game.
    match.tick(5);
    auto& drifting = const_cast<FoldingMatch&>(match.machines_[1].peer->session()->shown().match);
    drifting.seed += 1;
    match.tick(300);
    for (const Machine& machine : match.machines_) {
        EXPECT_EQ(machine.peer->stage(), OnlineStage::Ended);
        ASSERT_TRUE(machine.peer->desyncFrame());
        EXPECT_EQ(*machine.peer->desyncFrame(), kChecksumEvery);
        EXPECT_EQ(machine.peer->problem(), "The match went out of step at frame 60.");
        const std::string report = machine.peer->desyncReport();
        EXPECT_NE(report.find("desync at frame 60"), std::string::npos) << report;
        EXPECT_NE(report.find("seat 1 inputs"), std::string::npos) << report;
    }
}

// A machine that runs behind (here: a frame every third tick) hears the
// other's checksums before it reaches their frames: it keeps them until it
// does, and finds the desync itself rather than leave it to the other.
TEST(OnlineDesync, AMachineRunningBehindFindsItToo) {
    OnlineMatch match(2, {20, 5, 0, 0}, 400);
    ASSERT_TRUE(match.allPlaying());
    match.tick(5);
    auto& drifting = const_cast<FoldingMatch&>(match.machines_[1].peer->session()->shown().match);
    drifting.seed += 1;
    for (int tick = 0; tick < 900; ++tick) {
        match.network_.advance(kFrameMs);
        match.server_->serve(match.network_.nowMs());
        for (std::size_t m = 0; m < match.machines_.size(); ++m) {
            Machine& machine = match.machines_[m];
            machine.peer->pump(match.network_.nowMs());
            if (machine.peer->stage() != OnlineStage::Playing || (m == 1 && tick % 3 != 0)) continue;
            const Session& session = *machine.peer->session();
            const WireInput own = machine.script[static_cast<std::size_t>(session.frame() + session.inputDelay())];
            machine.peer->play(std::span(&own, 1));
        }
    }
    const auto& behind = *match.machines_[1].peer;
    EXPECT_EQ(behind.stage(), OnlineStage::Ended);
    ASSERT_TRUE(behind.desyncFrame()) << behind.problem();
    EXPECT_EQ(*behind.desyncFrame(), kChecksumEvery);
}

// A machine killed at a random moment: the others play on with a computer in
// its seat, from the same frame on every machine, and agree to the end; once
// they leave too, the server lets the room go. A hundred times.
TEST(OnlineKills, TheOthersPlayOnAndTheRoomIsFreed) {
    std::mt19937 random(2024);
    for (int round = 0; round < 100; ++round) {
        const int machines = 3 + static_cast<int>(random() % 2);
        OnlineMatch match(machines, {40, 10, 5, 0}, 900);
        ASSERT_TRUE(match.allPlaying()) << "round " << round;
        const int victim = static_cast<int>(random() % machines);
        match.tick(50 + static_cast<int>(random() % 500));
        const int seat = match.cutOff(victim);
        match.playToTheEnd();
        std::optional<FoldingMatch> agreed;
        for (const Machine& machine : match.machines_) {
            if (!machine.peer) continue;
            ASSERT_EQ(machine.peer->stage(), OnlineStage::Playing) << machine.peer->problem();
            const FoldingMatch& shown = machine.peer->session()->shown().match;
            EXPECT_EQ(shown.computers, 1u << seat) << "round " << round;
            if (!agreed) agreed = shown;
            EXPECT_EQ(shown, *agreed) << "round " << round;
        }
        for (Machine& machine : match.machines_)
            if (machine.peer) machine.peer->leave();
        // A goodbye lost on the way is sent again after a round trip or two.
        for (int wait = 0; wait < 200 && match.server_->rooms() != 0; ++wait) match.tick(1);
        EXPECT_EQ(match.server_->rooms(), 0) << "round " << round;
    }
}

}  // namespace
}  // namespace morvane

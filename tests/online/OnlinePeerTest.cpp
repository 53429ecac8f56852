// Whole online matches in one process: the meeting server and two or four
// machines over the simulated network, with the delay, jitter and loss of
// real lines, playing random inputs for thousands of frames on a stand-in
// match. Every checksum agrees, and every machine ends on the state an
// offline run of the confirmed inputs reaches.
#include <gtest/gtest.h>

#include <random>

#include "net/RoomServer.h"
#include "online/OnlinePeer.h"
#include "platform/SimulatedNetwork.h"

namespace morvane {
namespace {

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
    std::uint64_t checksum() const {
        std::uint64_t sum = computers;
        for (std::uint64_t value : folded) sum = sum * 31 + value;
        return sum;
    }
    bool operator==(const FoldingMatch&) const = default;
};

using Peer = OnlinePeer<FoldingMatch>;
using Session = RollbackSession<FoldingMatch>;

const NetAddress kServer{"server", 7788};
const ServerIdentity kIdentity{"1.0.0", 99};
constexpr std::uint64_t kFrameMs = 16;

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

struct Machine {
    std::unique_ptr<SimulatedLink> link;
    std::unique_ptr<Peer> peer;
    std::vector<std::vector<WireInput>> scripts;  // per own seat
};

class OnlineMatch {
public:
    OnlineMatch(int machines, const NetImpairment& line, int frames) : frames_(frames) {
        serverLink_ = network_.endpoint(kServer);
        server_ = std::make_unique<RoomServer>(*serverLink_, kIdentity, ServerLimits{}, 5);
        for (int m = 0; m < machines; ++m) {
            Machine machine;
            machine.link = network_.endpoint({"machine" + std::to_string(m), 1}, line);
            machine.peer =
                std::make_unique<Peer>(*machine.link, OnlineSetup{kServer, kIdentity.version, kIdentity.rulesHash, 2},
                                       [](const MatchStart& start) {
                                           return FoldingMatch{{}, start.seed, 0, 0};
                                       });
            machine.scripts.push_back(playerInputs(100 + m, frames + 200));
            machines_.push_back(std::move(machine));
        }
        machines_[0].peer->createRoom(machines, 1);
        for (int wait = 0; wait < 100 && !machines_[0].peer->roomCode(); ++wait) tick(1);
        const std::optional<RoomCode> code = machines_[0].peer->roomCode();
        EXPECT_TRUE(code);
        if (!code) return;
        for (std::size_t m = 1; m < machines_.size(); ++m) machines_[m].peer->joinRoom(*code, 1);
        for (int wait = 0; wait < 100 && !allPlaying(); ++wait) tick(1);
    }

    bool allPlaying() const {
        for (const Machine& machine : machines_)
            if (machine.peer->stage() != OnlineStage::Playing) return false;
        return true;
    }

    // Advances the network and every machine by `count` frames of 16 ms.
    void tick(int count) {
        for (int i = 0; i < count; ++i) {
            network_.advance(kFrameMs);
            server_->serve(network_.nowMs());
            for (Machine& machine : machines_) {
                if (!machine.peer) continue;
                machine.peer->pump(network_.nowMs());
                if (machine.peer->stage() != OnlineStage::Playing) continue;
                const Session& session = *machine.peer->session();
                if (session.frame() >= frames_) {
                    machine.peer->hold();
                    continue;
                }
                const int frame = session.frame() + session.inputDelay();
                const WireInput own = machine.scripts[0][std::min<std::size_t>(frame, machine.scripts[0].size() - 1)];
                const Peer::Frame played = machine.peer->play(std::span(&own, 1));
                if (played.advanced) ++shownFrames_;
            }
        }
    }

    // Plays until every machine still in has shown the frames and confirmed them.
    void playToTheEnd() {
        for (int round = 0; round < frames_ * 3 && !finished(); ++round) tick(1);
        ASSERT_TRUE(finished()) << "the match did not finish";
    }

    bool finished() const {
        for (const Machine& machine : machines_) {
            if (!machine.peer || machine.peer->stage() == OnlineStage::Ended) continue;
            const Session* session = machine.peer->session();
            if (session == nullptr || session->frame() < frames_ || session->confirmed() < frames_) return false;
        }
        return true;
    }

    // The match as an offline run of machine m's confirmed inputs makes it.
    FoldingMatch offline(int m) const {
        const Session& played = *machines_[m].peer->session();
        FoldingMatch match = played.shown().match;
        FoldingMatch replay{{}, match.seed, 0, 0};
        const int seats = machines_[m].peer->seats();
        Session session(replay, seats, (1u << seats) - 1, 0);
        for (int frame = 0; frame < played.frame(); ++frame) {
            for (int seat = 0; seat < seats; ++seat) session.addLocalInput(seat, played.inputAt(seat, frame));
            session.advance();
        }
        return session.shown().match;
    }

    SimulatedNetwork network_{17};
    std::unique_ptr<SimulatedLink> serverLink_;
    std::unique_ptr<RoomServer> server_;
    std::vector<Machine> machines_;
    int frames_;
    int shownFrames_ = 0;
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
                         [](const ::testing::TestParamInfo<Line>& info) { return std::string(info.param.name); });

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
        const int seat = match.machines_[victim].peer->firstSeat();
        match.machines_[victim].peer.reset();
        match.machines_[victim].link.reset();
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
        match.tick(10);
        EXPECT_EQ(match.server_->rooms(), 0) << "round " << round;
    }
}

}  // namespace
}  // namespace morvane

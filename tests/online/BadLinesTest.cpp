// Online versus over bad lines both ways, acknowledgements and resends
// included, and through a line cut for a few seconds: what a player on such a
// line must still get (every seat plays to the end, every machine agrees),
// and the figures of what a match comes to today: seats lost, rollbacks,
// holds and speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "VersusPlayers.h"
#include "online/OnlineReplay.h"
#include "online/Referee.h"
#include "playback/ReplayedGame.h"
#include "replay/ReplayFile.h"
#include "screens/ReplayVerdict.h"

namespace morvane {
namespace {
using namespace test;

constexpr int kFrames = 3600;  // a minute of play
const NetImpairment kBadLine{150, 50, 20, 0};
const NetImpairment kFairLine{40, 10, 5, 0};

RefereeMaker versusReferee() {
    return [rules = shippedRules()](const MatchStart& start) -> std::unique_ptr<MatchReferee> {
        return std::make_unique<Referee<OnlineVersus>>(OnlineVersus::start(rules, start.seats), start);
    };
}

// Every machine's line is `line` both ways; the server's is good.
struct BadLineMatch : OnlineHarness<OnlineVersus> {
    BadLineMatch(int machines, const NetImpairment& line, std::uint64_t seed)
        : OnlineHarness(machines, line, kFrames, OnlineVersusMatch::versusOn(shippedRules()), versusInputs,
                        versusReferee(), line, seed) {}
};

// What a match came to.
struct Figures {
    bool met = false;       // every machine got to play
    bool finished = false;  // every machine still in showed and confirmed the last frame
    int seatsLost = 0;      // ended machines, and seats a computer took over
    int rollbacks = 0;      // the most of any machine
    int longestRollback = 0;
    int holds = 0;         // frames a playing machine short of the end did not advance, all machines
    int playingTicks = 0;  // frames a machine was playing short of the end, all machines
    bool agree = false;    // the machines still in show one match
    bool desync = false;
    int returned = 0;                // machines back in their seats after their connection went
    bool replaysWhole = false;       // every machine's replay plays offline to the state it ended on
    NetworkCounts line;              // resends and time-outs on the wire
    std::set<std::string> problems;  // why machines ended

    // The share of real time the match ran at on the machines still playing.
    double speed() const { return playingTicks == 0 ? 0 : 1.0 - static_cast<double>(holds) / playingTicks; }

    std::string text() const {
        char buffer[300];
        std::snprintf(buffer, sizeof buffer,
                      "met %d finished %d seats-lost %d rollbacks %d longest %d holds %d speed %.2f agree %d "
                      "desync %d returned %d replays %d resent %llu timeouts %llu",
                      met, finished, seatsLost, rollbacks, longestRollback, holds, speed(), agree, desync, returned,
                      replaysWhole, static_cast<unsigned long long>(line.resent),
                      static_cast<unsigned long long>(line.timeouts));
        std::string all = buffer;
        for (const std::string& problem : problems) all += " [" + problem + "]";
        return all;
    }
};

int slowestFrame(const BadLineMatch& match) {
    int slowest = kFrames;
    for (const auto& machine : match.machines_)
        if (machine.peer && machine.peer->stage() == OnlineStage::Playing)
            slowest = std::min(slowest, machine.peer->session()->frame());
    return slowest;
}

void countHolds(const BadLineMatch& match, const std::vector<int>& before, Figures& figures) {
    for (std::size_t m = 0; m < match.machines_.size(); ++m) {
        const auto& peer = match.machines_[m].peer;
        if (!peer || peer->stage() != OnlineStage::Playing || before[m] < 0 || before[m] >= kFrames) continue;
        ++figures.playingTicks;
        if (peer->session()->frame() == before[m]) ++figures.holds;
    }
}

// Each machine's replay, through its bytes, played offline ends on the
// state the machine ended on.
bool everyReplayVerifies(const BadLineMatch& match) {
    for (const auto& machine : match.machines_) {
        if (!machine.peer || machine.peer->stage() != OnlineStage::Playing) continue;
        const std::optional<Replay> kept = onlineReplay(*machine.peer->session(), machine.peer->start()->seed);
        ReplayError error{};
        const std::optional<Replay> read = kept ? decodeReplay(encodeReplay(*kept), error) : std::nullopt;
        if (!read) return false;
        ReplayedGame game(std::make_shared<const Replay>(*read), MORVANE_SOURCE_DIR "/data");
        for (int frame = 0; frame <= kFrames && !game.ended(); ++frame) game.step();
        const std::optional<ReplayVerdict> verdict = replayVerdict(game);
        if (!verdict || !verdict->same) return false;
    }
    return true;
}

void judge(const BadLineMatch& match, Figures& figures) {
    std::set<int> lost;
    std::set<int> handedOver;  // for a while at least: the offline run below knows no computers
    const auto* agreed = static_cast<const BadLineMatch::Machine*>(nullptr);
    figures.agree = true;
    for (const auto& machine : match.machines_) {
        const auto& peer = *machine.peer;
        figures.rollbacks = std::max(figures.rollbacks, peer.rollbacks());
        figures.longestRollback = std::max(figures.longestRollback, peer.longestRollback());
        figures.desync = figures.desync || peer.desyncFrame().has_value();
        if (peer.stage() != OnlineStage::Playing) {
            lost.insert(peer.firstSeat());
            figures.problems.insert(peer.problem());
            continue;
        }
        for (int seat = 0; seat < peer.seats(); ++seat) {
            if (peer.session()->computerFrom(seat)) lost.insert(seat);
            if (!peer.session()->computerTurns(seat).empty()) handedOver.insert(seat);
        }
        if (agreed == nullptr) agreed = &machine;
        figures.agree = figures.agree && peer.session()->shown().match == agreed->peer->session()->shown().match;
    }
    // With every seat played by its own player, the match is what an
    // offline run of the confirmed inputs makes of it.
    if (agreed != nullptr && lost.empty() && handedOver.empty()) {
        const auto offline = match.offline(static_cast<int>(agreed - match.machines_.data()));
        figures.agree = figures.agree && offline == agreed->peer->session()->shown().match;
    }
    figures.seatsLost = static_cast<int>(lost.size());
    figures.line = match.network_.counts();
    figures.returned = static_cast<int>(match.server_->counters().returned);
    figures.replaysWhole = everyReplayVerifies(match);
}


// Plays to the end, or to three times the match's length; `cut`, if any, is
// called once at frame `cutAt` of the slowest machine.
Figures play(BadLineMatch& match, int cutAt = -1, const std::function<void()>& cut = {}) {
    Figures figures;
    figures.met = match.allPlaying();
    if (!figures.met) return figures;
    for (int ticks = 0; ticks < kFrames * 3 && !match.finished(); ++ticks) {
        if (cut && slowestFrame(match) >= cutAt) {
            cut();
            cutAt = INT_MAX;
        }
        std::vector<int> before;
        for (const auto& machine : match.machines_)
            before.push_back(machine.peer && machine.peer->session() ? machine.peer->session()->frame() : -1);
        match.tick(1);
        countHolds(match, before, figures);
    }
    figures.finished = match.finished();
    judge(match, figures);
    return figures;
}

struct Case {
    const char* name;
    int machines;
    std::uint64_t seed;
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

std::vector<Case> fiveMatchesEach() {
    return {{"two_a", 2, 1},  {"two_b", 2, 2},  {"two_c", 2, 3},  {"two_d", 2, 4},  {"two_e", 2, 5},
            {"four_a", 4, 1}, {"four_b", 4, 2}, {"four_c", 4, 3}, {"four_d", 4, 4}, {"four_e", 4, 5}};
}

class BadLines : public ::testing::TestWithParam<Case> {};

// What holds on a line of 150 ms, 50 ms of jitter and a fifth lost each way
// today: the machines meet, never go out of step, and those still in agree
// with each other and with an offline run of what they confirmed, whoever
// else lost the line. The figures of each match are printed.
TEST_P(BadLines, TheMachinesStillInAgreeAt150ms50ms20pcBothWays) {
    BadLineMatch match(GetParam().machines, kBadLine, GetParam().seed);
    const Figures figures = play(match);
    std::printf("bad line %s: %s\n", GetParam().name, figures.text().c_str());
    RecordProperty("figures", figures.text());
    ASSERT_TRUE(figures.met);
    EXPECT_TRUE(figures.finished) << "the machines still in reach the end";
    EXPECT_FALSE(figures.desync);
    EXPECT_TRUE(figures.agree);
    EXPECT_TRUE(figures.replaysWhole);
    EXPECT_LE(figures.longestRollback, kMaxPrediction);
}

// What a player on such a line must get: the match plays to its end with
// every seat in the hands of its own player.
TEST_P(BadLines, EverySeatFinishesAt150ms50ms20pcBothWays) {
    BadLineMatch match(GetParam().machines, kBadLine, GetParam().seed);
    const Figures figures = play(match);
    EXPECT_TRUE(figures.finished) << figures.text();
    EXPECT_EQ(figures.seatsLost, 0) << figures.text();
    EXPECT_TRUE(figures.agree) << figures.text();
}

INSTANTIATE_TEST_SUITE_P(Matches, BadLines, ::testing::ValuesIn(fiveMatchesEach()), caseName<Case>);

// One machine's line cut both ways for `seconds` in the middle of a match on
// fair lines.
Figures outage(double seconds, std::uint64_t seed) {
    BadLineMatch match(2, kFairLine, seed);
    const Figures figures = play(match, kFrames / 2, [&] {
        const std::uint64_t now = match.network_.nowMs();
        EXPECT_TRUE(match.network_.outage({"machine1", 1}, now, now + static_cast<std::uint64_t>(seconds * 1000)));
    });
    std::printf("outage %.1f s seed %llu: %s\n", seconds, static_cast<unsigned long long>(seed),
                figures.text().c_str());
    return figures;
}

// A second without a line is ridden out today: the rollback waits and
// catches up, the connection lives, nobody loses a seat.
TEST(BadLineOutages, AOneSecondOutageCostsNoSeat) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const Figures figures = outage(1.0, seed);
        EXPECT_TRUE(figures.finished) << figures.text();
        EXPECT_EQ(figures.seatsLost, 0) << figures.text();
        EXPECT_TRUE(figures.agree) << figures.text();
    }
}

TEST(BadLineOutages, AThreeSecondOutageCostsNoSeat) {
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        const Figures figures = outage(3.0, seed);
        EXPECT_TRUE(figures.finished) << figures.text();
        EXPECT_EQ(figures.seatsLost, 0) << figures.text();
        EXPECT_TRUE(figures.agree) << figures.text();
        EXPECT_TRUE(figures.replaysWhole) << figures.text();
    }
}

// Eight seconds is past the server's patience: a computer takes the seat,
// and when the line is back its player comes back into it, catches up, and
// plays to the end with everyone agreeing; every replay holds the
// computer's turn and verifies.
TEST(BadLineOutages, AfterAnEightSecondOutageThePlayerComesBackIntoItsSeat) {
    for (std::uint64_t seed = 1; seed <= 2; ++seed) {
        const Figures figures = outage(8.0, seed);
        EXPECT_TRUE(figures.finished) << figures.text();
        EXPECT_EQ(figures.seatsLost, 0) << figures.text();
        EXPECT_EQ(figures.returned, 1) << figures.text();
        EXPECT_TRUE(figures.agree) << figures.text();
        EXPECT_TRUE(figures.replaysWhole) << figures.text();
    }
}

}  // namespace
}  // namespace morvane

// An online match kept as a replay: what every machine confirmed, written to
// a file and read back, plays offline through the simulation alone to the
// very state the machines ended on, with its outcome as recorded; a seat
// whose player left plays on as the computer that took it, from that frame.
#include <gtest/gtest.h>

#include "VersusPlayers.h"
#include "online/OnlineReplay.h"
#include "playback/ReplayedGame.h"
#include "replay/ReplayFile.h"
#include "screens/ReplayVerdict.h"

namespace morvane {
namespace {

using namespace test;

struct Match {
    const char* name;
    int machines;
    NetImpairment line;
    int frames;
    int leaverAfter;  // frames played before the last machine goes away; 0: nobody leaves
};

class OnlineReplays : public ::testing::TestWithParam<Match> {};

TEST_P(OnlineReplays, VerifyOfflineToTheStateTheMachinesEndedOn) {
    const Match& param = GetParam();
    OnlineVersusMatch match(param.machines, param.line, param.frames);
    ASSERT_TRUE(match.allPlaying());
    int leftSeat = -1;
    if (param.leaverAfter > 0) {
        match.tick(param.leaverAfter);
        leftSeat = match.cutOff(match.machines_.size() - 1);
    }
    match.playToTheEnd();
    for (const auto& machine : match.machines_) {
        if (!machine.peer) continue;
        const auto& session = *machine.peer->session();
        const std::optional<Replay> kept = onlineReplay(session, machine.peer->start()->seed);
        ASSERT_TRUE(kept);
        ASSERT_EQ(kept->online->frames.size(), static_cast<std::size_t>(param.frames));
        EXPECT_EQ(kept->online->computerTurns[std::max(leftSeat, 0)].size(), leftSeat >= 0 ? 1u : 0u);
        ReplayError error{};
        const std::optional<Replay> read = decodeReplay(encodeReplay(*kept), error);
        ASSERT_TRUE(read) << error.what;

        ReplayedGame game(std::make_shared<const Replay>(*read), MORVANE_SOURCE_DIR "/data");
        for (int frame = 0; frame <= param.frames && !game.ended(); ++frame) game.step();
        const std::optional<ReplayVerdict> verdict = replayVerdict(game);
        ASSERT_TRUE(verdict);
        EXPECT_TRUE(verdict->same) << verdict->line;
        EXPECT_EQ(game.framesPlayed(), param.frames);
        ASSERT_NE(game.versus(), nullptr);
        // The rule tables are loaded anew for the replay, so the matches are
        // compared by what they hold, not by the tables they point at.
        const VersusMatch& ended = session.shown().match.match;
        EXPECT_EQ(game.versus()->checksum(), ended.checksum());
        auto replayed = game.versus()->players;
        for (int slot = 0; slot < kVersusSlots; ++slot) replayed[slot].board.rules = ended.players[slot].board.rules;
        EXPECT_TRUE(replayed == ended.players);
        EXPECT_EQ(game.versus()->currentPhase(), ended.currentPhase());
    }
}

INSTANTIATE_TEST_SUITE_P(Matches, OnlineReplays,
                         ::testing::Values(Match{"two_at_80ms_5pc", 2, {40, 10, 5, 0}, 4000, 0},
                                           Match{"four_at_200ms_15pc", 4, {100, 10, 15, 0}, 4000, 0},
                                           Match{"three_one_leaves", 3, {40, 10, 5, 0}, 3000, 900}),
                         caseName<Match>);

// A replay that says nothing of the match's seed or input plays a different
// match: the check must notice rather than pass whatever it is given.
TEST(OnlineReplays, AnotherSeedOrAnotherInputDoesNotVerify) {
    OnlineVersusMatch match(2, {40, 10, 5, 0}, 4000);
    match.playToTheEnd();
    const auto& peer = *match.machines_[0].peer;
    const Replay kept = *onlineReplay(*peer.session(), peer.start()->seed);
    Replay otherSeed = kept;
    otherSeed.seedTicks ^= 1;
    Replay otherInput = kept;
    for (auto& frame : otherInput.online->frames)
        if (frame[1].held != 0) {
            frame[1] = {};
            break;
        }
    const std::uint64_t ended = peer.session()->shown().match.checksum();
    for (const Replay& changed : {otherSeed, otherInput}) {
        ReplayedGame game(std::make_shared<const Replay>(changed), MORVANE_SOURCE_DIR "/data");
        while (!game.ended()) game.step();
        EXPECT_NE(game.versus()->checksum(), ended);
    }
}

// One tap changed in a replay that keeps its outcome (the same frames, the
// same wins) still plays another match: the final state tells it.
TEST(OnlineReplays, OneTapChangedIsRefusedThoughTheOutcomeIsTheSame) {
    OnlineVersusMatch match(2, {40, 10, 5, 0}, 3000);
    match.playToTheEnd();
    const auto& peer = *match.machines_[0].peer;
    const Replay kept = *onlineReplay(*peer.session(), peer.start()->seed);
    ASSERT_EQ(kept.finalChecksum, peer.session()->shown().match.checksum());
    bool refused = false;
    for (std::size_t frame = kept.online->frames.size() / 2; frame < kept.online->frames.size() && !refused;
         frame += 97) {
        Replay changed = kept;
        WireInput& input = changed.online->frames[frame][1];
        input.taps ^= BTN_LEFT;
        input.held ^= BTN_LEFT;
        ReplayedGame game(std::make_shared<const Replay>(changed), MORVANE_SOURCE_DIR "/data");
        while (!game.ended()) game.step();
        if (game.outcome() != kept.outcome) continue;  // the tap changed who won: any check sees that
        const std::optional<ReplayVerdict> verdict = replayVerdict(game);
        ASSERT_TRUE(verdict);
        EXPECT_FALSE(verdict->same) << "a tap at frame " << frame;
        EXPECT_NE(verdict->line.find("the final state differs"), std::string::npos) << verdict->line;
        refused = true;
    }
    EXPECT_TRUE(refused) << "no changed tap kept the outcome";
}

}  // namespace
}  // namespace morvane

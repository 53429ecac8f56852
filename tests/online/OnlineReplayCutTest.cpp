// A machine that leaves in the middle of a match keeps what was confirmed by
// then: the replay ends at the last frame every input of which was known
// (never past the frame shown, though inputs for later frames may be known
// already) and plays back to the state the machine had there.
#include <gtest/gtest.h>

#include "OnlineHarness.h"
#include "VersusPlayers.h"
#include "online/OnlineReplay.h"
#include "playback/ReplayedGame.h"
#include "screens/ReplayVerdict.h"

namespace morvane {
namespace {

using namespace test;

TEST(OnlineReplayCut, AReplayTakenMidMatchEndsAtTheLastConfirmedFrameAndVerifies) {
    const std::shared_ptr<const RuleTables> rules = shippedRules();
    OnlineHarness<OnlineVersus> match(
        2, {40, 10, 5, 0}, 5000, [&](const MatchStart& start) { return OnlineVersus::start(rules, start.seats); },
        versusInputs);
    ASSERT_TRUE(match.allPlaying());
    for (int cut = 0; cut < 6; ++cut) {
        match.tick(331);
        const auto& peer = *match.machines_[cut % 2].peer;
        const auto& session = *peer.session();
        const int expected = std::min(session.confirmed(), session.frame());
        const std::optional<Replay> kept = onlineReplay(session, peer.start()->seed);
        ASSERT_TRUE(kept) << "cut " << cut;
        ASSERT_EQ(kept->online->frames.size(), static_cast<std::size_t>(expected));
        ReplayedGame game(std::make_shared<const Replay>(*kept), MORVANE_SOURCE_DIR "/data");
        for (int frame = 0; frame <= expected && !game.ended(); ++frame) game.step();
        const std::optional<ReplayVerdict> verdict = replayVerdict(game);
        ASSERT_TRUE(verdict);
        EXPECT_TRUE(verdict->same) << "cut " << cut << ": " << verdict->line;
        ASSERT_NE(game.versus(), nullptr);
        EXPECT_EQ(game.versus()->checksum(), session.worldAfter(expected)->match.checksum()) << "cut " << cut;
    }
}

// Both seats' inputs known two frames past the frame shown, as when every
// machine has stopped after its last frame: the replay ends at the frame shown.
TEST(OnlineReplayCut, InputsKnownPastTheFrameShownAreLeftOut) {
    constexpr int kFrames = 900;
    const std::vector<WireInput> own = versusInputs(100, kFrames + 10);
    const std::vector<WireInput> other = versusInputs(101, kFrames + 10);
    RollbackSession<OnlineVersus> session(OnlineVersus::start(shippedRules(), 2), 2, 0b01, 2, 1234);
    for (int frame = 0; frame < session.inputDelay(); ++frame) ASSERT_FALSE(session.addRemoteInput(1, frame, {}));
    for (int step = 0; step < 2 * kFrames && session.frame() < kFrames; ++step) {
        const int given = session.addLocalInput(0, own[session.frame() + session.inputDelay()]);
        ASSERT_FALSE(session.addRemoteInput(1, given, other[given]));
        session.advance();
    }
    for (int frame = kFrames; frame < kFrames + 4; ++frame)
        ASSERT_FALSE(session.addRemoteInput(1, frame, other[frame]));
    ASSERT_GT(session.confirmed(), session.frame());
    const std::optional<Replay> kept = onlineReplay(session, 1234);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->online->frames.size(), static_cast<std::size_t>(kFrames));
    ReplayedGame game(std::make_shared<const Replay>(*kept), MORVANE_SOURCE_DIR "/data");
    for (int frame = 0; frame <= kFrames && !game.ended(); ++frame) game.step();
    const std::optional<ReplayVerdict> verdict = replayVerdict(game);
    ASSERT_TRUE(verdict);
    EXPECT_TRUE(verdict->same) << verdict->line;
    EXPECT_EQ(game.versus()->checksum(), session.shown().match.checksum());
}

}  // namespace
}  // namespace morvane

// The server as referee: it runs every online match itself from the inputs
// it relays, agrees with honest machines frame for frame (leavers and
// computers included), and a machine that claims a false checksum is the
// only one to go; the others play on to the end.
#include <gtest/gtest.h>

#include "VersusPlayers.h"
#include "online/Referee.h"

namespace morvane {
namespace {
using namespace test;

RefereeMaker versusReferee() {
    return [rules = shippedRules()](const MatchStart& start) -> std::unique_ptr<MatchReferee> {
        return std::make_unique<Referee<OnlineVersus>>(OnlineVersus::start(rules, start.seats), start);
    };
}

TEST(Referee, AgreesWithEveryHonestMachineThroughALeaver) {
    OnlineVersusMatch match(4, {40, 10, 5, 0}, 2400, versusReferee());
    ASSERT_TRUE(match.allPlaying());
    match.tick(1200);
    const int gone = match.cutOff(2);
    match.playToTheEnd();
    for (std::size_t m : {0u, 1u, 3u}) {
        EXPECT_EQ(match.machines_[m].peer->stage(), OnlineStage::Playing) << match.machines_[m].peer->problem();
        EXPECT_TRUE(match.machines_[m].peer->session()->computerFrom(gone));
    }
    const ServerCounters& counters = match.server_->counters();
    EXPECT_EQ(counters.outOfStep, 0u);
    EXPECT_GE(counters.judged, 3u * 30u) << "about one checksum a second from each machine";
}

TEST(Referee, AFalseChecksumCostsOnlyTheMachineThatSentIt) {
    OnlineVersusMatch match(3, {30, 10, 5, 0}, 1800, versusReferee());
    ASSERT_TRUE(match.allPlaying());
    OnlineVersusMatch::Machine& liar = match.machines_[1];
    const PeerId server = 0;  // the machine's one connection
    ASSERT_TRUE(
        liar.link->send(server, NetChannel::Control,
                        encodeMessage(Checksum{static_cast<std::uint8_t>(liar.peer->firstSeat()), 240, 0xBAD})));
    match.playToTheEnd();
    EXPECT_EQ(liar.peer->stage(), OnlineStage::Ended);
    EXPECT_EQ(liar.peer->problem(), refusalText(Refusal::OutOfStep));
    for (std::size_t m : {0u, 2u}) {
        const auto& peer = *match.machines_[m].peer;
        EXPECT_EQ(peer.stage(), OnlineStage::Playing) << peer.problem();
        EXPECT_TRUE(peer.session()->computerFrom(liar.peer->firstSeat())) << "a computer plays the liar's seat on";
    }
    EXPECT_EQ(match.server_->counters().outOfStep, 1u);
}

}  // namespace
}  // namespace morvane

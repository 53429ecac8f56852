// A room is kept for as many rounds as its players want: after each round
// everyone confirms again in the join, and the next round starts in the
// same room, with the same members, each won round counted.
#include <gtest/gtest.h>

#include "VersusPlayers.h"
#include "core/Buttons.h"

namespace morvane {
namespace {
using namespace test;

// Drops every piece at once and confirms every half second: rounds end fast
// and the next begins as soon as both confirmed.
std::vector<WireInput> hurriedInputs(unsigned seed, int frames) {
    std::vector<WireInput> inputs(static_cast<std::size_t>(frames));
    for (int frame = 0; frame < frames; ++frame) {
        WireInput& input = inputs[static_cast<std::size_t>(frame)];
        input.held = BTN_DOWN;
        if ((frame + static_cast<int>(seed)) % 30 == 0) input.held |= BTN_A;
        if (frame % 7 == static_cast<int>(seed % 7)) input.held |= seed % 2 == 0 ? BTN_LEFT : BTN_RIGHT;
    }
    return inputs;
}

TEST(Rematch, TwoPlayersPlayThreeRoundsInOneRoom) {
    constexpr int kFrames = 9000;
    OnlineHarness<OnlineVersus> match(2, {20, 4, 0, 0}, kFrames, OnlineVersusMatch::versusOn(shippedRules()),
                                      hurriedInputs);
    ASSERT_TRUE(match.allPlaying());
    const RoomCode room = *match.machines_[0].peer->roomCode();
    auto roundsWon = [&] {
        int won = 0;
        for (const VersusPlayer& player : match.machines_[0].peer->session()->shown().match.match.players)
            won += player.wins;
        return won;
    };
    for (int tick = 0; tick < kFrames && roundsWon() < 3; ++tick) match.tick(1);
    EXPECT_GE(roundsWon(), 3) << "three rounds, each ended with a winner";
    for (const auto& machine : match.machines_) {
        EXPECT_EQ(machine.peer->stage(), OnlineStage::Playing) << machine.peer->problem();
        EXPECT_EQ(machine.peer->roomCode(), room) << "nobody left the room";
        EXPECT_FALSE(machine.peer->session()->computerFrom(0) || machine.peer->session()->computerFrom(1));
    }
    EXPECT_EQ(match.server_->counters().roomsOpened, 1u);
}

}  // namespace
}  // namespace morvane

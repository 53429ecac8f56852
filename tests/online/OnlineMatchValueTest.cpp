// The versus match as the online session steps it, on its own: each seat is
// dealt pieces from a generator of its own, the checksum sees each of those
// generators, and a seat whose player left is played by a computer of the
// strength every machine agrees on, whatever the join last chose.
#include <gtest/gtest.h>

#include "VersusPlayers.h"
#include "online/MatchWorld.h"
#include "online/OnlineVersus.h"

namespace morvane {
namespace {

using namespace test;

constexpr std::uint32_t kSeed = 0x5EED;
constexpr int kSeats = 4;

// Every seat confirms in the join; in play each taps a drop every ten
// frames, so that pieces come quickly. `extra` adds buttons of one frame.
struct FourSeats {
    MatchWorld<OnlineVersus> world{OnlineVersus::start(shippedRules(), kSeats)};

    void play(int frames, const std::function<void(int frame, std::array<WireInput, kSeats>&)>& extra = {}) {
        for (int i = 0; i < frames; ++i) {
            const int frame = world.frame;
            std::array<WireInput, kSeats> inputs{};
            const bool playing = world.match.match.currentPhase() == VersusPhase::Play;
            for (WireInput& input : inputs) {
                if (frame == 20) input = {BTN_A, BTN_A};
                if (playing && frame % 10 == 0) input = {BTN_UP, BTN_UP};
            }
            if (extra) extra(frame, inputs);
            stepWorld(world, inputs, turns, kSeed);
        }
    }

    ComputerTurns turns{};
};

// A seat's first pieces, as each well shows its next one.
TEST(OnlineMatchValue, EverySeatIsDealtPiecesOfItsOwn) {
    FourSeats match;
    std::array<std::vector<int>, kSeats> dealt;
    for (int i = 0; i < 1500; ++i) {
        match.play(1);
        if (match.world.match.match.currentPhase() != VersusPhase::Play) continue;
        for (int seat = 0; seat < kSeats; ++seat) {
            const int next = match.world.match.match.players[seat].board.nextKind;
            if (dealt[seat].size() < 8 && (dealt[seat].empty() || dealt[seat].back() != next))
                dealt[seat].push_back(next);
        }
    }
    for (int seat = 0; seat < kSeats; ++seat) ASSERT_GE(dealt[seat].size(), 6u) << "seat " << seat;
    for (int a = 0; a < kSeats; ++a)
        for (int b = a + 1; b < kSeats; ++b) EXPECT_NE(dealt[a], dealt[b]) << "seats " << a << " and " << b;
}

// Each seat's generator decides that seat's next pieces: a machine whose
// generator for one seat went astray must be found out by the checksum.
TEST(OnlineMatchValue, TheChecksumSeesEverySeatsGenerator) {
    FourSeats match;
    match.play(400);
    ASSERT_EQ(match.world.match.match.currentPhase(), VersusPhase::Play);
    const VersusMatch& base = match.world.match.match;
    for (int seat = 0; seat < kSeats; ++seat) {
        VersusMatch changed = base;
        changed.seatRandom[seat].next();
        EXPECT_NE(changed.checksum(), base.checksum()) << "seat " << seat;
        EXPECT_FALSE(changed == base) << "seat " << seat;
    }
}

// D in the join chooses the strength of the next computer a player seats;
// a leaver's seat is no such choice, and every machine plays it at MEDIUM
// however often D was pressed.
TEST(OnlineMatchValue, ALeaversSeatIsPlayedAtMediumWhateverTheJoinChose) {
    for (const int dPresses : {0, 1, 2, 3}) {
        FourSeats match;
        match.play(300, [&](int frame, std::array<WireInput, kSeats>& inputs) {
            if (frame >= 4 && frame < 4 + 2 * dPresses && frame % 2 == 0) inputs[0] = {BTN_D, BTN_D};
        });
        ASSERT_EQ(match.world.match.match.currentPhase(), VersusPhase::Play);
        match.turns[2] = {{match.world.frame, std::nullopt}};
        match.play(60);
        const std::optional<ComputerSeat>& computer = match.world.match.match.computer(2);
        ASSERT_TRUE(computer.has_value()) << dPresses << " presses of D";
        EXPECT_EQ(computer->pilot.strength(), BotStrength::Medium) << dPresses << " presses of D";
    }
}

}  // namespace
}  // namespace morvane

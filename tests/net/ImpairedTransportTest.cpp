// The impairment in front of a real transport: held back by the delay, lost
// at the rate asked, control messages all through and in order.
#include <gtest/gtest.h>

#include "platform/ImpairedTransport.h"
#include "platform/SimulatedNetwork.h"

namespace morvane {
namespace {

// A 30 ms delay with no jitter and a loss of 25 percent, read against the simulated clock through
// the lambda, so that `network.advance` alone moves time for the impairment.
TEST(ImpairedTransport, DelaysLosesAndKeepsControlInOrder) {
    SimulatedNetwork network(4);
    auto server = network.endpoint({"server", 1});
    auto client = network.endpoint({"client", 2});
    ImpairedTransport impaired(*client, {30, 0, 25, 0}, 8, [&] { return network.nowMs(); });
    const PeerId peer = impaired.connect({"server", 1});
    network.advance(1);
    // Connection events are drained on both sides first, so that later server polls see only the
    // messages sent below.
    while (impaired.poll()) {
    }
    while (server->poll()) {
    }
    for (int i = 0; i < 400; ++i) {
        const std::uint8_t byte = static_cast<std::uint8_t>(i);
        impaired.send(peer, NetChannel::Inputs, std::span(&byte, 1));
        impaired.send(peer, NetChannel::Control, std::span(&byte, 1));
    }
    // 29 ms after the sends is one short of the 30 ms delay, so polling the impairment here must
    // still hold everything back.
    network.advance(29);
    impaired.poll();
    network.advance(0);
    EXPECT_FALSE(server->poll()) << "nothing before the delay";
    int inputs = 0;
    std::vector<int> control;
    for (int ms = 0; ms < 2000; ++ms) {
        network.advance(1);
        impaired.poll();
        while (std::optional<NetEvent> event = server->poll()) {
            if (event->channel == NetChannel::Inputs)
                ++inputs;
            else
                control.push_back(event->data[0]);
        }
    }
    // 400 inputs losing a quarter leaves about 300; the margin of 40 absorbs the random draws.
    EXPECT_NEAR(inputs, 300, 40) << "a quarter lost";
    ASSERT_EQ(control.size(), 400u);
    // The bytes were cast from `i`, so they wrap at 256, and the order must match the order of
    // sending exactly.
    for (int i = 0; i < 400; ++i) EXPECT_EQ(control[i], i % 256);
}

}  // namespace
}  // namespace morvane

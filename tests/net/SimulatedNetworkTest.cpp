// The in-process network the online tests play over: connections, delay,
// loss, order, goodbyes and vanished peers, all on a clock the test moves.
#include <gtest/gtest.h>

#include <vector>

#include "platform/SimulatedNetwork.h"

namespace morvane {
namespace {

const NetAddress kServer{"server", 5000};

std::vector<NetEvent> drain(NetTransport& transport) {
    std::vector<NetEvent> events;
    while (std::optional<NetEvent> event = transport.poll()) events.push_back(std::move(*event));
    return events;
}

std::vector<std::uint8_t> bytes(int value) { return {static_cast<std::uint8_t>(value)}; }

struct Pair {
    SimulatedNetwork network{11};
    std::unique_ptr<SimulatedLink> server;
    std::unique_ptr<SimulatedLink> client;
    PeerId toServer = kNoPeer;
    PeerId toClient = kNoPeer;

    Pair(const NetImpairment& clientLine, const NetImpairment& serverLine) {
        server = network.endpoint(kServer, serverLine);
        client = network.endpoint({"client", 1}, clientLine);
        toServer = client->connect(kServer);
        network.advance(1000);
        for (const NetEvent& event : drain(*server))
            if (event.kind == NetEvent::Kind::Connected) toClient = event.peer;
        drain(*client);
    }
};

TEST(SimulatedNetwork, ConnectsBothSidesAfterTheirDelays) {
    SimulatedNetwork network(1);
    auto server = network.endpoint(kServer, {30, 0, 0, 0});
    auto client = network.endpoint({"client", 1}, {20, 0, 0, 0});
    const PeerId peer = client->connect(kServer);
    network.advance(19);
    EXPECT_TRUE(drain(*server).empty());
    network.advance(1);
    std::vector<NetEvent> atServer = drain(*server);
    ASSERT_EQ(atServer.size(), 1u);
    EXPECT_EQ(atServer[0].kind, NetEvent::Kind::Connected);
    network.advance(29);
    EXPECT_TRUE(drain(*client).empty());
    network.advance(1);
    std::vector<NetEvent> atClient = drain(*client);
    ASSERT_EQ(atClient.size(), 1u);
    EXPECT_EQ(atClient[0].kind, NetEvent::Kind::Connected);
    EXPECT_EQ(atClient[0].peer, peer);
    EXPECT_EQ(client->roundTripMs(peer), 50);
}

TEST(SimulatedNetwork, NobodyListeningTimesOut) {
    SimulatedNetwork network(1);
    auto client = network.endpoint({"client", 1});
    const PeerId peer = client->connect({"nowhere", 9});
    network.advance(SimulatedNetwork::kTimeoutMs);
    std::vector<NetEvent> events = drain(*client);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, NetEvent::Kind::Disconnected);
    EXPECT_EQ(events[0].peer, peer);
    EXPECT_FALSE(client->send(peer, NetChannel::Control, bytes(1)));
}

// Jitter reorders inputs and loss drops some; control messages all arrive, in order.
TEST(SimulatedNetwork, InputsMayBeLostOrReorderedControlNever) {
    Pair pair({40, 20, 20, 0}, {});
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(pair.client->send(pair.toServer, NetChannel::Inputs, bytes(i)));
        ASSERT_TRUE(pair.client->send(pair.toServer, NetChannel::Control, bytes(i)));
        pair.network.advance(1);
    }
    pair.network.advance(5000);
    std::vector<int> inputs;
    std::vector<int> control;
    for (const NetEvent& event : drain(*pair.server)) {
        ASSERT_EQ(event.kind, NetEvent::Kind::Received);
        (event.channel == NetChannel::Inputs ? inputs : control).push_back(event.data[0]);
    }
    ASSERT_EQ(control.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(control[i], i);
    EXPECT_LT(inputs.size(), 190u) << "about a fifth is lost";
    EXPECT_GT(inputs.size(), 120u);
    EXPECT_FALSE(std::is_sorted(inputs.begin(), inputs.end())) << "jitter lets packets overtake";
}

TEST(SimulatedNetwork, RefusesOversizedPackets) {
    Pair pair({}, {});
    const std::vector<std::uint8_t> big(kMaxPacketBytes + 1, 0);
    EXPECT_FALSE(pair.client->send(pair.toServer, NetChannel::Control, big));
    EXPECT_TRUE(pair.client->send(pair.toServer, NetChannel::Control, std::span(big).first(kMaxPacketBytes)));
}

// A goodbye comes behind what was sent before it; a vanished peer is noticed
// only after the time-out, and nothing it had in flight arrives after that.
TEST(SimulatedNetwork, GoodbyesAndVanishedPeers) {
    Pair pair({10, 0, 0, 0}, {10, 0, 0, 0});
    pair.client->send(pair.toServer, NetChannel::Control, bytes(7));
    pair.client->disconnect(pair.toServer);
    pair.network.advance(10);
    std::vector<NetEvent> events = drain(*pair.server);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, NetEvent::Kind::Received);
    EXPECT_EQ(events[1].kind, NetEvent::Kind::Disconnected);
    EXPECT_FALSE(pair.client->send(pair.toServer, NetChannel::Control, bytes(8)));

    Pair killed({10, 0, 0, 0}, {10, 0, 0, 0});
    killed.client.reset();
    killed.network.advance(SimulatedNetwork::kTimeoutMs - 1);
    EXPECT_TRUE(drain(*killed.server).empty());
    killed.network.advance(1);
    events = drain(*killed.server);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, NetEvent::Kind::Disconnected);
    EXPECT_FALSE(killed.server->send(killed.toClient, NetChannel::Control, bytes(1)));
}

TEST(SimulatedNetwork, TheSameSeedPlaysTheSameNetwork) {
    auto arrivals = [] {
        Pair pair({30, 25, 10, 5}, {});
        for (int i = 0; i < 100; ++i) {
            pair.client->send(pair.toServer, NetChannel::Inputs, bytes(i));
            pair.network.advance(3);
        }
        pair.network.advance(1000);
        std::vector<int> order;
        for (const NetEvent& event : drain(*pair.server)) order.push_back(event.data[0]);
        return order;
    };
    EXPECT_EQ(arrivals(), arrivals());
}

}  // namespace
}  // namespace morvane

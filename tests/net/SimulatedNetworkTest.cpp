// The in-process network the online tests play over: connections, delay,
// loss both ways, the reliable channel's resends and time-outs, outages,
// order, goodbyes and vanished peers, all on a clock the test moves.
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

    // The client's line impairs what it sends and what it receives; the
    // server's, what it sends.
    Pair(const NetImpairment& clientLine, const NetImpairment& serverLine, const NetImpairment& clientReceives = {}) {
        server = network.endpoint(kServer, serverLine);
        client = network.endpoint({"client", 1}, clientLine, clientReceives);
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

TEST(SimulatedNetwork, ALineDelaysWhatItReceivesAsWellAsWhatItSends) {
    Pair pair({10, 0, 0, 0}, {}, {30, 0, 0, 0});
    EXPECT_EQ(pair.client->roundTripMs(pair.toServer), 40);
    pair.client->send(pair.toServer, NetChannel::Inputs, bytes(1));
    pair.server->send(pair.toClient, NetChannel::Inputs, bytes(2));
    pair.network.advance(10);
    EXPECT_EQ(drain(*pair.server).size(), 1u);
    pair.network.advance(19);
    EXPECT_TRUE(drain(*pair.client).empty());
    pair.network.advance(1);
    EXPECT_EQ(drain(*pair.client).size(), 1u);
}

// A tenth of every datagram lost each way, acknowledgements too: the reliable
// channel resends, also what had arrived, and still hands every message over
// once and in order, both ways, without the connection timing out.
TEST(SimulatedNetwork, ReliableMessagesSurviveLossBothWaysOnceAndInOrder) {
    const NetImpairment bad{150, 50, 10, 0};
    Pair pair(bad, {}, bad);
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(pair.client->send(pair.toServer, NetChannel::Control, bytes(i)));
        ASSERT_TRUE(pair.server->send(pair.toClient, NetChannel::Control, bytes(i)));
        pair.network.advance(16);
    }
    pair.network.advance(3000);
    for (SimulatedLink* end : {pair.server.get(), pair.client.get()}) {
        std::vector<int> control;
        for (const NetEvent& event : drain(*end)) {
            ASSERT_EQ(event.kind, NetEvent::Kind::Received);
            control.push_back(event.data[0]);
        }
        ASSERT_EQ(control.size(), 300u);
        for (int i = 0; i < 300; ++i) EXPECT_EQ(control[i], i % 256);
    }
    const NetworkCounts& counts = pair.network.counts();
    EXPECT_EQ(counts.timeouts, 0u);
    EXPECT_GT(counts.resent, 600u / 6) << "about one try in five fails there or back";
    EXPECT_NEAR(static_cast<double>(counts.lost) / static_cast<double>(counts.datagrams), 0.10, 0.02);
}

// When only the acknowledgements are lost, what was sent arrives once, but
// the sender never hears of it: it resends with its wait doubling each time,
// gives up within the peer time-out, answers nothing more, and so the other
// end gives up too.
TEST(SimulatedNetwork, UnacknowledgedTriesEndTheConnectionAtBothEnds) {
    Pair pair({20, 0, 0, 0}, {20, 0, 0, 0}, {20, 0, 0, 0});
    ASSERT_TRUE(pair.network.impair({"client", 1}, {20, 0, 0, 0}, {20, 0, 100, 0}));
    pair.client->send(pair.toServer, NetChannel::Control, bytes(5));
    std::optional<std::uint64_t> clientGone;
    std::optional<std::uint64_t> serverGone;
    int received = 0;
    for (int ms = 0; ms < 15000 && !(clientGone && serverGone); ++ms) {
        pair.network.advance(1);
        for (const NetEvent& event : drain(*pair.client))
            if (event.kind == NetEvent::Kind::Disconnected) clientGone = pair.network.nowMs();
        for (const NetEvent& event : drain(*pair.server)) {
            if (event.kind == NetEvent::Kind::Received) ++received;
            if (event.kind == NetEvent::Kind::Disconnected) serverGone = pair.network.nowMs();
        }
    }
    EXPECT_EQ(received, 1);
    ASSERT_TRUE(clientGone);
    ASSERT_TRUE(serverGone);
    const std::uint64_t sentAt = 1000;
    EXPECT_GE(*clientGone, sentAt + SimulatedNetwork::kPeerTimeoutMinimumMs);
    EXPECT_LE(*clientGone, sentAt + 2 * SimulatedNetwork::kPeerTimeoutMaximumMs);
    EXPECT_GT(*serverGone, *clientGone);
    EXPECT_LE(*serverGone,
              *clientGone + SimulatedNetwork::kPingIntervalMs + 2 * SimulatedNetwork::kPeerTimeoutMaximumMs);
    EXPECT_LE(pair.network.counts().resent, 12u) << "the resend time backs off";
    EXPECT_FALSE(pair.client->send(pair.toServer, NetChannel::Control, bytes(6)));
}

// A line cut both ways for a second: what was sent reliably in the meantime
// arrives after it, in order, and the connection lives on; inputs sent into
// the cut are gone. Cut for eight seconds, the connection ends at both ends.
TEST(SimulatedNetwork, OutagesDelayReliableMessagesOrEndTheConnection) {
    Pair brief({20, 5, 0, 0}, {20, 5, 0, 0}, {20, 5, 0, 0});
    ASSERT_TRUE(brief.network.outage({"client", 1}, 1100, 2100));
    EXPECT_FALSE(brief.network.outage({"nobody", 1}, 0, 1));
    std::vector<int> control;
    int inputs = 0;
    for (int i = 0; i < 150; ++i) {
        brief.client->send(brief.toServer, NetChannel::Control, bytes(i));
        brief.client->send(brief.toServer, NetChannel::Inputs, bytes(i));
        brief.network.advance(16);
        for (const NetEvent& event : drain(*brief.server)) {
            ASSERT_EQ(event.kind, NetEvent::Kind::Received);
            if (event.channel == NetChannel::Inputs) ++inputs;
            if (event.channel == NetChannel::Control) {
                control.push_back(event.data[0]);
                EXPECT_FALSE(brief.network.nowMs() > 1150 && brief.network.nowMs() < 2100)
                    << "nothing crosses a cut line";
            }
        }
    }
    brief.network.advance(3000);
    for (const NetEvent& event : drain(*brief.server)) {
        ASSERT_EQ(event.kind, NetEvent::Kind::Received);
        if (event.channel == NetChannel::Control) control.push_back(event.data[0]);
    }
    ASSERT_EQ(control.size(), 150u);
    for (int i = 0; i < 150; ++i) EXPECT_EQ(control[i], i);
    EXPECT_NEAR(inputs, 150 - 1000 / 16, 3);
    EXPECT_EQ(brief.network.counts().timeouts, 0u);

    Pair cut({20, 5, 0, 0}, {20, 5, 0, 0}, {20, 5, 0, 0});
    ASSERT_TRUE(cut.network.outage({"client", 1}, 1100, 9100));
    std::vector<std::uint64_t> gone;
    for (int ms = 0; ms < 8000; ++ms) {
        cut.network.advance(1);
        for (SimulatedLink* end : {cut.server.get(), cut.client.get()})
            for (const NetEvent& event : drain(*end))
                if (event.kind == NetEvent::Kind::Disconnected) gone.push_back(cut.network.nowMs());
    }
    ASSERT_EQ(gone.size(), 2u) << "both ends give the connection up";
    for (std::uint64_t at : gone)
        EXPECT_LE(at, 1100 + SimulatedNetwork::kPingIntervalMs + 2 * SimulatedNetwork::kPeerTimeoutMaximumMs);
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

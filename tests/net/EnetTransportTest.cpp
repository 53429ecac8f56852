// ENet on the loopback address: a client connects to a listening host, both
// channels carry packets, oversized ones are refused, a goodbye arrives.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/EnetTransport.h"

namespace morvane {
namespace {

// Polls both ends until `done` or two seconds, a millisecond apart.
template <typename Done>
bool pollUntil(EnetTransport& a, EnetTransport& b, std::vector<NetEvent>& atA, std::vector<NetEvent>& atB, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int round = 0; round < 4000 && std::chrono::steady_clock::now() < deadline; ++round) {
        while (std::optional<NetEvent> event = a.poll()) atA.push_back(std::move(*event));
        while (std::optional<NetEvent> event = b.poll()) atB.push_back(std::move(*event));
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(EnetTransport, TalksOverLoopback) {
    std::string error;
    std::unique_ptr<EnetTransport> server = EnetTransport::listen({"127.0.0.1", 0}, 4, error);
    ASSERT_TRUE(server) << error;
    ASSERT_NE(server->port(), 0);
    std::unique_ptr<EnetTransport> client = EnetTransport::client(1, error);
    ASSERT_TRUE(client) << error;

    const PeerId toServer = client->connect({"127.0.0.1", server->port()});
    ASSERT_NE(toServer, kNoPeer);
    std::vector<NetEvent> atServer;
    std::vector<NetEvent> atClient;
    ASSERT_TRUE(
        pollUntil(*server, *client, atServer, atClient, [&] { return !atServer.empty() && !atClient.empty(); }));
    ASSERT_EQ(atServer[0].kind, NetEvent::Kind::Connected);
    ASSERT_EQ(atClient[0].kind, NetEvent::Kind::Connected);
    const PeerId toClient = atServer[0].peer;

    const std::vector<std::uint8_t> control{1, 2, 3};
    const std::vector<std::uint8_t> inputs{9};
    EXPECT_TRUE(client->send(toServer, NetChannel::Control, control));
    EXPECT_TRUE(client->send(toServer, NetChannel::Inputs, inputs));
    EXPECT_FALSE(client->send(toServer, NetChannel::Control, std::vector<std::uint8_t>(kMaxPacketBytes + 1)));
    atServer.clear();
    ASSERT_TRUE(pollUntil(*server, *client, atServer, atClient, [&] { return atServer.size() >= 2; }));
    for (const NetEvent& event : atServer) {
        EXPECT_EQ(event.kind, NetEvent::Kind::Received);
        EXPECT_EQ(event.data, event.channel == NetChannel::Control ? control : inputs);
    }

    client->disconnect(toServer);
    atServer.clear();
    ASSERT_TRUE(pollUntil(*server, *client, atServer, atClient, [&] { return !atServer.empty(); }));
    EXPECT_EQ(atServer[0].kind, NetEvent::Kind::Disconnected);
    EXPECT_EQ(atServer[0].peer, toClient);
}

TEST(EnetTransport, ATakenPortIsReportedNotFatal) {
    std::string error;
    std::unique_ptr<EnetTransport> first = EnetTransport::listen({"127.0.0.1", 0}, 1, error);
    ASSERT_TRUE(first) << error;
    std::unique_ptr<EnetTransport> second = EnetTransport::listen({"127.0.0.1", first->port()}, 1, error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
}

}  // namespace
}  // namespace morvane

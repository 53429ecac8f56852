// ENet on the loopback address: a client connects to a listening host, both
// channels carry packets, oversized ones are refused, a goodbye arrives; and
// a stranger on a raw socket gets no slot and no more bytes than it sent.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <thread>

#include "platform/EnetDatagram.h"
#include "platform/EnetTransport.h"

namespace morvane {
namespace {

// Polls both ends until `done` or two seconds, a millisecond apart.
template <typename Done>
bool pollUntil(EnetTransport& a, EnetTransport& b, std::vector<NetEvent>& atA, std::vector<NetEvent>& atB, Done done) {
    // The two-second deadline normally ends the loop. The 4000-round cap bounds it as well.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (int round = 0; round < 4000 && std::chrono::steady_clock::now() < deadline; ++round) {
        while (std::optional<NetEvent> event = a.poll()) atA.push_back(std::move(*event));
        while (std::optional<NetEvent> event = b.poll()) atB.push_back(std::move(*event));
        // done() runs after both ends are drained, so it sees every event of this round.
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A UDP socket of our own on 127.0.0.1, to say what ENet's API cannot.
class RawSocket {
public:
    // Binding to port 0 lets the kernel pick a free loopback port. If socket() fails, fd_ stays
    // negative and later sends and receives fail.
    RawSocket() : fd_(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in local = loopback(0);
        if (fd_ >= 0) bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    }
    ~RawSocket() {
        if (fd_ >= 0) close(fd_);
    }
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    // True only if the whole datagram went out in one sendto.
    bool sendTo(std::uint16_t port, std::span<const std::uint8_t> bytes) const {
        const sockaddr_in to = loopback(port);
        return sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
               static_cast<ssize_t>(bytes.size());
    }

    // The next datagram within `waitMs` (at most 64 KB), or nothing.
    std::optional<std::vector<std::uint8_t>> receive(int waitMs) const {
        // A timeout and a poll error both yield nothing.
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, waitMs) <= 0) return std::nullopt;
        // 65536 bytes hold any UDP datagram whole. The vector is then shrunk to the real length.
        std::vector<std::uint8_t> bytes(65536);
        const ssize_t length = recv(fd_, bytes.data(), bytes.size(), 0);
        if (length < 0) return std::nullopt;
        bytes.resize(static_cast<std::size_t>(length));
        return bytes;
    }

private:
    // Port and address are in network byte order. Port 0 asks the kernel for any free port.
    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    int fd_;
};

// Polls the server for `ms`, a millisecond apart; what it heard.
std::vector<NetEvent> listenFor(EnetTransport& server, int ms) {
    // Unlike pollUntil this never stops early, so the tests use it to show that nothing surfaced
    // during the whole span.
    std::vector<NetEvent> events;
    for (int round = 0; round < ms; ++round) {
        while (std::optional<NetEvent> event = server.poll()) events.push_back(std::move(*event));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return events;
}

// A bad line both ways on loopback: a UDP relay between a client and the
// server that loses a fifth of the datagrams each way, ENet's
// acknowledgements and resends among them, the same ones every run.
class LossyRelay {
public:
    // The relay binds an ephemeral loopback port and reads back which one it got. On any failure
    // port_ stays 0, which the test checks before use.
    explicit LossyRelay(std::uint16_t serverPort) : fd_(socket(AF_INET, SOCK_DGRAM, 0)), serverPort_(serverPort) {
        sockaddr_in local = loopback(0);
        socklen_t length = sizeof local;
        if (fd_ < 0 || bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) != 0)
            return;
        port_ = ntohs(local.sin_port);
    }
    ~LossyRelay() {
        if (fd_ >= 0) close(fd_);
    }
    LossyRelay(const LossyRelay&) = delete;
    LossyRelay& operator=(const LossyRelay&) = delete;

    std::uint16_t port() const { return port_; }
    int lost() const { return lost_; }

    // Passes on what waits, from the server to the client that spoke last
    // and from the client to the server, losing some of it. Bounded.
    void pump() {
        std::array<std::uint8_t, 2048> bytes{};
        // At most 256 datagrams are handled per call, so steady traffic cannot keep pump() from
        // returning.
        for (int datagram = 0; datagram < 256; ++datagram) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t size =
                recvfrom(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &length);
            // With MSG_DONTWAIT an empty queue makes recvfrom fail at once, which ends this call.
            if (size < 0) return;
            // Any sender other than the server's port is taken as the client. Its port is
            // remembered as the place the server's datagrams go, so the relay serves one client at
            // a time.
            const bool fromServer = ntohs(from.sin_port) == serverPort_;
            if (!fromServer) clientPort_ = ntohs(from.sin_port);
            // A 64-bit linear congruential step from a fixed seed makes the same datagrams be lost
            // on every run. The high bits are used because the low bits of such a generator repeat
            // over short periods, and % 5 == 0 drops about one datagram in five.
            state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
            if ((state_ >> 33) % 5 == 0) {
                ++lost_;
                continue;
            }
            const sockaddr_in to = loopback(fromServer ? clientPort_ : serverPort_);
            sendto(fd_, bytes.data(), static_cast<std::size_t>(size), 0, reinterpret_cast<const sockaddr*>(&to),
                   sizeof to);
        }
    }

private:
    static sockaddr_in loopback(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    int fd_;
    std::uint16_t serverPort_;
    std::uint16_t port_ = 0;
    std::uint16_t clientPort_ = 0;
    // The seed decides which datagrams are lost. Changing it changes lost() and which messages
    // need resends.
    std::uint64_t state_ = 37;
    int lost_ = 0;
};

// Control messages (a room joined, a match's start, a seat left) must arrive
// through loss, every one and in order, both ways; inputs go unreliably,
// never held up behind a resend, so some are lost.
TEST(EnetTransport, ControlMessagesCrossALossyLineBothWaysInputsMayBeLost) {
    std::string error;
    std::unique_ptr<EnetTransport> server = EnetTransport::listen({"127.0.0.1", 0}, 4, error);
    ASSERT_TRUE(server) << error;
    std::unique_ptr<EnetTransport> client = EnetTransport::client(1, error);
    ASSERT_TRUE(client) << error;
    // The relay forwards to the server's real port while the client dials the relay, so every
    // datagram of the connection crosses the lossy line.
    LossyRelay relay(server->port());
    ASSERT_NE(relay.port(), 0);

    std::vector<NetEvent> atServer;
    std::vector<NetEvent> atClient;
    // The relay is pumped first, so datagrams it forwards can be read by both ends in the same
    // round.
    const auto pollOnce = [&] {
        relay.pump();
        while (std::optional<NetEvent> event = server->poll()) atServer.push_back(std::move(*event));
        while (std::optional<NetEvent> event = client->poll()) atClient.push_back(std::move(*event));
    };
    // Polls both ends and the relay until `done` or five seconds.
    const auto run = [&](auto done) {
        // The five-second limit is longer than pollUntil's two seconds to leave time for resends
        // after losses.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (int round = 0; round < 10000 && std::chrono::steady_clock::now() < deadline; ++round) {
            pollOnce();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    const PeerId toServer = client->connect({"127.0.0.1", relay.port()});
    ASSERT_NE(toServer, kNoPeer);
    ASSERT_TRUE(run([&] { return !atServer.empty() && !atClient.empty(); }));
    ASSERT_EQ(atServer[0].kind, NetEvent::Kind::Connected);
    const PeerId toClient = atServer[0].peer;
    // Clearing drops the Connected events, so received() below sees only messages.
    atServer.clear();
    atClient.clear();

    // The index travels in data[0], so it fits in a byte.
    constexpr std::uint8_t kMessages = 40;
    for (std::uint8_t i = 0; i < kMessages; ++i) {
        // The second byte only tells the sends apart: 1 and 3 go client to server, 2 and 4 go
        // server to client. Only the first byte is read back.
        ASSERT_TRUE(client->send(toServer, NetChannel::Control, std::vector<std::uint8_t>{i, 1}));
        ASSERT_TRUE(server->send(toClient, NetChannel::Control, std::vector<std::uint8_t>{i, 2}));
        ASSERT_TRUE(client->send(toServer, NetChannel::Inputs, std::vector<std::uint8_t>{i, 3}));
        ASSERT_TRUE(server->send(toClient, NetChannel::Inputs, std::vector<std::uint8_t>{i, 4}));
        // A frame apart, as a game sends them.
        for (int ms = 0; ms < 16; ++ms) {
            // The relay keeps being pumped between sends, so losses and resends happen while
            // messages are still going out.
            pollOnce();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Returns data[0] of each message received on one channel, in arrival order.
    const auto received = [](const std::vector<NetEvent>& events, NetChannel channel) {
        std::vector<std::uint8_t> numbers;
        for (const NetEvent& event : events)
            if (event.kind == NetEvent::Kind::Received && event.channel == channel) numbers.push_back(event.data[0]);
        return numbers;
    };
    // The wait covers only the control messages, because some inputs never arrive and waiting for
    // them would always time out.
    EXPECT_TRUE(run([&] {
        return received(atServer, NetChannel::Control).size() >= kMessages &&
               received(atClient, NetChannel::Control).size() >= kMessages;
    }));
    std::vector<std::uint8_t> inOrder(kMessages);
    for (std::uint8_t i = 0; i < kMessages; ++i) inOrder[i] = i;
    // Exact equality with 0..39 shows that Control lost nothing, duplicated nothing and kept the
    // order.
    EXPECT_EQ(received(atServer, NetChannel::Control), inOrder);
    EXPECT_EQ(received(atClient, NetChannel::Control), inOrder);
    // This depends on the relay losing at least one input each way, which the fixed loss sequence
    // decides.
    EXPECT_LT(received(atServer, NetChannel::Inputs).size(), kMessages) << "inputs are not resent";
    EXPECT_LT(received(atClient, NetChannel::Inputs).size(), kMessages) << "inputs are not resent";
    // Fewer than 11 losses would leave the test too little loss to prove anything.
    EXPECT_GT(relay.lost(), 10);
}

TEST(EnetTransport, TalksOverLoopback) {
    std::string error;
    std::unique_ptr<EnetTransport> server = EnetTransport::listen({"127.0.0.1", 0}, 4, error);
    ASSERT_TRUE(server) << error;
    // Port 0 was asked for, so port() must report the one the system actually gave.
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
    // A message one byte over kMaxPacketBytes is refused at send time and never goes out.
    EXPECT_FALSE(client->send(toServer, NetChannel::Control, std::vector<std::uint8_t>(kMaxPacketBytes + 1)));
    // The events are cleared before waiting, so the loop below sees only the two messages that
    // were sent.
    atServer.clear();
    ASSERT_TRUE(pollUntil(*server, *client, atServer, atClient, [&] { return atServer.size() >= 2; }));
    for (const NetEvent& event : atServer) {
        EXPECT_EQ(event.kind, NetEvent::Kind::Received);
        // Each message is compared with the one sent on its channel, so a swap between Control and
        // Inputs fails.
        EXPECT_EQ(event.data, event.channel == NetChannel::Control ? control : inputs);
    }

    client->disconnect(toServer);
    atServer.clear();
    ASSERT_TRUE(pollUntil(*server, *client, atServer, atClient, [&] { return !atServer.empty(); }));
    // The goodbye reaches the server as Disconnected, under the same peer id it connected with.
    EXPECT_EQ(atServer[0].kind, NetEvent::Kind::Disconnected);
    EXPECT_EQ(atServer[0].peer, toClient);
}

TEST(EnetTransport, AStrangersConnectGetsOneSmallerReplyAndNoSlot) {
    std::string error;
    std::unique_ptr<EnetTransport> server = EnetTransport::listen({"127.0.0.1", 0}, EnetLimits{1, 1}, error);
    ASSERT_TRUE(server) << error;
    RawSocket stranger;
    // The CONNECT is sent without a valid cookie.
    const std::array<std::uint8_t, 52> connect = connectDatagram(0x51, 0);
    ASSERT_TRUE(stranger.sendTo(server->port(), connect));
    // No event surfaces at the server, because the stranger never gets a slot.
    EXPECT_TRUE(listenFor(*server, 50).empty());

    const std::optional<std::vector<std::uint8_t>> reply = stranger.receive(200);
    ASSERT_TRUE(reply);
    // The server never sends back more bytes than the CONNECT brought.
    EXPECT_LE(reply->size(), connect.size());
    const std::optional<std::uint32_t> cookie = readChallenge(*reply);
    ASSERT_TRUE(cookie);
    // Silence for 300 ms shows that no handshake was started for the stranger.
    EXPECT_FALSE(stranger.receive(300)) << "one reply, and no handshake behind it";

    // Its one slot is still free: an honest client takes it.
    std::unique_ptr<EnetTransport> client = EnetTransport::client(1, error);
    ASSERT_TRUE(client) << error;
    const PeerId toServer = client->connect({"127.0.0.1", server->port()});
    std::vector<NetEvent> atServer;
    std::vector<NetEvent> atClient;
    ASSERT_TRUE(
        pollUntil(*server, *client, atServer, atClient, [&] { return !atServer.empty() && !atClient.empty(); }));
    EXPECT_EQ(atServer[0].kind, NetEvent::Kind::Connected);
    EXPECT_EQ(atClient[0].kind, NetEvent::Kind::Connected);
    EXPECT_EQ(atClient[0].peer, toServer);
    // The client's first CONNECT is answered with a challenge too, before it retries with the
    // cookie.
    EXPECT_EQ(server->counters().challengesSent, 2u) << "the stranger's and the client's first CONNECT";
}

TEST(EnetTransport, AStrangerThatNeverFinishesItsHandshakeLosesTheSlotWithinTheTimeout) {
    std::string error;
    std::unique_ptr<EnetTransport> server = EnetTransport::listen({"127.0.0.1", 0}, EnetLimits{1, 1}, error);
    ASSERT_TRUE(server) << error;
    RawSocket stranger;
    ASSERT_TRUE(stranger.sendTo(server->port(), connectDatagram(0x53, 0)));
    // This gives the server time to read the CONNECT and answer it with a challenge.
    listenFor(*server, 20);
    const std::optional<std::vector<std::uint8_t>> challenge = stranger.receive(200);
    ASSERT_TRUE(challenge);
    const std::optional<std::uint32_t> cookie = readChallenge(*challenge);
    ASSERT_TRUE(cookie);
    // With the cookie it gets a slot, then never acknowledges the server's
    // answer; ENet's own half minute would keep the slot from everyone. ENet
    // looks at it only when its resends fall due (0.5, 1.5, 3.5, 7.5 s), and
    // the one at 7.5 s is the first past the 5 s limit.
    ASSERT_TRUE(stranger.sendTo(server->port(), connectDatagram(0x53, *cookie)));
    // 8000 ms covers the 7.5 s resend at which the slot is given up. No event surfaces because the
    // stranger never became Connected.
    EXPECT_TRUE(listenFor(*server, 8000).empty());

    std::unique_ptr<EnetTransport> client = EnetTransport::client(1, error);
    ASSERT_TRUE(client) << error;
    client->connect({"127.0.0.1", server->port()});
    std::vector<NetEvent> atServer;
    std::vector<NetEvent> atClient;
    // The honest client connecting proves the server's only slot was freed.
    ASSERT_TRUE(pollUntil(*server, *client, atServer, atClient, [&] { return !atClient.empty(); }));
    EXPECT_EQ(atClient[0].kind, NetEvent::Kind::Connected);
}

TEST(EnetTransport, WrongCookiesAndNoiseAreDroppedAndCounted) {
    std::string error;
    std::unique_ptr<EnetTransport> server = EnetTransport::listen({"127.0.0.1", 0}, 4, error);
    ASSERT_TRUE(server) << error;
    RawSocket stranger;
    // The four datagrams are a CONNECT with a wrong cookie, 100 bytes of noise, 3000 bytes and
    // 5000 bytes. Only the CONNECT is answered.
    ASSERT_TRUE(stranger.sendTo(server->port(), connectDatagram(0x52, 0x1234)));
    const std::vector<std::uint8_t> noise(100, 0x42);
    ASSERT_TRUE(stranger.sendTo(server->port(), noise));
    const std::vector<std::uint8_t> large(3000, 0x42);
    ASSERT_TRUE(stranger.sendTo(server->port(), large));
    const std::vector<std::uint8_t> largerThanEnetReads(5000, 0x42);
    ASSERT_TRUE(stranger.sendTo(server->port(), largerThanEnetReads));
    EXPECT_TRUE(listenFor(*server, 50).empty());

    const TransportCounters counters = server->counters();
    EXPECT_EQ(counters.badCookies, 1u);
    EXPECT_EQ(counters.challengesSent, 1u) << "a wrong cookie is answered with the right one";
    EXPECT_EQ(counters.strangerDatagrams, 1u);
    // Both large datagrams count as oversized, including the one larger than ENet reads at all.
    EXPECT_EQ(counters.oversizedDatagrams, 2u);
    // The one reply is the challenge to the wrong cookie. After it nothing more may come.
    ASSERT_TRUE(stranger.receive(200));
    EXPECT_FALSE(stranger.receive(100)) << "nothing for the noise";
}

TEST(EnetTransport, AChallengedClientKeepsItsPeerId) {
    std::string error;
    std::unique_ptr<EnetTransport> server = EnetTransport::listen({"127.0.0.1", 0}, 4, error);
    ASSERT_TRUE(server) << error;
    std::unique_ptr<EnetTransport> client = EnetTransport::client(2, error);
    ASSERT_TRUE(client) << error;
    // The first slot is taken and freed again before the challenge comes
    // back, so ENet puts the second connection's new CONNECT there.
    const PeerId nowhere = client->connect({"127.0.0.1", 9});
    const PeerId toServer = client->connect({"127.0.0.1", server->port()});
    ASSERT_NE(nowhere, toServer);
    // Disconnecting here frees the first slot before the server's challenge returns.
    client->disconnect(nowhere);

    std::vector<NetEvent> atServer;
    std::vector<NetEvent> atClient;
    ASSERT_TRUE(
        pollUntil(*server, *client, atServer, atClient, [&] { return !atServer.empty() && !atClient.empty(); }));
    ASSERT_EQ(atClient[0].kind, NetEvent::Kind::Connected);
    // The Connected event carries the id handed out by connect(), not the number of the slot ENet
    // reused.
    EXPECT_EQ(atClient[0].peer, toServer);
    const std::vector<std::uint8_t> hello{7, 7};
    ASSERT_TRUE(client->send(toServer, NetChannel::Control, hello));
    atServer.clear();
    ASSERT_TRUE(pollUntil(*server, *client, atServer, atClient, [&] { return !atServer.empty(); }));
    EXPECT_EQ(atServer[0].data, hello);
    // Exactly one challenge shows that the slot move cost one extra round trip and no more.
    EXPECT_EQ(server->counters().challengesSent, 1u) << "one round trip more, no more";
}

TEST(EnetTransport, CountsWhatTheKernelDropped) {
    std::string error;
    std::unique_ptr<EnetTransport> server = EnetTransport::listen({"127.0.0.1", 0}, 1, error);
    ASSERT_TRUE(server) << error;
    // The server reads nothing while a stranger overfills its socket.
    RawSocket stranger;
    // The server is never polled, so its socket buffer fills. The loop stops at the first counted
    // drop or after 4000 sends, and relies on counters() reporting drops without a poll.
    const std::vector<std::uint8_t> filler(1400, 0x42);
    for (int i = 0; i < 4000 && server->counters().kernelDrops == 0; ++i) stranger.sendTo(server->port(), filler);
    EXPECT_GT(server->counters().kernelDrops, 0u);
}

TEST(EnetTransport, ATakenPortIsReportedNotFatal) {
    std::string error;
    std::unique_ptr<EnetTransport> first = EnetTransport::listen({"127.0.0.1", 0}, 1, error);
    ASSERT_TRUE(first) << error;
    // The second listen on the same port fails. It returns null and an error containing "taken"
    // instead of ending the program.
    std::unique_ptr<EnetTransport> second = EnetTransport::listen({"127.0.0.1", first->port()}, 1, error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
}

}  // namespace
}  // namespace morvane

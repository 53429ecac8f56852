// The WebSocket door on its own, on 127.0.0.1: messages both ways with their
// channel, and its locks: the Origin list, the bound per address, the
// handshake's time, silence, and a reader that never reads.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <map>

#include "Doors.h"

namespace morvane::test {
namespace {

// The door's events, kept per peer, as it is stepped.
struct Door {
    // Listens on a free port. On failure `transport` is null, which every test asserts first.
    explicit Door(WebSocketLimits limits = {}) {
        std::string error;
        transport = WebSocketTransport::listen({"127.0.0.1", 0}, std::move(limits), error);
    }
    // One round: wait briefly, record every event in arrival order, then flush queued output.
    void pump() {
        transport->wait(1);
        while (std::optional<NetEvent> event = transport->poll()) events.push_back(std::move(*event));
        transport->flush();
    }
    int count(NetEvent::Kind kind) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [kind](const NetEvent& event) { return event.kind == kind; }));
    }
    std::optional<PeerId> lastConnected() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == NetEvent::Kind::Connected) return it->peer;
        return std::nullopt;
    }
    bool disconnected(PeerId peer) const {
        return std::any_of(events.begin(), events.end(), [peer](const NetEvent& event) {
            return event.kind == NetEvent::Kind::Disconnected && event.peer == peer;
        });
    }

    std::unique_ptr<WebSocketTransport> transport;
    std::vector<NetEvent> events;
};

// No server runs here. Calling upgraded() on each listed client is what lets that client read. A
// client left out of the list stops reading, which the silence and slow-reader tests rely on.
template <typename Done>
bool stepUntil(Door& door, std::initializer_list<WsClient*> clients, Done done, int ms = 3000) {
    return within(
        ms,
        [&] {
            door.pump();
            for (WsClient* client : clients) client->upgraded();
        },
        done);
}

// events[0] is the Connected event, so the two messages are events 1 and 2.
TEST(WebSocketTransport, CarriesMessagesBothWaysWithTheirChannel) {
    Door door;
    ASSERT_TRUE(door.transport);
    WsClient client(door.transport->port());
    client.askUpgrade();
    ASSERT_TRUE(stepUntil(door, {&client}, [&] { return door.lastConnected().has_value(); }));
    EXPECT_EQ(door.transport->addressOf(*door.lastConnected()), "127.0.0.1");

    client.send(greeting());
    client.send(Inputs{1, 0, 0, {WireInput{}}});
    ASSERT_TRUE(stepUntil(door, {&client}, [&] { return door.count(NetEvent::Kind::Received) == 2; }));
    // The channel follows the message kind: greeting on Control, Inputs on Inputs.
    EXPECT_EQ(door.events[1].channel, NetChannel::Control);
    EXPECT_EQ(decodeMessage(door.events[1].data), Message{greeting()});
    EXPECT_EQ(door.events[2].channel, NetChannel::Inputs);

    // Many at once arrive whole and in order; one too long is refused.
    const PeerId peer = *door.lastConnected();
    // All 100 are queued before any pump, so they must come out whole and in order.
    for (std::uint32_t i = 0; i < 100; ++i)
        ASSERT_TRUE(door.transport->send(peer, NetChannel::Control, encodeMessage(Ping{i})));
    // One byte over kMaxPacketBytes is refused at send.
    EXPECT_FALSE(door.transport->send(peer, NetChannel::Control, std::vector<std::uint8_t>(kMaxPacketBytes + 1)));
    std::vector<Message> got;
    ASSERT_TRUE(stepUntil(door, {&client}, [&] {
        for (Message& message : client.take()) got.push_back(std::move(message));
        return got.size() >= 100;
    }));
    for (std::uint32_t i = 0; i < 100; ++i) EXPECT_EQ(got[i], Message{Ping{i}});

    // What was sent before a disconnect still arrives; the caller hears nothing more.
    ASSERT_TRUE(door.transport->send(peer, NetChannel::Control, encodeMessage(Refused{Refusal::Idle})));
    door.transport->disconnect(peer);
    ASSERT_TRUE(stepUntil(door, {&client}, [&] {
        for (Message& message : client.take()) got.push_back(std::move(message));
        return client.closed();
    }));
    EXPECT_EQ(got.back(), Message{Refused{Refusal::Idle}});
    EXPECT_FALSE(door.disconnected(peer));
}

struct OriginCase {
    std::string origin;
    std::string host;  // the Host header
    std::string doorHost;
    std::vector<std::string> allowed;
    bool admitted;
};

TEST(WebSocketTransport, OriginsAPageMayOpenTheDoorFrom) {
    const std::vector<std::string> listed = {"https://play.example", "http://localhost:8080"};
    const OriginCase cases[] = {
        {"", "", "127.0.0.1", {}, true},  // no browser
        {"", "", "127.0.0.1", listed, true},
        {"http://127.0.0.1", "127.0.0.1:7789", "127.0.0.1", {}, true},
        {"https://127.0.0.1:8443", "127.0.0.1:7789", "127.0.0.1", {}, true},
        {"HTTP://Games.Example", "games.example:7789", "games.example", {}, true},
        {"http://evil.example", "127.0.0.1:7789", "127.0.0.1", {}, false},
        {"http://127.0.0.1.evil.example", "127.0.0.1:7789", "127.0.0.1", {}, false},
        {"null", "127.0.0.1:7789", "127.0.0.1", {}, false},
        {"file://127.0.0.1", "127.0.0.1:7789", "127.0.0.1", {}, false},
        // A door on every address goes by the host the page asked for.
        {"https://games.example", "games.example:7789", "0.0.0.0", {}, true},
        {"https://evil.example", "games.example:7789", "0.0.0.0", {}, false},
        {"https://games.example", "", "0.0.0.0", {}, false},
        {"https://play.example", "", "0.0.0.0", listed, true},
        {"http://LOCALHOST:8080/", "", "0.0.0.0", listed, true},
        {"http://play.example", "", "0.0.0.0", listed, false},
        {"http://localhost:8081", "", "0.0.0.0", listed, false},
        {"http://127.0.0.1", "127.0.0.1", "127.0.0.1", listed, false},
    };
    for (const OriginCase& test : cases) {
        SCOPED_TRACE(test.origin + " from " + test.host + " at " + test.doorHost);
        EXPECT_EQ(originAllowed(test.origin, test.host, test.doorHost, test.allowed), test.admitted);
    }
}

// Each case gets a fresh door, so the counters start at zero. An origin on the door's host with
// another port is still admitted.
TEST(WebSocketTransport, AWrongOriginIsRefusedAtTheHandshake) {
    const std::pair<std::string, bool> cases[] = {
        {"", true}, {"http://127.0.0.1:8080", true}, {"http://evil.example", false}};
    for (const auto& [origin, admitted] : cases) {
        SCOPED_TRACE(origin);
        Door door;
        ASSERT_TRUE(door.transport);
        WsClient client(door.transport->port());
        client.askUpgrade(origin);
        ASSERT_TRUE(stepUntil(door, {&client}, [&] { return client.upgraded() || client.closed(); }));
        EXPECT_EQ(client.upgraded(), admitted) << client.status();
        EXPECT_EQ(door.count(NetEvent::Kind::Connected), admitted ? 1 : 0);
        EXPECT_EQ(door.transport->counters().wrongOrigins, admitted ? 0u : 1u);
    }
}

TEST(WebSocketTransport, RefusesConnectionsBeyondItsBoundPerAddress) {
    WebSocketLimits limits;
    limits.perAddress = 2;
    Door door(limits);
    ASSERT_TRUE(door.transport);
    WsClient first(door.transport->port()), second(door.transport->port());
    first.askUpgrade();
    second.askUpgrade();
    ASSERT_TRUE(stepUntil(door, {&first, &second}, [&] { return first.upgraded() && second.upgraded(); }));
    {
        WsClient third(door.transport->port());
        third.askUpgrade();
        EXPECT_TRUE(stepUntil(door, {&third}, [&] { return third.closed(); }));
        EXPECT_FALSE(third.upgraded());
    }
    EXPECT_EQ(door.transport->counters().refusedConnections, 1u);
    // A slot given back is taken again.
    door.transport->disconnect(*door.lastConnected());
    // Waits until the freed slot's client sees its close, so the fourth client can take that slot.
    ASSERT_TRUE(stepUntil(door, {&first, &second}, [&] { return first.closed() || second.closed(); }));
    WsClient fourth(door.transport->port());
    fourth.askUpgrade();
    EXPECT_TRUE(stepUntil(door, {&first, &second, &fourth}, [&] { return fourth.upgraded(); }));
}

// The request is never finished. handshakeMs 300 must close it well under 2000 ms. With one slot
// per address, `next` can only connect if that slot was freed, and the idle connection never
// counted as Connected.
TEST(WebSocketTransport, AConnectionThatNeverUpgradesLosesItsSlot) {
    WebSocketLimits limits;
    limits.handshakeMs = 300;
    limits.perAddress = 1;
    Door door(limits);
    ASSERT_TRUE(door.transport);
    WsClient idle(door.transport->port());
    const std::string half = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    idle.sendRaw({reinterpret_cast<const std::uint8_t*>(half.data()), half.size()});
    const std::uint64_t start = nowMs();
    ASSERT_TRUE(stepUntil(
        door, {&idle}, [&] { return idle.closed(); }, 2500));
    EXPECT_LT(nowMs() - start, 2000u);
    EXPECT_EQ(door.transport->counters().handshakeTimeouts, 1u);
    WsClient next(door.transport->port());
    next.askUpgrade();
    EXPECT_TRUE(stepUntil(door, {&next}, [&] { return next.upgraded(); }));
    EXPECT_EQ(door.count(NetEvent::Kind::Connected), 1);
}

// Both clients upgrade, then only `lively` reads. With pings every 100 ms and 500 ms of silence
// allowed, `dead` is dropped within 2 s, and nothing more is dropped in the next 700 ms.
TEST(WebSocketTransport, ASilentConnectionEndsAndOneThatAnswersPingsStays) {
    WebSocketLimits limits;
    limits.pingEveryMs = 100;
    limits.briefSilenceMs = 500;
    Door door(limits);
    ASSERT_TRUE(door.transport);
    WsClient lively(door.transport->port()), dead(door.transport->port());
    lively.askUpgrade();
    dead.askUpgrade();
    ASSERT_TRUE(stepUntil(door, {&lively, &dead}, [&] { return door.count(NetEvent::Kind::Connected) == 2; }));
    ASSERT_TRUE(dead.upgraded());
    // From here on only the lively one reads, and so answers pings.
    EXPECT_TRUE(stepUntil(
        door, {&lively}, [&] { return door.count(NetEvent::Kind::Disconnected) == 1; }, 2000));
    EXPECT_FALSE(stepUntil(
        door, {&lively}, [&] { return door.count(NetEvent::Kind::Disconnected) > 1; }, 700));
    EXPECT_FALSE(lively.closed());
    EXPECT_EQ(door.transport->counters().silent, 1u);
    EXPECT_GE(door.transport->roundTripMs(door.events.front().peer), 0);
}

// Patience::Long switches this peer to longSilenceMs. With no client reading, the disconnect comes
// no sooner than 1100 ms, far beyond the 300 ms brief limit.
TEST(WebSocketTransport, InAMatchSilenceIsWaitedForLonger) {
    WebSocketLimits limits;
    limits.pingEveryMs = 100;
    limits.briefSilenceMs = 300;
    limits.longSilenceMs = 1200;
    Door door(limits);
    ASSERT_TRUE(door.transport);
    WsClient player(door.transport->port());
    player.askUpgrade();
    ASSERT_TRUE(stepUntil(door, {&player}, [&] { return door.lastConnected().has_value(); }));
    door.transport->setPatience(*door.lastConnected(), Patience::Long);
    const std::uint64_t start = nowMs();
    // The player stops reading, so answers no ping.
    ASSERT_TRUE(stepUntil(
        door, {}, [&] { return door.count(NetEvent::Kind::Disconnected) == 1; }, 3000));
    EXPECT_GE(nowMs() - start, 1100u);
}

// The client is never pumped, so it never reads. Full-size messages are sent, pumping the door
// each time, until a send fails. That must happen before 2000 sends, be counted as a slow reader,
// and end with a Disconnected event for the peer.
TEST(WebSocketTransport, AReaderThatNeverReadsIsLetGo) {
    Door door;
    ASSERT_TRUE(door.transport);
    WsClient stuck(door.transport->port(), 4096);
    stuck.askUpgrade();
    ASSERT_TRUE(stepUntil(door, {&stuck}, [&] { return door.lastConnected().has_value(); }));
    const PeerId peer = *door.lastConnected();
    const std::vector<std::uint8_t> big = [] {
        std::vector<std::uint8_t> bytes = encodeMessage(Ping{1});
        bytes.resize(kMaxPacketBytes, 0);
        return bytes;
    }();
    int sent = 0;
    for (; sent < 2000 && door.transport->send(peer, NetChannel::Control, big); ++sent) door.pump();
    EXPECT_LT(sent, 2000);
    EXPECT_EQ(door.transport->counters().slowReaders, 1u);
    EXPECT_TRUE(stepUntil(
        door, {}, [&] { return door.disconnected(peer); }, 1000));
}

}  // namespace
}  // namespace morvane::test

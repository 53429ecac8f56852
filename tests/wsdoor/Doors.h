// A room server behind both doors on 127.0.0.1, and players at either door,
// all stepped by the test's own thread with bounded waits.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "JoinedTransport.h"
#include "WebSocketTransport.h"
#include "WsClient.h"
#include "net/RoomServer.h"
#include "platform/EnetTransport.h"

namespace morvane::test {

// greeting() carries the same protocol version, version text and rules hash the server below is
// built with, so its Hello matches.
inline const ServerIdentity kIdentity{"1.0.0", 0xABCDEF};
inline Hello greeting() { return Hello{kProtocolVersion, kIdentity.version, kIdentity.rulesHash}; }

// Uses the steady clock, so deadlines are not moved by changes to the wall clock.
inline std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Calls `step` until `done` or `ms` passes; whether it was done.
template <typename Step, typename Done>
bool within(int ms, Step step, Done done) {
    // The loop is bounded both by the deadline and by 100000 rounds. After it ends, `done` is
    // checked once more without another step.
    const std::uint64_t until = nowMs() + static_cast<std::uint64_t>(ms);
    for (int round = 0; round < 100000 && nowMs() < until; ++round) {
        step();
        if (done()) return true;
    }
    return done();
}

class Doors {
public:
    // Both listeners take port 0, letting the system choose free ports. If either fails, ready()
    // stays false, and the accessors below must not be used because they dereference members that
    // were never set. server_ refers to joined_, which refers to both transports. Members are
    // destroyed in reverse order, so the server goes first.
    explicit Doors(ServerLimits limits = {}, WebSocketLimits doorLimits = {}) {
        std::string error;
        enet_ = EnetTransport::listen({"127.0.0.1", 0}, EnetLimits{limits.maxClients, limits.perAddress}, error);
        door_ = WebSocketTransport::listen({"127.0.0.1", 0}, std::move(doorLimits), error);
        if (!enet_ || !door_) return;
        joined_.emplace(*enet_, *door_);
        enet_->sendEachAtOnce(false);
        server_.emplace(*joined_, kIdentity, limits, 42);
    }
    bool ready() const { return server_.has_value(); }
    std::uint16_t enetPort() const { return enet_->port(); }
    std::uint16_t doorPort() const { return door_->port(); }
    const RoomServer& server() const { return *server_; }
    const WebSocketCounters& doorCounters() const { return door_->counters(); }

    // One round: wait on the door, passing it the ENet socket as well, then poll ENet without
    // waiting, let the server act at the current time, and flush both transports so replies leave
    // this round.
    void pump() {
        door_->wait(1, enet_->socketHandle());
        enet_->wait(0);
        server_->serve(nowMs());
        enet_->flush();
        door_->flush();
    }

private:
    std::unique_ptr<EnetTransport> enet_;
    std::unique_ptr<WebSocketTransport> door_;
    std::optional<JoinedTransport> joined_;
    std::optional<RoomServer> server_;
};

// What a player heard, on which channel.
struct Heard {
    NetChannel channel = NetChannel::Control;
    Message message;
};

// A client at either door. `heard` keeps every decoded message in arrival order, and last<M>() and
// count<M>() read it.
class Player {
public:
    virtual ~Player() = default;
    virtual void pump() = 0;
    virtual bool ready() = 0;  // connected (and upgraded)
    virtual bool gone() = 0;
    virtual void send(NetChannel channel, const Message& message) = 0;

    template <typename M>
    std::optional<M> last() const {
        // Searches from the newest, so the latest message of that type wins; nullopt if none was
        // heard.
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (const auto* message = std::get_if<M>(&it->message)) return *message;
        return std::nullopt;
    }
    template <typename M>
    int count() const {
        int n = 0;
        for (const Heard& h : heard) n += std::holds_alternative<M>(h.message) ? 1 : 0;
        return n;
    }

    std::vector<Heard> heard;
};

class WsPlayer : public Player {
public:
    // The upgrade request is sent at construction; an empty origin is the default.
    explicit WsPlayer(std::uint16_t port, const std::string& origin = {}) : client(port) { client.askUpgrade(origin); }
    void pump() override {
        // Our client cannot tell channels apart either: it goes by the kind.
        for (Message& message : client.take())
            heard.push_back({messageKind(message) == MessageKind::Inputs ? NetChannel::Inputs : NetChannel::Control,
                             std::move(message)});
    }
    bool ready() override { return client.upgraded(); }
    bool gone() override { return client.closed(); }
    void send(NetChannel, const Message& message) override { client.send(message); }

    WsClient client;
};

class EnetPlayer : public Player {
public:
    // connect() only starts the connection; ready() turns true once pump sees the Connected event.
    explicit EnetPlayer(std::uint16_t port) {
        std::string error;
        transport_ = EnetTransport::client(kClientConnections, error);
        if (transport_) server_ = transport_->connect({"127.0.0.1", port});
    }
    void pump() override {
        // Drains every pending event. Payloads that fail to decode are dropped rather than stored.
        while (std::optional<NetEvent> event = transport_->poll()) {
            if (event->kind == NetEvent::Kind::Connected) connected_ = true;
            if (event->kind == NetEvent::Kind::Disconnected) gone_ = true;
            if (event->kind != NetEvent::Kind::Received) continue;
            if (std::optional<Message> message = decodeMessage(event->data))
                heard.push_back({event->channel, std::move(*message)});
        }
    }
    bool ready() override { return connected_; }
    bool gone() override { return gone_; }
    void send(NetChannel channel, const Message& message) override {
        transport_->send(server_, channel, encodeMessage(message));
    }

private:
    std::unique_ptr<EnetTransport> transport_;
    // Stays kNoPeer until connect returns a peer.
    PeerId server_ = kNoPeer;
    bool connected_ = false;
    bool gone_ = false;
};

}  // namespace morvane::test

// The server's second door: NetTransport over WebSocket, for players whose
// game runs in a browser and cannot send UDP. One binary WebSocket message
// carries one message's bytes exactly as ENet carries them; an Inputs message
// (kind byte 6) is on the Inputs channel, everything else on Control.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/NetTransport.h"

struct lws;
struct lws_context;
struct lws_vhost;

namespace morvane {

// What the door admits and how long it waits, as the ENet door does.
struct WebSocketLimits {
    int maxConnections = 4000;  // at once, upgraded or still shaking hands
    int perAddress = 32;
    // A connection must complete its upgrade this soon, or lose its slot.
    std::uint64_t handshakeMs = 3000;
    // A ping goes out this often; a connection not heard from (a message or
    // a pong) for as long as ENet would wait at its patience is dead.
    std::uint64_t pingEveryMs = 1000;
    std::uint64_t briefSilenceMs = patienceLimits(Patience::Brief).maximumMs;
    std::uint64_t longSilenceMs = patienceLimits(Patience::Long).maximumMs;
    // What may wait for a slow reader, ours and the kernel's together; a
    // reader that lets more pile up is let go.
    std::size_t maxQueuedBytes = 64 * kMaxPacketBytes;
    int socketSendBytes = 32 * 1024;
    // Who may open the door from a web page: exact origins
    // ("https://example.org", "http://host:8080"). Empty: a page from the
    // host the door listens on, on any port, over http or https; a door on
    // 0.0.0.0 then compares the page's host with the Host it asked for.
    std::vector<std::string> origins;
};

// What the door turned away, for the server's report line.
struct WebSocketCounters {
    std::uint64_t refusedConnections = 0;  // beyond maxConnections or perAddress
    std::uint64_t wrongOrigins = 0;
    std::uint64_t handshakeTimeouts = 0;
    std::uint64_t faults = 0;       // text frames, messages longer than kMaxPacketBytes
    std::uint64_t slowReaders = 0;  // let go with maxQueuedBytes waiting
    std::uint64_t silent = 0;       // no message nor pong for their patience
};

// Whether a page of `origin` (the upgrade's Origin header, empty when none
// was sent) may open a door listening on `doorHost`, asked for as `host` (the
// Host header), with `allowed` the operator's list of origins.
[[nodiscard]] bool originAllowed(const std::string& origin, const std::string& host, const std::string& doorHost,
                                 const std::vector<std::string>& allowed);

class WebSocketTransport : public NetTransport {
public:
    // Nothing, with `error` saying why, when the address cannot be listened on.
    static std::unique_ptr<WebSocketTransport> listen(const NetAddress& address, WebSocketLimits limits,
                                                      std::string& error);
    ~WebSocketTransport() override;
    WebSocketTransport(const WebSocketTransport&) = delete;
    WebSocketTransport& operator=(const WebSocketTransport&) = delete;

    // The door only listens: it connects nowhere.
    PeerId connect(const NetAddress& address) override;
    bool send(PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) override;
    std::optional<NetEvent> poll() override;
    void disconnect(PeerId peer) override;
    void setPatience(PeerId peer, Patience patience) override;
    int roundTripMs(PeerId peer) const override;
    std::string addressOf(PeerId peer) const override;

    // Sleeps until a socket of the door or `otherSocket` (-1: none) has
    // something, or `timeoutMs` passes; the door's own timers shorten it.
    void wait(int timeoutMs, int otherSocket = -1);
    // Writes what waits for connections that can take it.
    void flush();

    std::uint16_t port() const;
    const WebSocketCounters& counters() const { return counters_; }

    // For the library's callback only.
    int handle(lws* wsi, int reason, void* in, std::size_t length);

private:
    struct Connection;
    WebSocketTransport(int listenSocket, WebSocketLimits limits, std::string host);

    void service();
    void accept();
    void keepTime();
    void gone(Connection& connection);
    void letGo(PeerId peer, std::uint64_t& counter);
    void received(Connection& connection, const void* in, std::size_t length);
    int writeable(Connection& connection);
    Connection* find(lws* wsi);
    const Connection* at(PeerId peer) const;
    Connection* at(PeerId peer);
    int connectionsFrom(const std::string& address) const;

    int listenSocket_;
    WebSocketLimits limits_;
    std::string host_;  // the door's own, for the default origins
    lws_context* context_ = nullptr;
    lws_vhost* vhost_ = nullptr;
    // Slot = PeerId; a slot is reused only once its owner can no longer name it.
    std::vector<std::unique_ptr<Connection>> slots_;
    std::unordered_map<lws*, PeerId> byWsi_;
    std::deque<NetEvent> events_;
    WebSocketCounters counters_;
};

}  // namespace morvane

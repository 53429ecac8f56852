// Several transports joined inside one process, on a clock the test moves:
// what lets a test play two or four peers for ten thousand frames over a bad
// line in a second, the same way every time. Each endpoint has a line of its
// own, impaired one way for what it sends and another for what it receives,
// and a test may cut it both ways for a while. Reliable packets cross it as
// ENet's do: every try and every acknowledgement may be lost, and a
// connection that goes unacknowledged too long times out at both ends.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <vector>

#include "platform/NetImpairment.h"
#include "platform/NetTransport.h"

namespace morvane {

class SimulatedLink;

// What happened on the wire so far, for the figures a test reports.
struct NetworkCounts {
    std::uint64_t datagrams = 0;  // put on a line, tries, pings and acknowledgements included
    std::uint64_t lost = 0;       // of those, lost on a line or to an outage
    std::uint64_t resent = 0;     // reliable tries sent again after their time ran out
    std::uint64_t timeouts = 0;   // connection ends that gave up on their peer
};

class SimulatedNetwork {
public:
    // A reliable packet (or ping) that goes unacknowledged this long ends the
    // connection once its resend time has backed off to the limit; this long
    // ends it whatever the backing off. EnetTransport sets ENet's alike.
    // The connection's patience sets them; these are the brief one's.
    static constexpr std::uint64_t kPeerTimeoutMinimumMs = patienceLimits(Patience::Brief).minimumMs;
    static constexpr std::uint64_t kPeerTimeoutMaximumMs = patienceLimits(Patience::Brief).maximumMs;
    // Peers of an endpoint that vanished, or a connect nobody answers, are
    // given up after this long.
    static constexpr std::uint64_t kTimeoutMs = kPeerTimeoutMinimumMs;
    // A connection that heard nothing for this long, with nothing reliable on
    // the way, sends a ping so that a dead line is found.
    static constexpr std::uint64_t kPingIntervalMs = 500;
    // A try's resend time grows to this many times its first before the
    // minimum time-out can end the connection.
    static constexpr std::uint64_t kResendLimitFactor = patienceLimits(Patience::Brief).resendLimit;
    // The round trip assumed before the first is measured.
    static constexpr std::uint64_t kFirstRoundTripMs = 500;
    // Datagrams in flight at once; beyond, new ones are dropped (and counted).
    static constexpr std::size_t kMaxInFlight = 100000;

    explicit SimulatedNetwork(std::uint64_t seed) : seed_(seed) {}
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    // A transport reachable at `address` whose line impairs what it sends by
    // `sending` and what it receives by `receiving`. It must not outlive the
    // network.
    std::unique_ptr<SimulatedLink> endpoint(const NetAddress& address, const NetImpairment& sending = {},
                                            const NetImpairment& receiving = {});
    // Makes the line of the endpoint at `address` another from now on. False
    // when no endpoint is there.
    [[nodiscard]] bool impair(const NetAddress& address, const NetImpairment& sending, const NetImpairment& receiving);
    // Cuts the line of the endpoint at `address` both ways from `fromMs`
    // until `untilMs` (network time). False when no endpoint is there.
    [[nodiscard]] bool outage(const NetAddress& address, std::uint64_t fromMs, std::uint64_t untilMs);

    // Moves the clock on; what is due by then happens, millisecond by
    // millisecond: arrivals, acknowledgements, resends, pings, time-outs.
    void advance(std::uint64_t ms);
    std::uint64_t nowMs() const { return nowMs_; }
    std::uint64_t dropped() const { return dropped_; }
    const NetworkCounts& counts() const { return counts_; }

private:
    friend class SimulatedLink;

    enum class State : std::uint8_t { Connecting, Open, Closing, Closed };
    enum class Carries : std::uint8_t { Unreliable, Reliable, Ping, Goodbye, Handshake, Ack, GiveUp };

    // One datagram, or (GiveUp) the news that a connection is given up.
    struct Datagram {
        Carries carries = Carries::Unreliable;
        PeerId peer = kNoPeer;  // the connection at the receiving end
        NetChannel channel = NetChannel::Control;
        std::uint32_t sequence = 0;
        std::uint64_t sentMs = 0;  // of the try; an acknowledgement echoes it
        std::vector<std::uint8_t> data;
    };
    // A reliable command not yet acknowledged.
    struct Unacked {
        Datagram datagram;
        std::uint64_t resendAfterMs = 0;
        std::uint64_t resendLimitMs = 0;
    };
    struct Connection {
        int remote = -1;              // endpoint index
        PeerId remotePeer = kNoPeer;  // our id on the remote side
        State state = State::Connecting;
        std::uint32_t nextSequence = 1;  // 0 is the handshake
        std::uint32_t expected = 1;      // the next reliable sequence to hand over
        std::deque<Unacked> unacked;
        std::map<std::uint32_t, Datagram> early;  // arrived ahead of a lost one
        std::uint64_t roundTripMs = 0;            // smoothed; 0 until measured
        std::uint64_t roundTripVarianceMs = 0;
        // When the earliest try that ran out since the last acknowledgement was sent.
        std::optional<std::uint64_t> earliestTimeoutMs;
        std::uint64_t lastReceivedMs = 0;
        bool ours = false;  // this side connected: its caller knows the connection before it opens
        Patience patience = Patience::Brief;
    };
    struct Outage {
        std::uint64_t fromMs = 0;
        std::uint64_t untilMs = 0;
    };
    struct Endpoint {
        NetAddress address;
        ImpairmentSchedule sending;
        ImpairmentSchedule receiving;
        std::vector<Outage> outages;
        bool alive = true;
        std::vector<Connection> peers;
        std::deque<NetEvent> arrived;
    };
    struct InFlight {
        std::uint64_t dueMs = 0;
        std::uint64_t order = 0;  // ties go in sending order
        int endpoint = -1;
        Datagram datagram;
        bool operator>(const InFlight& other) const {
            return dueMs != other.dueMs ? dueMs > other.dueMs : order > other.order;
        }
    };

    PeerId connect(int from, const NetAddress& address);
    bool send(int from, PeerId peer, NetChannel channel, std::span<const std::uint8_t> data);
    void disconnect(int from, PeerId peer);
    void vanish(int endpoint);
    int roundTripMs(int from, PeerId peer) const;
    void setPatience(int from, PeerId peer, Patience patience);
    std::string addressOf(int from, PeerId peer) const;

    // The wire.
    std::uint64_t lineSeed(int endpoint) const {
        return seed_ + 0x1000193ULL * static_cast<std::uint64_t>(endpoint + 1);
    }
    bool cut(int endpoint, std::uint64_t atMs) const;
    void transmit(int from, int to, const Datagram& datagram);
    void schedule(std::uint64_t dueMs, int endpoint, Datagram datagram);
    void sendReliable(int from, PeerId peer, Datagram datagram);
    void tryReliable(int from, Connection& connection, Unacked& unacked);

    // What happens at an endpoint.
    void deliverDue();
    void arrive(int at, Datagram datagram);
    void arriveReliable(int at, Connection& connection, Datagram datagram);
    void handOver(int at, Connection& connection, Datagram datagram);
    void acknowledged(int at, Connection& connection, const Datagram& ack);
    void measure(Connection& connection, std::uint64_t sampleMs);
    void serviceTimers();
    void serviceConnection(int at, PeerId peer);
    void giveUp(int at, Connection& connection, PeerId peer);
    void close(int at, Connection& connection, PeerId peer);

    std::uint64_t seed_;
    std::uint64_t nowMs_ = 0;
    std::uint64_t order_ = 0;
    std::uint64_t dropped_ = 0;
    NetworkCounts counts_;
    std::vector<Endpoint> endpoints_;
    std::priority_queue<InFlight, std::vector<InFlight>, std::greater<>> inFlight_;
};

class SimulatedLink : public NetTransport {
public:
    SimulatedLink(SimulatedNetwork& network, int index) : network_(&network), index_(index) {}
    ~SimulatedLink() override { network_->vanish(index_); }
    SimulatedLink(const SimulatedLink&) = delete;
    SimulatedLink& operator=(const SimulatedLink&) = delete;

    PeerId connect(const NetAddress& address) override { return network_->connect(index_, address); }
    bool send(PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) override {
        return network_->send(index_, peer, channel, data);
    }
    std::optional<NetEvent> poll() override;
    void disconnect(PeerId peer) override { network_->disconnect(index_, peer); }
    void setPatience(PeerId peer, Patience patience) override { network_->setPatience(index_, peer, patience); }
    int roundTripMs(PeerId peer) const override { return network_->roundTripMs(index_, peer); }
    std::string addressOf(PeerId peer) const override { return network_->addressOf(index_, peer); }

private:
    SimulatedNetwork* network_;
    int index_;
};

}  // namespace morvane

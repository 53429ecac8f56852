// Several transports joined inside one process, on a clock the test moves:
// what lets a test play two or four peers for ten thousand frames over a bad
// line in a second, the same way every time. Each endpoint's packets go
// through its own impairment schedule; an endpoint that is destroyed without
// saying goodbye is seen by its peers as timed out, as a killed program is.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <queue>
#include <vector>

#include "platform/NetImpairment.h"
#include "platform/NetTransport.h"

namespace morvane {

class SimulatedLink;

class SimulatedNetwork {
public:
    // Peers of an endpoint that vanished see it go after this long.
    static constexpr std::uint64_t kTimeoutMs = 2000;
    // Packets in flight at once; beyond, new ones are dropped (and counted).
    static constexpr std::size_t kMaxInFlight = 100000;

    explicit SimulatedNetwork(std::uint64_t seed) : seed_(seed) {}
    SimulatedNetwork(const SimulatedNetwork&) = delete;
    SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;

    // A transport reachable at `address`, sending through `impairment`. It
    // must not outlive the network.
    std::unique_ptr<SimulatedLink> endpoint(const NetAddress& address, const NetImpairment& impairment = {});

    // Moves the clock on; packets that are due by then reach their endpoints.
    void advance(std::uint64_t ms);
    std::uint64_t nowMs() const { return nowMs_; }
    std::uint64_t dropped() const { return dropped_; }

private:
    friend class SimulatedLink;

    struct Connection {
        int remote = -1;              // endpoint index
        PeerId remotePeer = kNoPeer;  // our id on the remote side
        bool open = false;
    };
    struct Endpoint {
        NetAddress address;
        ImpairmentSchedule schedule;
        bool alive = true;
        std::vector<Connection> peers;
        std::deque<NetEvent> arrived;
    };
    struct InFlight {
        std::uint64_t dueMs = 0;
        std::uint64_t order = 0;  // ties go in sending order
        int endpoint = -1;
        NetEvent event;
        bool operator>(const InFlight& other) const {
            return dueMs != other.dueMs ? dueMs > other.dueMs : order > other.order;
        }
    };

    PeerId connect(int from, const NetAddress& address);
    bool send(int from, PeerId peer, NetChannel channel, std::span<const std::uint8_t> data);
    void disconnect(int from, PeerId peer, std::uint64_t afterMs);
    void vanish(int endpoint);
    void deliver(std::uint64_t dueMs, int endpoint, NetEvent event);
    int roundTripMs(int from, PeerId peer) const;
    std::string addressOf(int from, PeerId peer) const;

    std::uint64_t seed_;
    std::uint64_t nowMs_ = 0;
    std::uint64_t order_ = 0;
    std::uint64_t dropped_ = 0;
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
    void disconnect(PeerId peer) override;
    int roundTripMs(PeerId peer) const override { return network_->roundTripMs(index_, peer); }
    std::string addressOf(PeerId peer) const override { return network_->addressOf(index_, peer); }

private:
    SimulatedNetwork* network_;
    int index_;
};

}  // namespace morvane

// A transport that makes a good line bad on purpose: what it sends waits,
// jitters, gets lost or doubled as the impairment says before it goes out
// through the real transport beneath. `morvane-sim --impair` plays over it
// on loopback, where no kernel emulation is at hand. It reaches only what the
// game sends, never ENet's acknowledgements and resends, nor what comes
// back: morvane-lineproxy makes a line bad both ways.
#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "platform/NetImpairment.h"
#include "platform/NetTransport.h"

namespace morvane {

class ImpairedTransport : public NetTransport {
public:
    using Clock = std::function<std::uint64_t()>;  // milliseconds

    ImpairedTransport(NetTransport& inner, const NetImpairment& impairment, std::uint64_t seed, Clock clock)
        : inner_(inner), schedule_(impairment, seed), clock_(std::move(clock)) {}

    PeerId connect(const NetAddress& address) override { return inner_.connect(address); }
    bool send(PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) override;
    std::optional<NetEvent> poll() override;
    void disconnect(PeerId peer) override;
    void setPatience(PeerId peer, Patience patience) override { inner_.setPatience(peer, patience); }
    int roundTripMs(PeerId peer) const override { return inner_.roundTripMs(peer); }
    std::string addressOf(PeerId peer) const override { return inner_.addressOf(peer); }

    // Packets held back at once; beyond, new ones are dropped.
    static constexpr std::size_t kMaxHeld = 10000;

private:
    struct Held {
        std::uint64_t dueMs = 0;
        std::uint64_t order = 0;
        PeerId peer = kNoPeer;
        NetChannel channel = NetChannel::Control;
        std::vector<std::uint8_t> data;
        bool operator>(const Held& other) const {
            return dueMs != other.dueMs ? dueMs > other.dueMs : order > other.order;
        }
    };

    void hold(std::uint64_t dueMs, PeerId peer, NetChannel channel, std::span<const std::uint8_t> data);
    void release();

    NetTransport& inner_;
    ImpairmentSchedule schedule_;
    Clock clock_;
    std::uint64_t order_ = 0;
    std::priority_queue<Held, std::vector<Held>, std::greater<>> held_;
};

}  // namespace morvane

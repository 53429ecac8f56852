// What a bad line does to packets, and a seeded schedule that does it: each
// datagram is delayed by a fixed time plus jitter, so datagrams overtake each
// other, and may be lost or arrive twice. The simulated network and the line
// proxy put every datagram through it (resends and acknowledgements too);
// `--impair` on a real connection, which cannot reach beneath ENet's reliable
// channel, lets a reliable packet always arrive, in order, a lost try costing
// it a round trip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/SplitMix.h"
#include "platform/NetTransport.h"

namespace morvane {

struct NetImpairment {
    int delayMs = 0;           // one way
    int jitterMs = 0;          // a further 0..jitter, drawn per packet
    int lossPercent = 0;       // of unreliable packets; reliable ones are sent again
    int duplicatePercent = 0;  // of unreliable packets

    bool operator==(const NetImpairment&) const = default;
};

// "DELAY_MS:JITTER_MS:LOSS_PERCENT", each a whole number in a sane range.
std::optional<NetImpairment> parseNetImpairment(const std::string& text);

class ImpairmentSchedule {
public:
    ImpairmentSchedule(const NetImpairment& impairment, std::uint64_t seed);

    // When a packet sent at `nowMs` arrives: `count` times (0 = lost, 2 =
    // duplicated), at `first` and, for a duplicate, at `second`.
    struct Arrival {
        int count = 0;
        std::uint64_t first = 0;
        std::uint64_t second = 0;
    };
    Arrival arrival(std::uint64_t nowMs, NetChannel channel);
    // One datagram on the wire, whatever it carries.
    Arrival datagram(std::uint64_t nowMs);

    const NetImpairment& impairment() const { return impairment_; }

private:
    std::uint64_t draw() { return random_.next(); }
    int percentRoll() { return static_cast<int>(draw() % 100); }
    std::uint64_t delayed(std::uint64_t nowMs);

    NetImpairment impairment_;
    SplitMix random_;
    std::uint64_t lastReliableMs_ = 0;
};

}  // namespace morvane

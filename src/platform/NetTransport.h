// How the online game reaches other machines: connections to peers, packets
// on two channels, and events polled once per frame. The ENet transport
// (EnetTransport) speaks UDP; the simulated network (SimulatedNetwork) joins
// endpoints inside one process, with the delay, jitter and loss a test asks
// for. Nothing above this interface knows which it talks to.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace morvane {

using PeerId = int;
inline constexpr PeerId kNoPeer = -1;

enum class NetChannel : std::uint8_t {
    Inputs = 0,   // unreliable and unordered: each packet repeats what may have been lost
    Control = 1,  // reliable and in order: joins, starts, checksums, leaving
};
inline constexpr int kNetChannels = 2;

// The largest packet either transport carries; anything longer is refused
// when sent and dropped when received.
inline constexpr std::size_t kMaxPacketBytes = 1200;

// How long a connection may go unanswered before it ends. Brief while
// meeting, so that a dead machine frees its room soon; long in a match, where
// a bad line's bursts of loss must not cost anyone their seat: there the
// server judges a silent seat by its inputs, not by its connection.
enum class Patience : std::uint8_t { Brief, Long };

// What a patience means, as ENet counts it: a reliable packet unacknowledged
// for maximumMs ends the connection, or for minimumMs once its resend time
// has doubled to resendLimit times the first. The long one outlasts a burst
// of loss on a line that loses a fifth both ways (a try then fails a third
// of the time).
struct PatienceLimits {
    std::uint32_t resendLimit = 32;
    std::uint32_t minimumMs = 2000;
    std::uint32_t maximumMs = 5000;
};
inline constexpr PatienceLimits patienceLimits(Patience patience) {
    return patience == Patience::Brief ? PatienceLimits{32, 2000, 5000} : PatienceLimits{1024, 20000, 60000};
}

struct NetEvent {
    enum class Kind : std::uint8_t { Connected, Received, Disconnected };
    Kind kind = Kind::Received;
    PeerId peer = kNoPeer;
    NetChannel channel = NetChannel::Control;
    std::vector<std::uint8_t> data;
};

// "host:port", "[v6 address]:port" or "host" with a default port. Port 0
// (any free port) only where `anyPort` allows it: a server may listen there.
struct NetAddress {
    std::string host;
    std::uint16_t port = 0;
    bool operator==(const NetAddress&) const = default;
};
std::optional<NetAddress> parseNetAddress(const std::string& text, std::uint16_t defaultPort, bool anyPort = false);
// Why online play cannot use the address, or nothing. ENet as built here
// speaks IPv4 only: an IPv6 address is read (so that the sentence can name
// it) but refused before any try, not left to fail as an unreachable server.
std::optional<std::string> addressProblem(const NetAddress& address);

class NetTransport {
public:
    virtual ~NetTransport() = default;

    // Starts connecting; a Connected or Disconnected event tells how it went.
    // kNoPeer when the address cannot be used at all.
    virtual PeerId connect(const NetAddress& address) = 0;
    // False when the packet is too long or the peer is gone.
    virtual bool send(PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) = 0;
    // The next event, or nothing; never waits.
    virtual std::optional<NetEvent> poll() = 0;
    // Ends the connection after what was sent; the peer sees Disconnected,
    // the caller hears nothing more of it.
    virtual void disconnect(PeerId peer) = 0;
    virtual void setPatience(PeerId peer, Patience patience) = 0;
    // The smoothed round trip to the peer, in milliseconds.
    virtual int roundTripMs(PeerId peer) const = 0;
    // Where the peer connects from (its host, without the port), for limits
    // per address.
    virtual std::string addressOf(PeerId peer) const = 0;
};

}  // namespace morvane

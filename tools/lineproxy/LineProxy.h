// A bad line between UDP programs on loopback: every datagram from a client
// to the server and back waits, jitters, gets lost or doubled by a schedule
// of its own direction, and an outage cuts both ways for a while. It does not
// look inside, so ENet's resends and acknowledgements suffer as much as the
// game's packets. Each client gets a socket of its own towards the server, so
// the server still sees one port per client.
#pragma once

#include <cstdint>
#include <optional>
#include <queue>
#include <string>
#include <vector>

#include <netinet/in.h>

#include "platform/NetImpairment.h"

namespace morvane {

struct LineProxyOptions {
    sockaddr_in listen{};
    sockaddr_in to{};
    NetImpairment impairment;
    std::uint64_t outageFromMs = 0;  // after the start
    std::uint64_t outageUntilMs = 0;
    int seconds = 300;  // the proxy ends itself after this long
    std::uint64_t seed = 1;
};

// Nothing, with `error` saying why, when the arguments are wrong or name an
// address off loopback.
std::optional<LineProxyOptions> parseLineProxyOptions(int argc, char** argv, std::string& error);

struct DirectionCounts {
    std::uint64_t received = 0;
    std::uint64_t sent = 0;
    std::uint64_t lost = 0;      // by the impairment
    std::uint64_t doubled = 0;   // sent twice
    std::uint64_t cut = 0;       // dropped in the outage
    std::uint64_t overflow = 0;  // dropped because too many were held
};

class LineProxy {
public:
    static constexpr std::size_t kMaxClients = 64;
    static constexpr std::size_t kMaxHeld = 8192;  // datagrams waiting at once, both ways
    static constexpr std::size_t kMaxDatagram = 2048;

    // Nothing, with `error` saying why, when the listening socket cannot be made.
    static std::optional<LineProxy> open(const LineProxyOptions& options, std::string& error);
    LineProxy(LineProxy&& other) noexcept;
    LineProxy& operator=(LineProxy&&) = delete;
    LineProxy(const LineProxy&) = delete;
    LineProxy& operator=(const LineProxy&) = delete;
    ~LineProxy();

    std::uint16_t port() const;
    // Waits at most `longestMs` for datagrams, takes in what came and sends
    // on what is due at `nowMs` (milliseconds since the start).
    void serve(std::uint64_t nowMs, int longestMs);

    std::size_t clients() const { return clients_.size(); }
    std::uint64_t refusedClients() const { return refusedClients_; }
    const DirectionCounts& up() const { return up_; }
    const DirectionCounts& down() const { return down_; }

private:
    enum class Way : std::uint8_t { Up, Down };
    struct Client {
        sockaddr_in address{};
        int socket = -1;  // connected to the server
        ImpairmentSchedule up;
        ImpairmentSchedule down;
    };
    struct Held {
        std::uint64_t dueMs = 0;
        std::uint64_t order = 0;
        std::size_t client = 0;
        Way way = Way::Up;
        std::vector<std::uint8_t> data;
        bool operator>(const Held& other) const {
            return dueMs != other.dueMs ? dueMs > other.dueMs : order > other.order;
        }
    };

    LineProxy(const LineProxyOptions& options, int listening) : options_(options), listening_(listening) {}
    void readListening(std::uint64_t nowMs);
    void readClient(std::size_t client, std::uint64_t nowMs);
    std::optional<std::size_t> clientFor(const sockaddr_in& address);
    void pass(std::size_t client, Way way, const std::uint8_t* data, std::size_t size, std::uint64_t nowMs);
    void hold(std::uint64_t dueMs, std::size_t client, Way way, const std::uint8_t* data, std::size_t size);
    void release(std::uint64_t nowMs);
    int waitMs(std::uint64_t nowMs, int longestMs) const;

    LineProxyOptions options_;
    int listening_ = -1;
    std::vector<Client> clients_;
    std::priority_queue<Held, std::vector<Held>, std::greater<>> held_;
    std::uint64_t order_ = 0;
    std::uint64_t refusedClients_ = 0;
    DirectionCounts up_;
    DirectionCounts down_;
};

}  // namespace morvane

// The proxy's sockets and its queue of held datagrams, and its command line.
#include "LineProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace morvane {

namespace {

// kMaxSeconds bounds both --seconds and the outage start, and kMaxOutageSeconds bounds the outage
// length. With both at their highest, outageUntilMs is at most (3600 + 600) * 1000 = 4,200,000, so
// the sums in readOutage cannot overflow.
constexpr int kMaxSeconds = 3600;
constexpr int kMaxOutageSeconds = 600;

// Only a numeric IPv4 address on loopback (127.0.0.0/8) will do: this tool
// makes bad lines for tests, never towards anything else.
std::optional<sockaddr_in> loopbackAddress(const std::string& text, bool anyPort) {
    // --listen passes anyPort as true and --to as false. The host must still be a dotted IPv4
    // literal, because inet_pton below rejects anything else, including names.
    const std::optional<NetAddress> address = parseNetAddress(text, 0, anyPort);
    if (!address) return std::nullopt;
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(address->port);
    if (inet_pton(AF_INET, address->host.c_str(), &socketAddress.sin_addr) != 1) return std::nullopt;
    if ((ntohl(socketAddress.sin_addr.s_addr) >> 24) != 127) return std::nullopt;
    return socketAddress;
}

// The whole text must be one number within [0, high], so trailing characters fail. Because every
// comparison with NaN is false, the negated range test also rejects a parsed "nan", and "inf"
// fails the upper bound.
std::optional<double> decimal(std::string_view text, double high) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !(value >= 0 && value <= high)) return std::nullopt;
    return value;
}

// "START_S:SECONDS", both decimal seconds.
bool readOutage(const std::string& text, LineProxyOptions& options) {
    // For example, "20:3" gives outageFromMs 20000 and outageUntilMs 23000. A text with no colon
    // fails, and so do "20:" and ":3", because an empty side fails decimal. A length of 0 makes an
    // empty window, since pass needs nowMs < outageUntilMs.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    const std::optional<double> start = decimal(std::string_view(text).substr(0, colon), kMaxSeconds);
    const std::optional<double> length = decimal(std::string_view(text).substr(colon + 1), kMaxOutageSeconds);
    if (!start || !length) return false;
    // The cast truncates toward zero, so "0.0005" starts the outage at 0 ms.
    options.outageFromMs = static_cast<std::uint64_t>(*start * 1000);
    options.outageUntilMs = options.outageFromMs + static_cast<std::uint64_t>(*length * 1000);
    return true;
}

bool readWhole(const std::string& text, std::uint64_t high, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value <= high;
}

// Once a socket is drained, recv and recvfrom return -1 instead of waiting. The read loops below
// end only on that.
bool nonBlocking(int socket) { return fcntl(socket, F_SETFL, fcntl(socket, F_GETFL) | O_NONBLOCK) == 0; }

}  // namespace

// Arguments come in name/value pairs, and each name consumes the next argument. A repeated name
// overwrites its earlier value. When --seconds or --seed is absent, the defaults from
// LineProxyOptions are kept.
std::optional<LineProxyOptions> parseLineProxyOptions(int argc, char** argv, std::string& error) {
    LineProxyOptions options;
    bool listen = false;
    bool to = false;
    bool impair = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // A trailing name with no value fails here, before the code checks whether the name is
        // known.
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        std::uint64_t whole = 0;
        bool good = true;
        if (name == "--listen") {
            const std::optional<sockaddr_in> address = loopbackAddress(value, true);
            good = listen = address.has_value();
            if (address) options.listen = *address;
        } else if (name == "--to") {
            const std::optional<sockaddr_in> address = loopbackAddress(value, false);
            good = to = address.has_value();
            if (address) options.to = *address;
        } else if (name == "--impair") {
            const std::optional<NetImpairment> impairment = parseNetImpairment(value);
            good = impair = impairment.has_value();
            if (impairment) options.impairment = *impairment;
        } else if (name == "--outage") {
            good = readOutage(value, options);
        } else if (name == "--seconds") {
            good = readWhole(value, kMaxSeconds, whole) && whole > 0;
            options.seconds = static_cast<int>(whole);
        } else if (name == "--seed") {
            // UINT64_MAX as the bound accepts any value that fits in 64 bits, including 0.
            good = readWhole(value, UINT64_MAX, whole);
            options.seed = whole;
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
        if (!good) {
            error = "cannot use " + name + " " + value +
                    (name == "--listen" || name == "--to" ? " (only 127.x.x.x:PORT, on loopback)" : "");
            return std::nullopt;
        }
    }
    // The three required options are checked only after the loop, so the options may appear in any
    // order.
    if (!listen || !to || !impair) {
        error = "--listen, --to and --impair are needed";
        return std::nullopt;
    }
    return options;
}

// Only the listening socket is made here; each client's upstream socket is made later, in
// clientFor. strerror reads errno before close runs, so the message describes the step that
// failed.
std::optional<LineProxy> LineProxy::open(const LineProxyOptions& options, std::string& error) {
    const int listening = socket(AF_INET, SOCK_DGRAM, 0);
    if (listening < 0 || !nonBlocking(listening) ||
        bind(listening, reinterpret_cast<const sockaddr*>(&options.listen), sizeof options.listen) != 0) {
        error = std::string("cannot listen: ") + std::strerror(errno);
        if (listening >= 0) close(listening);
        return std::nullopt;
    }
    // The temporary is moved into the optional. The move constructor sets the temporary's
    // listening_ to -1, so the temporary's destructor does not close the socket.
    return LineProxy(options, listening);
}

// A moved-from vector is only valid, not known to be empty. Clearing other.clients_, together with
// the exchanged -1 in listening_, ensures the moved-from destructor closes nothing.
LineProxy::LineProxy(LineProxy&& other) noexcept
    : options_(other.options_),
      listening_(std::exchange(other.listening_, -1)),
      clients_(std::move(other.clients_)),
      held_(std::move(other.held_)),
      order_(other.order_),
      refusedClients_(other.refusedClients_),
      up_(other.up_),
      down_(other.down_) {
    other.clients_.clear();
}

LineProxy::~LineProxy() {
    for (const Client& client : clients_) close(client.socket);
    if (listening_ >= 0) close(listening_);
}

// Reads the port back from the kernel, which matters when --listen asked for port 0. Returns 0 if
// getsockname fails.
std::uint16_t LineProxy::port() const {
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    if (getsockname(listening_, reinterpret_cast<sockaddr*>(&bound), &size) != 0) return 0;
    return ntohs(bound.sin_port);
}

// The listening socket is at index 0, so client i is polled at index i + 1. readListening may
// append new clients, but appending keeps earlier indices, so i - 1 still names the socket polled
// at i. A new client is polled from the next call on.
void LineProxy::serve(std::uint64_t nowMs, int longestMs) {
    std::vector<pollfd> sockets{{listening_, POLLIN, 0}};
    for (const Client& client : clients_) sockets.push_back({client.socket, POLLIN, 0});
    if (poll(sockets.data(), sockets.size(), waitMs(nowMs, longestMs)) > 0) {
        if ((sockets[0].revents & POLLIN) != 0) readListening(nowMs);
        for (std::size_t i = 1; i < sockets.size(); ++i)
            if ((sockets[i].revents & POLLIN) != 0) readClient(i - 1, nowMs);
    }
    // release runs even when poll timed out or failed, so datagrams that are due still leave on
    // time.
    release(nowMs);
}

// Only the earliest held datagram matters. For example, with longestMs 50 and nowMs 1180: a due
// time of 1200 gives 20, 1300 gives 50, and 1100 gives 0, so poll returns at once. Taking the min
// before the cast keeps the result in int range.
int LineProxy::waitMs(std::uint64_t nowMs, int longestMs) const {
    if (held_.empty()) return longestMs;
    const std::uint64_t due = held_.top().dueMs;
    return due <= nowMs ? 0 : static_cast<int>(std::min<std::uint64_t>(due - nowMs, longestMs));
}

// Bounded reads: a flood cannot keep the proxy from sending what is due.
void LineProxy::readListening(std::uint64_t nowMs) {
    // For a datagram socket, recvfrom discards the part of a datagram that does not fit. Anything
    // longer than kMaxDatagram is therefore passed on cut short.
    std::uint8_t buffer[kMaxDatagram];
    for (int read = 0; read < 256; ++read) {
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t got = recvfrom(listening_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (got < 0) return;
        // A datagram from a sender that clientFor refuses is dropped here and is not counted in
        // up_.received.
        const std::optional<std::size_t> client = clientFor(from);
        if (client) pass(*client, Way::Up, buffer, static_cast<std::size_t>(got), nowMs);
    }
}

void LineProxy::readClient(std::size_t client, std::uint64_t nowMs) {
    std::uint8_t buffer[kMaxDatagram];
    for (int read = 0; read < 256; ++read) {
        const ssize_t got = recv(clients_[client].socket, buffer, sizeof buffer, 0);
        if (got < 0) return;
        // A zero-length datagram (got == 0) is passed on like any other.
        pass(client, Way::Down, buffer, static_cast<std::size_t>(got), nowMs);
    }
}

// Clients are found by address and port with a linear search. The first datagram from an unknown
// sender creates a client. A refused address is not remembered, so refusedClients_ grows once per
// refused datagram, not once per sender.
std::optional<std::size_t> LineProxy::clientFor(const sockaddr_in& address) {
    for (std::size_t i = 0; i < clients_.size(); ++i)
        if (clients_[i].address.sin_addr.s_addr == address.sin_addr.s_addr &&
            clients_[i].address.sin_port == address.sin_port)
            return i;
    if (clients_.size() >= kMaxClients) {
        ++refusedClients_;
        return std::nullopt;
    }
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int upstream = socket(AF_INET, SOCK_DGRAM, 0);
    if (upstream < 0 || !nonBlocking(upstream) ||
        bind(upstream, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0 ||
        connect(upstream, reinterpret_cast<const sockaddr*>(&options_.to), sizeof options_.to) != 0) {
        if (upstream >= 0) close(upstream);
        ++refusedClients_;
        return std::nullopt;
    }
    // Each client uses two adjacent seeds: seed for up and seed + 1 for down. clients_.size() is
    // doubled so that client 0 gets k and k + 1, and client 1 gets k + 2 and k + 3. The unsigned
    // multiplication wraps without harm.
    const std::uint64_t seed = options_.seed * 0x9E3779B97F4A7C15ULL + 2 * clients_.size();
    clients_.push_back({address, upstream, ImpairmentSchedule(options_.impairment, seed),
                        ImpairmentSchedule(options_.impairment, seed + 1)});
    // Clients are never removed, so this index stays valid for held datagrams and later reads.
    return clients_.size() - 1;
}

void LineProxy::pass(std::size_t client, Way way, const std::uint8_t* data, std::size_t size, std::uint64_t nowMs) {
    DirectionCounts& counts = way == Way::Up ? up_ : down_;
    ++counts.received;
    // The outage window is [outageFromMs, outageUntilMs). It is checked before the schedule, so
    // cut datagrams neither count as lost nor advance the schedule. When both bounds are 0 there
    // is no outage.
    if (nowMs >= options_.outageFromMs && nowMs < options_.outageUntilMs) {
        ++counts.cut;
        return;
    }
    Client& from = clients_[client];
    const ImpairmentSchedule::Arrival arrival = (way == Way::Up ? from.up : from.down).datagram(nowMs);
    if (arrival.count == 0) ++counts.lost;
    if (arrival.count == 2) ++counts.doubled;
    // Each copy is held on its own with its own due time. When held_ is full, each copy that does
    // not fit is counted as overflow.
    if (arrival.count >= 1) hold(arrival.first, client, way, data, size);
    if (arrival.count == 2) hold(arrival.second, client, way, data, size);
}

void LineProxy::hold(std::uint64_t dueMs, std::size_t client, Way way, const std::uint8_t* data, std::size_t size) {
    if (held_.size() >= kMaxHeld) {
        ++(way == Way::Up ? up_ : down_).overflow;
        return;
    }
    // The bytes are copied because the caller's buffer is reused by the next read. order_ breaks
    // ties between equal due times in Held::operator>. Under std::greater the queue's top is the
    // earliest due time, and on ties the earliest held.
    held_.push({dueMs, order_++, client, way, {data, data + size}});
}

void LineProxy::release(std::uint64_t nowMs) {
    // Up datagrams go out on the client's connected socket to the server. Down datagrams go from
    // the listening socket to the client's address, so the client hears replies from the port it
    // wrote to.
    while (!held_.empty() && held_.top().dueMs <= nowMs) {
        const Held& next = held_.top();
        const Client& client = clients_[next.client];
        ssize_t sent = -1;
        if (next.way == Way::Up)
            sent = ::send(client.socket, next.data.data(), next.data.size(), 0);
        else
            sent = sendto(listening_, next.data.data(), next.data.size(), 0,
                          reinterpret_cast<const sockaddr*>(&client.address), sizeof client.address);
        // A failed send is not retried: the datagram is still popped and is counted nowhere.
        // `next` refers into the queue, so it must not be used after pop.
        if (sent >= 0) ++(next.way == Way::Up ? up_ : down_).sent;
        held_.pop();
    }
}

}  // namespace morvane

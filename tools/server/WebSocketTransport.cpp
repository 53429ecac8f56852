// The WebSocket door. We accept the TCP connections ourselves, so that the
// bounds per address and overall act before the library keeps any state for
// a stranger, and hand each admitted socket to libwebsockets for the HTTP
// upgrade and the framing. Its sockets are ours to wait on beside ENet's.
#include "WebSocketTransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <libwebsockets.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <utility>

#include "net/Messages.h"

namespace morvane {

namespace {

// A connection the server let go, still writing its last words, is shut
// after this even if its reader never takes them.
constexpr std::uint64_t kGoodbyeMs = 2000;
// Its timers want a look this often while anyone is at the door.
constexpr int kTimerLookMs = 50;
// Caps how many pending connections one service pass takes from the listen queue, so a burst of
// connects cannot hold the loop in accept; the rest wait for the next pass.
constexpr int kAcceptsPerService = 64;
// Each writable callback sends only one message, so flush services the library up to this many
// times to get more of a queue out before returning.
constexpr int kFlushPasses = 8;

// Uses the steady clock, so the goodbye, handshake, silence and ping timers here do not jump with
// wall-clock changes; every *Ms field of a connection is measured on it.
std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The single callback the library calls for every connection. The transport comes back through the
// context's user pointer, which listen sets. Without one, the library's default HTTP handling
// answers.
int onEvent(lws* wsi, lws_callback_reasons reason, void*, void* in, std::size_t length) {
    auto* door = static_cast<WebSocketTransport*>(lws_context_user(lws_get_context(wsi)));
    if (door == nullptr) return lws_callback_http_dummy(wsi, reason, nullptr, in, length);
    return door->handle(wsi, static_cast<int>(reason), in, length);
}

// Offers one protocol whose receive buffer is kMaxPacketBytes; the all-null entry ends the list,
// as the library requires.
const lws_protocols kProtocols[] = {
    {"morvane", onEvent, 0, kMaxPacketBytes, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, 0, nullptr, 0},
};

std::string lowered(std::string text) {
    // Goes through unsigned char because std::tolower on a negative char is undefined.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "http://Host:8080/" -> "http://host:8080": origins compare so.
std::string normalOrigin(const std::string& origin) {
    std::string text = lowered(origin);
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

// The host of "scheme://host[:port]" or of a Host header "host[:port]".
std::string hostPart(const std::string& text) {
    std::size_t from = text.find("://");
    from = from == std::string::npos ? 0 : from + 3;
    if (from < text.size() && text[from] == '[') {
        const std::size_t close = text.find(']', from);
        return close == std::string::npos ? std::string{} : text.substr(from, close - from + 1);
    }
    const std::size_t to = text.find_first_of(":/", from);
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::string header(lws* wsi, lws_token_indexes token) {
    // The total length excludes the terminating nul that lws_hdr_copy writes, hence the extra
    // byte. The string is cut back to the copied count, and is empty when the copy fails.
    const int length = lws_hdr_total_length(wsi, token);
    if (length <= 0) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = lws_hdr_copy(wsi, text.data(), length + 1, token);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

}  // namespace

bool originAllowed(const std::string& origin, const std::string& host, const std::string& doorHost,
                   const std::vector<std::string>& allowed) {
    // Only a browser sends one, and a browser always does: a program of
    // its own is no page of another site riding on its visitor's address.
    if (origin.empty()) return true;
    const std::string page = normalOrigin(origin);
    if (!allowed.empty())
        return std::any_of(allowed.begin(), allowed.end(),
                           [&page](const std::string& one) { return normalOrigin(one) == page; });
    if (page.rfind("http://", 0) != 0 && page.rfind("https://", 0) != 0) return false;
    const std::string door = lowered(doorHost);
    const std::string expected = door.empty() || door == "0.0.0.0" ? lowered(hostPart(host)) : door;
    return !expected.empty() && hostPart(page) == expected;
}

// One per admitted socket, held in slots_ at index id. The flags record how far the owner and the
// library have each let go of it.
struct WebSocketTransport::Connection {
    PeerId id = kNoPeer;
    lws* wsi = nullptr;
    int socket = -1;
    std::string address;
    std::uint64_t acceptedMs = 0;
    bool announced = false;  // Connected was queued: the owner knows the id
    bool dismissed = false;  // the owner let it go and hears nothing more
    bool reported = false;   // Disconnected was queued
    bool told = false;       // ... and polled
    bool shut = false;       // its socket was shut; the library closes it
    bool closed = false;     // the library is done with it
    // Set on a text frame or an oversized message; later data is dropped and handle returns -1 so
    // the library closes it.
    bool faulted = false;
    std::deque<std::vector<std::uint8_t>> outgoing;  // each with LWS_PRE bytes in front
    // Sum of the payloads in outgoing, without the LWS_PRE headroom; send checks it against
    // maxQueuedBytes.
    std::size_t queuedBytes = 0;
    // Fragments of the message being received, joined until its final fragment arrives.
    std::vector<std::uint8_t> incoming;
    // Time of the last message or pong, compared in keepTime with the silence limit of the
    // connection's patience.
    std::uint64_t heardMs = 0;
    std::uint64_t pingSentMs = 0;
    std::uint64_t dismissedMs = 0;
    bool pingDue = false;
    bool awaitingPong = false;
    // Smoothed round trip; 0 until the first pong is answered.
    int roundTripMs = 0;
    Patience patience = Patience::Brief;

    bool live() const { return !closed && !shut; }
    // The slot may be reused only once the library is done and the owner either never learned the
    // id, dismissed it, or has polled its Disconnected.
    bool freeable() const { return closed && (dismissed || !announced || told); }
};

std::unique_ptr<WebSocketTransport> WebSocketTransport::listen(const NetAddress& address, WebSocketLimits limits,
                                                               std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(address.port);
    // AF_INET only, so the door listens on IPv4; AI_NUMERICSERV because the port is always given
    // as digits.
    if (getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0 || found == nullptr) {
        error = "cannot find the address " + address.host;
        return nullptr;
    }
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int yes = 1;
    const bool bound = listener >= 0 && setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) == 0 &&
                       bind(listener, found->ai_addr, found->ai_addrlen) == 0 && ::listen(listener, 128) == 0;
    // errno is saved before freeaddrinfo can change it.
    const int bindError = errno;
    freeaddrinfo(found);
    if (!bound) {
        error = "cannot listen for WebSocket on " + address.host + ":" + port + ": " + std::strerror(bindError);
        if (listener >= 0) close(listener);
        return nullptr;
    }
    // The object exists before the context so info.user can point at it. If the library fails
    // afterwards, the destructor closes the listening socket.
    std::unique_ptr<WebSocketTransport> door(new WebSocketTransport(listener, std::move(limits), address.host));
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context_creation_info info{};
    info.options = LWS_SERVER_OPTION_EXPLICIT_VHOSTS;
    info.port = CONTEXT_PORT_NO_LISTEN_SERVER;
    info.protocols = kProtocols;
    info.gid = static_cast<gid_t>(-1);
    info.uid = static_cast<uid_t>(-1);
    info.user = door.get();
    // The handshake limit rounded up to whole seconds, at least 1: 3000 ms gives 3, 2500 gives 3,
    // and 0 gives 1.
    info.timeout_secs = static_cast<unsigned>(std::max<std::uint64_t>(1, (door->limits_.handshakeMs + 999) / 1000));
    door->context_ = lws_create_context(&info);
    if (door->context_ != nullptr) door->vhost_ = lws_create_vhost(door->context_, &info);
    // This also covers a failed context, since vhost_ then stays null.
    if (door->vhost_ == nullptr) {
        error = "cannot start libwebsockets";
        return nullptr;
    }
    return door;
}

WebSocketTransport::WebSocketTransport(int listenSocket, WebSocketLimits limits, std::string host)
    : listenSocket_(listenSocket), limits_(std::move(limits)), host_(lowered(std::move(host))) {}

WebSocketTransport::~WebSocketTransport() {
    // The library closes every connection and tells us; nobody listens then.
    if (context_ != nullptr) {
        // context_ is cleared first, so handle, called back as each connection closes, finds no
        // connection and queues nothing.
        lws_context* context = context_;
        context_ = nullptr;
        lws_context_destroy(context);
    }
    close(listenSocket_);
}

PeerId WebSocketTransport::connect(const NetAddress&) { return kNoPeer; }

bool WebSocketTransport::send(PeerId peer, NetChannel, std::span<const std::uint8_t> data) {
    Connection* connection = at(peer);
    // The channel is ignored: every message goes out as one binary frame, in order.
    if (connection == nullptr || !connection->announced || connection->dismissed || !connection->live() ||
        data.size() > kMaxPacketBytes || data.empty())
        return false;
    // Over budget, the peer is dropped rather than the message. With 10 bytes of room left, an
    // 11-byte message lets the peer go and counts a slow reader.
    if (connection->queuedBytes + data.size() > limits_.maxQueuedBytes) {
        letGo(peer, counters_.slowReaders);
        return false;
    }
    // The LWS_PRE bytes ahead of the payload are the headroom lws_write needs to build its frame
    // header in place.
    std::vector<std::uint8_t> framed(LWS_PRE + data.size());
    std::copy(data.begin(), data.end(), framed.begin() + LWS_PRE);
    connection->outgoing.push_back(std::move(framed));
    connection->queuedBytes += data.size();
    // Only asks for a writable callback; the bytes leave in writeable.
    lws_callback_on_writable(connection->wsi);
    return true;
}

std::optional<NetEvent> WebSocketTransport::poll() {
    // Services only when nothing is queued, so already gathered events are handed out before new
    // ones come in.
    if (events_.empty()) service();
    if (events_.empty()) return std::nullopt;
    NetEvent event = std::move(events_.front());
    events_.pop_front();
    // Polling a Disconnected sets told. The slot is freed here if the library has already closed
    // it; otherwise gone frees it later.
    if (event.kind == NetEvent::Kind::Disconnected) {
        Connection* connection = at(event.peer);
        if (connection != nullptr) {
            connection->told = true;
            if (connection->freeable()) slots_[static_cast<std::size_t>(event.peer)].reset();
        }
    }
    return event;
}

void WebSocketTransport::disconnect(PeerId peer) {
    Connection* connection = at(peer);
    if (connection == nullptr || connection->dismissed) return;
    connection->dismissed = true;
    connection->dismissedMs = nowMs();
    // Queued events for the peer, Received included, are dropped, so the owner hears nothing more
    // of it.
    std::erase_if(events_, [peer](const NetEvent& event) { return event.peer == peer; });
    if (connection->freeable()) {
        slots_[static_cast<std::size_t>(peer)].reset();
        return;
    }
    // What was sent goes first; the writer closes after it.
    if (connection->live()) lws_callback_on_writable(connection->wsi);
}

void WebSocketTransport::setPatience(PeerId peer, Patience patience) {
    if (Connection* connection = at(peer)) connection->patience = patience;
}

int WebSocketTransport::roundTripMs(PeerId peer) const {
    const Connection* connection = at(peer);
    // Gives 0 for an unknown peer or before any pong.
    return connection == nullptr ? 0 : connection->roundTripMs;
}

std::string WebSocketTransport::addressOf(PeerId peer) const {
    const Connection* connection = at(peer);
    return connection == nullptr ? std::string{} : connection->address;
}

void WebSocketTransport::wait(int timeoutMs, int otherSocket) {
    // Returns at once while events wait, so the owner polls them before sleeping.
    if (!events_.empty()) return;
    std::vector<pollfd> sockets;
    sockets.push_back({listenSocket_, POLLIN, 0});
    if (otherSocket >= 0) sockets.push_back({otherSocket, POLLIN, 0});
    for (const auto& connection : slots_) {
        if (connection == nullptr || connection->closed) continue;
        // POLLOUT is wanted while a message waits, a ping is due, or a dismissed connection still
        // has to close.
        const bool writes = !connection->outgoing.empty() || connection->pingDue || connection->dismissed;
        const short events = static_cast<short>(POLLIN | (writes ? POLLOUT : 0));
        sockets.push_back({connection->socket, events, 0});
    }
    // The timer cap applies only when connections exist: wait(1000) with one connection sleeps at
    // most 50 ms, and with none it may sleep the full second.
    if (sockets.size() > (otherSocket >= 0 ? 2u : 1u)) timeoutMs = std::min(timeoutMs, kTimerLookMs);
    ::poll(sockets.data(), sockets.size(), std::max(timeoutMs, 0));
    service();
}

void WebSocketTransport::flush() {
    for (int pass = 0; pass < kFlushPasses; ++pass) {
        // Stops as soon as no live connection has a message queued.
        const bool waiting = std::any_of(slots_.begin(), slots_.end(), [](const auto& connection) {
            return connection != nullptr && connection->live() && !connection->outgoing.empty();
        });
        if (!waiting) return;
        lws_service(context_, -1);
    }
}

std::uint16_t WebSocketTransport::port() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // Reads back the bound port, so a door asked for port 0 reports the port the kernel chose;
    // gives 0 if the lookup fails.
    if (getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

void WebSocketTransport::service() {
    // New sockets are admitted first, then the library runs its I/O and callbacks, then the timers
    // run. The timers may request writes or shut sockets, which the next pass acts on.
    accept();
    lws_service(context_, -1);
    keepTime();
}

// Admission before state: a connection beyond the bounds is closed before
// the library sees it.
void WebSocketTransport::accept() {
    // The listening socket is non-blocking, so accept4 returns -1 once the queue is empty and ends
    // the loop.
    for (int i = 0; i < kAcceptsPerService; ++i) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const int socket =
            accept4(listenSocket_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) return;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof text);
        const std::string address = text;
        // Counts every connection the library has not closed: still handshaking, dismissed, or
        // shut.
        const int open = static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const auto& connection) {
            return connection != nullptr && !connection->closed;
        }));
        // With perAddress 32, a 33rd socket from one address, while 32 from it are unclosed, is
        // closed at once and counted as refused.
        if (open >= limits_.maxConnections || connectionsFrom(address) >= limits_.perAddress) {
            ++counters_.refusedConnections;
            close(socket);
            continue;
        }
        const int yes = 1;
        setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &limits_.socketSendBytes, sizeof limits_.socketSendBytes);
        // Reuses the lowest empty slot, or appends one; the slot's index becomes the PeerId.
        auto free = std::find(slots_.begin(), slots_.end(), nullptr);
        if (free == slots_.end()) free = slots_.insert(slots_.end(), nullptr);
        *free = std::make_unique<Connection>();
        Connection& connection = **free;
        connection.socket = socket;
        connection.address = address;
        connection.acceptedMs = nowMs();
        // On failure the library has closed the socket itself.
        connection.id = static_cast<PeerId>(free - slots_.begin());
        connection.wsi = lws_adopt_socket_vhost(vhost_, socket);
        // On failure the slot is emptied for reuse. On success byWsi_ lets handle map the
        // library's handle back to the slot.
        if (connection.wsi == nullptr)
            free->reset();
        else
            byWsi_[connection.wsi] = connection.id;
    }
}

void WebSocketTransport::keepTime() {
    const std::uint64_t now = nowMs();
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
        Connection* connection = slots_[slot].get();
        // Each live connection gets at most one of: the goodbye timeout, the handshake timeout,
        // the silence check, or a ping. Because dismissed connections are handled first, they are
        // never timed for silence.
        if (connection == nullptr || !connection->live()) continue;
        const PeerId peer = static_cast<PeerId>(slot);
        if (connection->dismissed) {
            if (now - connection->dismissedMs > kGoodbyeMs) {
                shutdown(connection->socket, SHUT_RDWR);
                connection->shut = true;
            }
        } else if (!connection->announced) {
            // With handshakeMs 3000, a socket not upgraded 3001 ms after accept is let go and
            // counted.
            if (now - connection->acceptedMs > limits_.handshakeMs) letGo(peer, counters_.handshakeTimeouts);
        } else if (now - connection->heardMs >
                   (connection->patience == Patience::Brief ? limits_.briefSilenceMs : limits_.longSilenceMs)) {
            letGo(peer, counters_.silent);
        } else if (now - connection->pingSentMs >= limits_.pingEveryMs) {
            // pingDue makes wait ask for POLLOUT, and writeable sends the ping before any queued
            // message.
            connection->pingDue = true;
            connection->pingSentMs = now;
            lws_callback_on_writable(connection->wsi);
        }
    }
}

// The library closes the connection when it sees its socket shut.
void WebSocketTransport::letGo(PeerId peer, std::uint64_t& counter) {
    Connection* connection = at(peer);
    // Only a live connection is counted; letGo shuts it, so each connection is counted at most
    // once here.
    if (connection == nullptr || !connection->live()) return;
    ++counter;
    // Disconnected is queued only if the owner knows the id, has not dismissed it, and has not
    // already been told.
    if (connection->announced && !connection->dismissed && !connection->reported) {
        connection->reported = true;
        events_.push_back({NetEvent::Kind::Disconnected, peer, NetChannel::Control, {}});
    }
    shutdown(connection->socket, SHUT_RDWR);
    connection->shut = true;
}

void WebSocketTransport::gone(Connection& connection) {
    // Several close-type callbacks lead here; this guard makes the repeats do nothing.
    if (connection.closed) return;
    connection.closed = true;
    const PeerId peer = connection.id;
    // The map entry is removed before wsi is cleared, so later callbacks for that handle find no
    // connection.
    byWsi_.erase(connection.wsi);
    if (connection.announced && !connection.dismissed && !connection.reported) {
        connection.reported = true;
        events_.push_back({NetEvent::Kind::Disconnected, peer, NetChannel::Control, {}});
    }
    connection.wsi = nullptr;
    // Freed now unless the owner still has to poll a Disconnected; poll frees the slot then.
    if (connection.freeable()) slots_[static_cast<std::size_t>(peer)].reset();
}

void WebSocketTransport::received(Connection& connection, const void* in, std::size_t length) {
    if (connection.faulted || connection.dismissed) return;
    const PeerId peer = connection.id;
    connection.heardMs = nowMs();
    // A text frame, or fragments adding up to more than kMaxPacketBytes, faults the connection.
    if (!lws_frame_is_binary(connection.wsi) || connection.incoming.size() + length > kMaxPacketBytes) {
        // Told to the server as a message that does not decode, so that it
        // holds the address off as it would for any such message.
        ++counters_.faults;
        connection.faulted = true;
        // The event carries empty data on Control. handle then returns -1, and the library closes
        // the connection.
        events_.push_back({NetEvent::Kind::Received, peer, NetChannel::Control, {}});
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(in);
    connection.incoming.insert(connection.incoming.end(), bytes, bytes + length);
    // The library may hand one message over in several callbacks, so only the last piece of the
    // final fragment completes it.
    if (!lws_is_final_fragment(connection.wsi) || lws_remaining_packet_payload(connection.wsi) != 0) return;
    std::vector<std::uint8_t> data = std::move(connection.incoming);
    connection.incoming.clear();
    // The first byte chooses the channel; an empty message goes to Control.
    const bool inputs = !data.empty() && data.front() == static_cast<std::uint8_t>(MessageKind::Inputs);
    events_.push_back(
        {NetEvent::Kind::Received, peer, inputs ? NetChannel::Inputs : NetChannel::Control, std::move(data)});
}

// One write a call, as the library asks; it calls again while more waits.
int WebSocketTransport::writeable(Connection& connection) {
    // In order of priority: a due ping, then the oldest queued message, then, for a dismissed peer
    // with nothing left to send, a normal close.
    if (connection.pingDue) {
        connection.pingDue = false;
        // The library sends no empty ping: one byte it is.
        unsigned char ping[LWS_PRE + 1] = {};
        // A short write counts as failure; returning -1 makes the library close the connection.
        if (lws_write(connection.wsi, ping + LWS_PRE, 1, LWS_WRITE_PING) < 1) return -1;
        connection.awaitingPong = true;
    } else if (!connection.outgoing.empty()) {
        std::vector<std::uint8_t>& framed = connection.outgoing.front();
        const std::size_t size = framed.size() - LWS_PRE;
        if (lws_write(connection.wsi, framed.data() + LWS_PRE, size, LWS_WRITE_BINARY) < static_cast<int>(size))
            return -1;
        // Subtracts the payload size only, matching what send added.
        connection.queuedBytes -= size;
        connection.outgoing.pop_front();
    } else if (connection.dismissed) {
        lws_close_reason(connection.wsi, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
        // After lws_close_reason, returning -1 has the library send the close frame and drop the
        // connection.
        return -1;
    }
    // Asks again while messages remain or a dismissed peer has still to reach its close step.
    if (!connection.outgoing.empty() || connection.dismissed) lws_callback_on_writable(connection.wsi);
    return 0;
}

int WebSocketTransport::handle(lws* wsi, int reason, void* in, std::size_t length) {
    // While destroying (context_ null) no connection is found, so callbacks change no state.
    Connection* connection = context_ == nullptr ? nullptr : find(wsi);
    switch (static_cast<lws_callback_reasons>(reason)) {
        case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION:
            // Runs at the upgrade, before ESTABLISHED; a handle that was never adopted is refused.
            if (connection == nullptr) return -1;
            if (originAllowed(header(wsi, WSI_TOKEN_ORIGIN), header(wsi, WSI_TOKEN_HOST), host_, limits_.origins))
                return 0;
            ++counters_.wrongOrigins;
            return -1;
        case LWS_CALLBACK_ESTABLISHED:
            if (connection == nullptr) return -1;
            // The owner first learns the id here, and the silence and ping clocks start now.
            connection->announced = true;
            connection->heardMs = nowMs();
            connection->pingSentMs = connection->heardMs;
            events_.push_back({NetEvent::Kind::Connected, connection->id, NetChannel::Control, {}});
            return 0;
        case LWS_CALLBACK_RECEIVE:
            if (connection == nullptr) return -1;
            received(*connection, in, length);
            return connection->faulted ? -1 : 0;
        case LWS_CALLBACK_RECEIVE_PONG:
            // Only a pong answering an outstanding ping counts; unrequested pongs change nothing.
            if (connection != nullptr && connection->awaitingPong) {
                connection->awaitingPong = false;
                connection->heardMs = nowMs();
                const int sample = static_cast<int>(connection->heardMs - connection->pingSentMs);
                // The first sample is taken as is; after that the old value keeps 7/8 weight. From
                // 40 ms, a sample of 80 gives (280 + 80) / 8 = 45.
                connection->roundTripMs =
                    connection->roundTripMs == 0 ? sample : (connection->roundTripMs * 7 + sample) / 8;
            }
            return 0;
        case LWS_CALLBACK_SERVER_WRITEABLE: return connection == nullptr ? -1 : writeable(*connection);
        // A plain HTTP request is refused by closing it.
        case LWS_CALLBACK_HTTP:
            // Only the upgrade is served here.
            return -1;
        case LWS_CALLBACK_CLOSED:
        case LWS_CALLBACK_CLOSED_HTTP:
        case LWS_CALLBACK_WSI_DESTROY:
            if (connection != nullptr) gone(*connection);
            return 0;
        // Other reasons get the library's default handling.
        default: return lws_callback_http_dummy(wsi, static_cast<lws_callback_reasons>(reason), nullptr, in, length);
    }
}

WebSocketTransport::Connection* WebSocketTransport::find(lws* wsi) {
    const auto found = byWsi_.find(wsi);
    // Gives null for a handle that was never adopted or whose connection is already gone.
    return found == byWsi_.end() ? nullptr : at(found->second);
}

const WebSocketTransport::Connection* WebSocketTransport::at(PeerId peer) const {
    // Gives null for a negative id, an id beyond slots_, or a freed slot.
    if (peer < 0 || static_cast<std::size_t>(peer) >= slots_.size()) return nullptr;
    return slots_[static_cast<std::size_t>(peer)].get();
}

WebSocketTransport::Connection* WebSocketTransport::at(PeerId peer) {
    // The non-const overload reuses the checks of the const one.
    return const_cast<Connection*>(std::as_const(*this).at(peer));
}

int WebSocketTransport::connectionsFrom(const std::string& address) const {
    // Includes connections that are shut or dismissed but that the library has not yet closed.
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [&address](const auto& connection) {
        return connection != nullptr && !connection->closed && connection->address == address;
    }));
}

}  // namespace morvane

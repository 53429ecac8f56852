// ENet behind our NetTransport, with a gate on every datagram it reads.
//
// ENet's own handshake gives a stranger a peer slot, and a stream of replies,
// for one forged datagram. So the gate (ENet's intercept hook, which sees
// each datagram before ENet does) lets an unknown address reach ENet only
// with a CONNECT whose data word is the cookie this server made for that
// address and port. Anything else from a stranger gets nothing back, except a
// CONNECT without a good cookie: it gets one challenge of 10 bytes holding
// the cookie, against at least 52 in. A client catches the challenge in its
// own gate and connects again with the cookie: one round trip more. A lost
// challenge is asked for again by ENet's retransmission of the CONNECT.
//
// Datagrams from known peers pass through checkPeerDatagram, which holds
// them to the commands our transport sends, so what ENet keeps per peer is
// bounded (kMaxWaitingBytes, kReliableAhead, kMaxFragments); README's
// "Admission and memory" works the figures out.
#include "platform/EnetTransport.h"

#include <enet/enet.h>
#include <linux/sock_diag.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "platform/EnetDatagram.h"

namespace morvane {

namespace {

// Until a match asks for more patience, a peer that answers nothing for this
// long is gone; ENet's own default waits half a minute, which would keep a
// dead machine's room for as long.
constexpr enet_uint32 kTimeoutMinimumMs = patienceLimits(Patience::Brief).minimumMs;
constexpr enet_uint32 kTimeoutMaximumMs = patienceLimits(Patience::Brief).maximumMs;
// ENet calls at most per poll, so a flood cannot keep the caller in one.
constexpr int kServiceCallsPerPoll = 4096;

static_assert(kChallengeBytes <= sizeof(ENetProtocolHeader) + sizeof(ENetProtocolConnect),
              "a challenge is never larger than the CONNECT it answers");

bool resolve(const NetAddress& address, ENetAddress& resolved) {
    resolved.port = address.port;
    return enet_address_set_host(&resolved, address.host.c_str()) == 0;
}

std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

bool sameAddress(const ENetAddress& a, const ENetAddress& b) { return a.host == b.host && a.port == b.port; }

bool live(const ENetPeer& peer) {
    return peer.state != ENET_PEER_STATE_DISCONNECTED && peer.state != ENET_PEER_STATE_ZOMBIE;
}

// Our limits on what ENet accepts and keeps, on both ends.
void limit(ENetHost& host, std::size_t perAddress) {
    host.maximumPacketSize = kMaxPacketBytes;
    host.maximumWaitingData = kMaxWaitingBytes;
    host.duplicatePeers = perAddress;
}

}  // namespace

EnetTransport::EnetTransport(ENetHost* host, std::optional<CookieJar> jar)
    : host_(host),
      jar_(std::move(jar)),
      slotOfId_(host->peerCount),
      idOfSlot_(host->peerCount),
      closedHere_(host->peerCount, false),
      challengesOf_(host->peerCount, 0),
      cookieOf_(host->peerCount, 0) {
    for (std::size_t i = 0; i < host->peerCount; ++i) {
        slotOfId_[i] = static_cast<int>(i);
        idOfSlot_[i] = static_cast<PeerId>(i);
    }
    // ENet's host has no field for its owner; the compressor's context is
    // the one pointer it keeps for us, and with no compressor set it is read
    // by nobody else (a compressed datagram is still dropped).
    host_->compressor.context = this;
    host_->intercept = &EnetTransport::gate;
}

std::unique_ptr<EnetTransport> EnetTransport::make(ENetHost* host, std::optional<CookieJar> jar) {
    return std::unique_ptr<EnetTransport>(new EnetTransport(host, std::move(jar)));
}

std::unique_ptr<EnetTransport> EnetTransport::listen(const NetAddress& address, const EnetLimits& limits,
                                                     std::string& error) {
    if (enet_initialize() != 0) {
        error = "the network could not be started";
        return nullptr;
    }
    ENetAddress bound{};
    if (!resolve(address, bound)) {
        enet_deinitialize();
        error = "cannot find the address " + address.host;
        return nullptr;
    }
    const auto peers = static_cast<std::size_t>(limits.maxPeers);
    ENetHost* host = enet_host_create(&bound, peers, kNetChannels, 0, 0);
    if (host == nullptr) {
        enet_deinitialize();
        error = "cannot listen on " + address.host + ":" + std::to_string(address.port) + " (is the port taken?)";
        return nullptr;
    }
    limit(*host, limits.perAddress > 0 ? static_cast<std::size_t>(limits.perAddress) : peers);
    return make(host, CookieJar(&randomCookieKey, nowMs()));
}

std::unique_ptr<EnetTransport> EnetTransport::listen(const NetAddress& address, int maxPeers, std::string& error) {
    return listen(address, EnetLimits{maxPeers, 0}, error);
}

std::unique_ptr<EnetTransport> EnetTransport::client(int maxPeers, std::string& error) {
    if (enet_initialize() != 0) {
        error = "the network could not be started";
        return nullptr;
    }
    ENetHost* host = enet_host_create(nullptr, static_cast<std::size_t>(maxPeers), kNetChannels, 0, 0);
    if (host == nullptr) {
        enet_deinitialize();
        error = "cannot open a network socket";
        return nullptr;
    }
    limit(*host, static_cast<std::size_t>(maxPeers));
    return make(host, std::nullopt);
}

EnetTransport::~EnetTransport() {
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer& peer = host_->peers[i];
        if (peer.state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_now(&peer, 0);
    }
    enet_host_flush(host_);
    host_->compressor.context = nullptr;
    enet_host_destroy(host_);
    enet_deinitialize();
}

std::uint64_t EnetTransport::bytesSent() const { return host_->totalSentData; }

std::uint16_t EnetTransport::port() const { return host_->address.port; }

int EnetTransport::socketHandle() const { return static_cast<int>(host_->socket); }

TransportCounters EnetTransport::counters() const {
    TransportCounters counters = counters_;
    // ENet reads with recvmsg and no ancillary data, so SO_RXQ_OVFL's count
    // never reaches us; the socket's memory report holds the same number.
    std::array<std::uint32_t, SK_MEMINFO_VARS> memory{};
    socklen_t length = sizeof memory;
    if (getsockopt(host_->socket, SOL_SOCKET, SO_MEMINFO, memory.data(), &length) == 0 &&
        length >= (SK_MEMINFO_DROPS + 1) * sizeof(std::uint32_t))
        counters.kernelDrops = memory[SK_MEMINFO_DROPS];
    return counters;
}

ENetPeer* EnetTransport::peerAt(PeerId peer) const {
    if (peer < 0 || static_cast<std::size_t>(peer) >= host_->peerCount) return nullptr;
    return &host_->peers[slotOfId_[peer]];
}

PeerId EnetTransport::idOf(const ENetPeer* peer) const { return idOfSlot_[peer - host_->peers]; }

// Gives `id` the ENet slot `slot`, and the id that slot had the one `id` had.
void EnetTransport::moveId(PeerId id, int slot) {
    const int oldSlot = slotOfId_[id];
    if (oldSlot == slot) return;
    const PeerId other = idOfSlot_[slot];
    slotOfId_[id] = slot;
    idOfSlot_[slot] = id;
    slotOfId_[other] = oldSlot;
    idOfSlot_[oldSlot] = other;
}

// ENet's intercept: 0 lets ENet read the datagram, 1 drops it.
int EnetTransport::gate(ENetHost* host, ENetEvent* event) {
    if (static_cast<EnetTransport*>(host->compressor.context)->admit()) return 0;
    if (event != nullptr) event->type = ENET_EVENT_TYPE_NONE;
    return 1;
}

bool EnetTransport::admit() {
    const std::span<std::uint8_t> datagram(host_->receivedData, host_->receivedDataLength);
    if (datagram.size() > kMaxDatagramBytes) {
        ++counters_.oversizedDatagrams;
        return false;
    }
    const std::optional<std::uint16_t> slot = headerSlot(datagram);
    if (slot && *slot != kNoPeerSlot) return admitFromPeer(*slot, datagram);
    if (slot && jar_) return admitConnect(datagram);
    if (slot) return takeChallenge(datagram);
    ++counters_.strangerDatagrams;
    return false;
}

bool EnetTransport::admitFromPeer(std::uint16_t slot, std::span<const std::uint8_t> datagram) {
    const ENetPeer* peer = slot < host_->peerCount ? &host_->peers[slot] : nullptr;
    if (peer == nullptr || !live(*peer) || !sameAddress(peer->address, host_->receivedAddress)) {
        ++counters_.strangerDatagrams;
        return false;
    }
    std::array<std::uint16_t, kNetChannels> lastDelivered{};
    const std::size_t channels =
        peer->channels != nullptr ? std::min<std::size_t>(peer->channelCount, kNetChannels) : 0;
    for (std::size_t i = 0; i < channels; ++i) lastDelivered[i] = peer->channels[i].incomingReliableSequenceNumber;
    switch (checkPeerDatagram(datagram, std::span(lastDelivered.data(), channels))) {
        case PeerDatagram::Pass: return true;
        case PeerDatagram::OversizedPacket: ++counters_.oversizedPackets; return false;
        case PeerDatagram::Refused: ++counters_.refusedDatagrams; return false;
    }
    return false;
}

// A listening host's answer to a datagram for no peer.
bool EnetTransport::admitConnect(std::span<std::uint8_t> datagram) {
    const std::optional<ConnectRequest> request = readConnect(datagram);
    if (!request) {
        ++counters_.strangerDatagrams;
        return false;
    }
    const ENetAddress from = host_->receivedAddress;
    const std::uint64_t now = nowMs();
    if (request->data != 0 && jar_->accepts(request->data, from.host, from.port, now)) {
        capConnectMtu(datagram, *request, host_->mtu);
        admittedSinceScan_ = true;
        return true;
    }
    if (request->data != 0) ++counters_.badCookies;
    std::array<std::uint8_t, kChallengeBytes> reply = challengeDatagram(jar_->issue(from.host, from.port, now));
    ENetBuffer buffer{};
    buffer.data = reply.data();
    buffer.dataLength = reply.size();
    if (enet_socket_send(host_->socket, &from, &buffer, 1) > 0) {
        ++counters_.challengesSent;
        counters_.challengeBytesSent += reply.size();
    }
    return false;
}

// A client's answer to a datagram for no peer: only a challenge from a host
// it is connecting to means anything.
bool EnetTransport::takeChallenge(std::span<const std::uint8_t> datagram) {
    const std::optional<std::uint32_t> cookie = readChallenge(datagram);
    if (!cookie) {
        ++counters_.strangerDatagrams;
        return false;
    }
    for (std::size_t slot = 0; slot < host_->peerCount; ++slot) {
        const ENetPeer& peer = host_->peers[slot];
        if (peer.state != ENET_PEER_STATE_CONNECTING || !sameAddress(peer.address, host_->receivedAddress)) continue;
        const PeerId id = idOfSlot_[slot];
        // The same cookie again answers a CONNECT sent before ours carried it.
        if (cookieOf_[id] == *cookie || challengesOf_[id] >= kMaxChallengesPerConnect) return false;
        ++challengesOf_[id];
        cookieOf_[id] = *cookie;
        challenged_.emplace_back(id, *cookie);
        return false;
    }
    return false;
}

// Outside ENet's receive loop: a challenged connection starts again with its
// cookie, in whatever slot ENet gives it, under the id its caller holds.
void EnetTransport::answerChallenges() {
    if (challenged_.empty()) return;
    for (const auto& [id, cookie] : challenged_) {
        ENetPeer* old = peerAt(id);
        if (old == nullptr || old->state != ENET_PEER_STATE_CONNECTING || cookieOf_[id] != cookie) continue;
        const ENetAddress address = old->address;
        enet_peer_reset(old);
        ENetPeer* peer = enet_host_connect(host_, &address, kNetChannels, cookie);
        if (peer == nullptr) {  // cannot happen: the slot just freed is there
            waited_.push_back(NetEvent{NetEvent::Kind::Disconnected, id, NetChannel::Control, {}});
            continue;
        }
        enet_peer_timeout(peer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
        moveId(id, static_cast<int>(peer - host_->peers));
    }
    challenged_.clear();
    enet_host_flush(host_);
}

// A peer ENet has just admitted waits for the end of its handshake no
// longer than a connected one would answer.
void EnetTransport::limitHalfOpenPeers() {
    if (!admittedSinceScan_) return;
    admittedSinceScan_ = false;
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer& peer = host_->peers[i];
        if (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT && peer.timeoutMaximum != kTimeoutMaximumMs)
            enet_peer_timeout(&peer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
    }
}

PeerId EnetTransport::connect(const NetAddress& address) {
    ENetAddress target{};
    if (!resolve(address, target)) return kNoPeer;
    ENetPeer* peer = enet_host_connect(host_, &target, kNetChannels, 0);
    if (peer == nullptr) return kNoPeer;
    enet_peer_timeout(peer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
    const PeerId id = idOf(peer);
    closedHere_[id] = false;
    challengesOf_[id] = 0;
    cookieOf_[id] = 0;
    return id;
}

bool EnetTransport::send(PeerId id, NetChannel channel, std::span<const std::uint8_t> data) {
    ENetPeer* peer = peerAt(id);
    if (peer == nullptr || peer->state != ENET_PEER_STATE_CONNECTED || data.size() > kMaxPacketBytes) return false;
    const enet_uint32 flags = channel == NetChannel::Control ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* packet = enet_packet_create(data.data(), data.size(), flags);
    if (packet == nullptr) return false;
    if (enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) != 0) {
        enet_packet_destroy(packet);
        return false;
    }
    if (sendAtOnce_) enet_host_flush(host_);
    return true;
}

void EnetTransport::flush() { enet_host_flush(host_); }

// What an ENet event means to the game; nothing for events it keeps to itself.
std::optional<NetEvent> EnetTransport::take(void* enetEvent) {
    ENetEvent& event = *static_cast<ENetEvent*>(enetEvent);
    const PeerId id = idOf(event.peer);
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            enet_peer_timeout(event.peer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
            closedHere_[id] = false;
            return NetEvent{NetEvent::Kind::Connected, id, NetChannel::Control, {}};
        case ENET_EVENT_TYPE_DISCONNECT:
            if (closedHere_[id]) return std::nullopt;
            return NetEvent{NetEvent::Kind::Disconnected, id, NetChannel::Control, {}};
        case ENET_EVENT_TYPE_RECEIVE: {
            ENetPacket* packet = event.packet;
            const bool usable = packet->dataLength <= kMaxPacketBytes && event.channelID < kNetChannels;
            NetEvent received{NetEvent::Kind::Received, id, static_cast<NetChannel>(event.channelID), {}};
            if (usable) received.data.assign(packet->data, packet->data + packet->dataLength);
            enet_packet_destroy(packet);
            if (!usable) {
                ++counters_.oversizedPackets;
                return std::nullopt;
            }
            return received;
        }
        case ENET_EVENT_TYPE_NONE: break;
    }
    return std::nullopt;
}

// One call into ENet and the gate's work after it; `more` is false when ENet
// had nothing to do.
std::optional<NetEvent> EnetTransport::service(std::uint32_t timeoutMs, bool& more) {
    ENetEvent event;
    const int serviced = enet_host_service(host_, &event, timeoutMs);
    // The event first: its peer's slot may be the one a challenged
    // connection moves into.
    std::optional<NetEvent> taken = serviced > 0 ? take(&event) : std::nullopt;
    // ENet fails a read only on a datagram longer than its 4 KB buffer,
    // which the kernel truncated and the gate never saw; it is gone.
    if (serviced < 0) ++counters_.oversizedDatagrams;
    more = serviced != 0;
    answerChallenges();
    limitHalfOpenPeers();
    return taken;
}

std::optional<NetEvent> EnetTransport::poll() {
    for (int calls = 0; waited_.empty() && calls < kServiceCallsPerPoll; ++calls) {
        bool more = false;
        if (std::optional<NetEvent> taken = service(0, more)) return taken;
        if (!more) break;
    }
    if (waited_.empty()) return std::nullopt;
    NetEvent event = std::move(waited_.front());
    waited_.pop_front();
    return event;
}

void EnetTransport::wait(int timeoutMs) {
    if (!waited_.empty()) return;
    bool more = false;
    if (std::optional<NetEvent> taken = service(static_cast<std::uint32_t>(timeoutMs), more))
        waited_.push_back(std::move(*taken));
}

void EnetTransport::disconnect(PeerId id) {
    ENetPeer* peer = peerAt(id);
    if (peer == nullptr) return;
    closedHere_[id] = true;
    enet_peer_disconnect_later(peer, 0);
    enet_host_flush(host_);
}

std::string EnetTransport::addressOf(PeerId id) const {
    const ENetPeer* peer = peerAt(id);
    if (peer == nullptr) return {};
    char text[64] = {};
    if (enet_address_get_host_ip(&peer->address, text, sizeof text) != 0) return {};
    return text;
}

void EnetTransport::setPatience(PeerId id, Patience patience) {
    ENetPeer* peer = peerAt(id);
    if (peer == nullptr) return;
    const PatienceLimits limits = patienceLimits(patience);
    enet_peer_timeout(peer, limits.resendLimit, limits.minimumMs, limits.maximumMs);
}

int EnetTransport::roundTripMs(PeerId id) const {
    const ENetPeer* peer = peerAt(id);
    return peer != nullptr ? static_cast<int>(peer->roundTripTime) : 0;
}

}  // namespace morvane

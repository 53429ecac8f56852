#include "platform/EnetTransport.h"

#include <enet/enet.h>

namespace morvane {

namespace {

// A peer that answers nothing for this long is gone; ENet's own default
// waits half a minute, which would hold a match up for as long.
constexpr enet_uint32 kTimeoutMinimumMs = 2000;
constexpr enet_uint32 kTimeoutMaximumMs = 5000;

bool resolve(const NetAddress& address, ENetAddress& resolved) {
    resolved.port = address.port;
    return enet_address_set_host(&resolved, address.host.c_str()) == 0;
}

}  // namespace

EnetTransport::EnetTransport(ENetHost* host) : host_(host), closedHere_(host->peerCount, false) {}

std::unique_ptr<EnetTransport> EnetTransport::listen(const NetAddress& address, int maxPeers, std::string& error) {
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
    ENetHost* host = enet_host_create(&bound, static_cast<std::size_t>(maxPeers), kNetChannels, 0, 0);
    if (host == nullptr) {
        enet_deinitialize();
        error = "cannot listen on " + address.host + ":" + std::to_string(address.port) + " (is the port taken?)";
        return nullptr;
    }
    return std::unique_ptr<EnetTransport>(new EnetTransport(host));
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
    return std::unique_ptr<EnetTransport>(new EnetTransport(host));
}

EnetTransport::~EnetTransport() {
    for (std::size_t i = 0; i < host_->peerCount; ++i) {
        ENetPeer& peer = host_->peers[i];
        if (peer.state == ENET_PEER_STATE_CONNECTED) enet_peer_disconnect_now(&peer, 0);
    }
    enet_host_flush(host_);
    enet_host_destroy(host_);
    enet_deinitialize();
}

std::uint64_t EnetTransport::bytesSent() const { return host_->totalSentData; }

std::uint16_t EnetTransport::port() const { return host_->address.port; }

ENetPeer* EnetTransport::peerAt(PeerId peer) const {
    if (peer < 0 || static_cast<std::size_t>(peer) >= host_->peerCount) return nullptr;
    return &host_->peers[peer];
}

PeerId EnetTransport::idOf(const ENetPeer* peer) const { return static_cast<PeerId>(peer - host_->peers); }

PeerId EnetTransport::connect(const NetAddress& address) {
    ENetAddress target{};
    if (!resolve(address, target)) return kNoPeer;
    ENetPeer* peer = enet_host_connect(host_, &target, kNetChannels, 0);
    if (peer == nullptr) return kNoPeer;
    enet_peer_timeout(peer, 0, kTimeoutMinimumMs, kTimeoutMaximumMs);
    closedHere_[idOf(peer)] = false;
    return idOf(peer);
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
                ++refused_;
                return std::nullopt;
            }
            return received;
        }
        case ENET_EVENT_TYPE_NONE: break;
    }
    return std::nullopt;
}

std::optional<NetEvent> EnetTransport::poll() {
    if (!waited_.empty()) {
        NetEvent event = std::move(waited_.front());
        waited_.pop_front();
        return event;
    }
    ENetEvent event;
    while (enet_host_service(host_, &event, 0) > 0)
        if (std::optional<NetEvent> taken = take(&event)) return taken;
    return std::nullopt;
}

void EnetTransport::wait(int timeoutMs) {
    if (!waited_.empty()) return;
    ENetEvent event;
    if (enet_host_service(host_, &event, static_cast<enet_uint32>(timeoutMs)) > 0)
        if (std::optional<NetEvent> taken = take(&event)) waited_.push_back(std::move(*taken));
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

int EnetTransport::roundTripMs(PeerId id) const {
    const ENetPeer* peer = peerAt(id);
    return peer != nullptr ? static_cast<int>(peer->roundTripTime) : 0;
}

}  // namespace morvane

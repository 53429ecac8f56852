#include "platform/SimulatedNetwork.h"

namespace morvane {

std::unique_ptr<SimulatedLink> SimulatedNetwork::endpoint(const NetAddress& address, const NetImpairment& impairment) {
    const int index = static_cast<int>(endpoints_.size());
    endpoints_.push_back({address, ImpairmentSchedule(impairment, seed_ + 0x1000193ULL * (index + 1)), true, {}, {}});
    return std::make_unique<SimulatedLink>(*this, index);
}

void SimulatedNetwork::advance(std::uint64_t ms) {
    nowMs_ += ms;
    while (!inFlight_.empty() && inFlight_.top().dueMs <= nowMs_) {
        InFlight next = inFlight_.top();
        inFlight_.pop();
        Endpoint& to = endpoints_[next.endpoint];
        if (!to.alive) continue;
        Connection& connection = to.peers[next.event.peer];
        // Nothing arrives over a connection after it was closed.
        if (next.event.kind == NetEvent::Kind::Disconnected) {
            if (!connection.open) continue;
            connection.open = false;
        } else if (next.event.kind == NetEvent::Kind::Connected) {
            connection.open = true;
        } else if (!connection.open) {
            continue;
        }
        to.arrived.push_back(std::move(next.event));
    }
}

void SimulatedNetwork::deliver(std::uint64_t dueMs, int endpoint, NetEvent event) {
    if (inFlight_.size() >= kMaxInFlight) {
        ++dropped_;
        return;
    }
    inFlight_.push({dueMs, order_++, endpoint, std::move(event)});
}

// The caller hears back after a round trip, the other side after one way.
PeerId SimulatedNetwork::connect(int from, const NetAddress& address) {
    for (int remote = 0; remote < static_cast<int>(endpoints_.size()); ++remote) {
        Endpoint& target = endpoints_[remote];
        if (remote == from || !target.alive || !(target.address == address)) continue;
        Endpoint& source = endpoints_[from];
        const PeerId local = static_cast<PeerId>(source.peers.size());
        const PeerId far = static_cast<PeerId>(target.peers.size());
        source.peers.push_back({remote, far, false});
        target.peers.push_back({from, local, false});
        const std::uint64_t oneWay = source.schedule.arrival(nowMs_, NetChannel::Control).first;
        deliver(oneWay, remote, {NetEvent::Kind::Connected, far, NetChannel::Control, {}});
        const std::uint64_t back = target.schedule.arrival(oneWay, NetChannel::Control).first;
        deliver(back, from, {NetEvent::Kind::Connected, local, NetChannel::Control, {}});
        return local;
    }
    // Nobody listens there: the attempt times out.
    Endpoint& source = endpoints_[from];
    const PeerId local = static_cast<PeerId>(source.peers.size());
    source.peers.push_back({-1, kNoPeer, true});
    deliver(nowMs_ + kTimeoutMs, from, {NetEvent::Kind::Disconnected, local, NetChannel::Control, {}});
    return local;
}

bool SimulatedNetwork::send(int from, PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) {
    Endpoint& source = endpoints_[from];
    if (peer < 0 || peer >= static_cast<PeerId>(source.peers.size()) || data.size() > kMaxPacketBytes) return false;
    const Connection& connection = source.peers[peer];
    if (!connection.open || connection.remote < 0) return false;
    const ImpairmentSchedule::Arrival arrival = source.schedule.arrival(nowMs_, channel);
    const std::vector<std::uint8_t> bytes(data.begin(), data.end());
    if (arrival.count >= 1)
        deliver(arrival.first, connection.remote, {NetEvent::Kind::Received, connection.remotePeer, channel, bytes});
    if (arrival.count == 2)
        deliver(arrival.second, connection.remote, {NetEvent::Kind::Received, connection.remotePeer, channel, bytes});
    return true;
}

// Goodbyes travel like reliable packets, behind what was sent before them.
void SimulatedNetwork::disconnect(int from, PeerId peer, std::uint64_t afterMs) {
    Endpoint& source = endpoints_[from];
    if (peer < 0 || peer >= static_cast<PeerId>(source.peers.size())) return;
    Connection& connection = source.peers[peer];
    if (!connection.open) return;
    connection.open = false;
    if (connection.remote < 0) return;
    const std::uint64_t due =
        afterMs != 0 ? nowMs_ + afterMs : source.schedule.arrival(nowMs_, NetChannel::Control).first;
    deliver(due, connection.remote, {NetEvent::Kind::Disconnected, connection.remotePeer, NetChannel::Control, {}});
}

void SimulatedNetwork::vanish(int endpoint) {
    Endpoint& gone = endpoints_[endpoint];
    for (PeerId peer = 0; peer < static_cast<PeerId>(gone.peers.size()); ++peer) disconnect(endpoint, peer, kTimeoutMs);
    gone.alive = false;
    gone.arrived.clear();
}

int SimulatedNetwork::roundTripMs(int from, PeerId peer) const {
    const Endpoint& source = endpoints_[from];
    if (peer < 0 || peer >= static_cast<PeerId>(source.peers.size())) return 0;
    const Connection& connection = source.peers[peer];
    if (connection.remote < 0) return 0;
    const NetImpairment& out = source.schedule.impairment();
    const NetImpairment& back = endpoints_[connection.remote].schedule.impairment();
    return out.delayMs + back.delayMs + (out.jitterMs + back.jitterMs) / 2;
}

std::string SimulatedNetwork::addressOf(int from, PeerId peer) const {
    const Endpoint& source = endpoints_[from];
    if (peer < 0 || peer >= static_cast<PeerId>(source.peers.size()) || source.peers[peer].remote < 0) return {};
    return endpoints_[source.peers[peer].remote].address.host;
}

std::optional<NetEvent> SimulatedLink::poll() {
    std::deque<NetEvent>& arrived = network_->endpoints_[index_].arrived;
    if (arrived.empty()) return std::nullopt;
    NetEvent event = std::move(arrived.front());
    arrived.pop_front();
    return event;
}

void SimulatedLink::disconnect(PeerId peer) { network_->disconnect(index_, peer, 0); }

}  // namespace morvane

// The simulated wire and the reliable channel over it. A reliable command is
// kept by its sender until acknowledged and sent again each time its resend
// time runs out, that time doubling with every try; the receiver acknowledges
// every copy (its acknowledgement may be lost too), hands each command over
// once and in order, and holds back those that overtook a lost one. A
// connection whose tries go unanswered past the peer time-out is given up by
// that end, which then answers nothing more, so the other end's own tries
// (or pings) give it up in turn: both ends see it go, as with ENet.
#include "platform/SimulatedNetwork.h"

#include <algorithm>

namespace morvane {

std::unique_ptr<SimulatedLink> SimulatedNetwork::endpoint(const NetAddress& address, const NetImpairment& sending,
                                                          const NetImpairment& receiving) {
    const int index = static_cast<int>(endpoints_.size());
    const std::uint64_t seed = lineSeed(index);
    endpoints_.push_back(
        {address, ImpairmentSchedule(sending, seed), ImpairmentSchedule(receiving, ~seed), {}, true, {}, {}});
    return std::make_unique<SimulatedLink>(*this, index);
}

bool SimulatedNetwork::impair(const NetAddress& address, const NetImpairment& sending, const NetImpairment& receiving) {
    bool found = false;
    for (int index = 0; index < static_cast<int>(endpoints_.size()); ++index) {
        Endpoint& endpoint = endpoints_[index];
        if (!endpoint.alive || !(endpoint.address == address)) continue;
        // Another seed than the first line's, so that the new line does not replay its fate.
        const std::uint64_t seed = lineSeed(index) ^ (nowMs_ * 0x9E3779B97F4A7C15ULL);
        endpoint.sending = ImpairmentSchedule(sending, seed);
        endpoint.receiving = ImpairmentSchedule(receiving, ~seed);
        found = true;
    }
    return found;
}

bool SimulatedNetwork::outage(const NetAddress& address, std::uint64_t fromMs, std::uint64_t untilMs) {
    bool found = false;
    for (Endpoint& endpoint : endpoints_) {
        if (!endpoint.alive || !(endpoint.address == address)) continue;
        endpoint.outages.push_back({fromMs, untilMs});
        found = true;
    }
    return found;
}

// Arrivals first, so that an acknowledgement due this millisecond spares its
// command a resend; then what the timers sent, if it arrives at once.
void SimulatedNetwork::advance(std::uint64_t ms) {
    const std::uint64_t until = nowMs_ + ms;
    deliverDue();
    while (nowMs_ < until) {
        ++nowMs_;
        deliverDue();
        serviceTimers();
        deliverDue();
    }
}

bool SimulatedNetwork::cut(int endpoint, std::uint64_t atMs) const {
    for (const Outage& outage : endpoints_[endpoint].outages)
        if (atMs >= outage.fromMs && atMs < outage.untilMs) return true;
    return false;
}

// Out through the sender's line, in through the receiver's: each may lose,
// delay or double the datagram.
void SimulatedNetwork::transmit(int from, int to, const Datagram& datagram) {
    ++counts_.datagrams;
    bool arrives = false;
    if (!cut(from, nowMs_)) {
        const ImpairmentSchedule::Arrival out = endpoints_[from].sending.datagram(nowMs_);
        const std::uint64_t crossed[2] = {out.first, out.second};
        for (int copy = 0; copy < out.count; ++copy) {
            if (cut(to, crossed[copy])) continue;
            const ImpairmentSchedule::Arrival in = endpoints_[to].receiving.datagram(crossed[copy]);
            if (in.count >= 1) schedule(in.first, to, datagram);
            if (in.count == 2) schedule(in.second, to, datagram);
            arrives = arrives || in.count > 0;
        }
    }
    if (!arrives) ++counts_.lost;
}

void SimulatedNetwork::schedule(std::uint64_t dueMs, int endpoint, Datagram datagram) {
    if (inFlight_.size() >= kMaxInFlight) {
        ++dropped_;
        return;
    }
    inFlight_.push({dueMs, order_++, endpoint, std::move(datagram)});
}

// The first resend time comes from the round trip measured so far, as ENet's
// does: the smoothed time plus four times its variance.
void SimulatedNetwork::sendReliable(int from, PeerId peer, Datagram datagram) {
    Connection& connection = endpoints_[from].peers[peer];
    datagram.sequence = connection.nextSequence++;
    datagram.peer = connection.remotePeer;
    const std::uint64_t resendAfter =
        connection.roundTripMs == 0
            ? kFirstRoundTripMs
            : std::max<std::uint64_t>(1, connection.roundTripMs + 4 * connection.roundTripVarianceMs);
    connection.unacked.push_back(
        {std::move(datagram), resendAfter, resendAfter * patienceLimits(connection.patience).resendLimit});
    tryReliable(from, connection, connection.unacked.back());
}

void SimulatedNetwork::tryReliable(int from, Connection& connection, Unacked& unacked) {
    unacked.datagram.sentMs = nowMs_;
    transmit(from, connection.remote, unacked.datagram);
}

// The caller hears Connected when the handshake's acknowledgement comes
// back, the other side when the handshake arrives; both may be lost and tried
// again. Nobody listening: the attempt times out.
PeerId SimulatedNetwork::connect(int from, const NetAddress& address) {
    const PeerId local = static_cast<PeerId>(endpoints_[from].peers.size());
    for (int remote = 0; remote < static_cast<int>(endpoints_.size()); ++remote) {
        Endpoint& target = endpoints_[remote];
        if (remote == from || !target.alive || !(target.address == address)) continue;
        const PeerId far = static_cast<PeerId>(target.peers.size());
        target.peers.push_back({});
        target.peers.back().remote = from;
        target.peers.back().remotePeer = local;
        Connection& connection = endpoints_[from].peers.emplace_back();
        connection.remote = remote;
        connection.remotePeer = far;
        connection.ours = true;
        const Datagram handshake{Carries::Handshake, far, NetChannel::Control, 0, nowMs_, {}};
        connection.unacked.push_back({handshake, kFirstRoundTripMs, kFirstRoundTripMs * kResendLimitFactor});
        tryReliable(from, connection, connection.unacked.back());
        return local;
    }
    Connection& nowhere = endpoints_[from].peers.emplace_back();
    nowhere.ours = true;
    schedule(nowMs_ + kTimeoutMs, from, {Carries::GiveUp, local, NetChannel::Control, 0, nowMs_, {}});
    return local;
}

bool SimulatedNetwork::send(int from, PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) {
    Endpoint& source = endpoints_[from];
    if (peer < 0 || peer >= static_cast<PeerId>(source.peers.size()) || data.size() > kMaxPacketBytes) return false;
    const Connection& connection = source.peers[peer];
    if (connection.state != State::Open || connection.remote < 0) return false;
    const Carries carries = channel == NetChannel::Control ? Carries::Reliable : Carries::Unreliable;
    Datagram datagram{carries, connection.remotePeer, channel, 0, nowMs_, {data.begin(), data.end()}};
    if (carries == Carries::Unreliable)
        transmit(from, connection.remote, datagram);
    else
        sendReliable(from, peer, std::move(datagram));
    return true;
}

// A goodbye is a reliable command behind what was sent before it; this side
// keeps trying it, silently, until it is acknowledged or times out.
void SimulatedNetwork::disconnect(int from, PeerId peer) {
    Endpoint& source = endpoints_[from];
    if (peer < 0 || peer >= static_cast<PeerId>(source.peers.size())) return;
    Connection& connection = source.peers[peer];
    if (connection.state == State::Open) {
        connection.state = State::Closing;
        sendReliable(from, peer, {Carries::Goodbye, kNoPeer, NetChannel::Control, 0, nowMs_, {}});
    } else if (connection.state == State::Connecting) {
        connection.state = State::Closed;
        connection.unacked.clear();
    }
}

// A killed program answers nothing; its peers give it up after the time-out.
void SimulatedNetwork::vanish(int endpoint) {
    Endpoint& gone = endpoints_[endpoint];
    for (Connection& connection : gone.peers) {
        if (connection.remote >= 0 && connection.state != State::Closed)
            schedule(nowMs_ + kTimeoutMs, connection.remote,
                     {Carries::GiveUp, connection.remotePeer, NetChannel::Control, 0, nowMs_, {}});
        connection.state = State::Closed;
        connection.unacked.clear();
    }
    gone.alive = false;
    gone.arrived.clear();
}

void SimulatedNetwork::deliverDue() {
    while (!inFlight_.empty() && inFlight_.top().dueMs <= nowMs_) {
        InFlight next = inFlight_.top();
        inFlight_.pop();
        arrive(next.endpoint, std::move(next.datagram));
    }
}

void SimulatedNetwork::arrive(int at, Datagram datagram) {
    Endpoint& endpoint = endpoints_[at];
    if (!endpoint.alive) return;
    Connection& connection = endpoint.peers[datagram.peer];
    switch (datagram.carries) {
        case Carries::GiveUp:
            if (connection.state != State::Closed) giveUp(at, connection, datagram.peer);
            return;
        case Carries::Ack: acknowledged(at, connection, datagram); return;
        case Carries::Unreliable:
            if (connection.state != State::Open) return;
            connection.lastReceivedMs = nowMs_;
            endpoint.arrived.push_back(
                {NetEvent::Kind::Received, datagram.peer, datagram.channel, std::move(datagram.data)});
            return;
        case Carries::Handshake:
            if (connection.state == State::Connecting) {
                connection.state = State::Open;
                endpoint.arrived.push_back({NetEvent::Kind::Connected, datagram.peer, NetChannel::Control, {}});
            }
            [[fallthrough]];
        case Carries::Reliable:
        case Carries::Ping:
        case Carries::Goodbye: arriveReliable(at, connection, std::move(datagram)); return;
    }
}

// Every copy is acknowledged, also one that arrived before (its first
// acknowledgement was lost); each is handed over once, in order.
void SimulatedNetwork::arriveReliable(int at, Connection& connection, Datagram datagram) {
    if (connection.state == State::Closed || connection.state == State::Connecting) return;
    connection.lastReceivedMs = nowMs_;
    transmit(at, connection.remote,
             {Carries::Ack, connection.remotePeer, NetChannel::Control, datagram.sequence, datagram.sentMs, {}});
    if (datagram.carries == Carries::Handshake || datagram.sequence < connection.expected) return;
    const std::uint32_t sequence = datagram.sequence;
    connection.early.emplace(sequence, std::move(datagram));
    while (!connection.early.empty() && connection.early.begin()->first == connection.expected) {
        Datagram next = std::move(connection.early.begin()->second);
        connection.early.erase(connection.early.begin());
        ++connection.expected;
        handOver(at, connection, std::move(next));
        if (connection.state == State::Closed) return;
    }
}

void SimulatedNetwork::handOver(int at, Connection& connection, Datagram datagram) {
    if (datagram.carries == Carries::Goodbye) {
        close(at, connection, datagram.peer);
    } else if (datagram.carries == Carries::Reliable && connection.state == State::Open) {
        endpoints_[at].arrived.push_back(
            {NetEvent::Kind::Received, datagram.peer, datagram.channel, std::move(datagram.data)});
    }
}

void SimulatedNetwork::acknowledged(int at, Connection& connection, const Datagram& ack) {
    if (connection.state == State::Closed) return;
    connection.lastReceivedMs = nowMs_;
    connection.earliestTimeoutMs.reset();
    measure(connection, nowMs_ - ack.sentMs);
    const auto acked = std::find_if(connection.unacked.begin(), connection.unacked.end(),
                                    [&](const Unacked& u) { return u.datagram.sequence == ack.sequence; });
    if (acked == connection.unacked.end()) return;
    const Carries carries = acked->datagram.carries;
    connection.unacked.erase(acked);
    if (carries == Carries::Handshake && connection.state == State::Connecting) {
        connection.state = State::Open;
        endpoints_[at].arrived.push_back({NetEvent::Kind::Connected, ack.peer, NetChannel::Control, {}});
    }
    // Done once the goodbye and all before it are acknowledged: an
    // acknowledged goodbye may still wait there for a resend of a lost one.
    if (connection.state == State::Closing && connection.unacked.empty()) connection.state = State::Closed;
}

// Smoothed as ENet smooths it: an eighth of each difference into the mean, a
// quarter into the variance.
void SimulatedNetwork::measure(Connection& connection, std::uint64_t sampleMs) {
    const std::uint64_t sample = std::max<std::uint64_t>(sampleMs, 1);
    if (connection.roundTripMs == 0) {
        connection.roundTripMs = sample;
        connection.roundTripVarianceMs = (sample + 1) / 2;
        return;
    }
    const std::uint64_t mean = connection.roundTripMs;
    const std::uint64_t difference = sample > mean ? sample - mean : mean - sample;
    connection.roundTripVarianceMs -= connection.roundTripVarianceMs / 4;
    connection.roundTripVarianceMs += difference / 4;
    connection.roundTripMs = sample > mean ? mean + difference / 8 : mean - difference / 8;
}

void SimulatedNetwork::serviceTimers() {
    for (int at = 0; at < static_cast<int>(endpoints_.size()); ++at) {
        if (!endpoints_[at].alive) continue;
        for (PeerId peer = 0; peer < static_cast<PeerId>(endpoints_[at].peers.size()); ++peer)
            serviceConnection(at, peer);
    }
}

// Resends each try whose time ran out, or gives the connection up when the
// peer time-out has passed; pings a connection that has heard nothing for a
// while.
void SimulatedNetwork::serviceConnection(int at, PeerId peer) {
    Connection& connection = endpoints_[at].peers[peer];
    if (connection.remote < 0 || connection.state == State::Closed) return;
    for (Unacked& unacked : connection.unacked) {
        if (nowMs_ - unacked.datagram.sentMs < unacked.resendAfterMs) continue;
        if (!connection.earliestTimeoutMs || unacked.datagram.sentMs < *connection.earliestTimeoutMs)
            connection.earliestTimeoutMs = unacked.datagram.sentMs;
        const std::uint64_t waited = nowMs_ - *connection.earliestTimeoutMs;
        const PatienceLimits limits = patienceLimits(connection.patience);
        if (waited >= limits.maximumMs ||
            (unacked.resendAfterMs >= unacked.resendLimitMs && waited >= limits.minimumMs)) {
            giveUp(at, connection, peer);
            return;
        }
        unacked.resendAfterMs *= 2;
        ++counts_.resent;
        tryReliable(at, connection, unacked);
    }
    if (connection.state == State::Open && connection.unacked.empty() &&
        nowMs_ - connection.lastReceivedMs >= kPingIntervalMs)
        sendReliable(at, peer, {Carries::Ping, kNoPeer, NetChannel::Control, 0, nowMs_, {}});
}

void SimulatedNetwork::setPatience(int from, PeerId peer, Patience patience) {
    Endpoint& source = endpoints_[from];
    if (peer < 0 || peer >= static_cast<PeerId>(source.peers.size())) return;
    source.peers[peer].patience = patience;
}

void SimulatedNetwork::giveUp(int at, Connection& connection, PeerId peer) {
    ++counts_.timeouts;
    close(at, connection, peer);
}

// The caller hears Disconnected only of a connection it knows and has not
// closed itself.
void SimulatedNetwork::close(int at, Connection& connection, PeerId peer) {
    if (connection.state == State::Open || (connection.state == State::Connecting && connection.ours))
        endpoints_[at].arrived.push_back({NetEvent::Kind::Disconnected, peer, NetChannel::Control, {}});
    connection.state = State::Closed;
    connection.unacked.clear();
    connection.early.clear();
}

int SimulatedNetwork::roundTripMs(int from, PeerId peer) const {
    const Endpoint& source = endpoints_[from];
    if (peer < 0 || peer >= static_cast<PeerId>(source.peers.size())) return 0;
    return static_cast<int>(source.peers[peer].roundTripMs);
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

}  // namespace morvane

/*
 * Stands between the game and a real transport. Each send asks the schedule when, and how many
 * times, a packet arrives, and holds the copies in a queue ordered by due time. Each send and each
 * poll passes whatever is due to the inner transport. disconnect first sends what is held for that
 * peer.
 */
#include "platform/ImpairedTransport.h"

namespace morvane {

bool ImpairedTransport::send(PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) {
    // A packet too long is refused at once, as the inner transport would refuse it, rather than
    // held.
    if (data.size() > kMaxPacketBytes) return false;
    const ImpairmentSchedule::Arrival arrival = schedule_.arrival(clock_(), channel);
    // A count of 0 is a loss; a count of 2 is a duplicate with its own due time.
    if (arrival.count >= 1) hold(arrival.first, peer, channel, data);
    if (arrival.count == 2) hold(arrival.second, peer, channel, data);
    release();
    return true;
}

void ImpairedTransport::hold(std::uint64_t dueMs, PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) {
    // Beyond kMaxHeld the copy is dropped, while send still returns true.
    if (held_.size() >= kMaxHeld) return;
    // order_ breaks ties, so packets due in the same millisecond go out in the order they were
    // held.
    held_.push({dueMs, order_++, peer, channel, {data.begin(), data.end()}});
}

void ImpairedTransport::release() {
    const std::uint64_t now = clock_();
    while (!held_.empty() && held_.top().dueMs <= now) {
        const Held& next = held_.top();
        // The inner send's result is not checked.
        inner_.send(next.peer, next.channel, next.data);
        held_.pop();
    }
}

std::optional<NetEvent> ImpairedTransport::poll() {
    release();
    return inner_.poll();
}

// What was held back for the peer still goes first, as on a real line.
void ImpairedTransport::disconnect(PeerId peer) {
    // The queue is rebuilt without this peer's packets, which go out now whatever their due time;
    // the other peers' packets keep their due times and order.
    std::priority_queue<Held, std::vector<Held>, std::greater<>> rest;
    while (!held_.empty()) {
        const Held& next = held_.top();
        if (next.peer == peer)
            inner_.send(next.peer, next.channel, next.data);
        else
            rest.push(next);
        held_.pop();
    }
    held_ = std::move(rest);
    inner_.disconnect(peer);
}

}  // namespace morvane

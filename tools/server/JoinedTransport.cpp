// Two transports behind one set of peer ids.
#include "JoinedTransport.h"

namespace morvane {

// Only the first door makes outgoing connections, so any id returned here is even, e.g. that
// door's peer 3 becomes 6.
PeerId JoinedTransport::connect(const NetAddress& address) { return joined(0, doors_[0]->connect(address)); }

bool JoinedTransport::send(PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) {
    // A negative id reaches no door; otherwise the low bit picks the door and the rest is its own
    // id, so 7 goes to door 1 as peer 3.
    return peer >= 0 && doors_[doorOf(peer)]->send(inner(peer), channel, data);
}

std::optional<NetEvent> JoinedTransport::poll() {
    // nextDoor_ flips on every try, so when both doors hold events, successive calls take them
    // alternately; the second try asks the other door before reporting none.
    for (int tries = 0; tries < 2; ++tries) {
        const int door = nextDoor_;
        nextDoor_ ^= 1;
        if (std::optional<NetEvent> event = doors_[door]->poll()) {
            event->peer = joined(door, event->peer);
            return event;
        }
    }
    return std::nullopt;
}

void JoinedTransport::disconnect(PeerId peer) {
    if (peer >= 0) doors_[doorOf(peer)]->disconnect(inner(peer));
}

void JoinedTransport::setPatience(PeerId peer, Patience patience) {
    if (peer >= 0) doors_[doorOf(peer)]->setPatience(inner(peer), patience);
}

int JoinedTransport::roundTripMs(PeerId peer) const {
    return peer >= 0 ? doors_[doorOf(peer)]->roundTripMs(inner(peer)) : 0;
}

std::string JoinedTransport::addressOf(PeerId peer) const {
    return peer >= 0 ? doors_[doorOf(peer)]->addressOf(inner(peer)) : std::string{};
}

}  // namespace morvane

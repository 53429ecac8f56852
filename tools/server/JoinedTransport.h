// Two transports seen as one, so that the room server serves the ENet door
// and the WebSocket door alike: even peer ids are the first's, odd ones the
// second's, and events are taken from both in turn.
#pragma once

#include "platform/NetTransport.h"

namespace morvane {

class JoinedTransport : public NetTransport {
public:
    // Both must outlive the joined one. Connecting goes through the first.
    JoinedTransport(NetTransport& first, NetTransport& second) : doors_{&first, &second} {}

    PeerId connect(const NetAddress& address) override;
    bool send(PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) override;
    std::optional<NetEvent> poll() override;
    void disconnect(PeerId peer) override;
    void setPatience(PeerId peer, Patience patience) override;
    int roundTripMs(PeerId peer) const override;
    std::string addressOf(PeerId peer) const override;

    static PeerId joined(int door, PeerId peer) { return peer == kNoPeer ? kNoPeer : peer * 2 + door; }

private:
    static int doorOf(PeerId peer) { return peer & 1; }
    static PeerId inner(PeerId peer) { return peer >> 1; }

    NetTransport* doors_[2];
    int nextDoor_ = 0;  // neither door's flood starves the other's events
};

}  // namespace morvane

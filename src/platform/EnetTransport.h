// NetTransport over UDP with ENet: a reliable ordered channel for control
// messages and an unsequenced one for inputs. A server listens on an address;
// a client only connects.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/NetTransport.h"

struct _ENetHost;
struct _ENetPeer;

namespace morvane {

class EnetTransport : public NetTransport {
public:
    // Nothing, with `error` saying why, when the host cannot be made (the
    // port is taken, no network).
    static std::unique_ptr<EnetTransport> listen(const NetAddress& address, int maxPeers, std::string& error);
    static std::unique_ptr<EnetTransport> client(int maxPeers, std::string& error);
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    PeerId connect(const NetAddress& address) override;
    bool send(PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) override;
    std::optional<NetEvent> poll() override;
    void disconnect(PeerId peer) override;
    int roundTripMs(PeerId peer) const override;
    std::string addressOf(PeerId peer) const override;

    // A client sends each packet at once; a server that answers many in a
    // row sends them together with flush(), one system call for all.
    void sendEachAtOnce(bool atOnce) { sendAtOnce_ = atOnce; }
    void flush();

    // Sleeps until something arrives or `timeoutMs` passes; the next poll
    // returns it. What a server waits in between frames of work.
    void wait(int timeoutMs);

    // Bytes of UDP payload sent so far (ENet's own headers included).
    std::uint64_t bytesSent() const;
    // Packets received longer than kMaxPacketBytes or on an unknown channel.
    std::uint64_t refusedPackets() const { return refused_; }
    // The port the host was bound to (the one asked for, or the one given
    // when 0 was asked for).
    std::uint16_t port() const;

private:
    explicit EnetTransport(_ENetHost* host);
    _ENetPeer* peerAt(PeerId peer) const;
    PeerId idOf(const _ENetPeer* peer) const;
    std::optional<NetEvent> take(void* enetEvent);

    _ENetHost* host_;
    std::vector<bool> closedHere_;
    std::deque<NetEvent> waited_;  // per peer slot: disconnected by us, its event is ours alone
    std::uint64_t refused_ = 0;
    bool sendAtOnce_ = true;
};

}  // namespace morvane

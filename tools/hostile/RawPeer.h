// A connection to a morvane-server made by hand on a raw UDP socket: the
// cookie handshake as our client does it, then datagrams no client of ours
// would send. For morvane-hostile only; it talks to loopback alone.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace morvane {

using Datagram = std::vector<std::uint8_t>;

// A UDP socket on 127.0.0.1 connected to the server's port.
class LoopbackSocket {
public:
    explicit LoopbackSocket(std::uint16_t serverPort);
    ~LoopbackSocket();
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    bool ok() const { return fd_ >= 0; }
    bool send(std::span<const std::uint8_t> bytes) const;
    // The next datagram within `waitMs`, or nothing.
    std::optional<Datagram> receive(int waitMs) const;

private:
    int fd_;
};

class RawPeer {
public:
    explicit RawPeer(std::uint16_t serverPort) : socket_(serverPort) {}

    // CONNECT, the challenge, CONNECT with its cookie, the server's VERIFY
    // and our acknowledgement; true when the server has a peer for us.
    bool handshake(std::uint32_t connectId, int waitMs);
    // Acknowledges what the server sent reliably since last time, so ENet
    // keeps us; false once the server has said goodbye.
    bool answer();

    // What a hostile peer sends; each returns the bytes sent.
    std::size_t sendUnfinishedFragments(std::uint8_t channel);
    std::size_t sendOversizedFragment();
    std::size_t sendOversizedMessage();
    std::size_t sendParkedReliables(std::uint8_t channel);
    std::size_t sendHugeDatagram();

    std::size_t datagramsSent() const { return sent_; }

private:
    Datagram header(bool sentTime) const;
    std::size_t sendCounted(const Datagram& datagram);
    void acknowledge(const Datagram& datagram, std::vector<std::uint8_t>& acks, bool& goodbye) const;

    LoopbackSocket socket_;
    std::uint16_t peerWord_ = 0;  // the server's slot for us and our session, as its header wants them
    // Sequence numbers cycle over 1..kSequenceSpan, half again past the
    // window the server allows, so every place in it is tried.
    static constexpr std::uint32_t kSequenceSpan = 48;
    std::uint16_t nextSequence() { return static_cast<std::uint16_t>(1 + sequences_++ % kSequenceSpan); }
    std::uint32_t sequences_ = 0;
    std::size_t sent_ = 0;
};

}  // namespace morvane

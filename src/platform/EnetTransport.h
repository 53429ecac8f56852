// NetTransport over UDP with ENet: a reliable ordered channel for control
// messages and an unsequenced one for inputs. A server listens on an address;
// a client only connects. A gate in front of ENet admits a stranger only once
// it has echoed a cookie the server sent it (ConnectCookie.h), and keeps
// every peer to what our own transport sends (EnetDatagram.h).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ConnectCookie.h"
#include "platform/NetTransport.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace morvane {

// What a listening transport admits at once.
struct EnetLimits {
    int maxPeers = 1;
    int perAddress = 0;  // connections from one host at once; 0: up to maxPeers
};

// What one peer may have waiting in ENet, delivered or half-assembled, before
// ENet drops more of its data: a few messages' worth. Reliable data dropped
// here is sent again; inputs repeat themselves.
inline constexpr std::size_t kMaxWaitingBytes = 4 * kMaxPacketBytes;

// How often a client connects again for a challenge before giving up on it
// (ENet's own timeout then reports the connection lost).
inline constexpr int kMaxChallengesPerConnect = 4;

// What the gate turned away, for the server's report line.
struct TransportCounters {
    std::uint64_t oversizedDatagrams = 0;  // longer than kMaxDatagramBytes, or than ENet's own buffer
    std::uint64_t oversizedPackets = 0;    // messages longer than kMaxPacketBytes, whole or in fragments
    std::uint64_t refusedDatagrams = 0;    // from a peer, malformed or not what our transport sends
    std::uint64_t strangerDatagrams = 0;   // from an unknown address and not a CONNECT: no answer
    std::uint64_t challengesSent = 0;      // answers to a CONNECT without a good cookie
    std::uint64_t challengeBytesSent = 0;
    std::uint64_t badCookies = 0;   // CONNECTs whose cookie was wrong or stale
    std::uint64_t kernelDrops = 0;  // datagrams the kernel dropped on our socket (receive buffer full)
};

// A game talks to one server, but a connection coming back is opened while
// the one that went may still be closing: two slots.
inline constexpr int kClientConnections = 2;

class EnetTransport : public NetTransport {
public:
    // Nothing, with `error` saying why, when the host cannot be made (the
    // port is taken, no network).
    static std::unique_ptr<EnetTransport> listen(const NetAddress& address, const EnetLimits& limits,
                                                 std::string& error);
    // As above with no per-address limit of the transport's own.
    static std::unique_ptr<EnetTransport> listen(const NetAddress& address, int maxPeers, std::string& error);
    static std::unique_ptr<EnetTransport> client(int maxPeers, std::string& error);
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    PeerId connect(const NetAddress& address) override;
    bool send(PeerId peer, NetChannel channel, std::span<const std::uint8_t> data) override;
    std::optional<NetEvent> poll() override;
    void disconnect(PeerId peer) override;
    void setPatience(PeerId peer, Patience patience) override;
    int roundTripMs(PeerId peer) const override;
    std::string addressOf(PeerId peer) const override;

    // A client sends each packet at once; a server that answers many in a
    // row sends them together with flush(), one system call for all.
    void sendEachAtOnce(bool atOnce) { sendAtOnce_ = atOnce; }
    void flush();

    // Sleeps until something arrives or `timeoutMs` passes; the next poll
    // returns it. What a server waits in between frames of work.
    void wait(int timeoutMs);

    // Bytes of UDP payload sent so far (ENet's own headers included; the
    // challenges are counted apart, in counters()).
    std::uint64_t bytesSent() const;
    // Messages received longer than kMaxPacketBytes or on an unknown channel.
    std::uint64_t refusedPackets() const { return counters_.oversizedPackets; }
    // Everything the gate turned away, and the kernel's drops on the socket.
    TransportCounters counters() const;
    // The port the host was bound to (the one asked for, or the one given
    // when 0 was asked for).
    std::uint16_t port() const;
    // The UDP socket, for a server that waits on other sockets beside it.
    int socketHandle() const;

private:
    EnetTransport(_ENetHost* host, std::optional<CookieJar> jar);
    static std::unique_ptr<EnetTransport> make(_ENetHost* host, std::optional<CookieJar> jar);
    static int gate(_ENetHost* host, _ENetEvent* event);
    bool admit();
    bool admitFromPeer(std::uint16_t slot, std::span<const std::uint8_t> datagram);
    bool admitConnect(std::span<std::uint8_t> datagram);
    bool takeChallenge(std::span<const std::uint8_t> datagram);
    void answerChallenges();
    void limitHalfOpenPeers();
    std::optional<NetEvent> service(std::uint32_t timeoutMs, bool& more);
    void moveId(PeerId id, int slot);
    _ENetPeer* peerAt(PeerId peer) const;
    PeerId idOf(const _ENetPeer* peer) const;
    std::optional<NetEvent> take(void* enetEvent);

    _ENetHost* host_;
    std::optional<CookieJar> jar_;  // a listening host's; a client answers challenges instead
    // Our ids for ENet's peer slots: a client that connects again for a
    // challenge may land in another slot, and its caller keeps the id.
    std::vector<int> slotOfId_;
    std::vector<PeerId> idOfSlot_;
    // Per id:
    std::vector<bool> closedHere_;  // disconnected by us: its event is ours alone
    std::vector<int> challengesOf_;
    std::vector<std::uint32_t> cookieOf_;                       // what its current CONNECT carries
    std::vector<std::pair<PeerId, std::uint32_t>> challenged_;  // to connect again after this service
    bool admittedSinceScan_ = false;
    std::deque<NetEvent> waited_;
    TransportCounters counters_;
    bool sendAtOnce_ = true;
};

}  // namespace morvane

// What the transport's gate reads in a raw ENet datagram before ENet does:
// the peer its header names, a stranger's CONNECT, our own challenge, and
// whether a peer's datagram keeps to what our transport ever sends. Pure
// functions of the bytes, so the rules are tested without a socket.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace morvane {

// ENet's datagrams between our ends stay under its 1400-byte MTU (the server
// lowers a CONNECT's MTU to its own); anything past this is no ENet of ours.
inline constexpr std::size_t kMaxDatagramBytes = 2048;
// ENet packs at most this many commands into one datagram.
inline constexpr int kMaxCommandsPerDatagram = 32;
// Reliable commands a peer may send past the next one due, per channel:
// ENet keeps each until the gap before it is filled, so this bounds what
// one peer can park in the receiver's memory.
inline constexpr std::uint16_t kReliableAhead = 16;
// A message of kMaxPacketBytes splits into three fragments at ENet's
// smallest MTU; more than one bitmap word of them is never ours.
inline constexpr std::uint32_t kMaxFragments = 32;

// The header's "no peer yet" slot, what a CONNECT carries.
inline constexpr std::uint16_t kNoPeerSlot = 0xFFF;

// The peer slot a datagram's header names, or nothing when it is too short.
std::optional<std::uint16_t> headerSlot(std::span<const std::uint8_t> datagram);

struct ConnectRequest {
    std::uint32_t data = 0;     // enet_host_connect's last argument: our cookie
    std::size_t mtuOffset = 0;  // where the MTU the client asks for sits
};

// A datagram for no peer holding exactly one whole CONNECT, as ENet sends it.
std::optional<ConnectRequest> readConnect(std::span<const std::uint8_t> datagram);
// Lowers the MTU a CONNECT asks for to `mtu`, so the server never sends or
// accepts bigger datagrams on that connection.
void capConnectMtu(std::span<std::uint8_t> datagram, const ConnectRequest& request, std::uint32_t mtu);
// A CONNECT as enet_host_connect sends it, for tools and tests that play a
// stranger.
std::array<std::uint8_t, 52> connectDatagram(std::uint32_t connectId, std::uint32_t data);

// The server's answer to a CONNECT without a good cookie. It starts with a
// header ENet itself drops (no peer, every flag set: compressed, and no
// compressor), then our magic, then the cookie.
inline constexpr std::size_t kChallengeBytes = 10;
std::array<std::uint8_t, kChallengeBytes> challengeDatagram(std::uint32_t cookie);
std::optional<std::uint32_t> readChallenge(std::span<const std::uint8_t> datagram);

enum class PeerDatagram : std::uint8_t {
    Pass,             // ENet may have it
    OversizedPacket,  // carries a message, whole or in fragments, longer than kMaxPacketBytes
    Refused,          // malformed, or something our transport never sends
};

// Checks a datagram from a known peer against what our transport sends:
// reliable and unsequenced messages of at most kMaxPacketBytes on channels
// below nextReliable.size(), reliable ones at most kReliableAhead past the
// one each channel waits for (nextReliable: ENet's last delivered number).
PeerDatagram checkPeerDatagram(std::span<const std::uint8_t> datagram, std::span<const std::uint16_t> nextReliable);

}  // namespace morvane

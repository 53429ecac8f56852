// The byte-level rules of the transport's gate, walked the way ENet walks a
// datagram: a header with an optional sent time, then fixed-size commands,
// the sending ones followed by their data.
#include "platform/EnetDatagram.h"

#include <enet/enet.h>

#include "platform/NetTransport.h"

namespace morvane {

namespace {

// In a challenge these four bytes sit at offsets 2 to 5, after the two 0xFF header bytes;
// readChallenge compares them byte for byte.
constexpr std::array<std::uint8_t, 4> kChallengeMagic{'M', 'V', 'C', 'K'};
constexpr std::size_t kShortHeaderBytes = 2;  // the peer word without the sent time

// Big-endian, as ENet writes its fields: bytes 0x12, 0x34 give 0x1234. Callers check the length
// first, since span indexing does not.
std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// The inverse of read32: the most significant byte goes first, so i = 0 shifts by 24.
template <std::size_t N>
void write32(std::array<std::uint8_t, N>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Where the first command starts, or nothing for a datagram we never send:
// too short, or compressed.
std::optional<std::size_t> commandsStart(std::span<const std::uint8_t> datagram) {
    // Fewer than two bytes hold no peer word at all.
    if (datagram.size() < kShortHeaderBytes) return std::nullopt;
    const std::uint16_t word = read16(datagram, 0);
    // A compressed body cannot be walked without decompressing it, so it gets no start and every
    // caller refuses it.
    if ((word & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0) return std::nullopt;
    // With the sent-time flag the full ENetProtocolHeader precedes the commands; without it only
    // the peer word does.
    return (word & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? sizeof(ENetProtocolHeader) : kShortHeaderBytes;
}

// The fixed part of each command by its number; the data of a sending command follows it and is
// counted separately from its dataLength field.
std::size_t commandBytes(std::uint8_t number) {
    switch (number) {
        case ENET_PROTOCOL_COMMAND_ACKNOWLEDGE: return sizeof(ENetProtocolAcknowledge);
        case ENET_PROTOCOL_COMMAND_CONNECT: return sizeof(ENetProtocolConnect);
        case ENET_PROTOCOL_COMMAND_VERIFY_CONNECT: return sizeof(ENetProtocolVerifyConnect);
        case ENET_PROTOCOL_COMMAND_DISCONNECT: return sizeof(ENetProtocolDisconnect);
        case ENET_PROTOCOL_COMMAND_PING: return sizeof(ENetProtocolPing);
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: return sizeof(ENetProtocolSendReliable);
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT: return sizeof(ENetProtocolSendFragment);
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: return sizeof(ENetProtocolSendUnsequenced);
        case ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT: return sizeof(ENetProtocolBandwidthLimit);
        case ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE: return sizeof(ENetProtocolThrottleConfigure);
        default: return 0;  // unreliable sends among them: our transport never makes one
    }
}

// Whether a reliable sequence number is one ENet would park or deliver
// within our window, or an old one it drops at once.
bool withinWindow(std::uint16_t sequence, std::uint16_t lastDelivered) {
    // The difference wraps in 16 bits: lastDelivered 65530 and sequence 4 give ahead 10, inside;
    // lastDelivered 0 and sequence 20 give 20, refused; sequence 65000 after lastDelivered 0 gives
    // 65000, at least 0x8000, an old number let through.
    const auto ahead = static_cast<std::uint16_t>(sequence - lastDelivered);
    return ahead <= kReliableAhead || ahead >= 0x8000;
}

// Only reached for the three sending commands, so the default is the unsequenced layout.
std::size_t dataLengthOffset(std::uint8_t number) {
    switch (number) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: return offsetof(ENetProtocolSendReliable, dataLength);
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT: return offsetof(ENetProtocolSendFragment, dataLength);
        default: return offsetof(ENetProtocolSendUnsequenced, dataLength);
    }
}

// One sending command at `at`: its verdict and how many data bytes follow it.
PeerDatagram checkSend(std::span<const std::uint8_t> datagram, std::size_t at, std::uint8_t number,
                       std::span<const std::uint16_t> nextReliable, std::size_t& dataBytes) {
    // nextReliable holds one entry per channel the peer has, so a peer with no channels yet has
    // every send refused.
    const std::uint8_t channel = datagram[at + 1];
    if (channel >= nextReliable.size()) return PeerDatagram::Refused;
    const std::uint16_t sequence = read16(datagram, at + 2);
    // Set before any verdict, so an unsequenced Pass still tells the walk how many data bytes to
    // skip.
    dataBytes = read16(datagram, at + dataLengthOffset(number));
    if (dataBytes > kMaxPacketBytes) return PeerDatagram::OversizedPacket;
    // Unsequenced sends carry no reliable number to bound, so only their size is checked.
    if (number == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED) return PeerDatagram::Pass;
    if (!withinWindow(sequence, nextReliable[channel])) return PeerDatagram::Refused;
    if (number == ENET_PROTOCOL_COMMAND_SEND_RELIABLE) return PeerDatagram::Pass;
    // A fragment's own sequence and the sequence of its whole set must both fall in the window;
    // the set's total length is checked before the count, so an oversized message is counted as
    // such rather than refused.
    const std::uint16_t start = read16(datagram, at + offsetof(ENetProtocolSendFragment, startSequenceNumber));
    const std::uint32_t count = read32(datagram, at + offsetof(ENetProtocolSendFragment, fragmentCount));
    const std::uint32_t total = read32(datagram, at + offsetof(ENetProtocolSendFragment, totalLength));
    if (total > kMaxPacketBytes) return PeerDatagram::OversizedPacket;
    // For example, total 10 with count 11 is refused, as is a count of 0 or one above
    // kMaxFragments.
    if (count == 0 || count > kMaxFragments || count > total || !withinWindow(start, nextReliable[channel]))
        return PeerDatagram::Refused;
    return PeerDatagram::Pass;
}

bool isSend(std::uint8_t number) {
    return number == ENET_PROTOCOL_COMMAND_SEND_RELIABLE || number == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ||
           number == ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED;
}

}  // namespace

// The mask keeps the low twelve bits; the flag and session bits above them drop out, so a
// CONNECT's header always yields kNoPeerSlot.
std::optional<std::uint16_t> headerSlot(std::span<const std::uint8_t> datagram) {
    if (datagram.size() < kShortHeaderBytes) return std::nullopt;
    return static_cast<std::uint16_t>(read16(datagram, 0) & kNoPeerSlot);
}

std::optional<ConnectRequest> readConnect(std::span<const std::uint8_t> datagram) {
    const std::optional<std::size_t> start = commandsStart(datagram);
    // Stricter than headerSlot: compressed or too short datagrams also give nothing.
    if (!start || headerSlot(datagram) != kNoPeerSlot) return std::nullopt;
    // Exactly one CONNECT and nothing after it; extra bytes or commands mean this is not a connect
    // request.
    if (datagram.size() != *start + sizeof(ENetProtocolConnect)) return std::nullopt;
    // The mask drops the flag bits, so the acknowledge flag a CONNECT carries does not matter.
    if ((datagram[*start] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) return std::nullopt;
    // The offset counts from the datagram's first byte, so capConnectMtu can rewrite the same
    // buffer in place.
    return ConnectRequest{read32(datagram, *start + offsetof(ENetProtocolConnect, data)),
                          *start + offsetof(ENetProtocolConnect, mtu)};
}

// Only lowers: a request at or below mtu is left as it is. The request must come from readConnect
// on this same datagram.
void capConnectMtu(std::span<std::uint8_t> datagram, const ConnectRequest& request, std::uint32_t mtu) {
    if (read32(datagram, request.mtuOffset) <= mtu) return;
    for (int i = 0; i < 4; ++i) datagram[request.mtuOffset + i] = static_cast<std::uint8_t>(mtu >> (24 - 8 * i));
}

std::array<std::uint8_t, 52> connectDatagram(std::uint32_t connectId, std::uint32_t data) {
    // Ties the fixed 52 to ENet's struct sizes, so a change in them stops the build instead of
    // writing past the array.
    static_assert(sizeof(ENetProtocolHeader) + sizeof(ENetProtocolConnect) == 52);
    std::array<std::uint8_t, 52> bytes{};
    // The sent-time flag makes commands start after the full header, and the no-peer slot is what
    // readConnect requires.
    const std::uint16_t word = ENET_PROTOCOL_HEADER_FLAG_SENT_TIME | kNoPeerSlot;
    bytes[0] = static_cast<std::uint8_t>(word >> 8);
    bytes[1] = static_cast<std::uint8_t>(word);
    constexpr std::size_t at = sizeof(ENetProtocolHeader);
    bytes[at] = static_cast<std::uint8_t>(ENET_PROTOCOL_COMMAND_CONNECT) | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE;
    bytes[at + 1] = 0xFF;
    bytes[at + 3] = 1;                                                    // the first reliable command
    bytes[at + offsetof(ENetProtocolConnect, incomingSessionID)] = 0xFF;  // "whatever the host picks"
    bytes[at + offsetof(ENetProtocolConnect, outgoingSessionID)] = 0xFF;
    // The other fields take ENet's own defaults, so the server sees what a real client would ask
    // for; the MTU is capped on arrival.
    write32(bytes, at + offsetof(ENetProtocolConnect, mtu), ENET_HOST_DEFAULT_MTU);
    write32(bytes, at + offsetof(ENetProtocolConnect, windowSize), ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
    write32(bytes, at + offsetof(ENetProtocolConnect, channelCount), kNetChannels);
    write32(bytes, at + offsetof(ENetProtocolConnect, packetThrottleInterval), ENET_PEER_PACKET_THROTTLE_INTERVAL);
    write32(bytes, at + offsetof(ENetProtocolConnect, packetThrottleAcceleration),
            ENET_PEER_PACKET_THROTTLE_ACCELERATION);
    write32(bytes, at + offsetof(ENetProtocolConnect, packetThrottleDeceleration),
            ENET_PEER_PACKET_THROTTLE_DECELERATION);
    write32(bytes, at + offsetof(ENetProtocolConnect, connectID), connectId);
    write32(bytes, at + offsetof(ENetProtocolConnect, data), data);
    return bytes;
}

// Bytes 0 and 1 are the header, 2 to 5 the magic, 6 to 9 the cookie big-endian: cookie 0x01020304
// ends in 01 02 03 04.
std::array<std::uint8_t, kChallengeBytes> challengeDatagram(std::uint32_t cookie) {
    std::array<std::uint8_t, kChallengeBytes> bytes{0xFF, 0xFF};
    for (std::size_t i = 0; i < kChallengeMagic.size(); ++i) bytes[2 + i] = kChallengeMagic[i];
    write32(bytes, 6, cookie);
    return bytes;
}

std::optional<std::uint32_t> readChallenge(std::span<const std::uint8_t> datagram) {
    // Any length but kChallengeBytes is refused, so a challenge with extra bytes after the cookie
    // is not one.
    if (datagram.size() != kChallengeBytes || datagram[0] != 0xFF || datagram[1] != 0xFF) return std::nullopt;
    for (std::size_t i = 0; i < kChallengeMagic.size(); ++i)
        if (datagram[2 + i] != kChallengeMagic[i]) return std::nullopt;
    return read32(datagram, 6);
}

PeerDatagram checkPeerDatagram(std::span<const std::uint8_t> datagram, std::span<const std::uint16_t> nextReliable) {
    const std::optional<std::size_t> start = commandsStart(datagram);
    if (!start) return PeerDatagram::Refused;
    std::size_t at = *start;
    // A datagram ending exactly after its last command passes, and so does one that holds a header
    // and no command.
    for (int commands = 0; at < datagram.size(); ++commands) {
        // The 33rd command is refused, as is a command header cut off by the datagram's end.
        if (commands == kMaxCommandsPerDatagram || at + sizeof(ENetProtocolCommandHeader) > datagram.size())
            return PeerDatagram::Refused;
        const auto number = static_cast<std::uint8_t>(datagram[at] & ENET_PROTOCOL_COMMAND_MASK);
        const std::size_t bytes = commandBytes(number);
        // Unknown kinds, which commandBytes sizes as 0, and a fixed part running past the end are
        // refused before any of its fields is read.
        if (bytes == 0 || at + bytes > datagram.size()) return PeerDatagram::Refused;
        std::size_t dataBytes = 0;
        if (isSend(number)) {
            const PeerDatagram verdict = checkSend(datagram, at, number, nextReliable, dataBytes);
            if (verdict != PeerDatagram::Pass) return verdict;
        }
        at += bytes + dataBytes;
        // A dataLength claiming more bytes than remain lands here.
        if (at > datagram.size()) return PeerDatagram::Refused;
    }
    return PeerDatagram::Pass;
}

}  // namespace morvane

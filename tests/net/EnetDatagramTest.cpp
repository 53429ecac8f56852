// The gate's reading of raw ENet datagrams: a stranger's CONNECT, our
// challenge, and a peer's datagrams against the rules of our transport.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <vector>

#include "platform/EnetDatagram.h"
#include "platform/NetTransport.h"

namespace morvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, the network byte order ENet's protocol fields use.
void put16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

void put32(Bytes& bytes, std::uint32_t value) {
    put16(bytes, static_cast<std::uint16_t>(value >> 16));
    put16(bytes, static_cast<std::uint16_t>(value));
}

// A peer's datagram header: slot 3, with a sent time.
Bytes header() {
    // The flag bits and the peer slot 3 share the first 16-bit word. The second word is the sent
    // time, which the check does not judge.
    Bytes bytes;
    put16(bytes, ENET_PROTOCOL_HEADER_FLAG_SENT_TIME | 3);
    put16(bytes, 1234);
    return bytes;
}

// Every ENet command starts with these four bytes: the command with its flag bits, the channel,
// and the 16-bit reliable sequence number.
void commandHeader(Bytes& bytes, int command, std::uint8_t channel, std::uint16_t sequence) {
    bytes.push_back(static_cast<std::uint8_t>(command));
    bytes.push_back(channel);
    put16(bytes, sequence);
}

// The 16-bit length written here is what the check compares with kMaxPacketBytes, and exactly that
// many data bytes follow.
void reliable(Bytes& bytes, std::uint8_t channel, std::uint16_t sequence, std::uint16_t length) {
    commandHeader(bytes, int{ENET_PROTOCOL_COMMAND_SEND_RELIABLE} | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE, channel,
                  sequence);
    put16(bytes, length);
    bytes.insert(bytes.end(), length, 0xAB);
}

// The 1 is the unsequenced group, written before the data length, as in ENet's layout of this
// command.
void unsequenced(Bytes& bytes, std::uint16_t length) {
    commandHeader(bytes, int{ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED} | ENET_PROTOCOL_COMMAND_FLAG_UNSEQUENCED, 0, 0);
    put16(bytes, 1);
    put16(bytes, length);
    bytes.insert(bytes.end(), length, 0xCD);
}

// The fields follow ENet's fragment layout: start sequence (here the command's own), data length,
// fragment count, fragment number 0, total length and offset 0, then the data.
void fragment(Bytes& bytes, std::uint16_t sequence, std::uint32_t count, std::uint32_t total, std::uint16_t length) {
    commandHeader(bytes, int{ENET_PROTOCOL_COMMAND_SEND_FRAGMENT} | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE, 1,
                  sequence);
    put16(bytes, sequence);
    put16(bytes, length);
    put32(bytes, count);
    put32(bytes, 0);
    put32(bytes, total);
    put32(bytes, 0);
    bytes.insert(bytes.end(), length, 0xEF);
}

// The two 16-bit fields are the acknowledged sequence number and its sent time.
void acknowledge(Bytes& bytes) {
    commandHeader(bytes, ENET_PROTOCOL_COMMAND_ACKNOWLEDGE, 0xFF, 0);
    put16(bytes, 1);
    put16(bytes, 2);
}

struct PeerCase {
    const char* what;
    Bytes datagram;
    PeerDatagram verdict;
};

// Capture-less lambdas convert to this function pointer. The helper prepends the peer header
// before the command.
Bytes with(void (*add)(Bytes&)) {
    Bytes bytes = header();
    add(bytes);
    return bytes;
}

// For channel 0, with 100 delivered, sequences 101 through 100 + kReliableAhead pass, and 101 +
// kReliableAhead is refused. Sequence 60, behind the window, passes as a resend. Channel 2 is
// refused because lastDelivered names only channels 0 and 1. A fragment whose total length, 199 *
// 1024, exceeds kMaxPacketBytes is oversized. A count of 1000 pieces for 600 bytes is refused.
// Start 47 on channel 1, which has delivered 7, is past the window.
TEST(EnetDatagram, PeerDatagramsKeepToOurTransport) {
    // Channel 0 has delivered reliable number 100, channel 1 number 7.
    const std::vector<std::uint16_t> lastDelivered{100, 7};
    const std::vector<PeerCase> cases{
        {"an acknowledgement", with([](Bytes& b) { acknowledge(b); }), PeerDatagram::Pass},
        {"the next reliable message", with([](Bytes& b) { reliable(b, 0, 101, 20); }), PeerDatagram::Pass},
        {"a reliable message of the largest size", with([](Bytes& b) { reliable(b, 0, 101, kMaxPacketBytes); }),
         PeerDatagram::Pass},
        {"a reliable message at the end of the window", with([](Bytes& b) { reliable(b, 0, 100 + kReliableAhead, 1); }),
         PeerDatagram::Pass},
        {"an old reliable message again", with([](Bytes& b) { reliable(b, 0, 60, 1); }), PeerDatagram::Pass},
        {"a reliable message past the window", with([](Bytes& b) { reliable(b, 0, 101 + kReliableAhead, 1); }),
         PeerDatagram::Refused},
        {"a message too long", with([](Bytes& b) { reliable(b, 0, 101, kMaxPacketBytes + 1); }),
         PeerDatagram::OversizedPacket},
        {"a channel we do not have", with([](Bytes& b) { reliable(b, 2, 1, 1); }), PeerDatagram::Refused},
        {"an input", with([](Bytes& b) { unsequenced(b, 40); }), PeerDatagram::Pass},
        {"an input too long", with([](Bytes& b) { unsequenced(b, kMaxPacketBytes + 1); }),
         PeerDatagram::OversizedPacket},
        {"a fragment of a message we could send", with([](Bytes& b) { fragment(b, 8, 3, kMaxPacketBytes, 400); }),
         PeerDatagram::Pass},
        {"a fragment of a message too long", with([](Bytes& b) { fragment(b, 8, 200, 199 * 1024, 1000); }),
         PeerDatagram::OversizedPacket},
        {"a fragment in more pieces than bytes", with([](Bytes& b) { fragment(b, 8, 1000, 600, 1); }),
         PeerDatagram::Refused},
        {"a fragment past the window", with([](Bytes& b) { fragment(b, 7 + 40, 2, 600, 300); }), PeerDatagram::Refused},
        {"data cut short", with([](Bytes& b) {
             // The command claims 50 data bytes, but only 40 remain after the cut, so the length
             // runs past the datagram's end.
             reliable(b, 0, 101, 50);
             b.resize(b.size() - 10);
         }),
         PeerDatagram::Refused},
        {"more commands than ENet packs", with([](Bytes& b) {
             // The loop runs kMaxCommandsPerDatagram + 1 times, one acknowledgement past the
             // limit.
             for (int i = 0; i <= kMaxCommandsPerDatagram; ++i) acknowledge(b);
         }),
         PeerDatagram::Refused},
        {"an unreliable message",
         with([](Bytes& b) { commandHeader(b, ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE, 0, 101); }),
         PeerDatagram::Refused},
        {"a compressed datagram", Bytes{0xC0, 0x03, 0, 0, 0, 0, 0, 0}, PeerDatagram::Refused},
    };
    // Each case's text is attached to its failure, so a failing case can be found among the rest.
    for (const PeerCase& c : cases) EXPECT_EQ(checkPeerDatagram(c.datagram, lastDelivered), c.verdict) << c.what;
}

TEST(EnetDatagram, ReadsTheConnectEnetSends) {
    // The second argument comes back as request->data; the checks below use it to carry the
    // cookie.
    std::array<std::uint8_t, 52> connect = connectDatagram(0xDEADBEEF, 0x12345678);
    // A CONNECT is sent before any slot exists, so its header names no peer.
    EXPECT_EQ(headerSlot(connect), kNoPeerSlot);
    const std::optional<ConnectRequest> request = readConnect(connect);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->data, 0x12345678u);

    // The MTU is a big-endian 32-bit field at mtuOffset. After the cap its low two bytes hold
    // 1000, that is 0x03 and 0xE8.
    capConnectMtu(connect, *request, 1000);
    EXPECT_EQ(connect[request->mtuOffset + 2], 1000 >> 8);
    EXPECT_EQ(connect[request->mtuOffset + 3], 1000 & 0xFF);
    capConnectMtu(connect, *request, 4000);
    EXPECT_EQ(connect[request->mtuOffset + 2], 1000 >> 8) << "a cap never raises";

    // Only an exact 52-byte datagram reads as a CONNECT: one byte more or one byte less is
    // rejected.
    Bytes longer(connect.begin(), connect.end());
    longer.push_back(0);
    EXPECT_FALSE(readConnect(longer)) << "a CONNECT travels alone";
    EXPECT_FALSE(readConnect(std::span(connect).first(51)));
    Bytes forPeer(connect.begin(), connect.end());
    // Setting the low byte of the header's peer word to 3 gives the datagram a slot, so it no
    // longer reads as a stranger's CONNECT.
    forPeer[1] = 0x03;
    EXPECT_FALSE(readConnect(forPeer));
}

TEST(EnetDatagram, ChallengeIsReadOnlyAsOurs) {
    // A challenge carries the cookie back to the client.
    const std::array<std::uint8_t, kChallengeBytes> challenge = challengeDatagram(0xCAFEF00D);
    EXPECT_EQ(readChallenge(challenge), 0xCAFEF00Du);
    EXPECT_EQ(headerSlot(challenge), kNoPeerSlot) << "ENet finds no peer for it";
    // The check refuses it because its header marks it compressed. That is why ENet drops it
    // instead of treating it as a peer's data.
    EXPECT_EQ(checkPeerDatagram(challenge, std::vector<std::uint16_t>{0, 0}), PeerDatagram::Refused)
        << "compressed, so ENet without a compressor drops it";
    // A CONNECT, or a challenge with one byte of its marker changed, is not read as a challenge.
    EXPECT_FALSE(readChallenge(connectDatagram(1, 0)));
    std::array<std::uint8_t, kChallengeBytes> otherMagic = challenge;
    otherMagic[2] = 'X';
    EXPECT_FALSE(readChallenge(otherMagic));
}

}  // namespace
}  // namespace morvane

// seeds: fuzz/seeds/room-server-match.bin fuzz/seeds/room-server-crowd.bin
// The meeting server against up to eight strangers on a simulated network:
// the input is a script of connections, raw or well-formed messages,
// goodbyes, vanishings and passing time. A fault is a crash, a sanitizer
// report, a packet from the server that does not decode, or counts that do
// not add up afterwards (more rooms than allowed, more clients than open
// connections).
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "FuzzScript.h"
#include "net/RoomServer.h"
#include "platform/SimulatedNetwork.h"

namespace {

using namespace morvane;

constexpr int kEndpoints = 8;
constexpr int kMaxSteps = 4000;  // per input, so that one run stays short
const NetAddress kServerAddress{"server", 7777};
const ServerIdentity kIdentity{"1.0.0", 0xABCDEF};

ServerLimits limits() {
    ServerLimits limits;
    limits.maxRooms = 3;
    limits.maxClients = 6;
    limits.perAddress = 3;
    limits.helloTimeoutMs = 1000;
    limits.lobbyTimeoutMs = 3000;
    limits.malformedLimit = 4;
    return limits;
}

struct Stranger {
    std::unique_ptr<SimulatedLink> link;
    PeerId server = kNoPeer;
    bool open = false;  // connected from this side and not closed from either
};

class Run {
public:
    explicit Run(fuzz::FuzzScript& script) : script_(script) {}

    void play() {
        for (int steps = 0; !script_.done() && steps < kMaxSteps; ++steps) step(script_.byte());
    }

    // Once every goodbye and time-out has had time to arrive, the server
    // holds no more than it may and than are there.
    void settle() {
        for (int i = 0; i < 10; ++i) advance(SimulatedNetwork::kTimeoutMs / 4);
        int open = 0;
        for (const Stranger& stranger : strangers_) open += stranger.open ? 1 : 0;
        if (server_.rooms() > limits().maxRooms || server_.clients() > open || server_.clients() > limits().maxClients)
            __builtin_trap();
    }

private:
    void step(std::uint8_t op) {
        Stranger& stranger = strangers_[(op >> 4) % kEndpoints];
        switch (op % 8) {
            case 0: connect(stranger, (op >> 4) % kEndpoints); break;
            case 1:
                say(stranger, script_.chunk(), (script_.byte() & 1) != 0 ? NetChannel::Inputs : NetChannel::Control);
                break;
            case 2: send(stranger, message()); break;
            case 3:
                if (stranger.link && stranger.open) stranger.link->disconnect(stranger.server);
                stranger.open = false;
                break;
            case 4:
                stranger.link.reset();
                stranger.open = false;
                break;
            case 5: advance(script_.byte() * 10ull); break;
            case 6: advance(script_.byte() * 200ull); break;
            case 7:
                send(stranger,
                     Inputs{static_cast<std::uint8_t>(script_.byte() % kMaxSeats), script_.byte(), script_.byte(),
                            std::vector<WireInput>(1 + script_.byte() % 8)},
                     NetChannel::Inputs);
                break;
        }
    }

    // Strangers share a few hosts, so the limit per address is reached.
    void connect(Stranger& stranger, int index) {
        if (!stranger.link)
            stranger.link = network_.endpoint({"host" + std::to_string(index % 3), static_cast<std::uint16_t>(index)},
                                              {3, 2, 0, 0});
        if (stranger.open) return;
        stranger.server = stranger.link->connect(kServerAddress);
        stranger.open = true;
    }

    // A message near what a player says, codes among those handed out.
    Message message() {
        const std::uint8_t kind = script_.byte();
        const std::uint8_t a = script_.byte();
        const std::uint8_t b = script_.byte();
        switch (kind % 9) {
            case 0:
                return Hello{kProtocolVersion, (a & 1) != 0 ? kIdentity.version : "0.9", kIdentity.rulesHash + (a & 2)};
            case 1:
                return CreateRoom{static_cast<std::uint8_t>(kMinSeats + a % 3), static_cast<std::uint8_t>(1 + b % 2),
                                  (a & 0x80) != 0 ? std::optional(code(b)) : std::nullopt};
            case 2: return JoinRoom{code(a), static_cast<std::uint8_t>(1 + b % 2)};
            case 3: return Checksum{static_cast<std::uint8_t>(a % kMaxSeats), static_cast<std::uint32_t>(b) * 60, a};
            case 4: return Leave{};
            case 5: return Ping{a};
            case 6: return SeatLeft{static_cast<std::uint8_t>(a % kMaxSeats), false, b, false};
            case 7: return Rejoin{code(a), key(b), static_cast<std::uint32_t>(b) * 7};
            default: return MatchStart{a, static_cast<std::uint8_t>(kMinSeats + b % 3)};
        }
    }

    // A key the server handed out, or one near it.
    std::uint64_t key(std::uint8_t which) const {
        if (!keys_.empty() && which < 0xF0) return keys_[which % keys_.size()];
        return which;
    }

    RoomCode code(std::uint8_t which) const {
        if (!codes_.empty() && which < 0xF0) return codes_[which % codes_.size()];
        return RoomCode{'K', 'X', 'A', 'M', static_cast<char>(kRoomCodeLetters[which % kRoomCodeLetters.size()])};
    }

    void send(Stranger& stranger, const Message& message, NetChannel channel = NetChannel::Control) {
        say(stranger, encodeMessage(message), channel);
    }
    void say(Stranger& stranger, const std::vector<std::uint8_t>& bytes, NetChannel channel) {
        if (stranger.link && stranger.open) stranger.link->send(stranger.server, channel, bytes);
    }

    // Time passes; the server serves and the strangers hear what it said,
    // which must always decode. The codes it hands out are kept for joining.
    void advance(std::uint64_t ms) {
        network_.advance(ms);
        server_.serve(network_.nowMs());
        for (Stranger& stranger : strangers_) {
            if (!stranger.link) continue;
            while (std::optional<NetEvent> event = stranger.link->poll()) {
                if (event->kind == NetEvent::Kind::Disconnected && event->peer == stranger.server)
                    stranger.open = false;
                if (event->kind != NetEvent::Kind::Received) continue;
                const std::optional<Message> heard = decodeMessage(event->data);
                if (!heard) __builtin_trap();
                if (const auto* joined = std::get_if<RoomJoined>(&*heard); joined && codes_.size() < 16) {
                    codes_.push_back(joined->code);
                    keys_.push_back(joined->seatKey);
                }
            }
        }
    }

    fuzz::FuzzScript& script_;
    SimulatedNetwork network_{1};
    std::unique_ptr<SimulatedLink> serverLink_ = network_.endpoint(kServerAddress);
    RoomServer server_{*serverLink_, kIdentity, limits(), 42};
    std::array<Stranger, kEndpoints> strangers_{};
    std::vector<RoomCode> codes_;
    std::vector<std::uint64_t> keys_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvane::fuzz::FuzzScript script(std::span(data, size));
    Run run(script);
    run.play();
    run.settle();
    return 0;
}

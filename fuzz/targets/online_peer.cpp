// seeds: fuzz/seeds/online-peer-match.bin fuzz/seeds/online-peer-lies.bin fuzz/seeds/online-peer-meeting.bin
// One online peer against a server that says anything: the input is a script
// of messages a fake server endpoint sends (raw bytes, or messages built near
// what an honest server would say), interleaved with frames of play, holds
// and idle time. A fault is a crash, a sanitizer report, a packet from the
// peer that does not decode, or a peer that neither plays on nor ends once
// the server falls silent.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzScript.h"
#include "online/OnlinePeer.h"
#include "platform/SimulatedNetwork.h"

namespace {

using namespace morvane;

constexpr std::uint64_t kFrameMs = 16;
constexpr int kMaxFrames = 6000;  // per input, so that one run stays short
const NetAddress kServer{"server", 1};
// Short waits, so that a silent server is given up on within kSilenceFrames.
constexpr OnlineTimeouts kTimeouts{400, 1200, 800};
constexpr int kSilenceFrames = 1200 / kFrameMs + 60;

// A few integers stepped by the seats' buttons.
struct SmallMatch {
    std::array<std::uint32_t, 3> values{};
    FrameCues step(const FrameInput& input) {
        for (const PlayerInput& player : input.players)
            values[player.held % 3] = values[player.held % 3] * 33 + player.held + player.pressed;
        ++values[2];
        return {};
    }
    std::uint64_t checksum() const { return (std::uint64_t{values[0]} << 32) ^ values[1] ^ values[2]; }
    bool operator==(const SmallMatch&) const = default;
};

using Peer = OnlinePeer<SmallMatch>;

class Run {
public:
    explicit Run(fuzz::FuzzScript& script) : script_(script) {
        const std::uint8_t request = script_.byte();
        const int seats = kMinSeats + request % (kMaxSeats - kMinSeats + 1);
        const int local = 1 + (request >> 2) % (seats - 1);
        if ((request & 0x40) != 0)
            peer_.joinRoom(kCode, local);
        else
            peer_.createRoom(seats, local, (request & 0x80) != 0 ? std::optional(kCode) : std::nullopt);
        asked_ = {static_cast<std::uint8_t>(seats), static_cast<std::uint8_t>(local)};
    }

    void play() {
        while (!script_.done() && frames_ < kMaxFrames) step(script_.byte());
    }

    // The server falls silent: the peer must end, wait on its caller after a
    // refusal, or play on by itself.
    void silence() {
        const int before = peer_.session() ? peer_.session()->frame() : 0;
        for (int i = 0; i < kSilenceFrames && peer_.stage() != OnlineStage::Ended; ++i) tick(true);
        if (peer_.stage() == OnlineStage::Ended) return;
        if (peer_.stage() == OnlineStage::Connecting && peer_.refusal()) return;
        if (peer_.stage() == OnlineStage::Playing && peer_.session()->frame() > before) return;
        __builtin_trap();
    }

    void report() const {
        if (peer_.session() && peer_.desyncReport().empty()) __builtin_trap();
    }

private:
    static constexpr RoomCode kCode{'K', 'X', 'A', 'M', 'Z'};

    void step(std::uint8_t op) {
        switch (op % 17) {
            case 0: say(script_.chunk(), NetChannel::Control); break;
            case 1: say(script_.chunk(), NetChannel::Inputs); break;
            case 2: ticks(script_.byte(), true); break;
            case 3: ticks(script_.byte(), false); break;
            case 4:
                network_.advance(script_.byte() * 50ull);
                pump();
                break;
            case 5: room(script_.byte()); break;
            case 6: start(script_.byte()); break;
            case 7: inputs(); break;
            case 8: seatLeft(); break;
            case 9: checksum(); break;
            case 10: send(Refused{static_cast<Refusal>(1 + script_.byte() % kLastRefusal)}); break;
            case 11: send(Pong{static_cast<std::uint32_t>(network_.nowMs()) - script_.byte()}); break;
            case 12:
                if (script_.byte() == 0xD1) server_->disconnect(client_);
                break;
            case 13:
                send(SeatWaiting{static_cast<std::uint8_t>(script_.byte() % kMaxSeats),
                                 static_cast<std::uint16_t>(script_.byte() * 40)});
                break;
            case 14:
                send(SeatHeld{seatOf(script_.byte()), nearConfirmed(script_.byte()), script_.byte() == 0xF0});
                break;
            case 15: send(SeatBack{seatOf(script_.byte()), nearConfirmed(script_.byte())}); break;
            case 16: rejoined(script_.byte()); break;
        }
    }

    // The room asked for, or one made of the script's bits.
    void room(std::uint8_t how) {
        if ((how & 1) != 0) {
            const auto seats = static_cast<std::uint8_t>((how & 2) != 0 ? asked_[0] : 2 + (how >> 2) % 3);
            const auto first = static_cast<std::uint8_t>((how & 0x20) != 0 ? 0 : (how >> 6) % seats);
            send(RoomJoined{kCode, seats, first, asked_[1]});
            room_ = seats;
        } else {
            send(RoomJoined{kCode, asked_[0], 0, asked_[1]});
            room_ = asked_[0];
        }
    }

    void start(std::uint8_t how) {
        const std::uint8_t seats = (how & 1) != 0 ? static_cast<std::uint8_t>(kMinSeats + how / 2 % 3) : room_;
        send(MatchStart{script_.u32(), seats});
    }

    // Inputs for a seat: where it left off (honest), or anywhere near the
    // present; the buttons follow from seat and frame unless the script says.
    void inputs() {
        const std::uint8_t seat = script_.byte() % kMaxSeats;
        const std::uint8_t where = script_.byte();
        const int count = 1 + script_.byte() % 16;
        const bool ownButtons = (where & 0x80) != 0;
        const int present = peer_.session() ? peer_.session()->frame() : 0;
        const std::int64_t first = (where & 0x7F) == 0 ? next_[seat] : std::max(0, present + (where & 0x7F) - 64);
        Inputs message{seat,
                       static_cast<std::uint32_t>(std::max(0, present - script_.byte())),
                       static_cast<std::uint32_t>(first),
                       {}};
        for (int i = 0; i < count; ++i)
            message.inputs.push_back(ownButtons ? WireInput{script_.byte(), 0} : buttons(seat, first + i));
        if ((where & 0x7F) == 0) next_[seat] = static_cast<int>(first) + count;
        send(message, (where & 0x40) != 0 ? NetChannel::Control : NetChannel::Inputs);
    }

    void seatLeft() {
        const std::uint8_t seat = script_.byte() % kMaxSeats;
        const std::uint8_t where = script_.byte();
        const int confirmed = peer_.session() ? peer_.session()->confirmed() : 0;
        const int from = where == 0 ? next_[seat] : std::max(0, confirmed + where - 128);
        send(SeatLeft{seat, (where & 1) != 0, static_cast<std::uint32_t>(from), (where & 2) != 0});
    }

    static std::uint8_t seatOf(std::uint8_t byte) { return byte % kMaxSeats; }
    std::uint32_t nearConfirmed(std::uint8_t offset) const {
        const int confirmed = peer_.session() ? peer_.session()->confirmed() : 0;
        return static_cast<std::uint32_t>(std::max(0, confirmed + offset - 64));
    }

    // A return's answer, asked for or not, with turns near the present (the
    // decoder already refuses those that do not hold together).
    void rejoined(std::uint8_t how) {
        Rejoined back{kCode, room_, 0, asked_[1], {}, {}};
        for (int seat = 0; seat < kMaxSeats; ++seat) {
            const std::uint8_t turn = script_.byte();
            if ((turn & 1) == 0) continue;
            const auto from = static_cast<std::int32_t>(nearConfirmed(script_.byte()));
            back.turns[seat].push_back({from, (turn & 2) != 0 ? std::optional(from + turn / 4) : std::nullopt});
            if ((turn & 4) != 0 && (turn & 2) == 0) back.settledUntil[seat] = static_cast<std::uint32_t>(from + 30);
        }
        if ((how & 1) != 0) back.firstSeat = static_cast<std::uint8_t>(how / 2 % kMaxSeats);
        send(back);
    }

    // A checksum on the grid or off it, with this machine's own value where
    // it has one, as an agreeing machine would send.
    void checksum() {
        const std::uint8_t seat = script_.byte() % kMaxSeats;
        const std::uint8_t how = script_.byte();
        const auto frame = static_cast<std::uint32_t>((how & 0x80) != 0 ? how : (how % 8 + 1) * kChecksumEvery);
        std::uint64_t value = script_.u32();
        if ((how & 0x40) == 0 && peer_.session())
            value = peer_.session()->checksumAfter(static_cast<int>(frame)).value_or(value);
        send(Checksum{seat, frame, value});
    }

    static WireInput buttons(int seat, std::int64_t frame) {
        return {static_cast<std::uint8_t>(seat * 37 + frame / 20), static_cast<std::uint8_t>(frame % 9 == 0 ? 1 : 0)};
    }

    void send(const Message& message, NetChannel channel = NetChannel::Control) {
        say(encodeMessage(message), channel);
    }
    void say(const std::vector<std::uint8_t>& bytes, NetChannel channel) {
        if (client_ != kNoPeer) server_->send(client_, channel, bytes);
    }

    void ticks(int count, bool playing) {
        for (int i = 0; i < count && frames_ < kMaxFrames; ++i) tick(playing);
    }

    // 16 ms: the fake server hears the peer (whose every packet must decode),
    // the peer pumps and plays or holds.
    void tick(bool playing) {
        ++frames_;
        network_.advance(kFrameMs);
        pump();
        if (peer_.stage() != OnlineStage::Playing) return;
        if (!playing) return peer_.hold();
        std::array<WireInput, kMaxSeats> own{};
        for (int i = 0; i < peer_.localSeats(); ++i) own[i] = buttons(peer_.firstSeat() + i, frames_);
        peer_.play(std::span(own.data(), static_cast<std::size_t>(peer_.localSeats())));
    }

    void pump() {
        while (std::optional<NetEvent> event = server_->poll()) {
            if (event->kind == NetEvent::Kind::Connected) client_ = event->peer;
            if (event->kind == NetEvent::Kind::Received && !decodeMessage(event->data)) __builtin_trap();
        }
        peer_.pump(network_.nowMs());
    }

    fuzz::FuzzScript& script_;
    SimulatedNetwork network_{1};
    std::unique_ptr<SimulatedLink> server_ = network_.endpoint(kServer, {5, 3, 0, 0});
    std::unique_ptr<SimulatedLink> machine_ = network_.endpoint({"machine", 1}, {5, 3, 0, 0});
    Peer peer_{*machine_, OnlineSetup{kServer, "1.0.0", 7, 2, kTimeouts},
               [](const MatchStart&) { return SmallMatch{}; }};
    PeerId client_ = kNoPeer;
    std::array<std::uint8_t, 2> asked_{};  // seats and own seats asked for
    std::uint8_t room_ = 2;
    std::array<int, kMaxSeats> next_{};  // per seat: the frame its honest inputs go on from
    int frames_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    morvane::fuzz::FuzzScript script(std::span(data, size));
    Run run(script);
    run.play();
    run.silence();
    run.report();
    return 0;
}

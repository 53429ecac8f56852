// morvane-loadtest: fills a morvane-server with rooms of four simulated
// players that greet, meet and send inputs sixty times a second, as real
// machines would, and reports how many rooms stayed whole and how long the
// server took to pass an input on. Every loop is bounded in count and time.
//   morvane-loadtest --server 127.0.0.1:7788 --rooms 250 --seconds 300
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/Messages.h"
#include "platform/EnetTransport.h"
#include "replay/RulesHash.h"

namespace morvane {
namespace {

// kFrame is 16667 µs, about 1/60 s, which gives the sixty inputs a second.
constexpr int kSeats = 4;
constexpr auto kFrame = std::chrono::microseconds(16667);

using Clock = std::chrono::steady_clock;

// rulesHash stays 0 unless --data is given.
struct Options {
    NetAddress server{"127.0.0.1", 7788};
    int rooms = 10;
    int seconds = 10;
    std::string version = MORVANE_VERSION;
    std::uint64_t rulesHash = 0;
};

struct Player {
    std::unique_ptr<EnetTransport> transport;
    PeerId server = kNoPeer;
    bool connected = false;
    std::optional<RoomCode> code;
    int seat = -1;
    bool playing = false;
    // This is set on a disconnect or a refusal. From then on, play sends nothing for this player.
    bool lost = false;
    std::uint32_t nextFrame = 0;
    // As a game does: every packet repeats the frames some other seat has not
    // acknowledged, so a lost packet leaves no gap.
    std::array<std::uint32_t, kSeats> received{};  // per seat: frames 0 .. received - 1 are in
    std::array<std::uint32_t, kSeats> ackedBy{};   // per seat: it holds this player's frames before this
    // Set from SeatLeft. sendInputs skips these seats, so a departed player's acknowledgements and
    // received frames no longer limit the others.
    unsigned gone = 0;                             // a bit per seat whose player left
};

// The load's player's buttons at a frame: they change three times a second.
WireInput loadInput(std::uint32_t frame, int seat) {
    // The value changes every 20 frames, which at 60 frames a second is three times a second. For
    // example, seat 1 sends 1 for frames 0..19 and 2 for frames 20..39, and values wrap modulo 16.
    return {static_cast<std::uint8_t>((frame / 20 + static_cast<std::uint32_t>(seat)) % 16), 0};
}

struct Room {
    std::array<Player, kSeats> players;
};

// Arguments are read in pairs, so an odd trailing argument is ignored. atoi gives 0 for text that
// is not a number, and the clamps then raise it to 1. Any unknown name fails the whole parse.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--server") {
            const std::optional<NetAddress> address = parseNetAddress(value, 7788);
            if (!address) return std::nullopt;
            options.server = *address;
        } else if (name == "--rooms") {
            options.rooms = std::clamp(std::atoi(value.c_str()), 1, 1000);
        } else if (name == "--seconds") {
            options.seconds = std::clamp(std::atoi(value.c_str()), 1, 3600);
        } else if (name == "--data") {
            options.rulesHash = hashRuleFiles(value + "/Data");
        } else {
            return std::nullopt;
        }
    }
    return options;
}

void send(Player& player, NetChannel channel, const Message& message) {
    player.transport->send(player.server, channel, encodeMessage(message));
}

class Load {
public:
    // Creates options.rooms default rooms, each with kSeats players that have no transport yet.
    explicit Load(const Options& options) : options_(options), rooms_(options.rooms) {}

    // Each player gets a client transport and starts a connect. Connections complete later,
    // through Connected events in handle. The first transport that fails aborts the whole run.
    bool connectAll() {
        std::string error;
        for (Room& room : rooms_) {
            for (Player& player : room.players) {
                player.transport = EnetTransport::client(1, error);
                if (!player.transport) {
                    std::fprintf(stderr, "morvane-loadtest: %s\n", error.c_str());
                    return false;
                }
                player.server = player.transport->connect(options_.server);
            }
        }
        return true;
    }

    // Until every room plays or the time is up.
    void meet(Clock::time_point deadline) {
        for (int round = 0; Clock::now() < deadline && round < 100000; ++round) {
            bool everyonePlays = true;
            for (Room& room : rooms_) {
                for (int seat = 0; seat < kSeats; ++seat) handle(room, seat, 0);
                for (const Player& player : room.players) everyonePlays = everyonePlays && player.playing;
            }
            if (everyonePlays) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // nowUs is computed once per frame, so every player's stamp for a frame is that frame's start
    // time. Each frame's end is measured from start, so a frame that overruns is followed at once
    // by the next one without sleeping.
    void play(Clock::time_point until) {
        const Clock::time_point start = Clock::now();
        for (std::uint32_t frame = 0; Clock::now() < until; ++frame) {
            // A uint32 holds about 4295 s of microseconds, which is more than the 3600-second cap
            // on --seconds.
            const std::uint32_t nowUs = microsSince(start);
            for (Room& room : rooms_) {
                for (int seat = 0; seat < kSeats; ++seat) {
                    Player& player = room.players[seat];
                    handle(room, seat, nowUs);
                    if (!player.playing || player.lost) continue;
                    // There are kStamps = 1024 slots, so a slot is reused after 1024 frames, about
                    // 17 s.
                    sentAtUs_[frame % kStamps] = nowUs;
                    sendInputs(player, frame);
                }
            }
            // Between frames the first room's players listen each
            // millisecond, so that a relayed input is timed to within one;
            // the others listen once a frame, as a game does.
            const Clock::time_point next = start + kFrame * (frame + 1);
            // At most 32 listens of about 1 ms each, and the loop also stops at the frame's end,
            // 16.7 ms after its start. sleep_until then covers whatever is left of the frame.
            for (int listen = 0; listen < 32 && Clock::now() < next; ++listen) {
                const std::uint32_t at = microsSince(start);
                for (int seat = 0; seat < kSeats; ++seat) handle(rooms_.front(), seat, at);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::this_thread::sleep_until(next);
        }
    }

    // A room is "whole" when all four players play and none is lost; it has "started" when any one
    // plays. Percentiles index the sorted samples: with 200 samples, the median is element 100 and
    // p99 is element 198. The bytes rate divides by rooms × 4 × --seconds.
    void report() const {
        int whole = 0;
        int started = 0;
        for (const Room& room : rooms_) {
            bool allPlaying = true;
            bool anyPlaying = false;
            for (const Player& player : room.players) {
                allPlaying = allPlaying && player.playing && !player.lost;
                anyPlaying = anyPlaying || player.playing;
            }
            whole += allPlaying ? 1 : 0;
            started += anyPlaying ? 1 : 0;
        }
        std::vector<std::uint32_t> latencies = latenciesUs_;
        std::sort(latencies.begin(), latencies.end());
        auto at = [&](double share) {
            return latencies.empty()
                       ? 0u
                       : latencies[std::min(latencies.size() - 1, static_cast<std::size_t>(share * latencies.size()))];
        };
        std::uint64_t sent = 0;
        for (const Room& room : rooms_)
            for (const Player& player : room.players) sent += player.transport ? player.transport->bytesSent() : 0;
        const double playerSeconds = static_cast<double>(rooms_.size() * kSeats) * options_.seconds;
        std::printf(
            "load: rooms %zu started %d whole %d relay_us median %u p99 %u max %u samples %zu "
            "sent_bytes_per_player_second %.0f\n",
            rooms_.size(), started, whole, at(0.5), at(0.99), latencies.empty() ? 0u : latencies.back(),
            latencies.size(), sent / playerSeconds);
    }

private:
    static constexpr std::uint32_t kStamps = 1024;

    static std::uint32_t microsSince(Clock::time_point start) {
        return static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    }

    // Drains at most 1000 events for one seat. A nowUs of 0 marks calls made outside timed play,
    // from meet and joinWhenConnected, and those record no latency. handle may reenter itself
    // through joinWhenConnected.
    void handle(Room& room, int index, std::uint32_t nowUs) {
        Player& player = room.players[index];
        for (int events = 0; events < 1000; ++events) {
            std::optional<NetEvent> event = player.transport->poll();
            if (!event) return;
            if (event->kind == NetEvent::Kind::Disconnected) {
                player.lost = true;
                continue;
            }
            if (event->kind == NetEvent::Kind::Connected) {
                player.connected = true;
                send(player, NetChannel::Control, Hello{kProtocolVersion, options_.version, options_.rulesHash});
                if (index == 0) send(player, NetChannel::Control, CreateRoom{kSeats, 1, std::nullopt});
                continue;
            }
            const std::optional<Message> message = decodeMessage(event->data);
            if (!message) continue;
            if (const auto* joined = std::get_if<RoomJoined>(&*message)) {
                player.code = joined->code;
                player.seat = joined->firstSeat;
                // Only seat 0 creates the room, so the other three seats are joined from here.
                // Each wait for a connection can take up to about 2000 ms.
                if (index == 0)
                    for (int other = 1; other < kSeats; ++other) joinWhenConnected(room, other, joined->code);
            } else if (std::holds_alternative<MatchStart>(*message)) {
                player.playing = true;
            } else if (const auto* inputs = std::get_if<Inputs>(&*message)) {
                heard(player, *inputs);
                // For example, firstFrame 100 with 5 inputs gives newest 104, whose stamp is in
                // slot 104 % 1024. Only the first room is timed, because only it is polled every
                // millisecond. Samples stop at ten million.
                const auto newest = static_cast<std::uint32_t>(inputs->firstFrame + inputs->inputs.size() - 1);
                const std::uint32_t sent = sentAtUs_[newest % kStamps];
                if (nowUs != 0 && &room == &rooms_.front() && nowUs >= sent && latenciesUs_.size() < 10'000'000)
                    latenciesUs_.push_back(nowUs - sent);
            } else if (const auto* left = std::get_if<SeatLeft>(&*message)) {
                player.gone |= 1u << left->seat;
            } else if (const auto* refused = std::get_if<Refused>(&*message)) {
                std::fprintf(stderr, "morvane-loadtest: refused: %s\n", refusalText(refused->reason).c_str());
                player.lost = true;
            }
        }
    }

    // received advances only along a contiguous run. With received at 10, a packet of frames 8..12
    // skips 8 and 9 and moves it to 11, 12, then 13, while a packet starting at 14 leaves it at
    // 10. ackedBy takes the max, so a late packet cannot move it back.
    static void heard(Player& player, const Inputs& inputs) {
        if (inputs.seat >= kSeats) return;
        std::uint32_t& received = player.received[inputs.seat];
        for (std::size_t i = 0; i < inputs.inputs.size(); ++i)
            if (inputs.firstFrame + i == received) ++received;
        player.ackedBy[inputs.seat] = std::max(player.ackedBy[inputs.seat], inputs.ackFrame);
    }

    // The frames up to `frame` that some other seat still lacks, at most a
    // packet's worth, with what this player holds of the others'.
    static void sendInputs(Player& player, std::uint32_t frame) {
        std::uint32_t from = frame;
        std::uint32_t holds = frame;
        for (int seat = 0; seat < kSeats; ++seat) {
            if (seat == player.seat || (player.gone & (1u << seat)) != 0) continue;
            from = std::min(from, player.ackedBy[seat]);
            holds = std::min(holds, player.received[seat]);
        }
        // This caps the run at kMaxInputFrames frames ending at frame. The conditional avoids an
        // unsigned wrap while frame + 1 is still below the cap.
        from = std::max(from, frame + 1 > kMaxInputFrames ? frame + 1 - kMaxInputFrames : 0u);
        std::vector<WireInput> run;
        for (std::uint32_t f = from; f <= frame; ++f) run.push_back(loadInput(f, player.seat));
        send(player, NetChannel::Inputs, Inputs{static_cast<std::uint8_t>(player.seat), holds, from, std::move(run)});
    }

    // Polls this seat up to 2000 times, 1 ms apart, until it connects. JoinRoom is sent after the
    // loop even if the connection never came.
    void joinWhenConnected(Room& room, int index, const RoomCode& code) {
        Player& player = room.players[index];
        for (int wait = 0; wait < 2000 && !player.connected; ++wait) {
            handle(room, index, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        send(player, NetChannel::Control, JoinRoom{code, 1});
    }

    Options options_;
    std::vector<Room> rooms_;
    std::array<std::uint32_t, kStamps> sentAtUs_{};
    std::vector<std::uint32_t> latenciesUs_;
};

}  // namespace
}  // namespace morvane

// Exits with 2 for bad arguments and 1 when a transport cannot be made. Meeting gets up to 30 s,
// and the play time counts from when meeting ends.
int main(int argc, char** argv) {
    const std::optional<morvane::Options> options = morvane::parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: morvane-loadtest --server HOST:PORT [--rooms N] [--seconds S] [--data RUN_FOLDER]\n");
        return 2;
    }
    morvane::Load load(*options);
    if (!load.connectAll()) return 1;
    using namespace std::chrono;
    load.meet(morvane::Clock::now() + seconds(30));
    load.play(morvane::Clock::now() + seconds(options->seconds));
    load.report();
    return 0;
}

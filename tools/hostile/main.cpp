// morvane-hostile: what an attacker would send a morvane-server, aimed at a
// server of one's own on loopback (it refuses any other address). Every loop
// is bounded in count and time.
//   morvane-hostile --server 127.0.0.1:PORT --flood 2000 --seconds 5 [--data RUN_FOLDER]
//       CONNECTs from strangers that never finish, while an honest pair of
//       players connects, opens a room and joins it halfway through
//   morvane-hostile --server 127.0.0.1:PORT --peers 64 --seconds 2
//       peers that finish the handshake, then send unfinished fragments,
//       parked reliable messages, oversized messages and datagrams
//   morvane-hostile --server 127.0.0.1:PORT --messages 60000 --seconds 3 [--data RUN_FOLDER]
//       one connection that opens a room of two seats it plays both of
//       (so its match starts at once), then sends inputs for its own seat,
//       that many a second, each in a datagram of its own, until the server
//       lets it go
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "HonestPair.h"
#include "RawPeer.h"
#include "platform/EnetDatagram.h"
#include "replay/RulesHash.h"

namespace morvane {
namespace {

using Clock = std::chrono::steady_clock;

// The flood's CONNECTs go round-robin over these sockets, so 2000 connects put 125 on each source
// port.
constexpr int kFloodSockets = 16;     // source ports the flood comes from
// The loop's deadline runs this far past the flood's own length, so a pair that starts late still
// has time to meet.
constexpr int kPairGraceSeconds = 5;  // for the pair to meet after the flood
constexpr auto kPeerRound = std::chrono::milliseconds(20);

// After a successful parse, exactly one of flood, peers and messages is above zero, and that one
// picks the mode.
struct Options {
    NetAddress server{"127.0.0.1", 7788};
    int flood = 0;
    int peers = 0;
    int messages = 0;  // a second
    int seconds = 5;
    std::uint64_t rulesHash = 0;
};

// Reads arguments as name/value pairs, so a trailing name with no value is ignored. Any unknown
// name rejects the whole line. A non-numeric count reads as 0 from atoi and is then clamped up to
// 1.
std::optional<Options> parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--server") {
            const std::optional<NetAddress> address = parseNetAddress(value, 7788);
            // The host must start with "127."; a host name such as localhost fails this prefix
            // test and rejects the line.
            if (!address || address->host.rfind("127.", 0) != 0) return std::nullopt;
            options.server = *address;
        } else if (name == "--flood") {
            options.flood = std::clamp(std::atoi(value.c_str()), 1, 100000);
        } else if (name == "--messages") {
            options.messages = std::clamp(std::atoi(value.c_str()), 1, 1000000);
        } else if (name == "--peers") {
            options.peers = std::clamp(std::atoi(value.c_str()), 1, 1000);
        } else if (name == "--seconds") {
            options.seconds = std::clamp(std::atoi(value.c_str()), 1, 120);
        } else if (name == "--data") {
            // The rules hash stays 0 when --data is absent.
            options.rulesHash = hashRuleFiles(value + "/Data");
        } else {
            return std::nullopt;
        }
    }
    // Adding the three tests as integers counts the modes asked for; zero modes or two modes both
    // give a usage error.
    if ((options.flood > 0) + (options.peers > 0) + (options.messages > 0) != 1) return std::nullopt;
    return options;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct FloodTally {
    std::uint64_t sent = 0;
    std::uint64_t sentBytes = 0;
    std::uint64_t replies = 0;
    std::uint64_t replyBytes = 0;
};

// Reads with no wait, and takes at most 10000 datagrams per socket per call, so one busy socket
// cannot hold the flood loop forever.
void drainReplies(const std::vector<std::unique_ptr<LoopbackSocket>>& sockets, FloodTally& tally) {
    for (const auto& socket : sockets) {
        for (int read = 0; read < 10000; ++read) {
            const std::optional<Datagram> reply = socket->receive(0);
            if (!reply) break;
            ++tally.replies;
            tally.replyBytes += reply->size();
        }
    }
}

int flood(const Options& options) {
    std::vector<std::unique_ptr<LoopbackSocket>> sockets;
    for (int i = 0; i < kFloodSockets; ++i) sockets.push_back(std::make_unique<LoopbackSocket>(options.server.port));
    HonestPair pair(options.server, options.rulesHash);
    std::mt19937 random(std::random_device{}());
    FloodTally tally;
    const Clock::time_point start = Clock::now();
    const auto length = std::chrono::seconds(options.seconds);
    const Clock::time_point deadline = start + length + std::chrono::seconds(kPairGraceSeconds);
    bool pairStarted = false;
    double metAt = -1;
    for (int round = 0; round < 1000000 && Clock::now() < deadline; ++round) {
        const double elapsed = secondsSince(start);
        // The target count ramps up linearly and is capped at the flood size. With --flood 2000
        // and --seconds 5, 2.5 s in gives due 1000, and any round that fell behind catches up in
        // one burst.
        const auto due = static_cast<std::uint64_t>(std::min(1.0, elapsed / options.seconds) * options.flood);
        for (; tally.sent < due; ++tally.sent) {
            const auto connect = connectDatagram(random(), 0);
            // Every attempt counts toward sent, but only successful sends add to sentBytes, which
            // the amplification figure divides by.
            if (sockets[tally.sent % sockets.size()]->send(connect)) tally.sentBytes += connect.size();
        }
        drainReplies(sockets, tally);
        // The honest pair starts halfway through the flood, at 2.5 s for --seconds 5. Failing to
        // start aborts the run with status 1.
        if (!pairStarted && elapsed >= options.seconds / 2.0) {
            std::string error;
            if (!pair.start(error)) {
                std::fprintf(stderr, "morvane-hostile: %s\n", error.c_str());
                return 1;
            }
            pairStarted = true;
            metAt = -1;
        }
        if (pairStarted) pair.step();
        // Records the flood time at which the pair first met; it stays -1 if the pair never meets.
        if (pairStarted && pair.met() && metAt < 0) metAt = elapsed;
        // The loop ends early only when every connect has gone out and the pair has met or failed.
        // Otherwise it runs until the deadline or the round cap.
        if ((metAt >= 0 || pair.failed()) && tally.sent == static_cast<std::uint64_t>(options.flood)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Waits so that replies still in flight are counted by the final drain.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    drainReplies(sockets, tally);
    std::printf("flood: connects %llu bytes %llu replies %llu reply_bytes %llu amplification %.3f\n",
                static_cast<unsigned long long>(tally.sent), static_cast<unsigned long long>(tally.sentBytes),
                static_cast<unsigned long long>(tally.replies), static_cast<unsigned long long>(tally.replyBytes),
                tally.sentBytes > 0 ? static_cast<double>(tally.replyBytes) / tally.sentBytes : 0.0);
    std::printf("pair: met %s after %.3f s of the flood (started at %.3f s)\n", pair.met() ? "yes" : "no", metAt,
                options.seconds / 2.0);
    // The exit status reflects only whether the pair met; the amplification figure is reported but
    // never judged.
    return pair.met() ? 0 : 1;
}

int peers(const Options& options) {
    std::vector<std::unique_ptr<RawPeer>> peers;
    std::mt19937 random(std::random_device{}());
    int connected = 0;
    // Handshakes run one after another, each with a 500 ms wait, before any hostile traffic
    // starts.
    for (int i = 0; i < options.peers; ++i) {
        peers.push_back(std::make_unique<RawPeer>(options.server.port));
        connected += peers.back()->handshake(random(), 500) ? 1 : 0;
    }
    const Clock::time_point until = Clock::now() + std::chrono::seconds(options.seconds);
    std::uint64_t bytes = 0;
    int stillThere = 0;
    for (int round = 0; round < 100000 && Clock::now() < until; ++round) {
        // The count is reset every round, so the printed figure is how many peers were still there
        // in the last round.
        stillThere = 0;
        for (const auto& peer : peers) {
            // A peer the server has said goodbye to sends nothing this round, but answer() is
            // called on it again every round.
            if (!peer->answer()) continue;
            ++stillThere;
            // The channel alternates between 0 and 1 from round to round.
            bytes += peer->sendUnfinishedFragments(static_cast<std::uint8_t>(round % 2));
            bytes += peer->sendParkedReliables(static_cast<std::uint8_t>(round % 2));
            bytes += peer->sendOversizedFragment();
            bytes += peer->sendOversizedMessage();
            bytes += peer->sendHugeDatagram();
        }
        std::this_thread::sleep_for(kPeerRound);
    }
    std::uint64_t datagrams = 0;
    for (const auto& peer : peers) datagrams += peer->datagramsSent();
    std::printf("peers: asked %d connected %d still_there %d datagrams %llu bytes %llu\n", options.peers, connected,
                stillThere, static_cast<unsigned long long>(datagrams), static_cast<unsigned long long>(bytes));
    // Success means every peer finished its handshake; how many are still there does not affect
    // the status.
    return connected == options.peers ? 0 : 1;
}

// Greets, then floods: how long the server takes to let the connection go.
int messages(const Options& options) {
    std::string error;
    std::unique_ptr<EnetTransport> transport = EnetTransport::client(1, error);
    if (!transport) {
        std::fprintf(stderr, "morvane-hostile: %s\n", error.c_str());
        return 1;
    }
    const PeerId server = transport->connect(options.server);
    const Clock::time_point connectBy = Clock::now() + std::chrono::seconds(5);
    bool connected = false;
    // Waiting for the connection is bounded both by 5 s and by 5000 rounds of 1 ms.
    for (int round = 0; round < 5000 && !connected && Clock::now() < connectBy; ++round) {
        while (std::optional<NetEvent> event = transport->poll())
            connected = connected || event->kind == NetEvent::Kind::Connected;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!connected) {
        std::fprintf(stderr, "morvane-hostile: could not connect\n");
        return 1;
    }
    transport->send(server, NetChannel::Control,
                    encodeMessage(Hello{kProtocolVersion, MORVANE_VERSION, options.rulesHash}));
    transport->send(server, NetChannel::Control, encodeMessage(CreateRoom{2, 2, std::nullopt}));
    // Gives the server time to handle the greeting and the room before the inputs begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Encoded once; the same bytes are sent for every message.
    const std::vector<std::uint8_t> input = encodeMessage(Inputs{0, 0, 0, {WireInput{}}});
    const Clock::time_point start = Clock::now();
    const Clock::time_point until = start + std::chrono::seconds(options.seconds);
    std::uint64_t sent = 0;
    double droppedAt = -1;
    std::string why = "nothing";
    for (int round = 0; round < 1000000 && droppedAt < 0 && Clock::now() < until; ++round) {
        // The target is cumulative: at 60000 a second, 0.5 s in gives due 30000.
        const auto due = static_cast<std::uint64_t>(secondsSince(start) * options.messages);
        // Stops for this round at the first refused send. The shortfall is retried next round,
        // because due does not reset.
        for (; sent < due && transport->send(server, NetChannel::Inputs, input); ++sent) {
        }
        while (std::optional<NetEvent> event = transport->poll()) {
            // A plain disconnect sets the time but leaves why as "nothing"; only a Refused message
            // gives a reason.
            if (event->kind == NetEvent::Kind::Disconnected) droppedAt = secondsSince(start);
            if (event->kind != NetEvent::Kind::Received) continue;
            const std::optional<Message> message = decodeMessage(event->data);
            // A Refused message records both its reason and the time. A later event in the same
            // drain can overwrite the time.
            if (const auto* refused = message ? std::get_if<Refused>(&*message) : nullptr) {
                why = refusalText(refused->reason);
                droppedAt = secondsSince(start);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::printf("messages: sent %llu dropped %s after %.3f s (%s)\n", static_cast<unsigned long long>(sent),
                droppedAt >= 0 ? "yes" : "no", droppedAt, why.c_str());
    // Passes only when the server let the connection go within one second of the first input.
    return droppedAt >= 0 && droppedAt <= 1.0 ? 0 : 1;
}

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
    const std::optional<morvane::Options> options = morvane::parse(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: morvane-hostile --server 127.x.x.x:PORT (--flood N | --peers N | --messages PER_SECOND) "
                     "[--seconds S] [--data RUN_FOLDER]\n");
        return 2;
    }
    // The messages mode is tested first; parse has already ensured that only one mode is set.
    if (options->messages > 0) return morvane::messages(*options);
    return options->flood > 0 ? morvane::flood(*options) : morvane::peers(*options);
}

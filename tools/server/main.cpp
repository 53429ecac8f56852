// morvane-server: the meeting place of online versus. Listens on UDP (and,
// given --websocket, on TCP for browsers), keeps rooms in memory only (and
// quick-match ratings, given --ratings, in SQLite), and prints a line of
// figures now and then. Stops on Ctrl+C or SIGTERM, telling every connected
// player. Between events it sleeps until its next deadline, so an idle server
// costs next to nothing.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "JoinedTransport.h"
#include "ServerOptions.h"
#include "SqliteLadder.h"
#include "WebSocketTransport.h"
#include "board/RuleTables.h"
#include "core/GameFolders.h"
#include "net/RoomServer.h"
#include "online/OnlineVersus.h"
#include "online/Referee.h"
#include "platform/EnetTransport.h"
#include "replay/RulesHash.h"

namespace {

// The one thing the operating system hands us outside the loop: the wish to
// stop. A signal handler can only set a flag.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// While anyone is connected ENet's own timers (resending, pings) run only
// when the host is serviced, so the server wakes at least this often; with
// nobody there, only its own deadlines wake it.
constexpr std::uint64_t kServiceEveryMs = 10;
constexpr std::uint64_t kLongestSleepMs = 1000;
// How long a stopping server goes on servicing the host, so that its
// goodbyes are sent again where a first try was lost.
constexpr std::uint64_t kGoodbyeMs = 500;

morvane::RefereeMaker versusReferee(std::shared_ptr<const morvane::RuleTables> rules) {
    return [rules](const morvane::MatchStart& start) -> std::unique_ptr<morvane::MatchReferee> {
        return std::make_unique<morvane::Referee<morvane::OnlineVersus>>(
            morvane::OnlineVersus::start(rules, start.seats), start);
    };
}

// One line of "name value" pairs, for people and for grep alike.
void printReport(const morvane::RoomServer& server, const morvane::EnetTransport& transport,
                 const morvane::WebSocketTransport* door) {
    const morvane::ServerCounters& c = server.counters();
    const morvane::TransportCounters& t = transport.counters();
    const std::pair<const char*, std::uint64_t> figures[] = {
        {"rooms", static_cast<std::uint64_t>(server.rooms())},
        {"clients", static_cast<std::uint64_t>(server.clients())},
        {"opened", c.roomsOpened},
        {"started", c.matchesStarted},
        {"relayed", c.relayed},
        {"malformed", c.malformed},
        {"refused", c.refused},
        {"rate-limited", c.rateLimited},
        {"wrong-codes", c.wrongCodes},
        {"offenders", c.offenders},
        {"held-off", c.heldOff},
        {"idle", c.idleDropped},
        {"judged", c.judged},
        {"out-of-step", c.outOfStep},
        {"handed-over", c.handedOver},
        {"returned", c.returned},
        {"queued", static_cast<std::uint64_t>(server.queued())},
        {"quick", c.quickMatches},
        {"rated", c.rated},
        {"ladder-failed", c.ladderFailed},
        {"watchers", c.watchers},
        {"oversized", t.oversizedDatagrams + t.oversizedPackets},
        {"refused-datagrams", t.refusedDatagrams},
        {"strangers", t.strangerDatagrams},
        {"challenges", t.challengesSent},
        {"bad-cookies", t.badCookies},
        {"kernel-drops", t.kernelDrops},
    };
    std::string line;
    for (const auto& [name, value] : figures) {
        if (!line.empty()) line += ' ';
        line.append(name).append(" ").append(std::to_string(value));
    }
    if (door != nullptr) {
        const morvane::WebSocketCounters& w = door->counters();
        const std::pair<const char*, std::uint64_t> doorFigures[] = {
            {"ws-refused", w.refusedConnections},
            {"ws-origins", w.wrongOrigins},
            {"ws-handshakes", w.handshakeTimeouts},
            {"ws-faults", w.faults},
            {"ws-slow", w.slowReaders},
            {"ws-silent", w.silent},
        };
        for (const auto& [name, value] : doorFigures)
            line.append(" ").append(name).append(" ").append(std::to_string(value));
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Until the server's next deadline or the next report, within the bounds above.
int sleepMs(const morvane::RoomServer& server, std::uint64_t now, std::uint64_t nextReport) {
    std::uint64_t until = std::min(server.nextDeadlineMs(), nextReport);
    until = std::min(until, now + (server.clients() > 0 ? kServiceEveryMs : kLongestSleepMs));
    return static_cast<int>(until > now ? until - now : 0);
}

// Both doors at once: the WebSocket door waits on ENet's socket beside its own.
void waitForEither(morvane::EnetTransport& transport, morvane::WebSocketTransport* door, int timeoutMs) {
    if (door == nullptr) return transport.wait(timeoutMs);
    door->wait(timeoutMs, transport.socketHandle());
    transport.wait(0);
}

void flushBoth(morvane::EnetTransport& transport, morvane::WebSocketTransport* door) {
    transport.flush();
    if (door != nullptr) door->flush();
}

// Tells everyone, then services the hosts while the goodbyes go out.
void stopServing(morvane::RoomServer& server, morvane::NetTransport& joined, morvane::EnetTransport& transport,
                 morvane::WebSocketTransport* door) {
    const int told = server.shutDown();
    flushBoth(transport, door);
    const std::uint64_t until = nowMs() + (told > 0 ? kGoodbyeMs : 0);
    while (nowMs() < until) {
        waitForEither(transport, door, 5);
        while (joined.poll()) {
        }
        flushBoth(transport, door);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<morvane::ServerOptions> options = morvane::parseServerOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "morvane-server: %s\n%s\n", error.c_str(), morvane::kServerUsage);
        return 2;
    }
    if (options->help) {
        std::printf("%s\n", morvane::kServerUsage);
        return 0;
    }
    std::string problem;
    const std::optional<morvane::GameFolders> folders = morvane::settleGameFolders(
        morvane::cluesOfThisProcess(options->dataFolder, MORVANE_DATA_FROM_PROGRAM), problem);
    if (!folders) {
        std::fprintf(stderr, "morvane-server: %s\n", problem.c_str());
        return 2;
    }
    const morvane::ServerIdentity identity{MORVANE_VERSION, morvane::hashRuleFiles(folders->records)};
    // The referee plays every match on the rules the players must have.
    auto rules = std::make_shared<morvane::RuleTables>();
    if (const std::optional<morvane::RuleError> ruleError = rules->load(folders->records)) {
        std::fprintf(stderr, "morvane-server: %s\n", ruleError->text().c_str());
        return 2;
    }
    const std::unique_ptr<morvane::Ladder> ladder = morvane::openServerLadder(options->ratingsFolder, error);
    if (!ladder) {
        std::fprintf(stderr, "morvane-server: %s\n", error.c_str());
        return 1;
    }
    if (options->ratingsFolder.empty())
        std::printf("morvane-server: ratings are not kept: without --ratings DIR they last while the server runs\n");
    else
        std::printf("morvane-server: ratings kept in %s\n",
                    morvane::ratingDatabasePath(options->ratingsFolder).c_str());
    std::unique_ptr<morvane::EnetTransport> transport = morvane::EnetTransport::listen(
        options->address, morvane::EnetLimits{options->limits.maxClients, options->limits.perAddress}, error);
    if (!transport) {
        std::fprintf(stderr, "morvane-server: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<morvane::WebSocketTransport> door;
    if (options->websocket) {
        morvane::WebSocketLimits limits;
        limits.maxConnections = options->limits.maxClients;
        limits.perAddress = options->limits.perAddress;
        limits.origins = options->origins;
        door = morvane::WebSocketTransport::listen(*options->websocket, std::move(limits), error);
        if (!door) {
            std::fprintf(stderr, "morvane-server: %s\n", error.c_str());
            return 1;
        }
    }
    std::optional<morvane::JoinedTransport> joined;
    if (door) joined.emplace(*transport, *door);
    morvane::NetTransport& served = joined ? static_cast<morvane::NetTransport&>(*joined) : *transport;
    std::random_device entropy;
    const std::uint64_t seed = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
    transport->sendEachAtOnce(false);
    morvane::RoomServer server(served, identity, options->limits, seed, versusReferee(rules), ladder.get());
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::printf("morvane-server %s listening on %s:%u\n", MORVANE_VERSION, options->address.host.c_str(),
                transport->port());
    if (door) std::printf("morvane-server: WebSocket door on %s:%u\n", options->websocket->host.c_str(), door->port());
    std::fflush(stdout);
    const bool reports = options->reportEveryMs > 0;
    std::uint64_t nextReport = reports ? nowMs() + options->reportEveryMs : UINT64_MAX;
    while (stopRequested == 0) {
        waitForEither(*transport, door.get(), sleepMs(server, nowMs(), nextReport));
        server.serve(nowMs());
        flushBoth(*transport, door.get());
        if (!reports || nowMs() < nextReport) continue;
        nextReport += options->reportEveryMs;
        printReport(server, *transport, door.get());
    }
    stopServing(server, served, *transport, door.get());
    std::printf("morvane-server: stopped\n");
    return 0;
}

// morvane-server: the meeting place of online versus. Listens on UDP, keeps
// rooms in memory only, and prints a line of figures now and then. Stops on
// Ctrl+C or SIGTERM, telling every connected player.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <random>
#include <string>

#include "ServerOptions.h"
#include "core/GameFolders.h"
#include "net/RoomServer.h"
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
    std::unique_ptr<morvane::EnetTransport> transport =
        morvane::EnetTransport::listen(options->address, options->limits.maxClients, error);
    if (!transport) {
        std::fprintf(stderr, "morvane-server: %s\n", error.c_str());
        return 1;
    }
    std::random_device entropy;
    const std::uint64_t seed = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
    transport->sendEachAtOnce(false);
    morvane::RoomServer server(*transport, identity, options->limits, seed);
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::printf("morvane-server %s listening on %s:%u\n", MORVANE_VERSION, options->address.host.c_str(),
                transport->port());
    std::fflush(stdout);
    std::uint64_t nextReport = nowMs() + options->reportEveryMs;
    while (stopRequested == 0) {
        transport->wait(1);
        server.serve(nowMs());
        transport->flush();
        if (options->reportEveryMs == 0 || nowMs() < nextReport) continue;
        nextReport += options->reportEveryMs;
        const morvane::ServerCounters& counters = server.counters();
        std::printf(
            "rooms %d clients %d opened %llu started %llu relayed %llu malformed %llu refused %llu\n", server.rooms(),
            server.clients(), static_cast<unsigned long long>(counters.roomsOpened),
            static_cast<unsigned long long>(counters.matchesStarted), static_cast<unsigned long long>(counters.relayed),
            static_cast<unsigned long long>(counters.malformed), static_cast<unsigned long long>(counters.refused));
        std::fflush(stdout);
    }
    std::printf("morvane-server: stopped\n");
    return 0;
}

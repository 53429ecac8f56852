// morvane-lineproxy: a bad line, both ways, between clients and a server on
// loopback, where no kernel emulation is at hand. Ends by itself after
// --seconds, or on Ctrl+C or SIGTERM, and prints what it did to the datagrams.
//   morvane-lineproxy --listen 127.0.0.1:0 --to 127.0.0.1:7788 --impair 150:50:20 [--outage 20:3]
#include <chrono>
#include <csignal>
#include <cstdio>

#include "LineProxy.h"

namespace {

// The one thing the operating system hands us outside the loop: the wish to
// stop. A signal handler can only set a flag.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

constexpr int kLongestWaitMs = 50;

void printCounts(const char* way, const morvane::DirectionCounts& c) {
    const auto n = [](std::uint64_t value) { return static_cast<unsigned long long>(value); };
    std::printf("lineproxy: %s received %llu sent %llu lost %llu doubled %llu cut %llu overflow %llu\n", way,
                n(c.received), n(c.sent), n(c.lost), n(c.doubled), n(c.cut), n(c.overflow));
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<morvane::LineProxyOptions> options = morvane::parseLineProxyOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr,
                     "morvane-lineproxy: %s\nusage: morvane-lineproxy --listen 127.0.0.1:PORT --to 127.0.0.1:PORT "
                     "--impair DELAY_MS:JITTER_MS:LOSS_PERCENT [--outage START_S:SECONDS] [--seconds N] [--seed N]\n",
                     error.c_str());
        return 2;
    }
    std::optional<morvane::LineProxy> proxy = morvane::LineProxy::open(*options, error);
    if (!proxy) {
        std::fprintf(stderr, "morvane-lineproxy: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::printf("morvane-lineproxy listening on 127.0.0.1:%u\n", proxy->port());
    std::fflush(stdout);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(options->seconds);
    while (stopRequested == 0 && Clock::now() < end) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        proxy->serve(static_cast<std::uint64_t>(elapsed), kLongestWaitMs);
    }
    std::printf("lineproxy: clients %zu refused %llu\n", proxy->clients(),
                static_cast<unsigned long long>(proxy->refusedClients()));
    printCounts("up", proxy->up());
    printCounts("down", proxy->down());
    return 0;
}

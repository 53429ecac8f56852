/*
 * Runs two headless network commands: watching an online match as a spectator up to a chosen frame
 * and printing the checksum seen there, and fetching the server's table of top players. Both
 * follow the same order: parse the server address, build an OnlineSetup, open a client transport,
 * pump the connection once per tick until done or out of ticks, then leave and flush. Exit code 2
 * means bad options, rules or setup; 1 means a failure after the transport existed; 0 means
 * success.
 */
#include "WatchRun.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include "SimOnlineSetup.h"
#include "online/MatchWatcher.h"
#include "online/OnlineReplay.h"
#include "online/OnlineVersus.h"
#include "platform/EnetTransport.h"

namespace morvane {

namespace {

using Clock = std::chrono::steady_clock;
// One frame at 60 frames a second: 1,000,000 / 60 is about 16,667 microseconds.
constexpr auto kFrame = std::chrono::microseconds(16667);

// Milliseconds on the steady clock, which never jumps back, for the pump calls' timing.
std::uint64_t nowMs() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// LIVE, or a room's code in either case.
std::optional<std::optional<RoomCode>> watchedRoom(const std::string& text) {
    // An engaged outer optional with an empty inner one means "watch whatever is live"; an empty
    // outer optional means the text was rejected.
    if (text == "LIVE" || text == "live") return std::optional<RoomCode>();
    // Only exact-length text can be a code; a shorter or longer string is refused before any
    // letter is looked at.
    if (text.size() != kRoomCodeLength) return std::nullopt;
    RoomCode code{};
    // Letters are upper-cased first, so a code typed in lower case is accepted as the same room.
    for (std::size_t i = 0; i < kRoomCodeLength; ++i) code[i] = static_cast<char>(std::toupper(text[i]));
    if (!validRoomCode(code)) return std::nullopt;
    return std::optional<RoomCode>(code);
}

}  // namespace

int runWatch(const SimOptions& options, const GameFolders& folders) {
    const std::optional<NetAddress> server = parseNetAddress(options.online, 7788);
    const std::optional<std::optional<RoomCode>> room = watchedRoom(options.watch);
    // Either failure prints the same usage line and returns 2, like other bad command-line input.
    if (!server || !room) {
        std::fprintf(stderr, "morvane-sim: --watch needs a server HOST:PORT and a room code of %zu letters or LIVE\n",
                     kRoomCodeLength);
        return 2;
    }
    // The rule tables are loaded here, and a load error stops the run before any network work.
    auto rules = std::make_shared<RuleTables>();
    if (const std::optional<RuleError> error = rules->load(folders.records)) {
        std::fprintf(stderr, "morvane-sim: %s\n", error->text().c_str());
        return 2;
    }
    std::optional<OnlineSetup> setup = simOnlineSetup(options, folders, *server);
    if (!setup) return 2;
    std::string error;
    // A transport failure returns 1, not 2, since the options themselves were valid.
    std::unique_ptr<EnetTransport> udp = EnetTransport::client(kClientConnections, error);
    if (!udp) {
        std::fprintf(stderr, "morvane-sim: %s\n", error.c_str());
        return 1;
    }
    // The lambda captures a const shared pointer, so the tables stay alive for each match start
    // the watcher reports.
    const std::shared_ptr<const RuleTables> shared = rules;
    MatchWatcher<OnlineVersus> watcher(
        *udp, std::move(*setup), [shared](const MatchStart& start) { return OnlineVersus::start(shared, start.seats); },
        *room);
    // The match may be long: as long as a replay may be, at most.
    Clock::time_point next = Clock::now();
    // 60 × 60 × 60 × 4 = 864,000 ticks, which is four hours at 60 ticks a second.
    for (long tick = 0; tick < 60L * 60 * 60 * 4; ++tick) {
        watcher.pump(nowMs());
        // Comparing with >= relies on the stage enum listing every ended stage at or after Over.
        if (watcher.stage() >= WatchStage::Over) break;
        const Referee<OnlineVersus>* run = watcher.referee();
        // Stops once the referee has reached the asked frame, which is the frame checkSumAfter is
        // then asked for.
        if (run != nullptr && run->frame() >= options.frames) break;
        next += kFrame;
        // Sleeping until an accumulated deadline, not for a fixed span, keeps the ticks from
        // drifting by the time each pump takes.
        std::this_thread::sleep_until(next);
    }
    const Referee<OnlineVersus>* run = watcher.referee();
    // Empty when no referee was ever made or it has no checksum for that frame.
    const std::optional<std::uint64_t> seen = run != nullptr ? run->checksumAfter(options.frames) : std::nullopt;
    // Kept as a player's replay is, to play back and verify alike.
    const bool kept = seen && keepWatchedReplay(watcher, folders.records);
    watcher.leave();
    // Flushed after leave, so whatever leave queued is handed to the transport before the function
    // returns.
    udp->flush();
    if (!seen) {
        std::fprintf(stderr, "morvane-sim: %s\n",
                     watcher.problem().empty() ? "the watched match ended before the frame asked for"
                                               : watcher.problem().c_str());
        return 1;
    }
    // The rollback and longest fields are written as literal zeros, so the line has the same
    // fields the players print.
    std::printf("online: frames %d rollbacks 0 longest 0 checksum %016llx\n", options.frames,
                static_cast<unsigned long long>(*seen));
    // A checksum printed but a replay not kept still fails the run with 1.
    return kept ? 0 : 1;
}

// One line a player: place, name, rating, rated rounds; the player's own
// rating first when it has one.
int printTopPlayers(const SimOptions& options, const GameFolders& folders) {
    const std::optional<NetAddress> server = parseNetAddress(options.online, 7788);
    if (!server) {
        std::fprintf(stderr, "morvane-sim: --top needs a server HOST:PORT\n");
        return 2;
    }
    std::optional<OnlineSetup> setup = simOnlineSetup(options, folders, *server);
    if (!setup) return 2;
    std::string error;
    std::unique_ptr<EnetTransport> udp = EnetTransport::client(kClientConnections, error);
    if (!udp) {
        std::fprintf(stderr, "morvane-sim: %s\n", error.c_str());
        return 1;
    }
    PeerLink link(*udp, std::move(*setup));
    link.askRatings();
    // 60 × 20 = 1,200 ticks of one frame each; the loop also ends early once the link reports it
    // has ended.
    for (int tick = 0; tick < 60 * 20 && link.stage() != OnlineStage::Ended; ++tick) {  // twenty seconds at most
        link.beginPump(nowMs());
        // Drains every pending message before endPump is called.
        while (link.next(std::nullopt)) {
        }
        link.endPump(std::nullopt);
        // A partial table keeps the loop going; only a complete one ends it early.
        if (link.ratings() && link.ratings()->complete()) break;
        // Unlike runWatch, this sleeps a fixed frame after each tick's work, so ticks may run
        // longer than a frame.
        std::this_thread::sleep_for(kFrame);
    }
    const auto& table = link.ratings();
    link.leave();
    udp->flush();
    // With no table, the link's own problem is printed if it has one, else a generic message.
    if (!table) {
        std::fprintf(stderr, "morvane-sim: %s\n", link.problem().empty() ? "no table came" : link.problem().c_str());
        return 1;
    }
    // Places are counted from 1 in the loop below; the own rating has no place.
    if (table->own) std::printf("own %u\n", static_cast<unsigned>(table->own->rating));
    for (std::size_t i = 0; i < table->rows.size(); ++i)
        std::printf("%zu %s %u %u\n", i + 1, table->rows[i].name.c_str(), static_cast<unsigned>(table->rows[i].rating),
                    static_cast<unsigned>(table->rows[i].matches));
    return 0;
}

}  // namespace morvane

#include "online/OnlineReplay.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"

namespace morvane {

namespace {

// What a replay of an online match is made of, whoever played or watched it.
struct PlayedMatch {
    int seats = 0;
    int frames = 0;  // every seat's input is known before this frame
    std::uint32_t seed = 0;
    const VersusMatch* last = nullptr;  // the match after `frames` frames
    std::function<const SeatTurns&(int seat)> turnsOf;
    std::function<WireInput(int seat, int frame)> inputAt;
};

std::optional<Replay> replayOf(const PlayedMatch& played) {
    if (played.last == nullptr || static_cast<std::uint32_t>(played.frames) > kMaxReplayFrames) return std::nullopt;
    Replay replay;
    replay.kind = ReplayKind::Versus;
    replay.seedTicks = played.seed;
    SeatStreams streams;
    streams.seats = static_cast<std::uint8_t>(played.seats);
    // A turn that starts past the end is not in the replay; one that ends
    // past it lasts to the end.
    for (int seat = 0; seat < played.seats; ++seat) {
        for (ComputerTurn turn : played.turnsOf(seat)) {
            if (turn.from > played.frames) break;
            if (turn.until && *turn.until > played.frames) turn.until.reset();
            streams.computerTurns[seat].push_back(turn);
        }
    }
    streams.frames.resize(static_cast<std::size_t>(played.frames));
    for (int frame = 0; frame < played.frames; ++frame)
        for (int seat = 0; seat < played.seats; ++seat) streams.frames[frame][seat] = played.inputAt(seat, frame);
    replay.online = std::move(streams);
    const VersusMatch& match = *played.last;
    replay.finalChecksum = match.checksum();
    replay.outcome.time = played.frames;
    for (int slot = 0; slot < kVersusSlotCount; ++slot)
        replay.outcome.wins[slot] = static_cast<std::uint8_t>(match.players[slot].wins);
    return replay;
}

bool keep(std::optional<Replay> replay, const std::string& dataFolder) {
    if (!replay) {
        std::fprintf(stderr, "the online match's replay was not kept: it ran longer than a replay may\n");
        return false;
    }
    stampReplay(*replay, dataFolder);
    return saveReplay(versusReplayPath(dataFolder), *replay);
}

}  // namespace

std::optional<Replay> onlineReplay(const RollbackSession<OnlineVersus>& session, std::uint32_t seed) {
    // Inputs may be known for frames not yet played: the replay ends at the
    // frame shown at the latest.
    const int frames = std::min(session.confirmed(), session.frame());
    const auto* last = session.worldAfter(frames);
    return replayOf({session.seats(), frames, seed, last != nullptr ? &last->match.match : nullptr,
                     [&](int seat) -> const SeatTurns& { return session.computerTurns(seat); },
                     [&](int seat, int frame) { return session.inputAt(seat, frame); }});
}

bool keepOnlineReplay(const RollbackSession<OnlineVersus>& session, std::uint32_t seed, const std::string& dataFolder) {
    return keep(onlineReplay(session, seed), dataFolder);
}

std::optional<Replay> watchedReplay(const MatchWatcher<OnlineVersus>& watcher) {
    const Referee<OnlineVersus>* run = watcher.referee();
    if (run == nullptr || !watcher.start()) return std::nullopt;
    return replayOf({watcher.start()->seats, run->frame(), watcher.start()->seed, &run->match().match,
                     [run](int seat) -> const SeatTurns& { return run->computerTurns(seat); },
                     [&watcher](int seat, int frame) { return watcher.inputAt(seat, frame); }});
}

bool keepWatchedReplay(const MatchWatcher<OnlineVersus>& watcher, const std::string& dataFolder) {
    if (watcher.referee() == nullptr) return false;  // nothing was watched
    return keep(watchedReplay(watcher), dataFolder);
}

}  // namespace morvane

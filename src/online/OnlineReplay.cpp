#include "online/OnlineReplay.h"

#include <algorithm>
#include <cstdio>

#include "replay/ReplayFile.h"
#include "replay/ReplayStore.h"

namespace morvane {

std::optional<Replay> onlineReplay(const RollbackSession<OnlineVersus>& session, std::uint32_t seed) {
    // Inputs may be known for frames not yet played: the replay ends at the
    // frame shown at the latest.
    const int frames = std::min(session.confirmed(), session.frame());
    const auto* last = session.worldAfter(frames);
    if (last == nullptr || static_cast<std::uint32_t>(frames) > kMaxReplayFrames) return std::nullopt;
    Replay replay;
    replay.kind = ReplayKind::Versus;
    replay.seedTicks = seed;
    SeatStreams streams;
    streams.seats = static_cast<std::uint8_t>(session.seats());
    // A turn that starts past the end is not in the replay; one that ends
    // past it lasts to the end.
    for (int seat = 0; seat < session.seats(); ++seat) {
        for (ComputerTurn turn : session.computerTurns(seat)) {
            if (turn.from > frames) break;
            if (turn.until && *turn.until > frames) turn.until.reset();
            streams.computerTurns[seat].push_back(turn);
        }
    }
    streams.frames.resize(static_cast<std::size_t>(frames));
    for (int frame = 0; frame < frames; ++frame)
        for (int seat = 0; seat < session.seats(); ++seat) streams.frames[frame][seat] = session.inputAt(seat, frame);
    replay.online = std::move(streams);
    const VersusMatch& match = last->match.match;
    replay.finalChecksum = match.checksum();
    replay.outcome.time = frames;
    for (int slot = 0; slot < kVersusSlotCount; ++slot)
        replay.outcome.wins[slot] = static_cast<std::uint8_t>(match.players[slot].wins);
    return replay;
}

bool keepOnlineReplay(const RollbackSession<OnlineVersus>& session, std::uint32_t seed, const std::string& dataFolder) {
    std::optional<Replay> replay = onlineReplay(session, seed);
    if (!replay) {
        std::fprintf(stderr, "the online match's replay was not kept: it ran longer than a replay may\n");
        return false;
    }
    stampReplay(*replay, dataFolder);
    return saveReplay(versusReplayPath(dataFolder), *replay);
}

}  // namespace morvane

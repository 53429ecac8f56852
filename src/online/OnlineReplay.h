// An online match kept as a replay: every seat's confirmed input, so that it
// plays back offline exactly as the machines played it, and is kept as the
// last versus match like one played here.
#pragma once

#include <optional>
#include <string>

#include "online/MatchWatcher.h"
#include "online/OnlineVersus.h"
#include "online/RollbackSession.h"
#include "replay/Replay.h"

namespace morvane {

// The match up to its last confirmed frame, with its outcome there (the
// session corrected since the last input arrived); nothing when the match
// ran longer than a replay may.
std::optional<Replay> onlineReplay(const RollbackSession<OnlineVersus>& session, std::uint32_t seed);

// Stamps it and saves it as the data folder's last versus match; false
// (reported on stderr) when there is nothing to save or the write failed.
bool keepOnlineReplay(const RollbackSession<OnlineVersus>& session, std::uint32_t seed, const std::string& dataFolder);

// A spectator's: the match as far as the server's run had stepped it, which
// plays back as the players' own replays do.
std::optional<Replay> watchedReplay(const MatchWatcher<OnlineVersus>& watcher);
bool keepWatchedReplay(const MatchWatcher<OnlineVersus>& watcher, const std::string& dataFolder);

}  // namespace morvane

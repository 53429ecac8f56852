// The quick-match ladder as the server sees it: players known by the hash of
// their key, each with a Glicko-2 rating, changed only by recording a match
// the server's referee saw end. Kept in memory (MemoryLadder) or, by the
// server with a data folder, in SQLite (tools/server/SqliteLadder).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerKey.h"
#include "net/Glicko2.h"

namespace morvane {

// Names are stored as the players gave them, but no longer than this (cut at
// a character boundary of UTF-8).
inline constexpr std::size_t kLadderNameBytes = 32;
// The most players top() lists.
inline constexpr int kLadderTopLimit = 100;

struct LadderEntry {
    PlayerId player{};
    std::string name;
    Rating rating;
    int matches = 0;

    bool operator==(const LadderEntry&) const = default;
};

struct MatchOutcome {
    std::uint64_t matchId = 0;  // the server's own number of the match; one outcome per number
    PlayerId winner{};
    PlayerId loser{};  // a player who left the match lost it
    std::string winnerName, loserName;
    std::int64_t playedAt = 0;  // seconds since 1970, UTC
};

// What record() did: the match's ratings, or a sentence for the log saying
// why nothing was stored. Read like std::expected: true when rated, and *
// and -> give the ratings.
struct RecordResult {
    std::optional<RatedMatch> rated;
    bool alreadyRecorded = false;  // the match was recorded before: `rated` is what it gave then
    std::string error;

    explicit operator bool() const { return rated.has_value(); }
    const RatedMatch& operator*() const { return *rated; }
    const RatedMatch* operator->() const { return &*rated; }
};

class Ladder {
public:
    virtual ~Ladder() = default;

    // nullopt: never rated.
    [[nodiscard]] virtual std::optional<LadderEntry> player(const PlayerId& player) = 0;
    // Rates the match and stores both players' new ratings as one whole; a
    // matchId already recorded changes nothing and returns the ratings it
    // gave then.
    [[nodiscard]] virtual RecordResult record(const MatchOutcome& outcome) = 0;
    // Best first: by rating, then the surer rating, then the player's id.
    // Counts outside 0..kLadderTopLimit are taken as the nearest bound.
    [[nodiscard]] virtual std::vector<LadderEntry> top(int count) = 0;
};

std::string boundedLadderName(std::string_view name);

// Why the outcome cannot be rated whoever keeps the ladder, or nothing.
std::optional<std::string> outcomeProblem(const MatchOutcome& outcome);

// The order of top(): true when a comes before b.
bool ranksAbove(const LadderEntry& a, const LadderEntry& b);

}  // namespace morvane

// Players in a map by id; the matches recorded are remembered by number so
// that recording one twice changes nothing, as in the database.
#include "net/MemoryLadder.h"

#include <algorithm>

namespace morvane {

// Returns a copy of the stored entry, or nothing for a player that no recorded match has named;
// unlike entryOf, it never adds one.
std::optional<LadderEntry> MemoryLadder::player(const PlayerId& player) {
    const auto found = players_.find(player);
    if (found == players_.end()) return std::nullopt;
    return found->second;
}

// Adds a default entry only for an id not seen before and writes the id into it; a known player's
// entry comes back unchanged. References stay valid because std::map never moves its nodes.
LadderEntry& MemoryLadder::entryOf(const PlayerId& player) {
    const auto [at, made] = players_.try_emplace(player);
    if (made) at->second.player = player;
    return at->second;
}

RecordResult MemoryLadder::record(const MatchOutcome& outcome) {
    if (std::optional<std::string> problem = outcomeProblem(outcome)) return {std::nullopt, false, *problem};
    // A match number seen before counts as a repeat: with the same two players it returns the
    // first rating change and true, leaving ratings alone; with other players it is refused.
    if (const auto found = matches_.find(outcome.matchId); found != matches_.end()) {
        if (found->second.winner != outcome.winner || found->second.loser != outcome.loser)
            return {std::nullopt, false,
                    "match " + std::to_string(outcome.matchId) + " was recorded before with other players"};
        return {found->second.rated, true, {}};
    }
    LadderEntry& winner = entryOf(outcome.winner);
    LadderEntry& loser = entryOf(outcome.loser);
    // Both old ratings go in before either entry is rewritten.
    const RatedMatch rated = rateMatch(winner.rating, loser.rating);
    winner = {outcome.winner, boundedLadderName(outcome.winnerName), rated.winner, winner.matches + 1};
    loser = {outcome.loser, boundedLadderName(outcome.loserName), rated.loser, loser.matches + 1};
    matches_.emplace(outcome.matchId, Recorded{outcome.winner, outcome.loser, rated});
    return {rated, false, {}};
}

std::vector<LadderEntry> MemoryLadder::top(int count) {
    // Asking for 10 among 3 players keeps 3; a negative count keeps none.
    const auto wanted = static_cast<std::size_t>(std::clamp(count, 0, kLadderTopLimit));
    std::vector<LadderEntry> best;
    best.reserve(players_.size());
    for (const auto& [id, entry] : players_) best.push_back(entry);
    const std::size_t kept = std::min(wanted, best.size());
    std::partial_sort(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(kept), best.end(), ranksAbove);
    best.resize(kept);
    return best;
}

}  // namespace morvane

// What every ladder shares: names cut to length, outcomes checked, one order.
#include "net/Ladder.h"

#include <tuple>

namespace morvane {

std::string boundedLadderName(std::string_view name) {
    if (name.size() <= kLadderNameBytes) return std::string(name);
    std::size_t end = kLadderNameBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return std::string(name.substr(0, end));
}

std::optional<std::string> outcomeProblem(const MatchOutcome& outcome) {
    if (outcome.winner == outcome.loser)
        return "match " + std::to_string(outcome.matchId) + " has the same player as winner and loser";
    return std::nullopt;
}

bool ranksAbove(const LadderEntry& a, const LadderEntry& b) {
    return std::tie(b.rating.rating, a.rating.deviation, a.player) <
           std::tie(a.rating.rating, b.rating.deviation, b.player);
}

}  // namespace morvane

/*
 * Keeps the waiting players in arrival order, with at most one entry per connection. pairs()
 * matches them on a sorted copy: it collects each entry with its nearest higher-rated rival that
 * fits the window, then takes those candidates greedily, smallest gap first. The matched
 * connections are removed from the queue, and everyone else keeps their place and start time.
 */
#include "net/MatchQueue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace morvane {

void MatchQueue::add(PeerId peer, const PlayerId& player, double rating, std::uint64_t nowMs) {
    if (!contains(peer)) waiting_.push_back({peer, player, rating, nowMs});
}

void MatchQueue::remove(PeerId peer) {
    std::erase_if(waiting_, [peer](const Waiting& entry) { return entry.peer == peer; });
}

bool MatchQueue::contains(PeerId peer) const {
    return std::any_of(waiting_.begin(), waiting_.end(), [peer](const Waiting& entry) { return entry.peer == peer; });
}

double MatchQueue::windowAfter(std::uint64_t waitedMs) const {
    // Once the wait reaches anyoneAfterMs, the window is infinite and any gap passes. Before that
    // it grows linearly: after 30 s it is 100 + 10 × 30 = 400 points.
    if (waitedMs >= window_.anyoneAfterMs) return std::numeric_limits<double>::infinity();
    return window_.startPoints + window_.pointsPerSecond * static_cast<double>(waitedMs) / 1000.0;
}

// Sorted by rating, a player's nearest rival is its next neighbour that is
// someone else: only those are weighed, closest first, so a pass costs a
// sort, not every pair.
std::vector<std::pair<PeerId, PeerId>> MatchQueue::pairs(std::uint64_t nowMs) {
    std::vector<Waiting> byRating = waiting_;
    // The stable sort keeps arrival order among equal ratings.
    std::stable_sort(byRating.begin(), byRating.end(),
                     [](const Waiting& a, const Waiting& b) { return a.rating < b.rating; });
    struct Candidate {
        double gap = 0;
        std::size_t lower = 0;
        std::size_t upper = 0;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i + 1 < byRating.size(); ++i) {
        std::size_t j = i + 1;
        while (j < byRating.size() && byRating[j].player == byRating[i].player) ++j;
        if (j == byRating.size()) continue;
        const Waiting& a = byRating[i];
        const Waiting& b = byRating[j];
        const double gap = b.rating - a.rating;
        // The window is taken from whichever of the two has waited longer.
        const std::uint64_t longest = nowMs - std::min(a.sinceMs, b.sinceMs);
        if (gap <= windowAfter(longest)) candidates.push_back({gap, i, j});
    }
    // The stable sort keeps lower-rated candidates first when gaps are equal.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.gap < b.gap; });
    std::vector<bool> taken(byRating.size(), false);
    std::vector<std::pair<PeerId, PeerId>> made;
    for (const Candidate& candidate : candidates) {
        // Each entry is matched at most once. If an entry loses its nearest rival to a closer
        // pair, it gets no other pairing in this pass and waits for the next one.
        if (taken[candidate.lower] || taken[candidate.upper]) continue;
        taken[candidate.lower] = taken[candidate.upper] = true;
        made.emplace_back(byRating[candidate.lower].peer, byRating[candidate.upper].peer);
    }
    std::unordered_set<PeerId> paired;
    for (const auto& [a, b] : made) paired.insert({a, b});
    // Only the paired connections leave the queue.
    std::erase_if(waiting_, [&](const Waiting& entry) { return paired.contains(entry.peer); });
    return made;
}

}  // namespace morvane

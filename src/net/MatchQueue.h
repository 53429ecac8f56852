// The quick-match queue: players waiting for a two-player match against
// someone of their strength. Each is paired with the waiting player whose
// rating is nearest, within a window that widens the longer either has
// waited, so that a strong player alone at night still gets a match.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "net/Messages.h"
#include "platform/NetTransport.h"

namespace morvane {

struct QueueWindow {
    double startPoints = 100;              // rating points apart on joining the queue
    double pointsPerSecond = 10;           // wider by this much each second waited
    std::uint64_t anyoneAfterMs = 60'000;  // then anyone will do
};

class MatchQueue {
public:
    explicit MatchQueue(QueueWindow window = {}) : window_(window) {}

    // A connection already waiting keeps its place. Two connections of one
    // player are never paired with each other.
    void add(PeerId peer, const PlayerId& player, double rating, std::uint64_t nowMs);
    void remove(PeerId peer);
    bool contains(PeerId peer) const;
    int waiting() const { return static_cast<int>(waiting_.size()); }

    // Takes the pairs that may play now: the nearest ratings first, each
    // pair within the window of whichever of the two waited longer.
    [[nodiscard]] std::vector<std::pair<PeerId, PeerId>> pairs(std::uint64_t nowMs);

    // How far apart a player who waited this long may be paired.
    double windowAfter(std::uint64_t waitedMs) const;

private:
    struct Waiting {
        PeerId peer = kNoPeer;
        PlayerId player{};
        double rating = 0;
        std::uint64_t sinceMs = 0;
    };

    QueueWindow window_;
    std::vector<Waiting> waiting_;  // in the order they came
};

}  // namespace morvane

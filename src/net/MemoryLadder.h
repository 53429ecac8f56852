// A ladder that lives as long as the server process: for tests, and for a
// server started without a folder to keep its ratings in.
#pragma once

#include <map>

#include "net/Ladder.h"

namespace morvane {

class MemoryLadder : public Ladder {
public:
    [[nodiscard]] std::optional<LadderEntry> player(const PlayerId& player) override;
    [[nodiscard]] RecordResult record(const MatchOutcome& outcome) override;
    [[nodiscard]] std::vector<LadderEntry> top(int count) override;

private:
    struct Recorded {
        PlayerId winner{};
        PlayerId loser{};
        RatedMatch rated;
    };

    LadderEntry& entryOf(const PlayerId& player);

    std::map<PlayerId, LadderEntry> players_;
    std::map<std::uint64_t, Recorded> matches_;
};

}  // namespace morvane

// The in-memory ladder: what a recorded match leaves, a match recorded twice,
// an outcome that cannot be rated, and the order of the best players.
#include "net/MemoryLadder.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Every byte is set to `n`, so distinct `n` give distinct ids.
PlayerId idOf(std::uint8_t n) {
    PlayerId id{};
    id.fill(n);
    return id;
}

// Appended rather than added: g++ 12 warns falsely about "P" + std::string.
std::string nameOf(std::uint8_t n) { return std::string("P").append(std::to_string(n)); }

// The trailing 0 is the same in every outcome; names follow the ids, so player 1 is always "P1".
MatchOutcome outcome(std::uint64_t matchId, std::uint8_t winner, std::uint8_t loser) {
    return {matchId, idOf(winner), idOf(loser), nameOf(winner), nameOf(loser), 0};
}

TEST(MemoryLadder, ARecordedMatchRatesBothPlayersAndCountsIt) {
    MemoryLadder ladder;
    EXPECT_FALSE(ladder.player(idOf(1)));
    // A player the ladder has not seen is rated from the default `Rating`.
    const RecordResult result = ladder.record(outcome(7, 1, 2));
    ASSERT_TRUE(result.rated) << result.error;
    EXPECT_FALSE(result.alreadyRecorded);
    // Both players start from the default, so the ladder's result equals a bare `rateMatch` of two
    // new players.
    EXPECT_EQ(*result.rated, rateMatch({}, {}));
    EXPECT_EQ(ladder.player(idOf(1)), (LadderEntry{idOf(1), "P1", result.rated->winner, 1}));
    EXPECT_EQ(ladder.player(idOf(2)), (LadderEntry{idOf(2), "P2", result.rated->loser, 1}));

    // Player 2 now wins, rated from the ratings the first match left, so its inputs are the
    // earlier loser and winner in that order.
    const RecordResult next = ladder.record(outcome(8, 2, 1));
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, rateMatch(result->loser, result->winner));
    EXPECT_EQ(ladder.player(idOf(1))->matches, 2);
}

TEST(MemoryLadder, AMatchRecordedTwiceChangesNothingAndGivesItsRatingsAgain) {
    MemoryLadder ladder;
    const RecordResult first = ladder.record(outcome(7, 1, 2));
    // The same match id with the same players is reported as already recorded and returns the
    // first ratings; it does not count a second match.
    const RecordResult again = ladder.record(outcome(7, 1, 2));
    ASSERT_TRUE(again.rated);
    EXPECT_TRUE(again.alreadyRecorded);
    EXPECT_EQ(again.rated, first.rated);
    EXPECT_EQ(ladder.player(idOf(1))->matches, 1);
    EXPECT_EQ(ladder.player(idOf(1))->rating, first.rated->winner);
}

TEST(MemoryLadder, OutcomesThatCannotBeRatedChangeNothing) {
    MemoryLadder ladder;
    ASSERT_TRUE(ladder.record(outcome(7, 1, 2)).rated);
    // The bad outcomes are: a player against itself, match 7 again with the players swapped, and
    // match 7 again with another loser. Each error text must name the match id.
    for (const MatchOutcome& bad : {outcome(8, 3, 3), outcome(7, 2, 1), outcome(7, 1, 3)}) {
        const RecordResult result = ladder.record(bad);
        EXPECT_FALSE(result.rated);
        EXPECT_NE(result.error.find(std::to_string(bad.matchId)), std::string::npos) << result.error;
    }
    // A refused outcome leaves no entry for a player it names.
    EXPECT_FALSE(ladder.player(idOf(3)));
    EXPECT_EQ(ladder.player(idOf(1))->matches, 1);
}

TEST(MemoryLadder, TopListsTheBestFirstAndStopsAtItsCount) {
    MemoryLadder ladder;
    // 1 beats everyone, 4 loses to everyone; 2 and 3 split.
    std::uint64_t match = 0;
    // Seven matches: player 1 goes 3-0, players 2 and 3 beat each other once and both beat 4, so
    // each goes 2-1, and player 4 goes 0-3.
    for (const auto& [w, l] : {std::pair{1, 2}, {1, 3}, {1, 4}, {2, 3}, {3, 2}, {2, 4}, {3, 4}})
        ASSERT_TRUE(ladder.record(outcome(++match, static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(l))).rated);
    const std::vector<LadderEntry> all = ladder.top(kLadderTopLimit);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all.front().player, idOf(1));
    EXPECT_EQ(all.back().player, idOf(4));
    // `ranksAbove` must hold for every adjacent pair, so the whole list is ordered by it and not
    // just its ends.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_TRUE(ranksAbove(all[i - 1], all[i]));
    // A shorter top list is a prefix of the longer one.
    EXPECT_EQ(ladder.top(2), std::vector<LadderEntry>(all.begin(), all.begin() + 2));
    EXPECT_TRUE(ladder.top(0).empty());
    // Zero and negative counts both give an empty list.
    EXPECT_TRUE(ladder.top(-5).empty());
}

TEST(LadderNames, LongNamesAreCutAtACharacterBoundary) {
    const std::string ascii(40, 'x');
    EXPECT_EQ(boundedLadderName(ascii), std::string(kLadderNameBytes, 'x'));
    // 31 ASCII bytes, then a two-byte character across the limit.
    const std::string split = std::string(31, 'a') + "\xC3\xA9" + "b";
    // The limit falls inside the two-byte character, so the whole character is dropped and the
    // trailing "b" with it, leaving the 31 ASCII bytes.
    EXPECT_EQ(boundedLadderName(split), std::string(31, 'a'));
    // Quote and punctuation characters pass through unchanged; only length and character
    // boundaries are enforced.
    EXPECT_EQ(boundedLadderName("'; DROP TABLE players; --"), "'; DROP TABLE players; --");
}

}  // namespace
}  // namespace morvane

// What the single game knows of the score tables: their scores, to rank a
// result against.
#include "records/HighScoreTable.h"
#include "single/SingleGame.h"

namespace morvane {

static_assert(kRankedPlaces == kPlaces, "a game ranks among the whole table");

TableScores tableScoresOf(const HighScoreTable& table) {
    TableScores scores{};
    for (int mode = 0; mode < kGameModeCount; ++mode)
        for (int place = 0; place < kPlaces; ++place) scores[mode][place] = table.entries[mode][place].score;
    return scores;
}

int rankAmong(const TableScores& table, int score, int mode) {
    if (mode < 0 || mode >= kGameModeCount) return -1;
    for (int place = 0; place < kRankedPlaces; ++place)
        if (table[mode][place] < score) return place;
    return -1;
}

}  // namespace morvane

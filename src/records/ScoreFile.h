// The text of one mode's score file: ten lines "score time level name", the
// best first. Reading never fails: every line that holds a sound entry in
// descending order is kept, each other line is reported as
// `file:line: what is wrong`, and the places left over get the filler entry.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayTime.h"
#include "records/HighScoreEntry.h"

namespace morvane {

inline constexpr int kPlaces = 10;
inline constexpr int kMaxLevel = 1000;

using ScoreBlock = std::array<HighScoreEntry, kPlaces>;

struct ScoreFileProblem {
    std::string file;
    int line = 0;  // from 1; 0 when it concerns the file as a whole
    std::string what;

    std::string text() const;  // "file:line: what", or "file: what" for line 0
    bool operator==(const ScoreFileProblem&) const = default;
};

// The entry of a place that no sound line filled: beaten by any score above 0.
HighScoreEntry fillerEntry();

// The entries of the file's text; problems receives what was wrong with it.
ScoreBlock parseScoreFile(std::string_view text, const std::string& fileName, std::vector<ScoreFileProblem>& problems);

std::string formatScoreFile(const ScoreBlock& block);

}  // namespace morvane

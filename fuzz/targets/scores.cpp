// seeds: data/*score.dat
// Score tables: any text reads without fault into ten entries, and what is
// written reads back equal and without a problem.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "records/ScoreFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<morvane::ScoreFileProblem> problems;
    const morvane::ScoreBlock block = morvane::parseScoreFile(text, "fuzz", problems);
    std::vector<morvane::ScoreFileProblem> again;
    const morvane::ScoreBlock reread = morvane::parseScoreFile(morvane::formatScoreFile(block), "fuzz", again);
    if (reread != block || !again.empty()) __builtin_trap();
    return 0;
}

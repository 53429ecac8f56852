// Score files are read line by line rather than as a stream of tokens, so that
// one bad line costs that line only and the problem can name it.
#include "records/ScoreFile.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>

#include "records/ScoreName.h"

namespace morvane {

namespace {

// '\r' counts as a blank, so a line ending in "\r\n" leaves no stray character on the name field.
constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr int kFieldCount = 4;  // score, time, level, name
// Scores may use the whole int32 range; parseNumber reads into int64, so 2147483648 is refused as
// too large rather than wrapping.
constexpr std::int32_t kMaxScore = std::numeric_limits<std::int32_t>::max();
constexpr PlayerName kFillerName = {'-', '-', '-', '\0'};

// Runs of blanks separate fields, and leading or trailing blanks make no empty field: "  100 5\t7
// abc\r" gives "100", "5", "7", "abc".
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = line.find_first_not_of(kBlanks);
    while (start != std::string_view::npos) {
        const size_t end = line.find_first_of(kBlanks, start);
        // With no blank after the field, npos as the count takes the rest of the line.
        fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        start = end == std::string_view::npos ? end : line.find_first_not_of(kBlanks, end);
    }
    return fields;
}

// Accepts only plain decimal digits within 0..max: a sign, a fraction or an
// overflowing number all make the line unusable.
bool parseNumber(std::string_view field, const char* label, std::int32_t max, std::int32_t& value,
                 std::string& problem) {
    std::int64_t number = -1;
    const char* last = field.data() + field.size();
    // from_chars takes a leading '-' for a signed type but no '+' or blank: "-5" parses and fails
    // the number < 0 test, and "12.5" stops at '.' so end differs from last.
    const auto [end, error] = std::from_chars(field.data(), last, number);
    if (error != std::errc() || end != last || number < 0 || number > max) {
        problem = std::string(label) + " \"" + std::string(field) + "\" is not a whole number from 0 to " +
                  std::to_string(max);
        return false;
    }
    value = static_cast<std::int32_t>(number);
    return true;
}

std::optional<HighScoreEntry> parseEntry(std::string_view line, std::string& problem) {
    const std::vector<std::string_view> fields = splitFields(line);
    // A line needs exactly four fields. Too few and too many get different messages so the problem
    // says which.
    if (fields.size() != kFieldCount) {
        problem =
            fields.size() < kFieldCount ? "expected score, time, level and name" : "unexpected text after the name";
        return std::nullopt;
    }
    HighScoreEntry entry;
    // The first bad number sets problem and stops the chain, so only that field is reported.
    if (!parseNumber(fields[0], "score", kMaxScore, entry.score, problem) ||
        !parseNumber(fields[1], "time", kMaxTimeFrames, entry.time, problem) ||
        !parseNumber(fields[2], "level", kMaxLevel, entry.level, problem))
        return std::nullopt;
    const std::optional<PlayerName> name = decodeName(fields[3], problem);
    if (!name) return std::nullopt;
    entry.name = *name;
    return entry;
}

bool blankLine(std::string_view line) { return line.find_first_not_of(kBlanks) == std::string_view::npos; }

// The entry of the line if it may follow the entries kept so far.
std::optional<HighScoreEntry> acceptLine(std::string_view line, const ScoreBlock& block, int kept,
                                         std::string& problem) {
    std::optional<HighScoreEntry> entry = parseEntry(line, problem);
    // Equal scores may follow each other, matching rankIn's rule that an equal score ranks below.
    // Kept 500, 300: a 400 line is refused and does not count, so the next line is still compared
    // with 300.
    if (entry && kept > 0 && entry->score > block[kept - 1].score) {
        problem = "score " + std::to_string(entry->score) + " is above the score before it (" +
                  std::to_string(block[kept - 1].score) + ")";
        entry.reset();
    }
    return entry;
}

}  // namespace

std::string ScoreFileProblem::text() const {
    return line == 0 ? file + ": " + what : file + ":" + std::to_string(line) + ": " + what;
}

// Score 0 with name "---": rankIn needs a strictly higher score, so a score of 0 never displaces
// it.
HighScoreEntry fillerEntry() { return {0, 0, 0, kFillerName}; }

ScoreBlock parseScoreFile(std::string_view text, const std::string& fileName, std::vector<ScoreFileProblem>& problems) {
    ScoreBlock block;
    block.fill(fillerEntry());
    int kept = 0;
    int lineNumber = 0;
    // find gives npos on the last line when it has no newline, and min clamps it to the size, so
    // that line is still read; a text ending in '\n' makes no extra empty line, as start then
    // equals the size.
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Blank lines still advance lineNumber, so reported numbers match the file, but they take
        // no place.
        if (blankLine(line)) continue;
        // Checked only for non-blank lines, so blank lines after the tenth entry raise no problem.
        if (kept == kPlaces) {
            problems.push_back({fileName, lineNumber, "more than ten entries; the rest is ignored"});
            break;
        }
        std::string problem;
        const std::optional<HighScoreEntry> entry = acceptLine(line, block, kept, problem);
        if (entry)
            block[kept++] = *entry;
        else
            problems.push_back({fileName, lineNumber, problem});
    }
    // An empty or unreadable-content file reports "holds 0 of ten", and all ten places keep the
    // filler.
    if (kept < kPlaces)
        problems.push_back(
            {fileName, 0, "holds " + std::to_string(kept) + " of ten entries; the other places are filled"});
    return block;
}

std::string formatScoreFile(const ScoreBlock& block) {
    std::string text;
    // All ten places are written, fillers included, so the text parses back to the same block
    // without problems.
    for (const HighScoreEntry& entry : block)
        text += std::to_string(entry.score) + " " + std::to_string(entry.time) + " " + std::to_string(entry.level) +
                " " + encodeName(entry.name) + "\n";
    return text;
}

}  // namespace morvane

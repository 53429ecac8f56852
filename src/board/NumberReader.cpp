// Whitespace-separated integers with their line numbers, read like a
// formatted-input "%d" sequence but strict about what a number is.
#include "board/NumberReader.h"

#include <charconv>

namespace morvane {

namespace {

// quoted() shows at most this many characters of a bad token and adds "..." when it was cut, so a
// 30-character token appears as its first 24 characters followed by "...".
constexpr std::size_t kQuotedTokenChars = 24;  // longest token quoted in full in a message

// The same six characters the C locale counts as spaces, fixed here so no locale can change them;
// only '\n' advances the line count.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The whole token must be an optionally signed run of digits.
std::optional<int> parseWholeNumber(std::string_view token, bool& outOfRange) {
    // std::from_chars takes no leading '+', so it is removed here first; a following '-' is
    // refused so that "+-5" is not read as -5, and a lone "+" becomes empty and fails below.
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
        if (!token.empty() && token.front() == '-') return std::nullopt;
    }
    int value = 0;
    const char* end = token.data() + token.size();
    auto [stop, error] = std::from_chars(token.data(), end, value);
    // A value such as 3000000000 gives result_out_of_range, which the caller words as "does not
    // fit in 32 bits" instead of "is not a whole number".
    outOfRange = error == std::errc::result_out_of_range;
    // Requiring the parse to reach the token's end refuses "12x", which a "%d" read would take as
    // 12.
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::string quoted(std::string_view token) {
    std::string text(1, '\'');
    text.append(token.substr(0, kQuotedTokenChars));
    if (token.size() > kQuotedTokenChars) text.append("...");
    text.push_back('\'');
    return text;
}

}  // namespace

std::optional<RuleError> readNumbers(std::string_view text, const std::string& file, std::span<NumberAt> out) {
    std::size_t pos = 0;
    int line = 1;
    // Line of the last number taken, starting at 1 for empty input, so a text that ends early is
    // reported at its last number and not at the blank lines after it.
    int lastLine = 1;
    for (std::size_t i = 0; i < out.size(); ++i) {
        for (; pos < text.size() && isBlank(text[pos]); ++pos) {
            if (text[pos] == '\n') ++line;
        }
        if (pos == text.size()) {
            return RuleError{
                file, lastLine,
                "ends after " + std::to_string(i) + " of the " + std::to_string(out.size()) + " numbers needed"};
        }
        std::size_t end = pos;
        while (end < text.size() && !isBlank(text[end])) ++end;
        std::string_view token = text.substr(pos, end - pos);
        bool outOfRange = false;
        std::optional<int> value = parseWholeNumber(token, outOfRange);
        if (!value) {
            return RuleError{file, line,
                             quoted(token) + (outOfRange ? " does not fit in 32 bits" : " is not a whole number")};
        }
        out[i] = NumberAt{*value, line};
        lastLine = line;
        // Only the token's end is recorded; the blank after it is skipped on the next pass, and
        // nothing past the last needed number is ever scanned.
        pos = end;
    }
    return std::nullopt;
}

}  // namespace morvane

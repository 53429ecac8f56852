/*
 * Converts a player's name between the three characters the name entry produces and the one token
 * a score file stores. Blanks become kStoredBlank when written and blanks again when read, and a
 * token read back is checked for length and printable characters.
 */
#include "records/ScoreName.h"

namespace morvane {

namespace {

// Starting at 33 refuses a raw blank inside a token, while kStoredBlank ('~', 126) still passes.
constexpr char kFirstPrintable = 33;  // '!', the first code that is not white space
constexpr char kLastPrintable = 126;  // '~'

bool enterable(char c) { return c >= kFirstNameCode && c <= kLastNameCode; }

bool printable(char c) { return c >= kFirstPrintable && c <= kLastPrintable; }

}  // namespace

PlayerName enterableName(const char* name) {
    PlayerName result{};
    bool ended = name == nullptr;
    for (int i = 0; i < kNameLength; ++i) {
        // Once the terminator is seen, later characters are never read, so "AB" gives "AB "
        // without reading past its end.
        if (!ended && name[i] == '\0') ended = true;
        result[i] = !ended && enterable(name[i]) ? name[i] : ' ';
    }
    return result;
}

std::string encodeName(const PlayerName& name) {
    std::string token;
    // Stops at the first '\0', which a decoded short token leaves: "A" decodes to {'A', 0, 0, 0}
    // and encodes back as "A".
    for (int i = 0; i < kNameLength && name[i] != '\0'; ++i) token += name[i] == ' ' ? kStoredBlank : name[i];
    return token.empty() ? std::string(1, kStoredBlank) : token;
}

std::optional<PlayerName> decodeName(std::string_view token, std::string& problem) {
    if (token.size() > kNameLength) {
        problem = "name \"" + std::string(token) + "\" is longer than three characters";
        return std::nullopt;
    }
    PlayerName name{};
    for (size_t i = 0; i < token.size(); ++i) {
        if (!printable(token[i])) {
            problem = "name holds a character that is not printable";
            return std::nullopt;
        }
        // Places past the token stay '\0' from the zeroed array, which keeps the name terminated.
        name[i] = token[i] == kStoredBlank ? ' ' : token[i];
    }
    return name;
}

}  // namespace morvane

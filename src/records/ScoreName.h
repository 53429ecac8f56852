// How a player's name is stored in a score file. A name is one blank-free
// token on its line, so every blank of a name is written as '~' and read back
// as a blank. The name entry never offers '~' (it offers codes 32..122), so
// the exchange loses nothing, and a name without blanks is written exactly as
// it always was.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "records/HighScoreEntry.h"

namespace morvane {

using PlayerName = std::array<char, kNameLength + 1>;

inline constexpr char kStoredBlank = '~';
inline constexpr char kFirstNameCode = 32;  // blank, the first code the name entry offers
inline constexpr char kLastNameCode = 122;  // 'z', the last one

// The name as three characters the name entry could have produced: it stops
// at the terminator, and every missing or other character becomes a blank.
PlayerName enterableName(const char* name);

// The token written to the file for a name. Never empty, so the line keeps its
// four fields: an empty name is written as a single blank.
std::string encodeName(const PlayerName& name);

// The name a file token stands for, or nothing with the reason in problem:
// a token of more than three characters, or of a character that is not
// printable.
std::optional<PlayerName> decodeName(std::string_view token, std::string& problem);

}  // namespace morvane

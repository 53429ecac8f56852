// A fingerprint of the rule files a game is played with: a replay only plays
// back the same game under the same rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

// FNV-1a, 64 bits: the running hash of more bytes.
std::uint64_t hashBytes(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull);

// Hash of every rule file in the folder (names and contents, in a fixed
// order); a missing file counts as empty.
std::uint64_t hashRuleFiles(const std::string& dataFolder);

}  // namespace morvane

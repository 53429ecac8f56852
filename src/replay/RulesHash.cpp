#include "replay/RulesHash.h"

#include <array>
#include <optional>

#include "core/TextFile.h"

namespace morvane {

namespace {

constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
constexpr std::size_t kMaxRuleFileBytes = 1 << 20;

// The files RuleTables reads; the score tables are records, not rules.
constexpr std::array<const char*, 7> kRuleFiles = {"rotation.dat", "blockdef.dat", "grade.dat", "easy.dat",
                                                   "normal.dat",   "master.dat",   "death.dat"};

}  // namespace

std::uint64_t hashBytes(std::string_view bytes, std::uint64_t hash) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

std::uint64_t hashRuleFiles(const std::string& dataFolder) {
    std::uint64_t hash = hashBytes("");
    for (const char* name : kRuleFiles) {
        int error = 0;
        const std::optional<std::string> text = readTextFile(dataFolder + "/" + name, kMaxRuleFileBytes, error);
        const std::string contents = text.value_or("");
        // Name and length first, so bytes moved from one file to the next still change the hash.
        hash = hashBytes(std::string(name) + '\n' + std::to_string(contents.size()) + '\n', hash);
        hash = hashBytes(contents, hash);
    }
    return hash;
}

}  // namespace morvane

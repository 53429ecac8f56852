// Strength names as typed on a command line.
#include "bot/BotStrength.h"

#include <cctype>

namespace morvane {

// Names of another length are skipped at once; otherwise each character of the text is upper-cased
// and compared, so "medium" matches the stored "MEDIUM".
std::optional<BotStrength> parseStrength(std::string_view text) {
    for (int k = 0; k < kBotStrengths; ++k) {
        const std::string_view name = kStrengthProfiles[k].name;
        if (name.size() != text.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size(); ++i)
            same = same && std::toupper(static_cast<unsigned char>(text[i])) == name[i];
        if (same) return static_cast<BotStrength>(k);
    }
    // An empty or unknown text matches no profile.
    return std::nullopt;
}

}  // namespace morvane

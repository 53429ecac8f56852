#include "SimOnlineSetup.h"

#include <cstdio>
#include <filesystem>

#include "core/PlayerKey.h"
#include "replay/RulesHash.h"

namespace morvane {

std::optional<OnlineSetup> simOnlineSetup(const SimOptions& options, const GameFolders& folders,
                                          const NetAddress& server) {
    OnlineSetup setup{server, MORVANE_VERSION, hashRuleFiles(folders.records), 2};
    if (options.name.size() > kMaxPlayerNameLength) {
        std::fprintf(stderr, "morvane-sim: --name takes at most %zu characters\n", kMaxPlayerNameLength);
        return std::nullopt;
    }
    setup.name = options.name;
    // A run that plays friends by code leaves no key behind unless asked.
    if (!options.quick && options.keyFolder.empty()) return setup;
    const std::string folder = options.keyFolder.empty() ? playerKeyFolder(folders) : options.keyFolder;
    // A folder named for the key is made, as a fresh player's would be.
    std::error_code made;
    if (!options.keyFolder.empty()) std::filesystem::create_directories(folder, made);
    std::string problem;
    const std::optional<PlayerId> player = loadOrMakePlayerId(folder, problem);
    if (!player) {
        std::fprintf(stderr, "morvane-sim: %s\n", problem.c_str());
        return std::nullopt;
    }
    setup.player = *player;
    return setup;
}

}  // namespace morvane

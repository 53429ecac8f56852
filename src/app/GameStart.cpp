#include "app/GameStart.h"

#include <cstdio>

#include "board/RuleTables.h"
#include "core/TextFile.h"
#include "replay/ReplayStore.h"

namespace morvane {

std::optional<GameStart> prepareGameStart(const GameFolders& folders, std::string& problem) {
    // A settings or replay write killed before its rename leaves its
    // temporary file; the score tables clear theirs whenever they are read.
    removeStaleTemporaries(folders.settings);
    removeReplayLeftovers(folders.records);
    // Every game scene reloads the rule files; refusing to start on a broken
    // one says what is wrong where the player sees it instead of failing in
    // the middle of a menu.
    RuleTables rules;
    if (const std::optional<RuleError> error = rules.load(folders.records)) {
        problem = error->text();
        return std::nullopt;
    }
    GameStart start{Settings::load(folders.settings), {}};
    start.startSettings = readStartSettings(start.settings);
    for (const std::string& ignored : start.startSettings.problems)
        std::fprintf(stderr, "morvane: %s\n", ignored.c_str());
    return start;
}

}  // namespace morvane

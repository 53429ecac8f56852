// morvane-sim --watch: a spectator of an online match, headless, to a given
// frame, then the same line the players print, with the checksum it saw;
// and --top, the server's table of the best quick-match players.
#pragma once

#include "SimOptions.h"
#include "core/GameFolders.h"

namespace morvane {

int runWatch(const SimOptions& options, const GameFolders& folders);
int printTopPlayers(const SimOptions& options, const GameFolders& folders);

}  // namespace morvane

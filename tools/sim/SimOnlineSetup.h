// Who a headless online run is to the server: the game's version and rules,
// and, for a quick match or when a key folder is named, the player's key
// hash and name.
#pragma once

#include <optional>

#include "SimOptions.h"
#include "core/GameFolders.h"
#include "online/PeerLink.h"

namespace morvane {

// Nothing, with the reason on stderr, when the key cannot be had or the
// name is not one the server takes.
std::optional<OnlineSetup> simOnlineSetup(const SimOptions& options, const GameFolders& folders,
                                          const NetAddress& server);

}  // namespace morvane

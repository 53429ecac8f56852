// The player's key for online play, made once on this machine and kept beside
// setting.ini; the server only ever sees its hash, which names the player
// there. Losing the file starts a new player, so it is never overwritten.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/GameFolders.h"

namespace morvane {

inline constexpr std::size_t kPlayerKeyBytes = 32;
inline constexpr const char* kPlayerKeyFileName = "player.key";

using PlayerKey = std::array<std::uint8_t, kPlayerKeyBytes>;
// What the server knows a player by: the SHA-256 of their key.
using PlayerId = std::array<std::uint8_t, 32>;

// The folder that holds setting.ini, and so the key.
std::string playerKeyFolder(const GameFolders& folders);

// Reads the key from `folder`/player.key, or makes a new random one there when
// the file does not exist. A file that cannot be read or does not hold a key
// is left as it is and reported in `problem`: replacing it would lose the
// player.
[[nodiscard]] std::optional<PlayerKey> loadOrMakePlayerKey(const std::string& folder, std::string& problem);

// Makes `folder`/player.key hold `key` unless the file exists already (made
// by another game starting at the same moment), and returns the key the file
// holds then.
[[nodiscard]] std::optional<PlayerKey> makePlayerKeyFile(const std::string& folder, const PlayerKey& key,
                                                         std::string& problem);

PlayerId playerIdOf(const PlayerKey& key);

// What the game tells the server: the id of the key in `folder`, the key made
// there first when there is none.
[[nodiscard]] std::optional<PlayerId> loadOrMakePlayerId(const std::string& folder, std::string& problem);

}  // namespace morvane

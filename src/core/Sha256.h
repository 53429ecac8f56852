// SHA-256 of a run of bytes, for naming a player by a hash of a key that never
// leaves their machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace morvane {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest sha256(std::span<const std::uint8_t> bytes);
Sha256Digest sha256(std::string_view text);

// Lower-case hex, two digits a byte.
std::string toHex(std::span<const std::uint8_t> bytes);

}  // namespace morvane

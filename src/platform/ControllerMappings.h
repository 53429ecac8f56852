// gamecontrollerdb.txt, the optional list of extra game controllers. A real
// one is a few hundred kilobytes; the file is read only up to a bound, so a
// huge or runaway file costs neither the memory nor the start-up time.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace morvane {

inline constexpr std::size_t kMaxControllerMappingsBytes = 4 << 20;  // bytes

// The file's text; nothing when it is missing (quietly) or when it cannot be
// read whole within maxBytes (then problem says so).
std::optional<std::string> readControllerMappings(const std::string& path, std::string& problem,
                                                  std::size_t maxBytes = kMaxControllerMappingsBytes);

}  // namespace morvane

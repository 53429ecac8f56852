/*
 * Reads the controller list through readTextFile under a byte bound, turning any failure except a
 * missing file into a one-line problem.
 */
#include "platform/ControllerMappings.h"

#include <cerrno>
#include <cstring>

#include "core/TextFile.h"

namespace morvane {

std::optional<std::string> readControllerMappings(const std::string& path, std::string& problem, std::size_t maxBytes) {
    int error = 0;
    std::optional<std::string> text = readTextFile(path, maxBytes, error);
    if (text || error == ENOENT) return text;
    // maxBytes >> 20 gives whole MiB, rounded down: the default 4 << 20 reads as 4.
    problem = path + ": " +
              (error == EFBIG ? "over " + std::to_string(maxBytes >> 20) + " MiB, far more than controller lists need"
                              : std::string(std::strerror(error))) +
              "; not read";
    return std::nullopt;
}

}  // namespace morvane

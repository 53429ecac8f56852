/*
 * Reads morvane-server's arguments as name and value pairs into a ServerOptions that starts from
 * its defaults, stopping at the first error with a sentence in `error`. Addresses go through
 * parseNetAddress with that door's default port, then addressProblem. Numbers go through toNumber,
 * which accepts only whole decimal text within the given bounds. --help ends parsing at once,
 * whatever follows it. A repeated option overrides the earlier one, except --origin, which adds to
 * a list.
 */
#include "ServerOptions.h"

#include <cstdlib>
#include <filesystem>

namespace morvane {

namespace {

// strtoll leaves end at the first unread character, so "12x" fails the '\0' test; empty text fails
// even though strtoll gives 0, and text too large clamps to the type's limit and then fails the
// range.
bool toNumber(const std::string& text, long long low, long long high, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= low && value <= high;
}

}  // namespace

std::optional<ServerOptions> parseServerOptions(int argc, char** argv, std::string& error) {
    ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            return options;
        }
        // Every option but --help takes a value, so a name in last place is an error.
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const std::string value = argv[++i];
        long long number = 0;
        if (name == "--listen") {
            const std::optional<NetAddress> address = parseNetAddress(value, kDefaultServerPort, true);
            if (!address) {
                error = "cannot read the address " + value;
                return std::nullopt;
            }
            if (const std::optional<std::string> problem = addressProblem(*address)) {
                error = *problem;
                return std::nullopt;
            }
            options.address = *address;
        } else if (name == "--websocket") {
            const std::optional<NetAddress> address = parseNetAddress(value, kDefaultWebSocketPort, true);
            if (!address) {
                error = "cannot read the address " + value;
                return std::nullopt;
            }
            if (const std::optional<std::string> problem = addressProblem(*address)) {
                error = *problem;
                return std::nullopt;
            }
            options.websocket = *address;
        } else if (name == "--origin") {
            if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0) {
                error = "an origin is http://HOST[:PORT] or https://HOST[:PORT], not " + value;
                return std::nullopt;
            }
            options.origins.push_back(value);
        } else if (name == "--data") {
            options.dataFolder = std::filesystem::absolute(value).string();
        } else if (name == "--ratings") {
            options.ratingsFolder = std::filesystem::absolute(value).string();
        } else if (name == "--max-rooms" && toNumber(value, 1, 100000, number)) {
            options.limits.maxRooms = static_cast<int>(number);
        } else if (name == "--max-clients" && toNumber(value, 2, 4000, number)) {
            options.limits.maxClients = static_cast<int>(number);
        } else if (name == "--per-address" && toNumber(value, 1, 4000, number)) {
            options.limits.perAddress = static_cast<int>(number);
        } else if (name == "--spectators" && toNumber(value, 0, 255, number)) {
            options.limits.watchersPerRoom = static_cast<int>(number);
        } else if (name == "--hand-over" && toNumber(value, 1, 60, number)) {
            // Seconds become milliseconds: --hand-over 5 gives 5000.
            options.limits.handOverMs = static_cast<std::uint64_t>(number) * 1000;
        } else if (name == "--report" && toNumber(value, 0, 86400, number)) {
            options.reportEveryMs = static_cast<std::uint64_t>(number) * 1000;
        } else {
            error = "unknown option or bad value: " + name + " " + value;
            return std::nullopt;
        }
    }
    // Checked after the loop, so --origin may come before --websocket.
    if (!options.origins.empty() && !options.websocket) {
        error = "--origin is for the WebSocket door: give --websocket HOST:PORT too";
        return std::nullopt;
    }
    return options;
}

}  // namespace morvane

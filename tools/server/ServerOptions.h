// Command line of morvane-server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/RoomServer.h"

namespace morvane {

inline constexpr std::uint16_t kDefaultServerPort = 7788;
inline constexpr std::uint16_t kDefaultWebSocketPort = 7789;

struct ServerOptions {
    NetAddress address{"0.0.0.0", kDefaultServerPort};
    ServerLimits limits;
    std::uint64_t reportEveryMs = 60000;  // 0: never
    std::string dataFolder;               // where the rule tables are, as for the game
    std::string ratingsFolder;            // where ratings.db is kept; empty: ratings live in memory
    std::optional<NetAddress> websocket;  // the door for browsers; none unless asked for
    std::vector<std::string> origins;     // pages that may open it; empty: those of its own host
    bool help = false;
};

std::optional<ServerOptions> parseServerOptions(int argc, char** argv, std::string& error);

inline constexpr const char* kServerUsage =
    "usage: morvane-server [--listen HOST:PORT] [--max-rooms N] [--max-clients N] [--per-address N]\n"
    "                      [--hand-over SECONDS] [--spectators N] [--report SECONDS] [--data DIR] [--ratings DIR]\n"
    "                      [--websocket HOST:PORT [--origin URL]...]\n"
    "       listens on 0.0.0.0:7788 by default (IPv4 only); the rule tables come from DIR or from the\n"
    "       game's own folders, and players with other rules or another version are refused. A seat\n"
    "       whose inputs stop while the others play on goes to a computer after --hand-over seconds (5).\n"
    "       Quick-match ratings are kept in DIR/ratings.db with --ratings, else only while the server runs.\n"
    "       A room takes N spectators (16). With --websocket, browsers' games come in over WebSocket\n"
    "       too (port 7789 if none is given), from pages of that host or of each --origin URL given\n"
    "       (http://host[:port] or https://...); a client that sends no Origin is no browser and is let in";

}  // namespace morvane

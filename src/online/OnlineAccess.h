// What the game needs to play online: the meeting server's address as the
// player set it, and a way to open the network. A game without a network
// (a web page, a replay, a test that does not ask for one) offers no online
// play at all.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/Messages.h"
#include "platform/NetTransport.h"

namespace morvane {

inline constexpr std::uint16_t kDefaultServerPort = 7788;
// A server on this machine: what `morvane-server` listens on by default.
inline constexpr const char* kDefaultServer = "127.0.0.1:7788";

struct OnlineAccess {
    // Opens this machine's end of the network, or says why it cannot.
    using TransportOpener = std::function<std::unique_ptr<NetTransport>(std::string& error)>;
    // The hash of the player's key, the key made on first use; or why not.
    using PlayerKeyReader = std::function<std::optional<PlayerId>(std::string& error)>;
    // Keeps the name the others see for the next start; false (with the
    // reason) when it could not be saved.
    using NameKeeper = std::function<bool(const std::string& name, std::string& error)>;

    std::string server = kDefaultServer;  // "host:port", as typed in setting.ini or on the command line
    std::string version;                  // the game's, which the server checks against the others'
    TransportOpener openTransport;
    PlayerKeyReader playerKey;
    std::string name;  // as the others see it; up to three letters
    NameKeeper keepName;

    bool offered() const { return static_cast<bool>(openTransport); }
};

}  // namespace morvane

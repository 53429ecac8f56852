// Two honest players on EnetTransport clients: the first greets and opens a
// room of two, the second greets and joins it. What morvane-hostile watches
// while it floods the server.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/Messages.h"
#include "platform/EnetTransport.h"

namespace morvane {

class HonestPair {
public:
    HonestPair(NetAddress server, std::uint64_t rulesHash) : server_(std::move(server)), rulesHash_(rulesHash) {}

    // Opens both clients and starts the first one's connection.
    [[nodiscard]] bool start(std::string& error);
    // Handles what arrived; never waits.
    void step();
    // Both have been told the match starts.
    bool met() const { return started_[0] && started_[1]; }
    bool failed() const { return failed_; }

private:
    struct Player {
        std::unique_ptr<EnetTransport> transport;
        PeerId server = kNoPeer;
    };
    void handle(int index, const NetEvent& event);
    void greet(int index);

    NetAddress server_;
    std::uint64_t rulesHash_;
    Player players_[2];
    bool started_[2] = {false, false};
    bool failed_ = false;
    std::optional<RoomCode> code_;
};

}  // namespace morvane

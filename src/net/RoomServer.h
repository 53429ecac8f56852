// The meeting place of online versus: players greet it with their game's
// version and rules, open a room (which gets a short code) or join one by its
// code, and once every seat is taken it deals the match seed and passes each
// machine's inputs and checksums on to the others. It keeps no files and
// trusts no packet: each is checked before it is acted on, and what a room,
// an address or the whole server may hold is bounded.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/SplitMix.h"
#include "net/Messages.h"
#include "platform/NetTransport.h"

namespace morvane {

struct ServerIdentity {
    std::string version;
    std::uint64_t rulesHash = 0;
};

struct ServerLimits {
    int maxRooms = 1000;
    int maxClients = 4000;
    int perAddress = 32;                            // connections from one host at once
    std::uint64_t helloTimeoutMs = 5000;            // to greet after connecting
    std::uint64_t lobbyTimeoutMs = 10 * 60 * 1000;  // for a room to fill
    int malformedLimit = 16;                        // bad packets a client may send before it is dropped
};

struct ServerCounters {
    std::uint64_t malformed = 0;  // packets that did not decode or broke the protocol, dropped
    std::uint64_t relayed = 0;    // packets passed on to other members
    std::uint64_t refused = 0;    // greetings, rooms and joins refused
    std::uint64_t roomsOpened = 0;
    std::uint64_t matchesStarted = 0;
};

class RoomServer {
public:
    RoomServer(NetTransport& transport, ServerIdentity identity, ServerLimits limits, std::uint64_t seed);

    // Handles every waiting event, then drops what has waited too long.
    void serve(std::uint64_t nowMs);

    int rooms() const { return static_cast<int>(rooms_.size()); }
    int clients() const { return static_cast<int>(clients_.size()); }
    const ServerCounters& counters() const { return counters_; }

private:
    struct Member {
        PeerId peer = kNoPeer;
        std::uint8_t firstSeat = 0;
        std::uint8_t localSeats = 1;
    };
    // The last inputs of a seat, so that those who missed them can have them
    // when its player leaves.
    struct SeatInputs {
        std::deque<WireInput> recent;  // frames endFrame - recent.size() .. endFrame - 1
        std::uint32_t endFrame = 0;
    };
    struct Room {
        std::uint8_t seats = 2;
        std::vector<Member> members;
        std::array<SeatInputs, kMaxSeats> inputs{};
        bool started = false;
        std::uint64_t openedMs = 0;
    };
    struct Client {
        std::string address;
        std::uint64_t connectedMs = 0;
        bool greeted = false;
        bool saidGoodbye = false;
        int malformed = 0;
        std::optional<RoomCode> room;
    };

    void connected(PeerId peer, std::uint64_t nowMs);
    void disconnected(PeerId peer);
    void received(PeerId peer, NetChannel channel, const std::vector<std::uint8_t>& data, std::uint64_t nowMs);
    void greet(PeerId peer, Client& client, const Hello& hello);
    void openRoom(PeerId peer, Client& client, const CreateRoom& request, std::uint64_t nowMs);
    void joinRoom(PeerId peer, Client& client, const JoinRoom& request);
    bool relay(PeerId peer, const Client& client, NetChannel channel, std::uint8_t seat,
               const std::vector<std::uint8_t>& data);
    void keepInputs(const Client& client, const Inputs& inputs);
    void leaveRoom(PeerId peer, Client& client);
    void startIfFull(Room& room);
    void refuse(PeerId peer, Refusal reason, bool thenDrop);
    void malformed(PeerId peer, Client& client);
    void sendTo(PeerId peer, NetChannel channel, const Message& message);
    void expire(std::uint64_t nowMs);
    std::optional<RoomCode> freshCode();
    std::uint64_t draw() { return random_.next(); }

    NetTransport& transport_;
    ServerIdentity identity_;
    ServerLimits limits_;
    SplitMix random_;  // seeded unpredictably by the server's main
    std::unordered_map<PeerId, Client> clients_;
    std::map<RoomCode, Room> rooms_;
    std::unordered_map<std::string, int> perAddress_;
    ServerCounters counters_;
};

}  // namespace morvane

// The meeting place of online versus: players greet it with their game's
// version and rules, open a room (which gets a short code) or join one by its
// code, and once every seat is taken it deals the match seed and passes each
// machine's inputs and checksums on to the others. It keeps no files and
// trusts no packet: each is checked before it is acted on, and what a room,
// an address or the whole server may hold is bounded.
//
// The internet is not a room of friends: every connection has a budget of
// messages a second (what an honest game sends, with room to spare), and one
// that floods, sends what does not decode, keeps breaking the protocol or
// keeps asking for rooms that are not there is dropped and its address held
// off for a while. Guessing a stranger's code so costs longer than rooms live.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/SplitMix.h"
#include "net/AddressBook.h"
#include "net/MatchReferee.h"
#include "net/Messages.h"
#include "net/TokenBucket.h"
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
    std::uint64_t idleTimeoutMs = 60 * 1000;        // greeted, to be in a room
    std::uint64_t lobbyTimeoutMs = 10 * 60 * 1000;  // for a room to fill
    int malformedLimit = 8;                         // messages out of place before the client is an offender
    // Per connection. An honest machine sends one Inputs a frame for each of
    // its seats (at most four) and a checksum and a ping a second.
    RateLimit control = perSecond(20, 60);
    RateLimit inputs = perSecond(300, 600);
    // Per address: a mistyped code now and then, never a search.
    RateLimit wrongCodes{6, 6};
    std::uint64_t holdOffMs = 2 * 60 * 1000;  // an offender's address is refused this long
    // A seat whose inputs stop while the others' go on: after waitNoticeMs the
    // others are told they wait for it, after handOverMs a computer takes it.
    std::uint64_t waitNoticeMs = 750;
    std::uint64_t handOverMs = 5000;
    // A machine whose connection went may come back into its seats this long.
    std::uint64_t returnMs = 20'000;
};

struct ServerCounters {
    std::uint64_t malformed = 0;    // messages that did not decode or broke the protocol, dropped
    std::uint64_t relayed = 0;      // packets passed on to other members
    std::uint64_t refused = 0;      // greetings, rooms and joins refused
    std::uint64_t rateLimited = 0;  // connections dropped for sending too much
    std::uint64_t wrongCodes = 0;   // rooms asked for that were not there, or codes taken
    std::uint64_t offenders = 0;    // times an address was put on hold
    std::uint64_t heldOff = 0;      // connections refused because their address was on hold
    std::uint64_t idleDropped = 0;  // greeted clients let go for staying in no room
    std::uint64_t judged = 0;       // machines\' checksums compared with the referee\'s
    std::uint64_t outOfStep = 0;    // machines whose checksum differed from the referee\'s, let go
    std::uint64_t handedOver = 0;   // machines let go for sending no inputs while the others waited
    std::uint64_t returned = 0;     // machines back in their seats after their connection went
    std::uint64_t roomsOpened = 0;
    std::uint64_t matchesStarted = 0;
};

class RoomServer {
public:
    // With a referee maker the server steps every match itself and is the
    // judge of checksums; without one it passes them on for the machines to
    // compare among themselves.
    RoomServer(NetTransport& transport, ServerIdentity identity, ServerLimits limits, std::uint64_t seed,
               RefereeMaker referee = {});

    // Handles every waiting event, then drops what has waited too long.
    void serve(std::uint64_t nowMs);
    // When serve() next has something to do of its own (a time-out), if
    // nothing arrives before.
    std::uint64_t nextDeadlineMs() const { return nextSweepMs_; }
    // Tells every client that the server stops, and lets them go; how many were told.
    int shutDown();

    int rooms() const { return static_cast<int>(rooms_.size()); }
    int clients() const { return static_cast<int>(clients_.size()); }
    const ServerCounters& counters() const { return counters_; }

private:
    // A checksum a machine sent that the referee has not reached yet.
    struct Claim {
        std::uint32_t frame = 0;
        std::uint64_t value = 0;
    };
    static constexpr std::size_t kMaxClaims = 4;  // an honest machine sends one a second
    // How far a seat's inputs may run ahead of the frames the match's time
    // allows (sixty a second since the start): two seconds.
    static constexpr std::uint64_t kFramesAheadOfClock = 120;

    struct Member {
        PeerId peer = kNoPeer;
        std::uint8_t firstSeat = 0;
        std::uint8_t localSeats = 1;
        std::uint64_t key = 0;  // to come back into these seats
        std::vector<Claim> claims;
        bool plays(int seat) const { return seat >= firstSeat && seat < firstSeat + localSeats; }
    };
    // The seats of a member whose connection went, kept for its return.
    struct HeldSeats {
        std::uint64_t key = 0;
        std::uint8_t firstSeat = 0;
        std::uint8_t localSeats = 1;
        std::uint64_t untilMs = 0;
    };
    // How many frames of every seat's inputs a room keeps, for a machine
    // that comes back: its connection may have gone a while before the
    // server noticed, and it may take the whole time it has to return.
    static constexpr std::size_t kKeptFrames = 40 * 60;
    // A computer's frames are given this far ahead of the furthest player,
    // so that the others do not wait on the server for them.
    static constexpr std::uint32_t kComputerLead = 60;
    // Silence is looked for this often while a match runs.
    static constexpr std::uint64_t kSilenceCheckMs = 100;
    // The last inputs of a seat, so that those who missed them can have them
    // when its player leaves.
    struct SeatInputs {
        std::deque<WireInput> recent;  // frames endFrame - recent.size() .. endFrame - 1 (empty: a computer's)
        std::uint32_t endFrame = 0;
        std::uint64_t grewMs = 0;  // when endFrame last grew
        bool waitedFor = false;    // the others were told they wait for it
        SeatTurns turns;           // when a computer played the seat
        bool held = false;         // its player may still come back
        std::uint32_t oldestFrame() const { return endFrame - static_cast<std::uint32_t>(recent.size()); }
        bool computerPlays() const { return !turns.empty() && !turns.back().until; }
    };
    struct Room {
        std::uint8_t seats = 2;
        std::vector<Member> members;
        std::vector<HeldSeats> held;
        std::array<SeatInputs, kMaxSeats> inputs{};
        bool started = false;
        std::uint64_t openedMs = 0;
        std::uint64_t startedMs = 0;
        std::unique_ptr<MatchReferee> referee;
    };
    struct Client {
        std::string address;
        std::uint64_t connectedMs = 0;
        std::uint64_t idleSinceMs = 0;  // greeted and in no room since
        bool greeted = false;
        bool saidGoodbye = false;
        bool mayReturn = true;  // false once let go for a fault of its own
        int malformed = 0;
        std::optional<RoomCode> room;
        TokenBucket control;
        TokenBucket inputs;
    };

    void connected(PeerId peer);
    void disconnected(PeerId peer);
    void received(PeerId peer, NetChannel channel, const std::vector<std::uint8_t>& data);
    void act(PeerId peer, Client& client, NetChannel channel, const Message& message,
             const std::vector<std::uint8_t>& data);
    void greet(PeerId peer, Client& client, const Hello& hello);
    void openRoom(PeerId peer, Client& client, const CreateRoom& request);
    void joinRoom(PeerId peer, Client& client, const JoinRoom& request);
    void wrongCode(PeerId peer, Client& client, Refusal reason);
    Room* roomOf(const Client& client);
    Member* seatHolder(PeerId peer, Room& room, std::uint8_t seat);
    void takeInputs(PeerId peer, Client& client, const Inputs& inputs, const std::vector<std::uint8_t>& data);
    void takeChecksum(PeerId peer, Client& client, const Checksum& checksum, const std::vector<std::uint8_t>& data);
    void relay(const Room& room, PeerId from, NetChannel channel, const std::vector<std::uint8_t>& data);
    void keepInputs(Room& room, const Inputs& inputs);
    void keepInput(Room& room, int seat, WireInput input);
    void giveComputerFrames(Room& room);
    void rejoin(PeerId peer, Client& client, const Rejoin& request);
    std::optional<HeldSeats> takeHeld(Room& room, std::uint64_t key);
    void catchUp(PeerId peer, const Room& room, const Member& back, std::uint32_t confirmed);
    void releaseHolds(Room& room);
    bool beyondClock(const Room& room, const Inputs& inputs) const;
    void judge(Room& room);
    void watchSilence(Room& room, std::vector<PeerId>& silent);
    const Member* memberPlaying(const Room& room, int seat) const;
    void leaveRoom(PeerId peer, Client& client);
    void startIfFull(Room& room);
    void refuse(PeerId peer, Refusal reason, bool thenDrop);
    void malformed(PeerId peer, Client& client);
    void offence(PeerId peer, Client& client);
    void drop(PeerId peer);
    void sendTo(PeerId peer, NetChannel channel, const Message& message);
    void tellOthers(const Room& room, PeerId except, const Message& message);
    void expire();
    void wakeBy(std::uint64_t deadlineMs) { nextSweepMs_ = std::min(nextSweepMs_, deadlineMs); }
    std::optional<RoomCode> freshCode();
    std::uint64_t draw() { return random_.next(); }

    NetTransport& transport_;
    ServerIdentity identity_;
    ServerLimits limits_;
    SplitMix random_;  // seeded unpredictably by the server's main
    RefereeMaker makeReferee_;
    std::unordered_map<PeerId, Client> clients_;
    std::map<RoomCode, Room> rooms_;
    AddressBook addresses_;
    ServerCounters counters_;
    std::uint64_t nowMs_ = 0;  // of the serve() under way
    std::uint64_t nextSweepMs_ = 0;
};

}  // namespace morvane

// The meeting place of online versus: players greet it with their game's
// version and rules (and, to be rated, their key's hash), open a room (which
// gets a short code), join one by its code or queue for a quick match, and
// once every seat is taken it deals the match seed and passes each machine's
// inputs and checksums on to the others; spectators get what its own run of
// the match stepped. It keeps no files of its own (ratings go to the ladder
// it is given) and trusts no packet: each is checked before it is acted on,
// and what a room, an address or the whole server may hold is bounded.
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
#include "net/Ladder.h"
#include "net/MatchQueue.h"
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
    int watchersPerRoom = 16;
    // What the inputs of every running match, kept from their first frame
    // for spectators who come in late, may cost the server together; a
    // match that would pass it can no longer be watched from the start.
    std::size_t watchHistoryBytes = 64u << 20;
    QueueWindow queue{};
};

struct ServerCounters {
    std::uint64_t malformed = 0;     // messages that did not decode or broke the protocol, dropped
    std::uint64_t relayed = 0;       // packets passed on to other members
    std::uint64_t refused = 0;       // greetings, rooms and joins refused
    std::uint64_t rateLimited = 0;   // connections dropped for sending too much
    std::uint64_t wrongCodes = 0;    // rooms asked for that were not there, or codes taken
    std::uint64_t offenders = 0;     // times an address was put on hold
    std::uint64_t heldOff = 0;       // connections refused because their address was on hold
    std::uint64_t idleDropped = 0;   // greeted clients let go for staying in no room
    std::uint64_t judged = 0;        // machines\' checksums compared with the referee\'s
    std::uint64_t outOfStep = 0;     // machines whose checksum differed from the referee\'s, let go
    std::uint64_t handedOver = 0;    // machines let go for sending no inputs while the others waited
    std::uint64_t returned = 0;      // machines back in their seats after their connection went
    std::uint64_t quickMatches = 0;  // rooms the quick-match queue filled
    std::uint64_t rated = 0;         // results given to the ladder
    std::uint64_t ladderFailed = 0;  // results the ladder could not keep
    std::uint64_t watchers = 0;      // spectators let in
    std::uint64_t roomsOpened = 0;
    std::uint64_t matchesStarted = 0;
};

class RoomServer {
public:
    // With a referee maker the server steps every match itself and is the
    // judge of checksums; without one it passes them on for the machines to
    // compare among themselves.
    // Without a ladder quick matches are played but not rated.
    RoomServer(NetTransport& transport, ServerIdentity identity, ServerLimits limits, std::uint64_t seed,
               RefereeMaker referee = {}, Ladder* ladder = nullptr);

    // Handles every waiting event, then drops what has waited too long.
    void serve(std::uint64_t nowMs);
    // When serve() next has something to do of its own (a time-out), if
    // nothing arrives before.
    std::uint64_t nextDeadlineMs() const { return nextSweepMs_; }
    // Tells every client that the server stops, and lets them go; how many were told.
    int shutDown();

    int rooms() const { return static_cast<int>(rooms_.size()); }
    int clients() const { return static_cast<int>(clients_.size()); }
    int queued() const { return queue_.waiting(); }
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

    // Who plays, as the ladder knows them.
    struct Player {
        PlayerId hash{};
        std::string name;
        bool known() const { return hash != PlayerId{}; }
    };
    struct Member {
        PeerId peer = kNoPeer;
        std::uint8_t firstSeat = 0;
        std::uint8_t localSeats = 1;
        std::uint64_t key = 0;  // to come back into these seats
        Player player;
        std::vector<Claim> claims;
        bool plays(int seat) const { return seat >= firstSeat && seat < firstSeat + localSeats; }
    };
    // The seats of a member whose connection went, kept for its return.
    struct HeldSeats {
        std::uint64_t key = 0;
        std::uint8_t firstSeat = 0;
        std::uint8_t localSeats = 1;
        std::uint64_t untilMs = 0;
        Player player;
    };
    // Every input the referee stepped for a seat since the first frame, in
    // runs, for spectators who come in late.
    struct SeatHistory {
        std::vector<std::pair<WireInput, std::uint32_t>> runs;  // input, and the frame after its run
        std::uint32_t endFrame() const { return runs.empty() ? 0 : runs.back().second; }
        void add(WireInput input);
        std::vector<WireInput> slice(std::uint32_t from, std::uint32_t count) const;
    };
    struct Watcher {
        PeerId peer = kNoPeer;
        std::uint32_t sentUntil = 0;  // every seat's inputs before this frame went out
    };
    // A quick match's two players, rated on every round the referee sees
    // end until one of them leaves for good.
    struct RatedPair {
        std::array<Player, 2> players;
        bool over = false;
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
    // A lobby's members hear who is there, with their pings, this often.
    static constexpr std::uint64_t kMembersEveryMs = 2000;
    // A spectator catching up gets at most this many messages of each seat's
    // inputs at a time, so that a late one does not choke the line.
    static constexpr int kWatchChunksAtOnce = 8;
    // The queue is looked at this often: its windows widen by the second.
    static constexpr std::uint64_t kPairEveryMs = 250;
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
        std::uint64_t membersToldMs = 0;
        MatchStart start{};
        std::unique_ptr<MatchReferee> referee;
        std::optional<RatedPair> rated;
        std::vector<Watcher> watchers;
        std::array<SeatHistory, kMaxSeats> history{};
        bool historyLost = false;  // past the servers' budget: no spectator can start from frame 0
    };
    struct Client {
        std::string address;
        std::uint64_t connectedMs = 0;
        std::uint64_t idleSinceMs = 0;  // greeted and in no room since
        bool greeted = false;
        bool saidGoodbye = false;
        bool mayReturn = true;  // false once let go for a fault of its own
        int malformed = 0;
        Player player;
        std::optional<ShownRating> rating;
        std::optional<RoomCode> room;
        std::optional<RoomCode> watching;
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
    void joinQueue(PeerId peer, Client& client);
    void pairQueue();
    void openQuickRoom(PeerId first, PeerId second);
    void rateRounds(Room& room);
    void rateLeaver(Room& room, const Player& gone, int seat);
    void rate(Room& room, int winnerSeat);
    std::optional<ShownRating> ratingOf(const Player& player);
    void sendRatings(PeerId peer, Client& client);
    void tellMembers(Room& room);
    void watch(PeerId peer, Client& client, const Watch& request);
    Room* liveMatch();
    void feedWatchers(Room& room);
    void keepHistory(Room& room, int seat, WireInput input);
    void tellWatchers(const Room& room, const Message& message);
    void stopWatching(PeerId peer, Client& client);
    void closeRoom(std::map<RoomCode, Room>::iterator room);
    void afterSteps(Room& room);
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
    bool seatsComputer(const Room& room, const Inputs& inputs) const;
    void judge(Room& room);
    void watchSilence(Room& room, std::vector<PeerId>& silent);
    const Member* memberPlaying(const Room& room, int seat) const;
    void leaveRoom(PeerId peer, Client& client);
    void startIfFull(Room& room);
    void startEarly(PeerId peer, Client& client);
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
    Ladder* ladder_ = nullptr;
    MatchQueue queue_;
    std::size_t historyBytes_ = 0;  // every room's SeatHistory together
    std::unordered_map<PeerId, Client> clients_;
    std::map<RoomCode, Room> rooms_;
    AddressBook addresses_;
    ServerCounters counters_;
    std::uint64_t nowMs_ = 0;  // of the serve() under way
    std::uint64_t nextSweepMs_ = 0;
    std::uint64_t nextPairingMs_ = 0;
};

}  // namespace morvane

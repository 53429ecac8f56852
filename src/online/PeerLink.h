// The part of an online peer that is the same for every match: meeting the
// server (greeting, request, refusals), the others' acknowledgements, the
// pace, the checksum exchange and the ping. It checks every message from the
// server against what this machine knows of the room and the match before
// anything acts on it, and ends the match with a sentence when the server
// breaks the protocol or falls silent for too long.
//
// A connection that goes in the middle of a match is not the end of it: the
// link connects again and asks, with the room's key, for its seats back,
// for as long as the server holds them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "net/Messages.h"
#include "online/RollbackSession.h"
#include "platform/NetTransport.h"

namespace morvane {

// How long a stage may wait on the server before the peer gives up.
struct OnlineTimeouts {
    // To connect, and for the answer to a request for a room: on a line that
    // loses a fifth both ways, the few messages of a meeting can take ten
    // seconds of resends.
    std::uint64_t answerMs = 20'000;
    std::uint64_t roomMs = 15 * 60'000;  // for the room to fill; the server closes it sooner
    std::uint64_t progressMs = 30'000;   // in play, guessing frames with no new one confirmed
    // In play, nothing at all from the server this long: the connection is
    // taken for gone (the server has let a silent seat go by then).
    std::uint64_t serverSilentMs = 6'000;
    std::uint64_t returnMs = 20'000;  // to come back into one's seats once the connection went
};

struct OnlineSetup {
    NetAddress server;
    std::string version;
    std::uint64_t rulesHash = 0;
    int inputDelay = 2;  // frames
    OnlineTimeouts timeouts{};
    PlayerId player{};  // the hash of this player's key; all zero: never rated
    std::string name{};   // as the player entered it for the tables
};

enum class OnlineStage { Connecting, InRoom, Playing, Ended };

// What a message is checked against once the match runs.
struct MatchProgress {
    int frame = 0;      // frames simulated
    int confirmed = 0;  // every seat's input is known before this frame
    int inputDelay = 0;
    int horizon = 0;  // frames beyond this are not believed
};

// The messages the session acts on, handed on once they were checked.
using MatchMessage = std::variant<MatchStart, Inputs, SeatLeft, SeatHeld, SeatBack, Rejoined>;

class PeerLink {
public:
    // Connects at once; createRoom or joinRoom says what to do there.
    PeerLink(NetTransport& transport, OnlineSetup setup);

    // With a code, the room gets that one (agreed with the others beforehand).
    void createRoom(int seats, int localSeats, std::optional<RoomCode> code);
    void joinRoom(const RoomCode& code, int localSeats);
    // Into the server's queue, to be paired with a player of like rating in
    // a room of two, one seat each.
    void quickMatch();
    // The player's own rating and the best players' table; the answers come
    // in pages (ratings()).
    void askRatings();
    // The host starts with the seats taken so far, once another came.
    void startEarly();

    // A pump is beginPump, then next until it gives nothing, then endPump;
    // `progress` is the session's, once the match runs.
    void beginPump(std::uint64_t nowMs);
    // The next message for the match, checked, after handling what the link
    // answers itself; nothing once the network has nothing more or the match
    // ended.
    [[nodiscard]] std::optional<MatchMessage> next(const std::optional<MatchProgress>& progress);
    // Pings and time-outs.
    void endPump(const std::optional<MatchProgress>& progress);

    // The frames of own inputs to send: from the oldest one a remote machine
    // has not confirmed, the newest kMaxInputFrames at most.
    struct InputWindow {
        int from = 0;
        int count = 0;
    };
    InputWindow inputWindow(const MatchProgress& progress) const;
    void sendInputs(int seat, int confirmed, int from, std::vector<WireInput> inputs);
    // False now and then when this machine runs far ahead of the slowest other.
    bool keepingPace(const MatchProgress& progress);
    // Sends the newest own checksum once, and compares what the others sent
    // with `own` (the session's checksum after that many frames, if kept).
    void exchangeChecksums(int lastChecksummed, const std::function<std::optional<std::uint64_t>(int)>& own);

    // Ends the match: the session refused a message the link let through.
    void misfit(SessionRefusal refusal);
    void leave();

    OnlineStage stage() const { return stage_; }
    // In play, the connection went and the link is coming back into its seats.
    bool returning() const { return returning_.has_value(); }
    const std::string& problem() const { return problem_; }
    const std::optional<RoomCode>& roomCode() const { return code_; }
    const std::optional<MatchStart>& start() const { return start_; }
    int firstSeat() const { return firstSeat_; }
    int localSeats() const { return localSeats_; }
    int seats() const { return seats_; }
    // Seats of the room taken so far, this machine's among them.
    int seatsTaken() const { return std::max(taken_, firstSeat_ + localSeats_); }
    bool isOwn(int seat) const { return seat >= firstSeat_ && seat < firstSeat_ + localSeats_; }
    unsigned ownSeatBits() const;
    int inputDelay() const { return setup_.inputDelay; }
    int pingMs() const { return pingMs_; }
    const std::optional<Refusal>& refusal() const { return refusal_; }
    std::optional<int> desyncFrame() const { return desyncFrame_; }
    // In the server's quick-match queue, waiting for a rival.
    bool searching() const {
        return stage_ == OnlineStage::Connecting && request_ && std::holds_alternative<QuickMatch>(*request_);
    }
    // Who sits in the room as the server last said, and how many watch.
    const RoomMembers& members() const { return members_; }
    // The player's rating and the table so far, from askRatings().
    struct RatingTable {
        std::optional<ShownRating> own;
        std::vector<TopRow> rows;
        int total = 0;
        bool answered = false;  // the first page came
        bool complete() const { return answered && static_cast<int>(rows.size()) >= total; }
    };
    const std::optional<RatingTable>& ratings() const { return ratings_; }

    // A seat the server waits for (its inputs stopped coming), and the time
    // left before a computer takes it; the first to be handed over.
    struct Waiting {
        int seat = 0;
        std::uint64_t handOverInMs = 0;
    };
    std::optional<Waiting> waitingFor() const;

private:
    using Request = std::variant<CreateRoom, JoinRoom, QuickMatch>;

    void ask(const Request& request);
    void greet();
    Hello hello() const;
    void takeMembers(const RoomMembers& members);
    void takeRatings(const Ratings& page);
    std::optional<MatchMessage> receive(const std::vector<std::uint8_t>& data,
                                        const std::optional<MatchProgress>& progress);
    void joined(const RoomJoined& joined);
    void roomSeats(const RoomSeats& seats);
    std::optional<MatchMessage> started(const MatchStart& start);
    std::optional<MatchMessage> takeInputs(const Inputs& inputs, const std::optional<MatchProgress>& progress);
    std::optional<MatchMessage> seatLeft(const SeatLeft& left, const std::optional<MatchProgress>& progress);
    std::optional<MatchMessage> seatHeld(const SeatHeld& held);
    std::optional<MatchMessage> seatBack(const SeatBack& back, const std::optional<MatchProgress>& progress);
    std::optional<MatchMessage> rejoined(const Rejoined& rejoined, const std::optional<MatchProgress>& progress);
    bool anotherAway(int seat) const { return seat < seats_ && !isOwn(seat) && (left_ & (1u << seat)) != 0; }
    void connectionLost(std::string problem);
    void reconnect();
    void takeChecksum(const Checksum& checksum, const std::optional<MatchProgress>& progress);
    void seatWaiting(const SeatWaiting& waiting);
    void refuse(Refusal reason);
    void checkTimeouts(const std::optional<MatchProgress>& progress);
    std::string unreachable() const;
    void send(NetChannel channel, const Message& message);
    void doesNotFit(const std::string& what);
    void drop(std::string problem);
    void end(std::string problem);

    NetTransport& transport_;
    OnlineSetup setup_;
    PeerId server_ = kNoPeer;
    std::optional<Request> request_;
    bool answerAwaited_ = false;  // a request went out and neither a room nor a refusal came back
    bool connected_ = false;
    OnlineStage stage_ = OnlineStage::Connecting;
    std::string problem_;
    std::optional<RoomCode> code_;
    int seats_ = 0;
    int firstSeat_ = 0;
    int localSeats_ = 0;
    int taken_ = 0;
    std::optional<MatchStart> start_;
    std::uint64_t seatKey_ = 0;
    // Coming back: since when, why the connection went, and when to try again.
    struct Return {
        std::uint64_t sinceMs = 0;
        std::string problem;
        std::uint64_t nextTryMs = 0;
    };
    std::optional<Return> returning_;
    std::uint64_t lastHeardMs_ = 0;
    std::array<std::optional<int>, kMaxSeats> acks_{};  // per remote seat still playing: what it confirmed
    std::array<int, kMaxSeats> latest_{};               // per remote seat: the newest frame of its inputs seen
    unsigned left_ = 0;                                 // a bit per seat whose player left
    std::array<std::optional<std::uint64_t>, kMaxSeats> handOverAtMs_{};  // per seat the server waits for
    int framesSinceWait_ = 0;
    std::vector<std::pair<int, std::uint64_t>> remoteChecksums_;
    int sentChecksum_ = 0;
    std::optional<int> desyncFrame_;
    std::optional<Refusal> refusal_;
    int pingMs_ = 0;
    RoomMembers members_;
    std::optional<RatingTable> ratings_;
    std::uint64_t nowMs_ = 0;
    std::uint64_t nextPingMs_ = 0;
    int eventsThisPump_ = 0;
    // The time-outs: since when the stage waits, and the confirmed frame it
    // last saw grow.
    std::optional<std::uint64_t> waitingSinceMs_;
    int lastConfirmed_ = 0;
};

}  // namespace morvane

// Everything online peers and the meeting server say to each other, and its
// byte form. Decoding takes any bytes a stranger may send: anything short,
// long, unknown or out of range is refused whole, never half read.
//
// Inputs travel as runs: a player's buttons change a few times a second, so
// the frames since the last acknowledged one, repeated in every packet in
// case one is lost, cost a few bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/PlayerKey.h"
#include "input/ComputerTurns.h"
#include "input/WireInput.h"

namespace morvane {

// 2: SeatWaiting, and the refusals of a server that holds on the open internet.
// 3: coming back into one's seat (seat keys, SeatHeld, SeatBack, Rejoin,
//    Rejoined), how many seats of a room are taken, a match already begun.
// 4: players known by their key's hash and name, quick match, ratings, the
//    room's members, spectators.
inline constexpr std::uint16_t kProtocolVersion = 4;
inline constexpr int kMaxSeats = kMaxPlayers;
inline constexpr int kMinSeats = 2;
inline constexpr std::size_t kRoomCodeLength = 5;
inline constexpr std::size_t kMaxVersionLength = 32;
inline constexpr std::size_t kMaxPlayerNameLength = 12;
inline constexpr std::size_t kTopRowsPerMessage = 20;  // a table row is at most 20 bytes: a page fits a packet
inline constexpr int kTopListLength = 100;
inline constexpr int kMaxInputFrames = 120;  // per packet: two seconds behind at most
// Every this many frames the confirmed state's checksum is kept, for the
// machines and the server's referee to compare.
inline constexpr int kChecksumEvery = 60;
inline constexpr std::size_t kKeptChecksums = 64;
// Letters that cannot be taken for one another when read out or typed.
inline constexpr std::string_view kRoomCodeLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";

using RoomCode = std::array<char, kRoomCodeLength>;

enum class Refusal : std::uint8_t {
    OtherVersion = 1,  // the server plays another version of the game
    OtherRules = 2,    // the rule tables differ
    NoSuchRoom = 3,
    RoomFull = 4,
    ServerFull = 5,
    BadRequest = 6,
    CodeTaken = 7,     // a room with the code asked for is open already
    RoomClosed = 8,    // told to those waiting in a room when another member left it before the start
    ShuttingDown = 9,  // the operator stops the server
    HeldOff = 10,      // the address broke the rules (floods, bad packets, guessed codes) and must wait
    Idle = 11,         // greeted, then in no room for too long
    OutOfStep = 12,    // the machine's checksum differs from the server's own run of the match
    Silent = 13,       // no inputs reached the server for the hand-over time; a computer took the seats
    SeatGone = 14,     // a machine came back too late, or asked for inputs the server no longer keeps
    MatchBegun = 15,   // the room's match started before this machine asked to join
    NoLiveMatch = 16,  // a spectator asked for a match to watch and none runs
    RoomWatched = 17,  // the room has all the spectators it takes
    Unrated = 18,      // quick match needs a player key, which this machine did not give
};
inline constexpr std::uint8_t kLastRefusal = static_cast<std::uint8_t>(Refusal::Unrated);

// The sentence a player is shown.
std::string refusalText(Refusal refusal);

struct Hello {
    std::uint16_t protocol = kProtocolVersion;
    std::string version;  // the game's version, printable, up to kMaxVersionLength
    std::uint64_t rulesHash = 0;
    PlayerId player{};   // the hash of the player's key; all zero: none given, never rated
    std::string name{};  // printable, up to kMaxPlayerNameLength
    bool operator==(const Hello&) const = default;
};
struct CreateRoom {
    std::uint8_t seats = 2;        // kMinSeats..kMaxSeats
    std::uint8_t localSeats = 1;   // how many of them this machine plays, 1..seats
    std::optional<RoomCode> code;  // a code agreed beforehand; otherwise the server picks one
    bool operator==(const CreateRoom&) const = default;
};
struct JoinRoom {
    RoomCode code{};
    std::uint8_t localSeats = 1;
    bool operator==(const JoinRoom&) const = default;
};
struct RoomJoined {
    RoomCode code{};
    std::uint8_t seats = 2;
    std::uint8_t firstSeat = 0;  // this machine plays firstSeat .. firstSeat + localSeats - 1
    std::uint8_t localSeats = 1;
    std::uint64_t seatKey = 0;  // shown by this machine alone to come back into its seats
    bool operator==(const RoomJoined&) const = default;
};
struct Refused {
    Refusal reason = Refusal::BadRequest;
    bool operator==(const Refused&) const = default;
};
struct MatchStart {
    std::uint32_t seed = 0;
    std::uint8_t seats = 2;
    bool operator==(const MatchStart&) const = default;
};
struct Inputs {
    std::uint8_t seat = 0;
    std::uint32_t ackFrame = 0;     // the sender holds every other seat's inputs before this frame
    std::uint32_t firstFrame = 0;   // frame of inputs[0]
    std::vector<WireInput> inputs;  // 1..kMaxInputFrames
    bool operator==(const Inputs&) const = default;
};
struct Checksum {
    std::uint8_t seat = 0;
    std::uint32_t frame = 0;
    std::uint64_t value = 0;
    bool operator==(const Checksum&) const = default;
};
struct Leave {
    bool operator==(const Leave&) const = default;
};
struct SeatLeft {
    std::uint8_t seat = 0;
    bool timedOut = false;
    std::uint32_t fromFrame = 0;  // the seat's inputs end before this frame; a computer plays it from here
    // The player may come back: the computer's frames are certain only as
    // far as SeatHeld says.
    bool mayReturn = false;
    bool operator==(const SeatLeft&) const = default;
};
// A computer surely plays the seat of a player who may come back before
// `untilFrame`, or for the rest of the match once `forGood`.
struct SeatHeld {
    std::uint8_t seat = 0;
    std::uint32_t untilFrame = 0;
    bool forGood = false;
    bool operator==(const SeatHeld&) const = default;
};
// The seat's player came back: the computer's turn ends and their inputs go
// on from `atFrame`.
struct SeatBack {
    std::uint8_t seat = 0;
    std::uint32_t atFrame = 0;
    bool operator==(const SeatBack&) const = default;
};
// Back into one's seats after the connection went, with the room's key;
// the server sends the others' inputs from `confirmed` on.
struct Rejoin {
    RoomCode code{};
    std::uint64_t seatKey = 0;
    std::uint32_t confirmed = 0;
    bool operator==(const Rejoin&) const = default;
};
// The seats are this machine's again. Every seat's computer turns as the
// server played them (this machine's own end where it comes back), and for
// a seat whose player may still come back, how far its turn is certain.
struct Rejoined {
    RoomCode code{};
    std::uint8_t seats = 2;
    std::uint8_t firstSeat = 0;
    std::uint8_t localSeats = 1;
    ComputerTurns turns{};
    std::array<std::optional<std::uint32_t>, kMaxSeats> settledUntil{};
    bool operator==(const Rejoined&) const = default;
};
struct Ping {
    std::uint32_t timeMs = 0;
    bool operator==(const Ping&) const = default;
};
// The server has had no inputs for the seat for a while, and the others wait
// for it: in `handOverMs` a computer takes it unless they come.
struct SeatWaiting {
    std::uint8_t seat = 0;
    std::uint16_t handOverMs = 0;
    bool operator==(const SeatWaiting&) const = default;
};
struct Pong {
    std::uint32_t timeMs = 0;
    bool operator==(const Pong&) const = default;
};

// How many of the room's seats are taken, told to everyone in it whenever
// another joins before the match.
struct RoomSeats {
    std::uint8_t taken = 1;
    bool operator==(const RoomSeats&) const = default;
};

// Into the queue for a two-player match against someone of one's strength.
struct QuickMatch {
    bool operator==(const QuickMatch&) const = default;
};
// A rating as shown: whole points.
struct ShownRating {
    std::uint16_t rating = 0;
    std::uint16_t deviation = 0;
    bool operator==(const ShownRating&) const = default;
};
// Who sits in the room, told to every member whenever that changes and now
// and then for the pings. An empty name is a seat nobody took yet.
struct RoomMember {
    std::uint8_t firstSeat = 0;
    std::uint8_t localSeats = 1;
    std::string name;
    std::optional<ShownRating> rating;  // none for a player never rated
    std::uint16_t pingMs = 0;
    bool operator==(const RoomMember&) const = default;
};
struct RoomMembers {
    std::vector<RoomMember> members;  // at most kMaxSeats
    std::uint8_t watchers = 0;
    bool operator==(const RoomMembers&) const = default;
};
// To watch the room with the code, or without one the running match of the
// highest-rated players.
struct Watch {
    std::optional<RoomCode> code;
    bool operator==(const Watch&) const = default;
};
// The match the spectator watches: its deal and every seat's computer turns
// so far. Inputs follow, every seat's, only as the server's own run of the
// match stepped them, from frame 0 on.
struct Watching {
    RoomCode code{};
    MatchStart start{};
    ComputerTurns turns{};
    bool operator==(const Watching&) const = default;
};
// The player's own rating and a page of the best players' table.
struct AskRatings {
    bool operator==(const AskRatings&) const = default;
};
struct TopRow {
    std::string name;
    std::uint16_t rating = 0;
    std::uint32_t matches = 0;
    bool operator==(const TopRow&) const = default;
};
struct Ratings {
    std::optional<ShownRating> own;  // none until the player's first rated match
    std::uint8_t first = 0;          // place of rows[0], from 0
    std::uint8_t total = 0;          // rows in the whole table, at most kTopListLength
    std::vector<TopRow> rows;        // at most kTopRowsPerMessage
    bool operator==(const Ratings&) const = default;
};

// The host starts the match with the seats taken so far; computers may take
// the others in the join, as on one screen.
struct StartEarly {
    bool operator==(const StartEarly&) const = default;
};

using Message = std::variant<Hello, CreateRoom, JoinRoom, RoomJoined, Refused, MatchStart, Inputs, Checksum, Leave,
                             SeatLeft, Ping, Pong, SeatWaiting, SeatHeld, SeatBack, Rejoin, Rejoined, RoomSeats,
                             QuickMatch, RoomMembers, Watch, Watching, AskRatings, Ratings, StartEarly>;

// The kind byte that starts every message on the wire. Its values are the
// protocol: a kind is never renumbered, only added at the end.
enum class MessageKind : std::uint8_t {
    Hello = 0,
    CreateRoom = 1,
    JoinRoom = 2,
    RoomJoined = 3,
    Refused = 4,
    MatchStart = 5,
    Inputs = 6,
    Checksum = 7,
    Leave = 8,
    SeatLeft = 9,
    Ping = 10,
    Pong = 11,
    SeatWaiting = 12,
    SeatHeld = 13,
    SeatBack = 14,
    Rejoin = 15,
    Rejoined = 16,
    RoomSeats = 17,
    QuickMatch = 18,
    RoomMembers = 19,
    Watch = 20,
    Watching = 21,
    AskRatings = 22,
    Ratings = 23,
    StartEarly = 24,
};
inline constexpr std::uint8_t kLastMessageKind = static_cast<std::uint8_t>(MessageKind::StartEarly);

// Where M stands among Message's alternatives.
template <typename M, typename Variant = Message>
inline constexpr std::size_t kAlternative = 0;
template <typename M, typename... Alternatives>
inline constexpr std::size_t kAlternative<M, std::variant<Alternatives...>> = [] {
    std::size_t index = 0;
    const bool found = ((std::is_same_v<M, Alternatives> || (++index, false)) || ...);
    return found ? index : sizeof...(Alternatives);
}();

// Each kind names the alternative of Message it carries, so the kind byte and
// the variant cannot drift apart.
template <typename M>
constexpr bool kindIsAlternative(MessageKind kind) {
    return static_cast<std::size_t>(kind) == kAlternative<M>;
}
static_assert(
    kindIsAlternative<Hello>(MessageKind::Hello) && kindIsAlternative<CreateRoom>(MessageKind::CreateRoom) &&
    kindIsAlternative<JoinRoom>(MessageKind::JoinRoom) && kindIsAlternative<RoomJoined>(MessageKind::RoomJoined) &&
    kindIsAlternative<Refused>(MessageKind::Refused) && kindIsAlternative<MatchStart>(MessageKind::MatchStart) &&
    kindIsAlternative<Inputs>(MessageKind::Inputs) && kindIsAlternative<Checksum>(MessageKind::Checksum) &&
    kindIsAlternative<Leave>(MessageKind::Leave) && kindIsAlternative<SeatLeft>(MessageKind::SeatLeft) &&
    kindIsAlternative<Ping>(MessageKind::Ping) && kindIsAlternative<Pong>(MessageKind::Pong) &&
    kindIsAlternative<SeatWaiting>(MessageKind::SeatWaiting) && kindIsAlternative<SeatHeld>(MessageKind::SeatHeld) &&
    kindIsAlternative<SeatBack>(MessageKind::SeatBack) && kindIsAlternative<Rejoin>(MessageKind::Rejoin) &&
    kindIsAlternative<Rejoined>(MessageKind::Rejoined) && kindIsAlternative<RoomSeats>(MessageKind::RoomSeats) &&
    kindIsAlternative<QuickMatch>(MessageKind::QuickMatch) &&
    kindIsAlternative<RoomMembers>(MessageKind::RoomMembers) && kindIsAlternative<Watch>(MessageKind::Watch) &&
    kindIsAlternative<Watching>(MessageKind::Watching) && kindIsAlternative<AskRatings>(MessageKind::AskRatings) &&
    kindIsAlternative<Ratings>(MessageKind::Ratings));
static_assert(std::variant_size_v<Message> == kLastMessageKind + 1u, "every alternative has a kind");

inline MessageKind messageKind(const Message& message) { return static_cast<MessageKind>(message.index()); }

std::vector<std::uint8_t> encodeMessage(const Message& message);
std::optional<Message> decodeMessage(std::span<const std::uint8_t> bytes);

bool validRoomCode(const RoomCode& code);

}  // namespace morvane
